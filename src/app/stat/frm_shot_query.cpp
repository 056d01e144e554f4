/*
 * Checks the bets of the current bet file against one draw and lists the winners in a sortable
 * grid. The draw text comes from number boxes, filled by hand, by choosing an issue or by the
 * picker hook, and a query reads it from the boxes. The winners sit in one read-only result that
 * form and grid model share, so a query empties both before it runs and hands the new result over
 * afterwards. The base form works through virtual calls, so the concrete form must bind its number
 * frame before it calls FormCreate. On closing, the draw is kept in the ini file with its lottery
 * and issue.
 */
#include "app/stat/frm_shot_query.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/window_hooks.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/main/result_edit.h"
#include "engine/stat/stat_history.h"

namespace vek {

// ---------------------------------------------------------------------------

TfraKjSingle::TfraKjSingle(QWidget* parent) : TfraChipSingle(parent) { setObjectName(QStringLiteral("fraKjSingle")); }

// The base class call runs first, with CodeCount replaced by base plus special numbers and limited
// to the kPositions boxes; the loop then overrides labels, tags and the special lists. With 6 base
// numbers and 1 special one, CodeCount becomes 7, indexes 0 to 5 stay base positions and index 6
// is special.
void TfraKjSingle::ApplyNumberRange(const TLotBaseRule& rule) {
    TLotBaseRule shown = rule;
    shown.CodeCount = std::clamp(rule.KjBaseCodeCount + rule.KjSpecCodeCount, 0, kPositions);
    TfraChipSingle::ApplyNumberRange(shown);
    // Entry 0 is the blank choice, so CodeMin stands at index 1. Numbers are padded to two digits,
    // 5 becoming 05.
    QStringList specials{QStringLiteral("**")};
    const TLotBaseRule& zone = m_ownSpecialRange ? m_specialRange : rule;
    for (int n = zone.CodeMin; n <= zone.CodeMax; ++n) specials << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < kPositions; ++i) {
        const bool special = i >= rule.KjBaseCodeCount;
        if (BitLabels[i]) BitLabels[i]->setText(special ? QStringLiteral("特别码") : QStringLiteral("号码 %1").arg(i + 1));
        // Tags are written for the positions past the shown count as well, so a change of lottery
        // leaves no special tag of the former one behind.
        SetTag(ChipCombos[i], special ? kSpecialTag : 0);
        // Base boxes keep the list the base class call gave them; only the special boxes in use
        // are refilled.
        if (!special || !ChipCombos[i] || i >= shown.CodeCount) continue;
        ChipCombos[i]->clear();
        ChipCombos[i]->addItems(specials);
        ChipCombos[i]->setCurrentIndex(0);
    }
}

// Nothing in this class sets the flag back. Once a range is stored it goes on serving the special
// boxes, so a change of lottery must store its own.
void TfraKjSingle::SetSpecialRange(const TLotBaseRule& rule) {
    m_ownSpecialRange = true;
    m_specialRange = rule;
}

// A range is stored in both cases, since without a second zone the special boxes would still offer
// the former lottery's numbers. ZoneB supplies only the numbers on offer; how many special
// positions there are still comes from ZoneA's KjSpecCodeCount.
void TfraKjSingle::ApplyLotteryRange(const TLotteryInfo& lottery) {
    const bool secondZone = lottery.HasZoneB && lottery.BCount > 0;
    SetSpecialRange(secondZone ? lottery.ZoneB : lottery.ZoneA);
    ApplyNumberRange(lottery.ZoneA);
}

// ---------------------------------------------------------------------------

TShotResultModel::TShotResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// The order holds indexes into the old result and goes with it: kept, it could point past the end
// of a shorter one. Both change inside the reset, so the view never reads a mixed state.
void TShotResultModel::SetResult(std::shared_ptr<const TShotQueryResult> result) {
    beginResetModel();
    m_result = std::move(result);
    m_order = {};
    endResetModel();
}

// Before the first sort this builds 0, 1, 2 and so on, so that a caller gets usable indexes
// without a special case. Without a result the list is empty.
std::vector<size_t> TShotResultModel::Order() const {
    if (!m_order.empty() || !m_result) return m_order;
    std::vector<size_t> order(m_result->Size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

int TShotResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_result ? 0 : static_cast<int>(m_result->Size());
}

int TShotResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant TShotResultModel::data(const QModelIndex& index, int role) const {
    // rowCount is 0 without a result, so this test also keeps the lines below from reading through
    // a null m_result.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    const auto row = static_cast<size_t>(index.row());
    // A grid row is not a winner's index once the grid is sorted: with m_order {2, 0, 1}, row 0
    // shows winner 2.
    const size_t i = m_order.empty() ? row : m_order[row];
    switch (index.column()) {
    case 0: return QString::number(m_result->ChipID(i));
    case 1: {
        const std::string_view text = m_result->ChipStr(i);
        // A string_view need not end in a null character, so the length goes along.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case 2: return Q(m_result->GradeOf(i).GradeName);
    case 3: return QString::number(m_result->GradeOf(i).GradeBouns);
    default: return {};
    }
}

QVariant TShotResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles, the cases in data and kFields in sort share one column numbering and must change
    // together.
    static const char* const kTitles[] = {"注号", "投注结果", "中奖类型", "中奖金额"};
    return section >= 0 && section < 4 ? QString::fromUtf8(kTitles[section]) : QVariant();
}

// Only m_order is rearranged; the result is const and shared with the form, so its own sequence
// stays. A column outside 0 to 3 or a missing result leaves everything as it is.
void TShotResultModel::sort(int column, Qt::SortOrder order) {
    static const TShotQuery::TResultField kFields[] = {TShotQuery::TResultField::ChipID,
                                                       TShotQuery::TResultField::ChipStr,
                                                       TShotQuery::TResultField::WinName,
                                                       TShotQuery::TResultField::WinBonus};
    if (column < 0 || column >= 4 || !m_result) return;
    emit layoutAboutToBeChanged();
    // An empty list stands for the unsorted state, so it is turned into explicit indexes that
    // SortResults can rearrange.
    if (m_order.empty()) m_order = Order();
    TShotQuery::SortResults(*m_result, m_order, kFields[column], order == Qt::AscendingOrder);
    emit layoutChanged();
}

// ---------------------------------------------------------------------------

TfrmBaseShotQuery::TfrmBaseShotQuery(QWidget* parent) : TfrmFileBase(parent), TKeptWindow(this) {
    // Only widgets and connections are made here. The grades and the draw boxes need the concrete
    // form's overrides, which a base class constructor cannot reach, so that work waits for
    // FormCreate.
    setObjectName(QStringLiteral("frmShotQuery"));
    setWindowTitle(QStringLiteral("中奖查询"));

    cbxFW = new QComboBox(this);
    cbxFW->setObjectName(QStringLiteral("cbxFW"));
    cbxFW->setMinimumWidth(110);
    cbxIssue = new QComboBox(this);
    cbxIssue->setObjectName(QStringLiteral("cbxIssue"));
    cbxIssue->setMinimumWidth(100);
    cbxIssue->setMaxVisibleItems(20);
    btnComplexInput = new QPushButton(QStringLiteral("历史记录"), this);
    btnComplexInput->setObjectName(QStringLiteral("btnComplexInput"));
    btnQuery = new QPushButton(QStringLiteral("中奖查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    btnSave = new QPushButton(QStringLiteral("保存结果"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnHelp = new QPushButton(QStringLiteral("帮 助"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("HelpContext", HelpTopic::kShotQuery);
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    SetCancelButton(btnClose);

    auto* lblFW = new QLabel(QStringLiteral("中奖范围："), this);
    lblFW->setBuddy(cbxFW);
    auto* lblIssue1 = new QLabel(QStringLiteral("第"), this);
    lblIssue1->setBuddy(cbxIssue);
    auto* lblIssue2 = new QLabel(QStringLiteral("期"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(lblFW);
    top->addWidget(cbxFW);
    top->addSpacing(16);
    top->addWidget(lblIssue1);
    top->addWidget(cbxIssue);
    top->addWidget(lblIssue2);
    top->addWidget(btnComplexInput);
    top->addStretch(1);

    grpDraw = new QGroupBox(QStringLiteral("开奖号码"), this);
    grpDraw->setObjectName(QStringLiteral("grpDraw"));
    // This layout stays empty here; TfrmShotQuery adds its number frame to it through
    // grpDraw->layout().
    auto* drawLayout = new QVBoxLayout(grpDraw);
    drawLayout->setContentsMargins(6, 4, 6, 4);
    auto* note = new QLabel(QStringLiteral("投注号码必须由小到大顺序排列"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch(1);
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnClose);

    m_model = new TShotResultModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 230);
    DBGrid1->setColumnWidth(2, 90);
    // The header's arrow drives the sort through this connection, which is why ReopenGrid silences
    // the header while it moves the arrow back.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { m_model->sort(column, order); });

    stpInfo = new QLabel(this);
    stpInfo->setObjectName(QStringLiteral("stpInfo"));
    stpInfo->setFrameShape(QFrame::StyledPanel);
    stpInfo->setFrameShadow(QFrame::Sunken);
    stpInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long summary (five grades and a cancel note) wraps onto more lines
    // instead of widening the window or being cut at its edge.
    stpInfo->setWordWrap(true);
    stpInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stpInfo->setMinimumWidth(0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grpDraw);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(stpInfo);

    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { btnQueryClick(); }));
    connect(btnComplexInput, &QPushButton::clicked, this, Guarded([this] { btnComplexInputClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(btnHelp, &QPushButton::clicked, this, Guarded([this] { btnHelpClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));

    // The button's state follows the hook as it is set while the window is built;
    // btnComplexInputClick tests the hook again at each click.
    EnableByHook(btnComplexInput, static_cast<bool>(WindowHooks().PickIssueDraw));
    resize(620, 520);
}

// Clearing and filling the box changes its current index, and the blocker keeps that from running
// cbxIssueChange, which would load a draw over the one in the boxes. An unknown CurIssue falls
// back to entry 0, an empty list to -1.
void TfrmBaseShotQuery::FillIssues() {
    const QSignalBlocker block(cbxIssue);
    cbxIssue->clear();
    if (dmLottery) {
        const QString list = Q(dmLottery->GetIssueList(CurLottery.LotteryID));
        for (const QString& line : list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) cbxIssue->addItem(line.trimmed());
    }
    const int at = cbxIssue->findText(Q(CurIssue), Qt::MatchExactly);
    cbxIssue->setCurrentIndex(at >= 0 ? at : (cbxIssue->count() > 0 ? 0 : -1));
}

// The button is set both ways, so a lottery with grades enables it again after one without.
void TfrmBaseShotQuery::ReadGrades() {
    const bool ok = LoadGrades();
    btnQuery->setEnabled(ok);
    if (!ok) TShareFuncUi::ShowWarning(Q(std::string(kShotNoGrades)), this);
}

// The concrete constructor has to make this call, because ReadGrades ends in the virtual
// LoadGrades. The issue box is connected only after its first fill, so opening the window loads no
// draw by itself.
void TfrmBaseShotQuery::FormCreate() {
    FillIssues();
    connect(cbxIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { cbxIssueChange(); }));
    ReadGrades();
    MarkFollowed();
}

void TfrmBaseShotQuery::FollowLottery() {
    // The winners were another draw's, or another lottery's.
    m_result.reset();
    // This passes the null result on to the model, whose own shared pointer would otherwise keep
    // the old winners alive and listed.
    ReopenGrid();
    stpInfo->clear();
    m_lastDraw.clear();
    FillIssues();
    // The boxes get the new lottery's lists before the empty draw is set, so the clearing at the
    // end works on those lists.
    ApplyLotteryRange();
    ReadGrades();
    // As a window opened now: no draw until one is chosen or typed.
    SetDrawText(QString());
}

// The kept draw is restored at the first show only; a window hidden and shown again keeps what its
// boxes hold.
void TfrmBaseShotQuery::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The draw kept last time comes back with the issue it was kept under,
    // and only under its own lottery: another lottery's numbers in these
    // boxes would be queried as if they were this one's draw.
    const QString last = Q(AppIni->ReadString(kIniSection, "LastChip", ""));
    const int lottery = AppIni->ReadInteger(kIniSection, kLastLotteryKey, 0);
    const QString issue = Q(AppIni->ReadString(kIniSection, kLastIssueKey, ""));
    const int at = issue.isEmpty() ? -1 : cbxIssue->findText(issue, Qt::MatchExactly);
    // The kept issue must still be in the list. A draw kept without an issue is accepted only if
    // the list is empty now too, so box and draw cannot disagree: with entries present, an empty
    // issue gives false.
    const bool listed = at >= 0 || (issue.isEmpty() && cbxIssue->count() == 0);
    // A missing key reads as lottery 0, and the test for a positive ID keeps that from matching a
    // CurLottery whose ID is 0.
    if (!last.trimmed().isEmpty() && lottery > 0 && lottery == CurLottery.LotteryID && listed) {
        // 第 … 期 names the draw in the boxes; selecting it would load the
        // stored draw over the one kept.
        const QSignalBlocker block(cbxIssue);
        if (at >= 0) cbxIssue->setCurrentIndex(at);
        SetDrawText(last);
    }
}

// Closing by reject ends here as well, so the draw is kept whatever the result code. The three
// values are written together because showEvent checks the lottery and the issue before it puts
// the draw back.
void TfrmBaseShotQuery::done(int result) {
    QString text;
    GetDrawText(text);
    AppIni->WriteString(kIniSection, "LastChip", text.toStdString());
    AppIni->WriteInteger(kIniSection, kLastLotteryKey, CurLottery.LotteryID);
    AppIni->WriteString(kIniSection, kLastIssueKey, cbxIssue->currentText().toStdString());
    TfrmFileBase::done(result);
}

// SetResult forgets the sort, so the arrow returns to column 0 ascending to match. With signals
// on, moving it could sort the old winners just before they are replaced.
void TfrmBaseShotQuery::ReopenGrid() {
    DBGrid1->horizontalHeader()->blockSignals(true);
    DBGrid1->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    DBGrid1->horizontalHeader()->blockSignals(false);
    m_model->SetResult(m_result);
}

// The checks come before anything is cleared, so a refused query leaves the former winners listed.
// A foreign list or a failed draw check returns early; a missing bet file and a finished run both
// put their text in message for the box at the end.
void TfrmBaseShotQuery::btnQueryClick() {
    QString message;
    // Bets of another lottery cannot win in this one's draw.
    if (RefusedForeignList("中奖查询", this)) return;
    if (!FileExists(CurTZFile)) {
        message = Q(MissingFileText(CurTZFile, kShotNoBetFile));
    } else {
        QString draw;
        GetDrawText(draw);
        // CheckDraw answers with the reason for a refusal; an empty text lets the query go on.
        if (const std::string why = TShotQuery::CheckDraw(draw.toStdString(), CurLottery); !why.empty()) {
            TShareFuncUi::ShowWarning(Q(why), this);
            return;
        }
        TWaitCursor wait;
        // RunQuery takes the draw from this member and not from the boxes, so it must be set
        // before the call.
        m_lastDraw = draw;
        const int chosen = cbxFW->currentIndex();
        // Index 0 is the entry for all grades that LoadGrades puts first, and -1 means none
        // chosen; both pass true. Index 2 passes false together with the name of the second grade.
        TShotQuery::EnableGrades(m_grades, cbxFW->currentText().toStdString(), chosen <= 0);
        // The winners of the last query go before this one runs: a query that
        // fails leaves no list that looks like its own.
        m_result.reset();
        ReopenGrid();
        stpInfo->clear();
        RunQuery(message);
        ReopenGrid();
        // The replacements work in place, so they run on a copy and the message box keeps its line
        // breaks. Double breaks go first: A, a blank line, B, a single break and C give "A B； C",
        // where the other order would leave two semicolons after A.
        QString line = message;
        stpInfo->setText(line.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" ")).replace(QStringLiteral("\r\n"), QStringLiteral("； ")));
    }
    TShareFuncUi::ShowInfo(message, this);
}

void TfrmBaseShotQuery::btnComplexInputClick() {
    if (!WindowHooks().PickIssueDraw) return;
    std::string issue, draw;
    if (WindowHooks().PickIssueDraw(issue, draw) != TDialogAnswer::Confirmed) return;
    // 第 … 期 names the draw that is in the frame; selecting it would load
    // that draw again.
    const int at = cbxIssue->findText(Q(issue), Qt::MatchExactly);
    // An issue that the box does not list leaves the selection alone; the picked draw still goes
    // into the boxes.
    if (at >= 0) {
        const QSignalBlocker block(cbxIssue);
        cbxIssue->setCurrentIndex(at);
    }
    SetDrawText(Q(draw));
}

// The result is taken from the model and not from m_result, because the indexes of Order() belong
// to the result the model holds. Passing them along hands SaveResults the sequence seen in the
// grid.
void TfrmBaseShotQuery::btnSaveClick() {
    const TShotQueryResult* result = m_model->Result();
    if (!result || result->Size() == 0) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，查询结果为空！"), this);
        return;
    }
    const QString name = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(),
                                        Q(CurIssue) + QStringLiteral("中奖查询结果"), QStringLiteral("txt"));
    if (name.isEmpty()) return;
    std::string error;
    if (!TShotQuery::SaveResults(name.toStdString(), *result, m_model->Order(), &error))
        TShareFuncUi::ShowWarning(Q(error), this);
}

void TfrmBaseShotQuery::btnHelpClick() {
    // A missing property reads as 0, which leads to the contents page.
    const int context = btnHelp->property("HelpContext").toInt();
    if (context > 0)
        THelpFun::ShowTopic(context);
    else
        THelpFun::ShowContents();
}

void TfrmBaseShotQuery::btnCloseClick() { reject(); }

// Puts the stored draw of the chosen issue into the boxes. Code that selects an issue for a draw
// already at hand blocks the signal, so this does not overwrite that draw. Index -1, as in an
// emptied list, loads nothing.
void TfrmBaseShotQuery::cbxIssueChange() {
    if (!dmLottery || cbxIssue->currentIndex() < 0) return;
    const std::string issue = cbxIssue->currentText().toStdString();
    const std::string draw = dmLottery->GetDrawResult(CurLottery.LotteryID, issue, 0, true);
    // The numbers are read only to see whether a ConversionError comes; the values are dropped and
    // the text itself goes into the boxes.
    try {
        (void)StatDrawNumbers(draw, issue);
    } catch (const ConversionError&) {
        // A stored draw typed in wrongly would fill only the positions that
        // read: no half of it is put up to be queried.
        SetDrawText(QString());
        TShareFuncUi::ShowWarning(Q(DamagedDrawWarning("中奖查询", {{issue, Trim(draw)}})), this);
        return;
    }
    SetDrawText(Q(draw));
}

// ---------------------------------------------------------------------------

TfrmShotQuery::TfrmShotQuery(QWidget* parent) : TfrmBaseShotQuery(parent) {
    // The overrides reach the draw through fraKjSingle1, so the frame is made and bound before
    // ApplyLotteryRange and FormCreate use it. Virtual calls made in this constructor do reach
    // this class's overrides.
    fraKjSingle1 = new TfraKjSingle(grpDraw);
    fraKjSingle1->setObjectName(QStringLiteral("fraKjSingle1"));
    grpDraw->layout()->addWidget(fraKjSingle1);
    fraKjSingle1->BindControls();
    ApplyLotteryRange();
    FormCreate();
    // Keyboard order: the choices, the draw, then the buttons and the list.
    std::vector<QWidget*> order = {cbxFW, cbxIssue, btnComplexInput};
    order.insert(order.end(), fraKjSingle1->ChipCombos.begin(), fraKjSingle1->ChipCombos.end());
    order.insert(order.end(), {btnQuery, btnSave, btnHelp, btnClose, DBGrid1});
    // Each call puts one widget behind the one before it, so the chain has to be linked from the
    // front.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmShotQuery::ApplyLotteryRange() { fraKjSingle1->ApplyLotteryRange(CurLottery); }

void TfrmShotQuery::GetDrawText(QString& text) { text = fraKjSingle1->GetChip(); }

void TfrmShotQuery::SetDrawText(const QString& text) { fraKjSingle1->SetChip(text); }

void TfrmShotQuery::RunQuery(QString& message) {
    if (!dmLottery) return;
    // The winners stay in memory and the grid lists them from there; the
    // work table is only emptied, here on the thread that owns the database
    // connection.
    dmLottery->ClearTable("tmp_ShotQueryResult");
    // The run works on these local copies, so a change of bet file, grades or lottery while it is
    // going cannot mix two states. The lambda holds them by reference, which is why they live in
    // this function until the loop returns.
    const std::string betFile = CurTZFile;
    const std::string draw = m_lastDraw.toStdString();
    const TArrWinMod grades = m_grades;
    const TLotteryInfo lottery = CurLottery;
    auto result = std::make_shared<TShotQueryResult>();
    RunWindowLoop(
        this, [&](IProgress& p) { *result = TShotQuery::MatchBetFile(betFile, draw, grades, lottery, &p); },
        QStringLiteral("正在进行中奖查询，请稍等 ..."));
    // The summary must be made before the move, which leaves result null. As m_result is assigned
    // last, an exception on the way here leaves it empty, as btnQueryClick set it.
    message = Q(TShotQuery::SummaryMessage(*result));
    m_result = std::move(result);
}

// The entry for all grades goes in first and holds index 0, which btnQueryClick relies on; the
// grade at m_grades[0] therefore stands at index 1. If loading fails, that first entry is the only
// one in the box.
bool TfrmShotQuery::LoadGrades() {
    cbxFW->clear();
    cbxFW->addItem(Q(std::string(kShotAllGrades)));
    m_grades.clear();
    if (!dmLottery || !TShotQuery::LoadGrades(*dmLottery, CurLottery.LotteryID, m_grades)) return false;
    for (const TWinMod& g : m_grades) cbxFW->addItem(Q(g.GradeName));
    cbxFW->setCurrentIndex(0);
    return true;
}

}  // namespace vek
