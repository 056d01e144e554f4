/*
 * Shows a tree of statistics beside a report table and computes the chosen one over a range of
 * issues. BuildTree keeps one TCodeLost object per leaf in m_stats and stores its index in the
 * tree item, and StatOf leads from the item back to the object. Clicks, activation and the query
 * button all end in tvwStatClick, which loads the draws afresh, lets the object fill the rows and
 * lays them out. The tree, m_stats and the issue lists are all made for m_lottery, so
 * FollowLottery replaces them together.
 */
#include "app/stat/frm_data_stat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/zur_list_view.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_history.h"

namespace vek {

namespace {


// The sort kind of each report column: the values are integers in every
// statistic of the family, the probabilities decimals.
constexpr int kColumnKinds[] = {
    TZurListView::skInteger, TZurListView::skInteger, TZurListView::skInteger, TZurListView::skDecimal,
    TZurListView::skDecimal, TZurListView::skDecimal, TZurListView::skInteger, TZurListView::skDecimal,
    TZurListView::skInteger, TZurListView::skInteger,
};
// SetupColumns walks both arrays with one index, so a column added without its sort kind must not
// compile.
static_assert(std::size(kColumnKinds) == std::size(kLostColumns));

// Holds a leaf's index in m_stats. Group nodes do not carry it, which is how StatOf tells them
// from leaves.
constexpr int kStatRole = Qt::UserRole + 1;

}  // namespace

// m_lottery is a copy, so the statistics and the draws loaded for them keep to one lottery until
// FollowLottery changes it. m_dm can still be null when dmLottery is, hence the checks before each
// load.
TfrmDataStat::TfrmDataStat(TdmLottery* dm)
    : TfrmBase(nullptr, Qt::Window), TKeptWindow(this), m_dm(dm ? dm : dmLottery), m_lottery(CurLottery) {
    setObjectName(QStringLiteral("frmDataStat"));
    setWindowTitle(QStringLiteral("数据统计"));
    setProperty("HelpContext", HelpTopic::kMissStat);
    // Closing deletes the object, so an instance must be made with new, as Open does, and a
    // pointer to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    auto* top = new QHBoxLayout;
    cbxFrom = new QComboBox(this);
    cbxFrom->setObjectName(QStringLiteral("cbxFrom"));
    cbxTo = new QComboBox(this);
    cbxTo->setObjectName(QStringLiteral("cbxTo"));
    for (QComboBox* c : {cbxFrom, cbxTo}) {
        c->setMinimumWidth(100);
        c->setMaxVisibleItems(20);
    }
    auto* lblRange = new QLabel(QStringLiteral("统计范围："), this);
    lblRange->setBuddy(cbxFrom);
    top->addWidget(lblRange);
    top->addWidget(new QLabel(QStringLiteral("从"), this));
    top->addWidget(cbxFrom);
    top->addWidget(new QLabel(QStringLiteral("期"), this));
    top->addSpacing(8);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(cbxTo);
    top->addWidget(new QLabel(QStringLiteral("期"), this));
    top->addSpacing(8);
    btnQuery = new QPushButton(QStringLiteral("统计"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    top->addWidget(btnQuery);
    top->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    top->addWidget(btnClose);
    root->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* side = new QWidget(split);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    tvwStat = new QTreeWidget(side);
    tvwStat->setObjectName(QStringLiteral("tvwStat"));
    tvwStat->setHeaderHidden(true);
    tvwStat->setColumnCount(1);
    sv->addWidget(tvwStat, 1);
    auto* buttons = new QHBoxLayout;
    RzButton1 = new QPushButton(QStringLiteral("全部展开"), side);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton2 = new QPushButton(QStringLiteral("全部合并"), side);
    RzButton2->setObjectName(QStringLiteral("RzButton2"));
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton2);
    sv->addLayout(buttons);

    ZurListView1 = new TZurListView(split);
    ZurListView1->setObjectName(QStringLiteral("ZurListView1"));
    ZurListView1->setRootIsDecorated(false);
    ZurListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ZurListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ZurListView1->SetGridLines(true);
    // No columns until a statistic lays them out (a tree's default header
    // would read "1").
    ZurListView1->setHeaderHidden(true);
    split->addWidget(side);
    split->addWidget(ZurListView1);
    // Index 1 is the report, which takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({170, 830});
    root->addWidget(split, 1);

    setTabOrder(tvwStat, cbxFrom);
    setTabOrder(cbxFrom, cbxTo);
    setTabOrder(cbxTo, btnQuery);
    setTabOrder(btnQuery, ZurListView1);
    setTabOrder(ZurListView1, btnClose);

    connect(RzButton1, &QPushButton::clicked, tvwStat, &QTreeWidget::expandAll);
    connect(RzButton2, &QPushButton::clicked, tvwStat, &QTreeWidget::collapseAll);
    // A click comes from the mouse, an activation also from the keyboard. Where one gesture sends
    // both, the report is simply made twice with the same result, as each run replaces the rows.
    connect(tvwStat, &QTreeWidget::itemClicked, this, Guarded([this] { tvwStatClick(); }));
    connect(tvwStat, &QTreeWidget::itemActivated, this, Guarded([this] { tvwStatClick(); }));
    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { tvwStatClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    SetCancelButton(btnClose);

    FillIssueLists();
    BuildTree();
    tvwStat->setFocus();
    resize(1280, 640);
    MarkFollowed();
}

TfrmDataStat::~TfrmDataStat() = default;

// The connection below has the new window as its context, so it ends when the user closes that
// window first, and the lambda cannot delete it a second time.
TfrmDataStat* TfrmDataStat::Open(QWidget* mainWindow) {
    auto* w = new TfrmDataStat;
    // Its own window on the desktop, yet not left behind by the program.
    if (mainWindow) connect(mainWindow, &QObject::destroyed, w, [w] { delete w; });
    ShowKeptWindow(*w);
    return w;
}

void TfrmDataStat::FollowLottery() {
    // The statistics are made for a lottery (its numbers' range): the tree
    // is made again, on the statistic the user chose.
    const QTreeWidgetItem* current = tvwStat->currentItem();
    // The name is copied because clear() deletes the items. A group or no choice gives an empty
    // string, and then nothing is selected again.
    const QString chosen = current && StatOf(current) ? current->text(0) : QString();
    // The header is hidden until a statistic lays out its columns, so a visible one means a report
    // was on show. This must be read before the header is hidden below.
    const bool shown = !ZurListView1->isHeaderHidden();
    m_lottery = CurLottery;
    // The items hold indexes into m_stats, so both are emptied before BuildTree starts counting
    // from 0 again.
    tvwStat->clear();
    m_stats.clear();
    BuildTree();
    cbxFrom->clear();
    cbxTo->clear();
    FillIssueLists();
    ZurListView1->clear();
    ZurListView1->setHeaderHidden(true);
    if (chosen.isEmpty()) return;
    // A group may bear the same text as a leaf, so items without a statistic are passed over. If
    // the new lottery has no leaf of that name, the tree stays without a choice and the report
    // stays empty.
    for (QTreeWidgetItem* item : tvwStat->findItems(chosen, Qt::MatchExactly | Qt::MatchRecursive)) {
        if (!StatOf(item)) continue;
        if (item->parent()) item->parent()->setExpanded(true);
        tvwStat->setCurrentItem(item);
        if (shown) tvwStatClick();
        return;
    }
}

void TfrmDataStat::FillIssueLists() {
    TStatHistory history;
    // Without a data module the history stays empty, and so do both lists.
    if (m_dm) history.Load(*m_dm, m_lottery);
    TIssueWindow window;
    window.SetIssues(history.IssueList());
    window.FillIssueRange(CurIssue, DefaultIssues);
    QStringList issues;
    for (const std::string& i : window.Issues()) issues << Q(i);
    cbxFrom->addItems(issues);
    cbxTo->addItems(issues);
    // Both boxes list the issues in the window's own order, so its indexes fit them unchanged.
    cbxFrom->setCurrentIndex(window.FromIndex());
    cbxTo->setCurrentIndex(window.ToIndex());
}

void TfrmDataStat::BuildTree() {
    QStyle* s = style();
    const QIcon group = s->standardIcon(QStyle::SP_DirIcon);
    QIcon leaf = s->standardIcon(QStyle::SP_FileIcon);
    leaf.addPixmap(s->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16), QIcon::Selected);
    for (const auto& [name, leaves] : TCodeLost::Tree()) {
        auto* node = new QTreeWidgetItem(tvwStat, {Q(name)});
        node->setIcon(0, group);
        for (const std::string& l : leaves) {
            // Create may give no object for this name and lottery; the leaf is then left out, and
            // a group can end up without children.
            std::unique_ptr<TCodeLost> stat = TCodeLost::Create(l, m_lottery);
            if (!stat) continue;
            auto* item = new QTreeWidgetItem(node, {Q(stat->GetName())});
            item->setIcon(0, leaf);
            // The size before push_back is the index the object is about to get: 0 for the first
            // leaf, 1 for the next. Storing it after the push would point one too far.
            item->setData(0, kStatRole, static_cast<int>(m_stats.size()));
            m_stats.push_back(std::move(stat));
        }
    }
}

// The object returned belongs to m_stats and lasts until FollowLottery clears that vector.
const TCodeLost* TfrmDataStat::StatOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    const QVariant v = item->data(0, kStatRole);
    if (!v.isValid()) return nullptr;
    const int i = v.toInt();
    return i >= 0 && i < static_cast<int>(m_stats.size()) ? m_stats[static_cast<size_t>(i)].get() : nullptr;
}

void TfrmDataStat::SetupColumns(const TCodeLost& stat) {
    ZurListView1->clear();
    const std::vector<std::string> captions = stat.ColumnCaptions();
    QStringList headers;
    for (const std::string& c : captions) headers << Q(c);
    ZurListView1->setColumnCount(static_cast<int>(headers.size()));
    ZurListView1->setHeaderLabels(headers);
    ZurListView1->setHeaderHidden(false);
    // The loop runs over kLostColumns, not over the captions, so ColumnCaptions has to return as
    // many entries as that table has.
    for (int c = 0; c < static_cast<int>(std::size(kLostColumns)); ++c) {
        ZurListView1->setColumnWidth(c, kLostColumns[c].Width);
        ZurListView1->SetColumnTag(c, kColumnKinds[c]);
        ZurListView1->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
}

void TfrmDataStat::tvwStatClick() {
    QTreeWidgetItem* item = tvwStat->currentItem();
    if (!item) return;
    item->setExpanded(true);
    // A group stands for its first statistic.
    if (item->childCount() > 0) {
        // The tree has two levels, so the first child of a group is a leaf. Setting it as current
        // sends neither of the connected signals, so this handler is not entered again.
        item = item->child(0);
        tvwStat->setCurrentItem(item);
    }
    // A group that got no leaves has no statistic, and the click then leaves the report as it was.
    const TCodeLost* stat = StatOf(item);
    if (!stat) return;
    // A crossed range is the user's to mend, not a fault of the history.
    const std::string from = cbxFrom->currentText().toStdString(), to = cbxTo->currentText().toStdString();
    // Issues are compared as text, which follows their order as long as they have the same length:
    // "2023150" comes before "2024001". An empty end, as with an empty history, skips the check.
    if (!from.empty() && !to.empty() && from > to) {
        // Laying out the columns also clears the rows, so no figures of an earlier range stay
        // behind the warning.
        SetupColumns(*stat);
        TShareFuncUi::ShowWarning(Q(ReversedIssueRangeText(from, to)), this);
        return;
    }

    std::vector<std::vector<std::string>> rows;
    bool ok = false;
    try {
        // Loaded on every run, so draws changed since the last report are counted.
        TStatHistory history;
        if (m_dm) history.Load(*m_dm, m_lottery);
        const TArrLostDraw window = ToLostDraws(history.WindowDraws(from, to));
        const TArrLostDraw all = ToLostDraws(history.AllResultDraws());
        // The whole history goes first and the window second. Both have the same type, so the
        // compiler would not notice a swap.
        ok = stat->Fill(all, window, rows);
    } catch (const std::exception&) {
        // An exception ends like a false result: the columns and the rows filled so far are shown,
        // then the warning.
        ok = false;
    }
    SetupColumns(*stat);
    QList<QTreeWidgetItem*> items;
    for (size_t r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const std::string& c : rows[r]) cells << Q(c);
        // The row is made without a parent; the list takes ownership when all rows are added in
        // one call after the loop.
        auto* row = new QTreeWidgetItem(cells);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) row->setTextAlignment(c, Qt::AlignCenter);
        TZurListView::SetStateIndex(row, static_cast<int>(r));
        items << row;
    }
    ZurListView1->addTopLevelItems(items);
    // Probabilities carry fifteen digits: the columns grow to show them whole.
    for (int c = 0; c < static_cast<int>(std::size(kLostColumns)); ++c) {
        ZurListView1->resizeColumnToContents(c);
        // The fixed width is the minimum. With a fixed width of 80, contents of 130 give 138,
        // while contents of 60 give 68 and the column stays at 80.
        ZurListView1->setColumnWidth(c, std::max(kLostColumns[c].Width, ZurListView1->columnWidth(c) + 8));
    }
    if (!ok) TShareFuncUi::ShowWarning(Q(std::string(kLostStatError)), this);
}

void TfrmDataStat::btnCloseClick() { close(); }

}  // namespace vek
