/*
 * Lists the bets that a filtering removed as tickable rows and lets the user put ticked ones back,
 * drop them, sort the list or save it. The base class builds the window and works on the rows
 * alone; the derived class supplies the source of the rows and the number picker. Loading runs
 * from Initialise through LoadRemovedBets to SetEntries. The list widget is the only store of bets
 * and ticks: commands copy it out by row, hand the copies to TFltCallback and apply the row
 * indices that come back, so rows must not move in between. Bulk changes raise m_filling and
 * recount once at the end.
 */
#include "app/filter/frm_flt_callback.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "app/chip/fra_chip_single.h"
#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "engine/common/errors.h"
#include "engine/filter/recovery.h"

namespace vek {

namespace {

// Auto-default is off so that Enter in the dialog does not press whichever button happens to have
// the focus.
QPushButton* MakeButton(QWidget* owner, const char* name, const QString& text) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds the controls but loads nothing: LoadRemovedBets belongs to the derived class, which a
// base constructor cannot reach yet. The derived constructor therefore calls Initialise itself.
TfrmBaseFltCallback::TfrmBaseFltCallback(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmFltCallback"));
    setWindowTitle(QStringLiteral("过滤回收"));
    setProperty("HelpContext", HelpTopic::kFilterCallback);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // "下面的注在本次过滤中被滤除（总计 n 注， 你选择了 m 注）"
    auto* head = new QHBoxLayout;
    head->setSpacing(2);
    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblSelect = new QLabel(QStringLiteral("0"), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    for (QLabel* l : {lblTotal, lblSelect}) l->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    head->addWidget(new QLabel(QStringLiteral("下面的注在本次过滤中被滤除（总计"), this));
    head->addWidget(lblTotal);
    head->addWidget(new QLabel(QStringLiteral("注， 你选择了"), this));
    head->addWidget(lblSelect);
    head->addWidget(new QLabel(QStringLiteral("注）"), this));
    head->addStretch(1);
    root->addLayout(head);

    lstFilterTZ = new QListWidget(this);
    lstFilterTZ->setObjectName(QStringLiteral("lstFilterTZ"));
    // Entries run down each column and on into the next, as many columns as
    // the width holds.
    lstFilterTZ->setFlow(QListView::TopToBottom);
    lstFilterTZ->setWrapping(true);
    lstFilterTZ->setResizeMode(QListView::Adjust);
    // Lets Qt measure one row instead of each, which matters when a filtering removed many bets.
    lstFilterTZ->setUniformItemSizes(true);
    lstFilterTZ->setMinimumSize(560, 260);
    lstFilterTZ->viewport()->installEventFilter(this);
    root->addWidget(lstFilterTZ, 1);

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("号码选择："), this));
    fraChipSingle1 = new TfraChipSingle(this);
    fraChipSingle1->setObjectName(QStringLiteral("fraChipSingle1"));
    numbers->addWidget(fraChipSingle1);
    numbers->addStretch(1);
    root->addLayout(numbers);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: #000080;"));
    root->addWidget(lblNote);

    auto* buttons = new QHBoxLayout;
    btnQuery = MakeButton(this, "btnQuery", QStringLiteral("查询选择"));
    btnClear = MakeButton(this, "btnClear", QStringLiteral("清除选择"));
    btnCallback = MakeButton(this, "btnCallback", QStringLiteral("回 收"));
    btnSort = MakeButton(this, "btnSort", QStringLiteral("排 序"));
    btnDelete = MakeButton(this, "btnDelete", QStringLiteral("删 除"));
    btnSave = MakeButton(this, "btnSave", QStringLiteral("保 存"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关 闭"));
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnClear);
    buttons->addStretch(1);
    for (QPushButton* b : {btnCallback, btnSort, btnDelete, btnSave, btnClose}) buttons->addWidget(b);
    root->addLayout(buttons);
    SetCancelButton(btnClose);

    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { btnQueryClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Guarded([this] { btnClearClick(); }));
    connect(btnCallback, &QPushButton::clicked, this, Guarded([this] { btnCallbackClick(); }));
    connect(btnSort, &QPushButton::clicked, this, Guarded([this] { btnSortClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded([this] { btnDeleteClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    // Each changed tick raises this signal. Without the m_filling test, clearing 1000 ticked rows
    // would count 1000 rows 1000 times.
    connect(lstFilterTZ, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!m_filling) UpdateCounts();
    });
    // Not muted by m_filling, so the picker also follows when deleting rows moves the current one.
    // The item is null when the list is emptied; the picker then keeps its numbers.
    connect(lstFilterTZ, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item, QListWidgetItem*) {
        if (item) SetSingleChip(item->text());
    });
    resize(720, 480);
}

void TfrmBaseFltCallback::Initialise() {
    LoadRemovedBets();
    fraChipSingle1->ApplyNumberRange(CurLottery.ZoneA);
}

// Element i is row i as now displayed, so after a sort the order differs from the loaded one.
// Ticks uses the same numbering, and Recover needs the two to match.
TStrArrayChip TfrmBaseFltCallback::Entries() const {
    TStrArrayChip out;
    out.reserve(static_cast<size_t>(lstFilterTZ->count()));
    for (int i = 0; i < lstFilterTZ->count(); ++i) out.push_back(lstFilterTZ->item(i)->text().toStdString());
    return out;
}

std::vector<bool> TfrmBaseFltCallback::Ticks() const {
    std::vector<bool> out(static_cast<size_t>(lstFilterTZ->count()));
    for (int i = 0; i < lstFilterTZ->count(); ++i) out[static_cast<size_t>(i)] = lstFilterTZ->item(i)->checkState() == Qt::Checked;
    return out;
}

// Replaces all rows, so earlier ticks and deletions are lost. The flags leave out editing, which
// keeps each row's text exactly the bet that was loaded.
void TfrmBaseFltCallback::SetEntries(const TStrArrayChip& bets) {
    m_filling = true;
    lstFilterTZ->clear();
    for (const std::string& bet : bets) {
        // Passing the list as parent appends the row and makes the list its owner.
        auto* item = new QListWidgetItem(QString::fromStdString(bet), lstFilterTZ);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    UpdateCounts();
    LayoutColumns();
}

// Counts afresh from the rows rather than adjusting a running number, so one call after any bulk
// change is enough.
void TfrmBaseFltCallback::UpdateCounts() {
    int ticked = 0;
    for (int i = 0; i < lstFilterTZ->count(); ++i)
        if (lstFilterTZ->item(i)->checkState() == Qt::Checked) ++ticked;
    lblTotal->setText(QString::number(lstFilterTZ->count()));
    lblSelect->setText(QString::number(ticked));
}

// Adds ticks and removes none, so queries accumulate: one matching rows 0 and 2, then one matching
// rows 2 and 5, leave three rows ticked.
void TfrmBaseFltCallback::btnQueryClick() {
    const std::string pattern = GetSingleChip().toStdString();
    m_filling = true;
    for (size_t i : TFltCallback::QuerySelect(Entries(), pattern))
        lstFilterTZ->item(static_cast<int>(i))->setCheckState(Qt::Checked);
    m_filling = false;
    UpdateCounts();
}

void TfrmBaseFltCallback::btnClearClick() {
    m_filling = true;
    for (int i = 0; i < lstFilterTZ->count(); ++i) lstFilterTZ->item(i)->setCheckState(Qt::Unchecked);
    m_filling = false;
    UpdateCounts();
}

// Takes rows out of the list alone; no file is written here. takeItem gives up ownership, hence
// the delete.
void TfrmBaseFltCallback::btnDeleteClick() {
    m_filling = true;
    // Runs from the end because removal shifts later rows: with rows 1 and 3 ticked, taking 3
    // first leaves 1 in place, while taking 1 first would move 3 to 2.
    for (int i = lstFilterTZ->count() - 1; i >= 0; --i)
        if (lstFilterTZ->item(i)->checkState() == Qt::Checked) delete lstFilterTZ->takeItem(i);
    m_filling = false;
    UpdateCounts();
    LayoutColumns();
}

// Compares the rows as text, so "10" comes before "9" unless numbers are padded to equal width.
// Ticks travel with their rows, so the counts stay right.
void TfrmBaseFltCallback::btnSortClick() {
    // Sorted once: later changes keep their places.
    lstFilterTZ->sortItems(Qt::AscendingOrder);
}

// Writes every remaining row in its displayed order, ticked or not. An empty file name means the
// user cancelled.
void TfrmBaseFltCallback::btnSaveClick() {
    const QString file = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString::fromStdString(DefaultChipDir),
                                        QStringLiteral("过滤结果"), QStringLiteral("txt"));
    if (file.isEmpty()) return;
    try {
        TFltCallback::SaveList(file.toStdString(), Entries());
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
    }
}

// Recover does the work on the bet file and reports which rows it took; the list changes only on
// Done. Every other outcome returns early with rows and ticks intact, so the user can try again.
void TfrmBaseFltCallback::btnCallbackClick() {
    TRecoverResult r;
    {
        // Scoped so that the wait cursor is gone before a message box opens.
        TWaitCursor wait;
        r = TFltCallback::Recover(CurTZFile, CurLottery, Entries(), Ticks(), UnDoList);
    }
    switch (r.State) {
    case TRecoverResult::Outcome::NoBetFile:
        return;
    case TRecoverResult::Outcome::NothingTicked:
        TShareFuncUi::ShowInfo(QString::fromStdString(r.Msg), this);
        return;
    case TRecoverResult::Outcome::Failed:
        TShareFuncUi::ShowWarning(QString::fromStdString(r.Msg), this);
        return;
    case TRecoverResult::Outcome::Done:
        break;
    }
    // Taken runs from the last entry to the first, so each index is still
    // valid when its turn comes.
    m_filling = true;
    for (size_t i : r.Taken) delete lstFilterTZ->takeItem(static_cast<int>(i));
    m_filling = false;
    UpdateCounts();
    LayoutColumns();
    // The bet set service is optional, and it is told only when at least one bet went back. The
    // message comes last, so the list behind it is already up to date.
    if (BetSet() && r.Recovered > 0) BetSet()->BetFileReplaced(ListLottery());
    TShareFuncUi::ShowInfo(QString::fromStdString(r.Msg), this);
}

// Only observes the resize; the event still goes on to the base class and the list.
bool TfrmBaseFltCallback::eventFilter(QObject* watched, QEvent* event) {
    // The list's own size, once its layout has settled, sets the columns.
    if (watched == lstFilterTZ->viewport() && event->type() == QEvent::Resize) LayoutColumns();
    return TfrmFileBase::eventFilter(watched, event);
}

// Sizes the grid cells so that the wanted columns fill the width. The first row stands for all
// when ColumnCount judges the width of an entry. Its result is a divisor, so it must be at least 1
// even for an empty list.
void TfrmBaseFltCallback::LayoutColumns() {
    if (!lstFilterTZ) return;
    const int width = lstFilterTZ->viewport()->width();
    TStrArrayChip first;
    if (lstFilterTZ->count() > 0) first.push_back(lstFilterTZ->item(0)->text().toStdString());
    const int columns = TFltCallback::ColumnCount(width, first);
    const int rowHeight = lstFilterTZ->fontMetrics().height() + 6;
    // Rounding down keeps the columns within the width: 700 over 3 gives 233, 699 in all. The
    // floor of 60 wins when cells get too narrow: 700 over 20 gives 35, so 60 is used and fewer
    // columns fit.
    lstFilterTZ->setGridSize(QSize(std::max(width / columns, 60), rowHeight));
}

// ---------------------------------------------------------------------------

TfrmFltCallback::TfrmFltCallback(QWidget* parent) : TfrmBaseFltCallback(parent), TKeptWindow(this) {
    lblNote->setText(QStringLiteral("投注号码必须由小到大顺序排列"));
    // Set before loading, so FollowLottery reloads only once CurLottery differs from what the list
    // was loaded for.
    m_lottery = CurLottery;
    Initialise();
    MarkFollowed();
}

// The early return protects the user's ticks and deletions, which a reload would discard.
void TfrmFltCallback::FollowLottery() {
    if (m_lottery == CurLottery) return;
    m_lottery = CurLottery;
    Initialise();
}

// If loading throws, bets is still empty and SetEntries clears the list, so rows of a previous
// lottery do not linger under the new one.
void TfrmFltCallback::LoadRemovedBets() {
    TStrArrayChip bets;
    try {
        TWaitCursor wait;
        bets = TFltCallback::LoadRemovedBets(FltTZFile, CurLottery, CurTZFile);
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
    }
    SetEntries(bets);
}

// Since choosing a row puts its bet into the picker, a query straight afterwards uses that bet as
// its pattern.
QString TfrmFltCallback::GetSingleChip() const { return fraChipSingle1->GetChip(); }

void TfrmFltCallback::SetSingleChip(const QString& text) { fraChipSingle1->SetChip(text); }

}  // namespace vek
