#include "app/stat/frm_mt_stat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/bet_set_service.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/stat/stat_chart.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_history.h"

namespace vek {

namespace {


QPointer<TfrmMTStat>& TheInstance() {
    static QPointer<TfrmMTStat> instance;
    return instance;
}

QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setMaxVisibleItems(20);
    return c;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* NewNumber(QWidget* parent, const char* name, const QString& value) {
    auto* e = new QLineEdit(value, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(90);
    TShareFuncUi::InstallNumericKeyFilter(e);
    return e;
}

QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Replaces the grid's rows; the columns fit their contents.
void FillGrid(QTableWidget* grid, const std::vector<QStringList>& rows) {
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    grid->resizeColumnsToContents();
    // Fitting the columns sets the last one to its contents too; the header
    // stretches it over the rest of the grid again only when told anew.
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QString Number(int64_t v) { return QString::number(v); }

// The average bet count as the grid shows it: at most two decimals.
QString Average(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

}  // namespace

TfrmMTStat::TfrmMTStat(QWidget* parent, TdmLottery* dm)
    : TfrmBase(parent, Qt::Window), TKeptWindow(this), m_dm(dm ? dm : dmLottery), m_lotteryId(CurLottery.LotteryID) {
    setObjectName(QStringLiteral("frmMTStat"));
    setWindowTitle(QStringLiteral("媒体数据统计分析"));
    setProperty("HelpContext", HelpTopic::kMediaStat);
    setAttribute(Qt::WA_DeleteOnClose);
    // No button of its own closes the window.
    SetCloseOnEscape(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    lblHeader = new QLabel(QStringLiteral("媒体统计"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #1f4e9c;"));
    root->addWidget(lblHeader);
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->addTab(BuildIssuePage(), QStringLiteral(" 单个期号统计 "));
    pgcMain->addTab(BuildMediumPage(), QStringLiteral(" 单个媒体统计 "));
    pgcMain->addTab(BuildSummaryPage(), QStringLiteral(" 高级媒体统计 "));
    root->addWidget(pgcMain, 1);
    resize(860, 640);
}

TfrmMTStat::~TfrmMTStat() = default;

QWidget* TfrmMTStat::BuildIssuePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabIssue"));
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    cbxIssue = NewList(page, "cbxIssue");
    cbxIssue->setMinimumWidth(110);
    auto* lblIssue = new QLabel(QStringLiteral("期号："), page);
    lblIssue->setBuddy(cbxIssue);
    h->addWidget(lblIssue);
    h->addWidget(cbxIssue);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("开奖结果："), page));
    lblResult = new QLabel(page);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setMinimumWidth(160);
    lblResult->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    h->addWidget(lblResult);
    h->addStretch(1);
    h->addWidget(new QLabel(QStringLiteral("排序："), page));
    cbxSortIssue = NewList(page, "cbxSortIssue",
                           {QStringLiteral("媒体名称"), QStringLiteral("命中号码个数"), QStringLiteral("复式注数")});
    h->addWidget(cbxSortIssue);
    chkDescIssue = NewCheck(page, "chkDescIssue", QStringLiteral("降序"), true);
    h->addWidget(chkDescIssue);
    v->addLayout(h);
    grdIssue = NewGrid(page, "grdIssue",
                       {QStringLiteral("媒体名称"), QStringLiteral("媒体推荐"), QStringLiteral("复式注数"),
                        QStringLiteral("命中个数")});
    v->addWidget(grdIssue, 1);

    connect(cbxIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { cbxIssueChange(); }));
    connect(cbxSortIssue, &QComboBox::currentIndexChanged, this, Guarded([this] { cbxIssueChange(); }));
    connect(chkDescIssue, &QCheckBox::toggled, this, Guarded([this] { cbxIssueChange(); }));
    return page;
}

QWidget* TfrmMTStat::BuildMediumPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabCompany"));
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    cbxBetName = NewList(page, "cbxBetName");
    cbxBetName->setMinimumWidth(120);
    auto* lblName = new QLabel(QStringLiteral("媒体名称："), page);
    lblName->setBuddy(cbxBetName);
    h->addWidget(lblName);
    h->addWidget(cbxBetName);
    h->addSpacing(12);
    cbxIssueMin = NewList(page, "cbxIssueMin");
    cbxIssueMax = NewList(page, "cbxIssueMax");
    auto* lblRange = new QLabel(QStringLiteral("期号范围："), page);
    lblRange->setBuddy(cbxIssueMin);
    h->addWidget(lblRange);
    h->addWidget(cbxIssueMin);
    h->addWidget(new QLabel(QStringLiteral("至"), page));
    h->addWidget(cbxIssueMax);
    h->addStretch(1);
    v->addLayout(h);
    auto* h2 = new QHBoxLayout;
    h2->addWidget(new QLabel(QStringLiteral("排序："), page));
    cbxSortCompany = NewList(page, "cbxSortCompany",
                             {QStringLiteral("期号"), QStringLiteral("命中号码个数"), QStringLiteral("复式注数"),
                              QStringLiteral("二等奖奖金")});
    h2->addWidget(cbxSortCompany);
    chkDescCompany = NewCheck(page, "chkDescCompany", QStringLiteral("降序"), true);
    h2->addWidget(chkDescCompany);
    h2->addStretch(1);
    btnCalcAll = NewButton(page, "btnCalcAll", QStringLiteral("高级"));
    btnCalcAll->setToolTip(QStringLiteral("重新计算全部媒体推荐的命中个数"));
    h2->addWidget(btnCalcAll);
    v->addLayout(h2);
    grdCompany = NewGrid(page, "grdCompany",
                         {QStringLiteral("期号"), QStringLiteral("开奖结果"), QStringLiteral("媒体推荐结果"),
                          QStringLiteral("注数"), QStringLiteral("命中"), QStringLiteral("二等奖金")});
    v->addWidget(grdCompany, 2);

    grpCompanyStat = new QGroupBox(QStringLiteral("统计汇总情况"), page);
    grpCompanyStat->setObjectName(QStringLiteral("grpCompanyStat"));
    auto* g = new QHBoxLayout(grpCompanyStat);
    auto* side = new QVBoxLayout;
    btnStatCompany = NewButton(grpCompanyStat, "btnStatCompany", QStringLiteral("统计汇总"));
    side->addWidget(btnStatCompany);
    lblHitRange = new QLabel(QStringLiteral("媒体命中范围："), grpCompanyStat);
    lblHitRange->setObjectName(QStringLiteral("lblHitRange"));
    lblBonusRange = new QLabel(QStringLiteral("二等奖金范围："), grpCompanyStat);
    lblBonusRange->setObjectName(QStringLiteral("lblBonusRange"));
    side->addWidget(lblHitRange);
    side->addWidget(lblBonusRange);
    side->addStretch(1);
    g->addLayout(side);
    chtCompany = new TStatChart(grpCompanyStat);
    chtCompany->setObjectName(QStringLiteral("chtCompany"));
    chtCompany->setMinimumHeight(240);
    chtCompany->SetAxisGrid(true);
    chtCompany->SetTitle(QString());
    chtCompany->SetValueAxisTitleFont(font());
    chtCompany->SetValueAxisTitle(QStringLiteral("命中号码个数"));
    g->addWidget(chtCompany, 1);
    v->addWidget(grpCompanyStat, 3);

    for (QComboBox* c : {cbxBetName, cbxIssueMin, cbxIssueMax, cbxSortCompany})
        connect(c, &QComboBox::currentIndexChanged, this, Guarded([this] { cbxBetNameChange(); }));
    connect(chkDescCompany, &QCheckBox::toggled, this, Guarded([this] { cbxBetNameChange(); }));
    connect(btnCalcAll, &QPushButton::clicked, this, Guarded([this] { btnCalcAllClick(); }));
    connect(btnStatCompany, &QPushButton::clicked, this, Guarded([this] { btnStatCompanyClick(); }));
    return page;
}

QWidget* TfrmMTStat::BuildSummaryPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabSup"));
    auto* v = new QVBoxLayout(page);

    auto* filters = new QGridLayout;
    const auto group = [&](int row, int col, const char* name, const QString& text, QWidget* lo, QWidget* hi) {
        QCheckBox* check = NewCheck(page, name, text, false);
        auto* h = new QHBoxLayout;
        h->addWidget(check);
        h->addWidget(lo);
        h->addWidget(new QLabel(QStringLiteral("至"), page));
        h->addWidget(hi);
        h->addStretch(1);
        filters->addLayout(h, row, col);
        lo->setEnabled(false);
        hi->setEnabled(false);
        connect(check, &QCheckBox::toggled, lo, &QWidget::setEnabled);
        connect(check, &QCheckBox::toggled, hi, &QWidget::setEnabled);
        return check;
    };
    cbxSupIssueMin = NewList(page, "cbxSupIssueMin");
    cbxSupIssueMax = NewList(page, "cbxSupIssueMax");
    chkSupIssue = group(0, 0, "chkSupIssue", QStringLiteral("期号范围(&I)"), cbxSupIssueMin, cbxSupIssueMax);
    edtBonusMin = NewNumber(page, "edtBonusMin", QStringLiteral("100000"));
    edtBonusMax = NewNumber(page, "edtBonusMax", QStringLiteral("5000000"));
    chkSupBonus = group(0, 1, "chkSupBonus", QStringLiteral("二等奖金范围(&M)"), edtBonusMin, edtBonusMax);
    edtTimesMin = NewNumber(page, "edtTimesMin", QStringLiteral("1"));
    edtTimesMax = NewNumber(page, "edtTimesMax", QStringLiteral("100"));
    chkSupTimes = group(1, 0, "chkSupTimes", QStringLiteral("推荐次数范围(&T)"), edtTimesMin, edtTimesMax);
    edtCountMin = NewNumber(page, "edtCountMin", QStringLiteral("1"));
    edtCountMax = NewNumber(page, "edtCountMax", QStringLiteral("9999"));
    chkSupCount = group(1, 1, "chkSupCount", QStringLiteral("推荐注数范围(&C)"), edtCountMin, edtCountMax);
    v->addLayout(filters);

    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("排序："), page));
    cbxSortSup = NewList(page, "cbxSortSup",
                         {QStringLiteral("媒体名称"), QStringLiteral("推荐次数"), QStringLiteral("平均推荐注数"),
                          QStringLiteral("最小命中个数"), QStringLiteral("最大命中个数")});
    h->addWidget(cbxSortSup);
    chkDescSup = NewCheck(page, "chkDescSup", QStringLiteral("降序"), true);
    h->addWidget(chkDescSup);
    h->addStretch(1);
    btnSupStat = NewButton(page, "btnSupStat", QStringLiteral("统计汇总"));
    btnSaveToFltMod = NewButton(page, "btnSaveToFltMod", QStringLiteral("保存为模板"));
    btnSaveToFltMod->setToolTip(QStringLiteral("把各媒体的命中范围保存为媒体过滤的模板"));
    h->addWidget(btnSupStat);
    h->addWidget(btnSaveToFltMod);
    v->addLayout(h);
    grdSup = NewGrid(page, "grdSup",
                     {QStringLiteral("媒体名称"), QStringLiteral("推荐次数"), QStringLiteral("平均推荐注数"),
                      QStringLiteral("最小命中个数"), QStringLiteral("最大命中个数")});
    v->addWidget(grdSup, 1);

    connect(cbxSortSup, &QComboBox::activated, this, Guarded([this] { btnSupStatClick(); }));
    connect(chkDescSup, &QCheckBox::toggled, this, Guarded([this] { btnSupStatClick(); }));
    connect(btnSupStat, &QPushButton::clicked, this, Guarded([this] { btnSupStatClick(); }));
    connect(btnSaveToFltMod, &QPushButton::clicked, this, Guarded([this] { btnSaveToFltModClick(); }));
    return page;
}

TdmLottery& TfrmMTStat::Dm() const {
    if (!m_dm) TShareFuncUi::ShowErrorAndAbort(QStringLiteral("对不起，开奖数据库无法打开！"));
    return *m_dm;
}

TfrmMTStat* TfrmMTStat::ShowInstance(QWidget* parent) {
    QPointer<TfrmMTStat>& w = TheInstance();
    // Over a modal dialog (the media filter's 媒体历史统计) the window must be
    // the dialog's own, or the dialog would keep the user out of it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != frmProgress) parent = modal;
    const bool made = !w;
    if (made)
        w = new TfrmMTStat(parent);
    else if (modal && modal == parent && w->parentWidget() != modal)
        w->setParent(modal, w->windowFlags());
    try {
        // A new window has read nothing yet: it starts here.
        ShowKeptWindow(*w);
    } catch (...) {
        // A window the database refused to fill is not kept half made.
        if (made) delete w.data();
        throw;
    }
    return w;
}

void TfrmMTStat::FollowLottery() {
    if (m_lotteryId != CurLottery.LotteryID) {
        m_lotteryId = CurLottery.LotteryID;
        m_namedDamaged.clear();
    } else if (OnlyIssueMoved()) {
        // Only the main window's current issue moved: nothing here shows it,
        // and the issue and medium the user chose stay.
        return;
    }
    Start();
}

TfrmMTStat* TfrmMTStat::Instance() { return TheInstance().data(); }

void TfrmMTStat::CountHits(bool all) {
    TdmLottery& dm = Dm();
    const int lottery = m_lotteryId;
    std::vector<TIssueText> damaged;
    RunWithProgress(
        [&dm, lottery, all, &damaged](IProgress& p) {
            if (all)
                TXwMedia::RecalcMatchNums(dm, lottery, &p, &damaged);
            else
                TXwMedia::UpdateMatchNums(dm, lottery, &p, &damaged);
        },
        Q(kMediaProgressText), this);
    std::vector<TIssueText> unnamed;
    for (const TIssueText& d : damaged)
        if (m_namedDamaged.insert(d.Issue).second) unnamed.push_back(d);
    if (!unnamed.empty()) TShareFuncUi::ShowWarning(Q(DamagedDrawWarning("媒体统计", unnamed)), this);
}

void TfrmMTStat::Start() {
    // The counts first, so the views show the hits of the draws that came in.
    CountHits(false);

    TdmLottery& dm = Dm();
    QStringList issues;
    for (const std::string& i : SplitLines(dm.GetIssueList(m_lotteryId)))
        if (!Trim(i).empty()) issues << Q(Trim(i));
    QStringList media;
    for (const std::string& m : SplitLines(TXwMedia::GetMediaNames(dm, m_lotteryId)))
        if (!m.empty()) media << Q(m);
    std::string current = dm.GetCurrentIssue(m_lotteryId, 0);
    if (current.empty()) current = CurIssue;

    m_filling = true;
    for (QComboBox* c : {cbxIssue, cbxIssueMin, cbxIssueMax, cbxSupIssueMin, cbxSupIssueMax}) {
        c->clear();
        c->addItems(issues);
    }
    const int cur = cbxIssue->findText(Q(current));
    cbxIssue->setCurrentIndex(cur >= 0 ? cur : 0);
    cbxIssueMin->setCurrentIndex(static_cast<int>(issues.size()) - 1);
    cbxSupIssueMin->setCurrentIndex(static_cast<int>(issues.size()) - 1);
    cbxIssueMax->setCurrentIndex(0);
    cbxSupIssueMax->setCurrentIndex(0);
    cbxBetName->clear();
    cbxBetName->addItems(media);
    m_filling = false;
    cbxIssueChange();
    cbxBetNameChange();
}

void TfrmMTStat::cbxIssueChange() {
    if (m_filling) return;
    const std::string issue = cbxIssue->currentText().toStdString();
    std::vector<QStringList> rows;
    for (const TIssueTip& t : TXwMedia::IssueTips(Dm(), m_lotteryId, issue, cbxSortIssue->currentIndex(),
                                                  chkDescIssue->isChecked()))
        rows.push_back({Q(t.MediaName), Q(t.Commend), Number(t.FsCount),
                        t.MatchNum ? Number(*t.MatchNum) : QString()});
    FillGrid(grdIssue, rows);
    lblResult->setText(issue.empty() ? QString() : Q(Trim(Dm().GetDrawResult(m_lotteryId, issue, 0, false))));
}

void TfrmMTStat::cbxBetNameChange() {
    if (m_filling) return;
    m_mediumTips = TXwMedia::MediaTips(Dm(), m_lotteryId, cbxBetName->currentText().toStdString(),
                                       cbxIssueMin->currentText().toStdString(),
                                       cbxIssueMax->currentText().toStdString(), cbxSortCompany->currentIndex(),
                                       chkDescCompany->isChecked());
    std::vector<QStringList> rows;
    for (const TMediumTip& t : m_mediumTips)
        rows.push_back({Q(t.Issue), Q(t.Result), Q(t.Commend), Number(t.FsCount), Number(t.MatchNum),
                        Number(t.Bonus2)});
    FillGrid(grdCompany, rows);
}

void TfrmMTStat::btnCalcAllClick() {
    CountHits(true);
    cbxIssueChange();
    cbxBetNameChange();
}

void TfrmMTStat::btnStatCompanyClick() {
    const auto failed = [this] {
        TShareFuncUi::ShowWarning(Q(kMediaSummaryError), this);
    };
    try {
        cbxBetNameChange();
    } catch (const std::exception&) {
        failed();
        return;
    }
    chtCompany->ClearSeries();
    lblHitRange->setText(QStringLiteral("媒体命中范围："));
    lblBonusRange->setText(QStringLiteral("二等奖金范围："));
    // Nothing to sum up is the one error this summary has.
    if (m_mediumTips.empty()) {
        chtCompany->Refit();
        // A crossed range is the user's to mend, not empty data.
        const std::string from = cbxIssueMin->currentText().toStdString(),
                          to = cbxIssueMax->currentText().toStdString();
        if (!from.empty() && !to.empty() && from > to)
            TShareFuncUi::ShowWarning(Q(ReversedIssueRangeText(from, to)), this);
        else
            failed();
        return;
    }
    for (const TMediumTip& t : m_mediumTips) chtCompany->AddPoint(0, static_cast<double>(t.MatchNum), Q(t.Issue));
    chtCompany->Refit();
    std::string hits, bonus;
    TXwMedia::MediaRanges(m_mediumTips, hits, bonus);
    lblHitRange->setText(QStringLiteral("媒体命中范围：") + Q(hits));
    lblBonusRange->setText(QStringLiteral("二等奖金范围：") + Q(bonus));
}

bool TfrmMTStat::SummaryFilter(TMediaSummaryFilter& f) {
    f = {};
    f.SortColumn = cbxSortSup->currentIndex();
    f.Descending = chkDescSup->isChecked();
    const auto range = [this](QLineEdit* lo, QLineEdit* hi, double& a, double& b) {
        bool okA = false, okB = false;
        a = lo->text().trimmed().toDouble(&okA);
        b = hi->text().trimmed().toDouble(&okB);
        if (okA && okB) return true;
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请输入正确的数值范围！"), this);
        (okA ? hi : lo)->setFocus();
        return false;
    };
    double a = 0, b = 0;
    if (chkSupIssue->isChecked()) {
        const std::string from = cbxSupIssueMin->currentText().toStdString(),
                          to = cbxSupIssueMax->currentText().toStdString();
        // A crossed range would sum up nothing without a word.
        if (!from.empty() && !to.empty() && from > to) {
            TShareFuncUi::ShowWarning(Q(ReversedIssueRangeText(from, to)), this);
            cbxSupIssueMin->setFocus();
            return false;
        }
        f.Issues = std::pair(from, to);
    }
    if (chkSupBonus->isChecked()) {
        if (!range(edtBonusMin, edtBonusMax, a, b)) return false;
        f.Bonus2 = std::pair(static_cast<int64_t>(std::llround(a)), static_cast<int64_t>(std::llround(b)));
    }
    if (chkSupTimes->isChecked()) {
        if (!range(edtTimesMin, edtTimesMax, a, b)) return false;
        f.Times = std::pair(static_cast<int64_t>(std::llround(a)), static_cast<int64_t>(std::llround(b)));
    }
    if (chkSupCount->isChecked()) {
        if (!range(edtCountMin, edtCountMax, a, b)) return false;
        f.CountAvg = std::pair(a, b);
    }
    return true;
}

void TfrmMTStat::btnSupStatClick() {
    TMediaSummaryFilter f;
    if (!SummaryFilter(f)) return;
    m_summary = TXwMedia::Summary(Dm(), m_lotteryId, f);
    std::vector<QStringList> rows;
    for (const TMediaSummary& s : m_summary)
        rows.push_back({Q(s.MediaName), Number(s.MtTimes), Average(s.CountAvg), Number(s.ShotMin), Number(s.ShotMax)});
    FillGrid(grdSup, rows);
}

void TfrmMTStat::btnSaveToFltModClick() {
    if (m_summary.empty()) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，请先统计汇总，再保存为模板！"), this);
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("新建模板"),
                                               QStringLiteral("请输入新模板的名称：          "), QLineEdit::Normal,
                                               QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty()) return;
    const std::string file = TXwMedia::TemplateFile();
    if (TXwMedia::TemplateExists(file, name.toStdString()) &&
        TShareFuncUi::AskQuestion(Q(kMediaTemplateExists), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                  this) != QMessageBox::Yes)
        return;
    std::string error;
    if (!TXwMedia::SaveTemplate(file, name.toStdString(), m_summary, &error))
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，模板保存失败！\r\n") + Q(error), this);
}

}  // namespace vek
