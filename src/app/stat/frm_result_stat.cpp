/*
 * Counts what the current bet file, or a window of past draws, contains and shows it as charts,
 * totals and a sortable list. The distribution window counts one feature per tab: a query or tab
 * change leads to Refresh, which runs the engine behind a progress window and then fills chart and
 * page. The statistics window sends its query to one of two counts according to the open tab; both
 * get their input through LoadEntries, which settles the source and refuses unusable input before
 * the long run starts. Globals such as CurTZFile and CurLottery are copied before each run, and
 * widgets are read before it and filled after it, so the counting lambdas touch neither.
 */
#include "app/stat/frm_result_stat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/chip/loc_select.h"
#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/zur_list_view.h"
#include "app/stat/stat_chart.h"
#include "app/stat/stat_html_view.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {



// The bars of a chart: one per label, the chart's own series of bars.
void ShowBars(TStatChart* chart, const QString& title, const std::vector<TChartPoint>& bars) {
    // The previous series is cleared first, so a repeated run replaces the bars instead of adding
    // to them. Refit comes last because it has to work on the new points.
    chart->ClearSeries();
    chart->SetTitle(title);
    chart->SetPoints(TStatChart::kBars, bars);
    chart->Refit();
}

// Makes a box for a computed figure: read-only, so the user can copy the number but not change it,
// and right-aligned like a number column. The parent owns it, and name becomes the object name by
// which it can be looked up.
QLineEdit* TotalEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

}  // namespace

// ===========================================================================
// 投注结果分布

TfrmResultStat2::TfrmResultStat2(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName(QStringLiteral("frmResultStat2"));
    setWindowTitle(QStringLiteral("投注结果分布"));
    setProperty("HelpContext", HelpTopic::kResultDistribution);

    pageStat = new QTabBar(this);
    pageStat->setObjectName(QStringLiteral("pageStat"));
    pageStat->setUsesScrollButtons(true);
    pageStat->setExpanding(false);
    // The tab caption doubles as the key of the feature: Refresh reads it back from the current
    // tab and passes it to the engine. A caption changed here without the engine knowing the name
    // would make that tab count nothing.
    for (std::string_view name : kResultFeatureNames) pageStat->addTab(Q(name));

    fraLocSelect = new TLocSelect(this);
    fraLocSelect->setObjectName(QStringLiteral("fraLocSelect"));
    btnQuery = new QPushButton(QStringLiteral("刷新"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    SetCancelButton(btnClose);

    auto* row = new QHBoxLayout;
    row->addWidget(fraLocSelect);
    row->addStretch(1);
    row->addWidget(btnQuery);
    row->addWidget(btnClose);

    Chart1 = new TStatChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    WebBrowser1 = new TStatHtmlView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The table runs one column per value: scroll sideways rather than
    // squeezing the cells to a character each.
    WebBrowser1->setLineWrapMode(QTextEdit::NoWrap);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Chart1);
    split->addWidget(WebBrowser1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    split->setSizes({360, 200});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageStat);
    layout->addLayout(row);
    layout->addWidget(split, 1);

    fraLocSelect->FrameClick();
    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { btnQueryClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    // Connected only after the tabs were added, because QTabBar emits currentChanged when its
    // first tab arrives.
    connect(pageStat, &QTabBar::currentChanged, this, Guarded([this] { pageStatChange(); }));
    resize(900, 640);
}

// Starts the first count by itself. Qt sends a show event again after each hide, so m_shown limits
// this to the first one; later counts come from the button or a tab change.
void TfrmResultStat2::showEvent(QShowEvent* event) {
    TfrmFileBase::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The first feature is counted once the window stands, so the progress
    // of a big file shows over it.
    QTimer::singleShot(0, this, Guarded([this] { Refresh(); }));
}

void TfrmResultStat2::btnQueryClick() { Refresh(); }

// A tab chosen in code before the window is shown starts no count here. It is not lost, since the
// first show counts whichever tab is current by then.
void TfrmResultStat2::pageStatChange() {
    if (isVisible()) Refresh();
}

void TfrmResultStat2::btnCloseClick() { reject(); }

// Runs the whole chain for the current tab: feature name, refusals, count, chart, page. Each early
// return comes before m_last and the views are touched, so a refused, cancelled or failed run
// leaves the last good result on screen.
void TfrmResultStat2::Refresh() {
    const std::string name = Trim(pageStat->tabText(pageStat->currentIndex()).toStdString());
    // A name without a positive feature code ends the run silently; this also covers a tab bar
    // with no current tab, whose text is empty.
    if (TVekFunc::GetFeatureCode(name) <= 0) return;
    if (RefusedForeignList("投注结果统计", this)) return;
    TWaitCursor wait;
    if (!FileExists(CurTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, kResultEmptyWarning)), this);
        return;
    }
    // The position mask and the globals are taken as copies here, on the window's own thread. The
    // count then works on one fixed set of inputs, even if the current lottery or file is changed
    // while it runs.
    const std::string mask = fraLocSelect->GetPosMask().toStdString();
    const std::string betFile = CurTZFile;
    const TLotteryInfo lottery = CurLottery;
    TResultDistribution d;
    std::string error;
    bool ok = false;
    // The lambda hands its results back through d, error and ok, captured by reference; they are
    // read only after RunWindowLoop has returned.
    const bool finished = RunWindowLoop(
        this, [&](IProgress& p) { ok = TResultStat::Distribution(betFile, name, mask, lottery, d, &error, &p); },
        QStringLiteral("正在统计，请稍等 ..."));
    // A run that did not finish but left an error text is not treated as cancelled: it goes on to
    // the warning below.
    if (!finished && error.empty()) return;  // cancelled: the last figures stay
    if (!ok) {
        TShareFuncUi::ShowWarning(Q(error), this);
        return;
    }
    m_last = d;

    std::vector<TChartPoint> bars;
    // The count is the height and the feature value the label: a value 3 taken by 12 bets gives a
    // bar of height 12 labelled "3".
    for (const auto& [v, c] : d.Values) bars.push_back({static_cast<double>(c), std::to_string(v)});
    ShowBars(Chart1, Q(d.Name) + QStringLiteral("\n "), bars);

    const std::string page = TResultStat::DistributionPage(
        LoadStatTemplate(GetExePath("Soft/StatMod2.htm"), true), d, FormatLocalTime());
    const std::string pageFile = GetExePath("Soft/~temp.htm");
    // The view loads the page from disk, so it is pointed at the file only when writing it
    // succeeded.
    if (WriteStatPage(pageFile, page)) WebBrowser1->ShowPageFile(QString::fromStdString(pageFile));
}

// ===========================================================================
// 投注结果统计

struct TfrmResultStat::TEntries {
    // Owns the text of the bets. Views holds no text of its own but points into Records or Draws,
    // so neither may be changed while the views are in use, and a copy of the struct would still
    // have views into the original.
    TChipRecords Records;             // the bet file
    std::vector<std::string> Draws;  // or the draws of the window
    std::vector<std::string_view> Views;
    bool FromFile = true;

    // The bets of the file, when they are what is counted (on the worker
    // thread: a big file takes a moment).
    void LoadFile(const std::string& betFile, const TLotteryInfo& lottery) {
        // For draws there is nothing left to do, as LoadEntries has already filled Views; the
        // callers can therefore call this without asking for the source.
        if (!FromFile) return;
        Records = LoadChipRecords(betFile, lottery);
        Views.reserve(Records.Count());
        for (size_t i = 0; i < Records.Count(); ++i) Views.push_back(Records.Text(i));
    }
};

TfrmResultStat::TfrmResultStat(QWidget* parent) : TfrmFileBase(parent), TKeptWindow(this) {
    setObjectName(QStringLiteral("frmResultStat"));
    setWindowTitle(QStringLiteral("投注结果统计"));
    setProperty("HelpContext", HelpTopic::kResultStat);

    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // LoadEntries tests the index, not the caption: 0 is the bet file and 1 the draw history, so
    // the order of the two items matters.
    RzComboBox1->addItems({QStringLiteral("投注结果"), QStringLiteral("历史数据")});
    cbxIssueMin = new QComboBox(this);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMax = new QComboBox(this);
    cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax}) {
        c->setMinimumWidth(100);
        c->setMaxVisibleItems(20);
    }
    btnQuery = new QPushButton(QStringLiteral("统计"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    SetCancelButton(btnClose);

    auto* top = new QHBoxLayout;
    top->addWidget(RzComboBox1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("统计范围： 从"), this));
    top->addWidget(cbxIssueMin);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(cbxIssueMax);
    top->addWidget(new QLabel(QStringLiteral("期"), this));
    top->addStretch(1);
    top->addWidget(btnQuery);
    top->addWidget(btnClose);

    pageStat = new QTabWidget(this);
    pageStat->setObjectName(QStringLiteral("pageStat"));

    // 单码出号统计
    auto* single = new QWidget(pageStat);
    edtTotalNum = TotalEdit(single, "edtTotalNum");
    edtTotalMoney = TotalEdit(single, "edtTotalMoney");
    edtTotalDS = TotalEdit(single, "edtTotalDS");
    edtTotalFS = TotalEdit(single, "edtTotalFS");
    auto* totals = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> totalFields[] = {
        {"总注数：", edtTotalNum}, {"总金额：", edtTotalMoney}, {"单式注数：", edtTotalDS}, {"复式注数：", edtTotalFS}};
    for (const auto& [caption, edit] : totalFields) {
        auto* label = new QLabel(QString::fromUtf8(caption), single);
        label->setBuddy(edit);
        totals->addWidget(label);
        totals->addWidget(edit);
        totals->addSpacing(8);
    }
    totals->addStretch(1);
    Chart1 = new TStatChart(single);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetValueAxisTitle(QStringLiteral("号码出现次数"));
    // Radio buttons exclude each other among siblings in Qt. These two have the first page as
    // parent and the three for the combination size have the second, so the two choices stay
    // independent.
    rdbSelectFW = new QRadioButton(QStringLiteral("从第："), single);
    rdbSelectFW->setObjectName(QStringLiteral("rdbSelectFW"));
    rdbSelectFW->setChecked(true);
    edtStart = new QLineEdit(single);
    edtStart->setObjectName(QStringLiteral("edtStart"));
    edtEnd = new QLineEdit(single);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    for (QLineEdit* e : {edtStart, edtEnd}) {
        e->setMaximumWidth(90);
        // The filter concerns typing only. Whether the two rows form a valid range is decided by
        // ParseRange when the count starts.
        TShareFuncUi::InstallNumericKeyFilter(e);
    }
    rdbSelectAll = new QRadioButton(QStringLiteral("全部投注结果"), single);
    rdbSelectAll->setObjectName(QStringLiteral("rdbSelectAll"));
    auto* range = new QHBoxLayout;
    range->addWidget(rdbSelectFW);
    range->addWidget(edtStart);
    range->addWidget(new QLabel(QStringLiteral("到第"), single));
    range->addWidget(edtEnd);
    range->addWidget(new QLabel(QStringLiteral("行"), single));
    range->addSpacing(24);
    range->addWidget(rdbSelectAll);
    range->addStretch(1);
    auto* singleLayout = new QVBoxLayout(single);
    singleLayout->addLayout(totals);
    singleLayout->addWidget(Chart1, 1);
    singleLayout->addLayout(range);
    // This page must stay at index 0, because btnQueryClick takes that index for the single-number
    // count and any other for the combinations.
    pageStat->addTab(single, QStringLiteral("单码出号统计"));

    // 多码组合统计
    auto* multi = new QWidget(pageStat);
    rdbCode1 = new QRadioButton(QStringLiteral("单码"), multi);
    rdbCode1->setObjectName(QStringLiteral("rdbCode1"));
    rdbCode2 = new QRadioButton(QStringLiteral("二码"), multi);
    rdbCode2->setObjectName(QStringLiteral("rdbCode2"));
    rdbCode2->setChecked(true);
    rdbCode3 = new QRadioButton(QStringLiteral("三码"), multi);
    rdbCode3->setObjectName(QStringLiteral("rdbCode3"));
    chkOnlyShow = new QCheckBox(QStringLiteral("只显示已出号组合码"), multi);
    chkOnlyShow->setObjectName(QStringLiteral("chkOnlyShow"));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rdbCode1);
    kinds->addWidget(rdbCode2);
    kinds->addWidget(rdbCode3);
    kinds->addSpacing(24);
    kinds->addWidget(chkOnlyShow);
    kinds->addStretch(1);
    lvwChip = new TZurListView(multi);
    lvwChip->setObjectName(QStringLiteral("lvwChip"));
    lvwChip->setToolTip(QStringLiteral("点击表格标题可排序"));
    // The five columns match the enum in the class, with colHidden as column 0. Adding one means
    // changing the enum, the captions and the sort tags together.
    lvwChip->setColumnCount(5);
    lvwChip->setHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("组合号码"), QStringLiteral("出现次数"),
                              QStringLiteral("所占比例(%)")});
    // The tags tell the list how to compare cells. They are needed because the cells hold text,
    // and as text "10" would sort before "9".
    lvwChip->SetColumnTag(colNo, TZurListView::skInteger);
    lvwChip->SetColumnTag(colCodes, TZurListView::skText);
    lvwChip->SetColumnTag(colCount, TZurListView::skInteger);
    lvwChip->SetColumnTag(colPercent, TZurListView::skDecimal);
    lvwChip->setColumnHidden(colHidden, true);
    lvwChip->setColumnWidth(colNo, 80);
    lvwChip->setColumnWidth(colCodes, 150);
    lvwChip->setColumnWidth(colCount, 100);
    // A stretched last column would carry its right-aligned shares far away
    // from their caption.
    lvwChip->header()->setStretchLastSection(false);
    lvwChip->setColumnWidth(colPercent, 100);
    lvwChip->setRootIsDecorated(false);
    lvwChip->setUniformRowHeights(true);
    lvwChip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwChip->SetGridLines(true);
    lvwChip->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("序号重排"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("号码导出"));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n1, &QAction::triggered, this, Guarded([this] { N1Click(); }));
    connect(n2, &QAction::triggered, this, Guarded([this] { N2Click(); }));
    // The position arrives in viewport coordinates, as Qt defines it for scroll areas, so it is
    // mapped through the viewport; mapping through the list itself would shift the menu by the
    // height of the header.
    connect(lvwChip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(lvwChip->viewport()->mapToGlobal(pos)); });
    auto* multiLayout = new QVBoxLayout(multi);
    multiLayout->addLayout(kinds);
    multiLayout->addWidget(lvwChip, 1);
    pageStat->addTab(multi, QStringLiteral("多码组合统计"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pageStat, 1);

    FillIssueRange();

    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { btnQueryClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    resize(820, 600);
    // The issue range has just been filled from the current lottery, so this state is marked as
    // the one already followed.
    MarkFollowed();
}

// Rebuilds both issue boxes from the current lottery. Lines are trimmed and blank ones dropped;
// without dmLottery the list is empty. The issues go into m_window before its range is computed,
// since the range consists of positions in that list. Both boxes get the same items in the same
// order, so the indexes of the window fit either of them.
void TfrmResultStat::FillIssueRange() {
    std::vector<std::string> issues;
    if (dmLottery)
        for (const std::string& line : SplitLines(dmLottery->GetIssueList(CurLottery.LotteryID)))
            if (!Trim(line).empty()) issues.push_back(Trim(line));
    m_window.SetIssues(std::move(issues));
    m_window.FillIssueRange(CurIssue, DefaultIssues);
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax}) {
        c->clear();
        for (const std::string& issue : m_window.Issues()) c->addItem(Q(issue));
    }
    cbxIssueMin->setCurrentIndex(m_window.FromIndex());
    cbxIssueMax->setCurrentIndex(m_window.ToIndex());
}

// Refills the issue range and clears chart, totals and list without counting again; new figures
// appear only at the next query. The row range typed by the user is kept.
void TfrmResultStat::FollowLottery() {
    FillIssueRange();
    // The counts were of the lottery's bets or draws before.
    Chart1->ClearSeries();
    for (QLineEdit* e : {edtTotalNum, edtTotalMoney, edtTotalDS, edtTotalFS}) e->clear();
    lvwChip->clear();
}

// Sets up the range choice without starting a count. With all set, first and last are ignored and
// the row boxes keep their text; otherwise the numbers are entered unchecked, and ParseRange
// judges them at the query.
void TfrmResultStat::PresetRange(bool all, int64_t first, int64_t last) {
    if (all) {
        rdbSelectAll->setChecked(true);
        return;
    }
    rdbSelectFW->setChecked(true);
    edtStart->setText(QString::number(first));
    edtEnd->setText(QString::number(last));
}

void TfrmResultStat::btnQueryClick() {
    if (pageStat->currentIndex() == 0)
        CountSingles();
    else
        CountCombinations();
}

void TfrmResultStat::btnCloseClick() { reject(); }

// Prepares the input on the window's thread. Draws are loaded here completely; for the bet file
// only its presence and its lottery are checked, and the bets themselves are read later by
// LoadFile inside the run. A true result for the file therefore does not mean that Views is filled
// or that the file can be read.
bool TfrmResultStat::LoadEntries(TEntries& entries) {
    entries = TEntries();
    if (RzComboBox1->currentIndex() == 1) {
        entries.FromFile = false;
        if (dmLottery)
            for (const std::string& line : SplitLines(dmLottery->GetDrawResultsBetween(
                     cbxIssueMin->currentText().toStdString(), cbxIssueMax->currentText().toStdString())))
                if (!Trim(line).empty()) entries.Draws.push_back(Trim(line));
        // A second loop on purpose: while Draws still grows, its strings may move in memory, and
        // views taken in the first loop would then point at freed text.
        for (const std::string& d : entries.Draws) entries.Views.push_back(d);
        if (entries.Views.empty()) {
            // Counting no draw would show every number 0 times.
            TShareFuncUi::ShowWarning(Q(NoDrawText(!m_window.Issues().empty(), cbxIssueMin->currentText().toStdString(),
                                                   cbxIssueMax->currentText().toStdString(), "统计")),
                                      this);
            return false;
        }
        return true;
    }
    if (!FileExists(CurTZFile)) {
        TShareFuncUi::ShowWarning(Q(MissingFileText(CurTZFile, kResultNoFileWarning)), this);
        return false;
    }
    if (RefusedForeignList("投注结果统计", this)) return false;
    return true;
}

void TfrmResultStat::CountSingles() {
    TEntries entries;
    if (!LoadEntries(entries)) return;
    const TLotteryInfo lottery = CurLottery;
    // Rows are counted from 1 and both ends belong to the range. For draws the row boxes do not
    // apply and the range is the whole window: 30 draws give 1 to 30.
    int64_t start = 1, end = 0;
    if (entries.FromFile) {
        std::string error;
        // The record count comes from ReadRecordCount, so a bad range is refused before the bets
        // are loaded.
        if (!TResultStat::ParseRange(rdbSelectAll->isChecked(), edtStart->text().toStdString(),
                                     edtEnd->text().toStdString(), TChipResult::ReadRecordCount(CurTZFile), start,
                                     end, &error)) {
            TShareFuncUi::ShowWarning(Q(error), this);
            return;
        }
    } else {
        end = static_cast<int64_t>(entries.Views.size());
        if (end < 1) {
            TShareFuncUi::ShowWarning(Q(kResultBadRange), this);
            return;
        }
    }

    TSingleCount counts;
    const std::string betFile = CurTZFile;
    TWaitCursor wait;
    bool finished = false;
    try {
        // Loading and counting share one run, so the window stays responsive for both. A VekError
        // from reading the file reaches the handler below, which leaves chart and totals as they
        // were.
        finished = RunWindowLoop(
            this,
            [&](IProgress&) {
                entries.LoadFile(betFile, lottery);
                counts = TResultStat::CountSingles(entries.Views, start, end, lottery);
            },
            QStringLiteral("正在统计，请稍等 ..."));
    } catch (const VekError& e) {
        // A damaged bet file is refused with what is wrong and where.
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        return;
    }
    // The totals make sense only for a complete count, so a cancelled run shows nothing new,
    // unlike the combinations, which show what they have.
    if (!finished) return;

    std::vector<TChartPoint> bars;
    // Only zone A gets bars, one per number from CodeMin to CodeMax; a zone of 1 to 33 gives 33.
    // Holding n within 0 to 60 keeps a negative number from turning into a huge index through the
    // cast to size_t.
    for (int n = std::max(lottery.ZoneA.CodeMin, 0); n <= std::min(lottery.ZoneA.CodeMax, 60); ++n)
        bars.push_back({static_cast<double>(counts.Counts[static_cast<size_t>(n)]), Code2(n)});
    ShowBars(Chart1, QString(), bars);
    edtTotalNum->setText(QString::number(counts.TotalNum));
    edtTotalMoney->setText(QString::number(counts.TotalMoney));
    edtTotalDS->setText(QString::number(counts.TotalDS));
    edtTotalFS->setText(QString::number(counts.TotalFS));
}

void TfrmResultStat::CountCombinations() {
    TEntries entries;
    if (!LoadEntries(entries)) return;
    // Two numbers is the fallback as well as the preset: it applies whenever neither of the other
    // buttons is checked.
    const int n = rdbCode1->isChecked() ? 1 : rdbCode3->isChecked() ? 3 : 2;
    const bool onlyShown = chkOnlyShow->isChecked();
    const TLotteryInfo lottery = CurLottery;
    const std::string betFile = CurTZFile;
    std::vector<TCombCountRow> rows;
    TWaitCursor wait;
    try {
        // The return value is left unused on purpose, as a cancelled run still has rows worth
        // showing. An exception leaves the old list in place.
        RunWindowLoop(
            this,
            [&](IProgress& p) {
                entries.LoadFile(betFile, lottery);
                rows = TResultStat::CountCombinations(entries.Views, n, onlyShown, lottery, &p);
            },
            QStringLiteral("正在生成统计图表，请稍等 ..."));
    } catch (const VekError& e) {
        TShareFuncUi::ShowWarning(Q(e.what()), this);
        return;
    }
    // No entries means an empty bet file or a run stopped before the file was loaded; the old list
    // then stays. Draws cannot end here, since LoadEntries refuses an empty window.
    if (entries.Views.empty()) return;

    // A cancelled run shows the rows counted until then.
    lvwChip->setUpdatesEnabled(false);
    lvwChip->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TCombCountRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(colNo, QString::number(r.No));
        item->setText(colCodes, Q(r.Codes));
        item->setText(colCount, QString::number(r.Count));
        item->setText(colPercent, Q(r.Percent));
        for (int c : {colNo, colCount, colPercent}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    // The items are added in one call, and the list owns them from here on; the clear before the
    // next run deletes them.
    lvwChip->addTopLevelItems(items);
    // Largest share first, with the header showing it: the list sorts a
    // column upwards on its first click and downwards on the next.
    if (lvwChip->SortColumn() != colPercent || !lvwChip->Ascending()) lvwChip->ColClick(colPercent);
    // With another column sorted before, the click above sorts the shares upwards and this one
    // downwards. If the shares were already downwards from the last run, the same two clicks are
    // needed to sort the new rows. If they were upwards, the click above is skipped and this one
    // is enough.
    if (lvwChip->Ascending()) lvwChip->ColClick(colPercent);
    lvwChip->setUpdatesEnabled(true);
}

// Numbers the rows from 1 in the order shown now, so after sorting by share the largest share
// becomes 1. The numbers given by the count are overwritten and come back only with a new count.
void TfrmResultStat::N1Click() {
    for (int i = 0; i < lvwChip->topLevelItemCount(); ++i)
        lvwChip->topLevelItem(i)->setText(colNo, QString::number(i + 1));
}

// Exports the selected rows, or the whole list when nothing is selected. Only the codes are filled
// in, as number, count and share are left at zero or empty in the rows passed on.
void TfrmResultStat::N2Click() {
    std::vector<TCombCountRow> rows;
    const QList<QTreeWidgetItem*> selected = lvwChip->selectedItems();
    // In list order, whatever order they were picked in.
    for (int i = 0; i < lvwChip->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwChip->topLevelItem(i);
        if (selected.isEmpty() || item->isSelected()) rows.push_back({0, item->text(colCodes).toStdString(), 0, {}});
    }
    const QString name = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(), QString(),
                                        QStringLiteral("txt"));
    // An empty name means that the user left the file dialog without choosing, so nothing is
    // written and no message appears.
    if (name.isEmpty()) return;
    try {
        WriteFileAtomic(name.toStdString(), TResultStat::ExportCombinations(rows));
    } catch (const std::exception&) {
        TShareFuncUi::ShowWarning(QStringLiteral("保存文件失败！"), this);
    }
}

}  // namespace vek
