#include "app/filter/frm_validate26.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/common/zur_list_view.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/pair_check.h"
#include "engine/stat/no_draw_notice.h"

namespace vek {

namespace {

const char* const kSection = "TfrmValidate26";
constexpr int kRuleK[4] = {4, 3, 2, 1};


QSpinBox* RangeBox(QWidget* owner, const QString& name, int max, int value) {
    auto* s = new QSpinBox(owner);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setValue(value);
    s->setMinimumWidth(90);
    return s;
}

// The box layout that holds `w` directly, searched from `layout` down.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* w) {
    if (!layout) return nullptr;
    if (layout->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), w)) return found;
    return nullptr;
}

}  // namespace

TfrmValidate26::TfrmValidate26(QWidget* parent) : TfrmFzFltBase(parent), TKeptWindow(this) {
    setObjectName(QStringLiteral("frmValidate26"));
    setWindowTitle(QStringLiteral("类162注校验选注"));
    setProperty("HelpContext", HelpTopic::kPairCheck);
    pageFlt = pgcFilter;

    // The pages in their fixed order: 标准150, the inherited list (分组162),
    // the simulation page, 快速二奖, 校验结果统计, 历史命中统计.
    pageFlt->insertTab(kPageStandard150, BuildStandardPage(), QStringLiteral(" 标准150注校验选注 "));
    pageFlt->setTabText(kPageGroup162, QStringLiteral(" 分组162注校验选注 "));
    pageFlt->addTab(BuildQuickPage(), QStringLiteral(" 快速二奖校验选注"));
    pageFlt->addTab(BuildStatPage(), QStringLiteral("校验结果统计"));
    pageFlt->addTab(BuildHistoryPage(), QStringLiteral("历史命中统计"));
    for (int page : {kPageStandard150, kPageGroup162, kPageQuick}) pageFlt->setTabVisible(page, false);
    SetSimulationVisible(false);

    // The frame's tolerance, load, save and help are not this form's.
    SetToleranceVisible(false);
    for (QPushButton* b : {btnLoad, btnSave, btnHelp}) b->hide();
    btnOK->setText(QStringLiteral("开始校验选注"));
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, Guarded([this] { btnOKClick(); }));
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);
    PlaceFastRange();

    FillCombCount();
    connect(CombCount, &QComboBox::currentIndexChanged, this, Guarded([this] { CombCountChange(); }));
    FollowMatchCount();
    FillIssues();
    resize(760, 560);
    MarkFollowed();
}

void TfrmValidate26::FillCombCount() {
    // The statistics and checks need the count of zone A numbers.
    const int a = std::max(CurLottery.ACount, 2);
    const QSignalBlocker block(CombCount);
    CombCount->clear();
    for (int k = a - 1; k >= 1; --k) CombCount->addItem(QString::number(k));
    CombCount->setCurrentIndex(0);
    m_matchCount = a - 1;
    lblFastInfo->setText(Q(TPairCheck::ExplanationText(a)));
}

void TfrmValidate26::FollowLottery() {
    FillCombCount();
    FollowMatchCount();
    FillIssues();
    // The counts were of the lottery's bets and draws before.
    lvwStat->clear();
    ZurListView1->clear();
    lblStatCount->setText(QStringLiteral("0"));
}

TfrmValidate26::~TfrmValidate26() = default;

QWidget* TfrmValidate26::BuildStandardPage() {
    auto* page = new QWidget(pgcFilter);
    page->setObjectName(QStringLiteral("tabStandard150"));
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 4; ++i) {
        const int k = kRuleK[i];
        chkShot[i] = new QCheckBox(QStringLiteral("匹配  %1 个前区号码的投注结果个数：").arg(k), page);
        chkShot[i]->setObjectName(QStringLiteral("chkShot%1").arg(k));
        edtShotA[i] = RangeBox(page, QStringLiteral("edtShot%1a").arg(k), 99999999, 0);
        edtShotB[i] = RangeBox(page, QStringLiteral("edtShot%1b").arg(k), 99999999, k == 4 ? 150 : 0);
        grid->addWidget(chkShot[i], i, 0);
        grid->addWidget(edtShotA[i], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("-"), page), i, 2);
        grid->addWidget(edtShotB[i], i, 3);
        const auto enable = [this, i] {
            edtShotA[i]->setEnabled(chkShot[i]->isChecked());
            edtShotB[i]->setEnabled(chkShot[i]->isChecked());
        };
        connect(chkShot[i], &QCheckBox::toggled, this, enable);
        enable();
    }
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TfrmValidate26::BuildQuickPage() {
    auto* page = new QWidget(pgcFilter);
    page->setObjectName(QStringLiteral("tabQuick"));
    auto* v = new QVBoxLayout(page);
    lblFastInfo = new QLabel(page);
    lblFastInfo->setObjectName(QStringLiteral("lblFastInfo"));
    lblFastInfo->setWordWrap(true);
    v->addWidget(lblFastInfo);
    v->addStretch(1);
    return page;
}

QWidget* TfrmValidate26::BuildStatPage() {
    auto* page = new QWidget(pgcFilter);
    page->setObjectName(QStringLiteral("tabStat"));
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    CombCount = new QComboBox(page);
    CombCount->setObjectName(QStringLiteral("CombCount"));
    btnStat = new QPushButton(QStringLiteral("开始统计"), page);
    btnStat->setObjectName(QStringLiteral("btnStat"));
    btnStat->setAutoDefault(false);
    lblStatCount = new QLabel(QStringLiteral("0"), page);
    lblStatCount->setObjectName(QStringLiteral("lblStatCount"));
    lblStatCount->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    row->addWidget(new QLabel(QStringLiteral("匹配"), page));
    row->addWidget(CombCount);
    row->addWidget(new QLabel(QStringLiteral("码"), page));
    row->addWidget(btnStat);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("结果注数："), page));
    row->addWidget(lblStatCount);
    row->addStretch(1);
    v->addLayout(row);
    lvwStat = new TZurListView(page);
    lvwStat->setObjectName(QStringLiteral("lvwStat"));
    lvwStat->setColumnCount(2);
    lvwStat->setRootIsDecorated(false);
    lvwStat->setUniformRowHeights(true);
    lvwStat->SetColumnTag(1, TZurListView::skInteger);
    lvwStat->SetGridLines(true);
    v->addWidget(lvwStat, 1);
    connect(btnStat, &QPushButton::clicked, this, Guarded([this] { btnStatClick(); }));
    return page;
}

QWidget* TfrmValidate26::BuildHistoryPage() {
    auto* page = new QWidget(pgcFilter);
    page->setObjectName(QStringLiteral("tabHistory"));
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    cbxIssueMin = new QComboBox(page);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMin->setMinimumContentsLength(10);
    cbxIssueMin->setMaxVisibleItems(20);
    lblKjResult = new QLabel(page);
    lblKjResult->setObjectName(QStringLiteral("lblKjResult"));
    lblKjResult->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    btnHisStat = new QPushButton(QStringLiteral("开始统计"), page);
    btnHisStat->setObjectName(QStringLiteral("btnHisStat"));
    btnHisStat->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("选择要验证的历史数据"), page));
    row->addWidget(cbxIssueMin);
    row->addWidget(lblKjResult);
    row->addWidget(btnHisStat);
    row->addStretch(1);
    v->addLayout(row);
    ZurListView1 = new TZurListView(page);
    ZurListView1->setObjectName(QStringLiteral("ZurListView1"));
    ZurListView1->setRootIsDecorated(false);
    ZurListView1->SetGridLines(true);
    QStringList heads;
    for (int h = 0; h <= 7; ++h) heads << QStringLiteral("命中%1码").arg(h);
    ZurListView1->setHeaderLabels(heads);
    for (int c = 0; c <= 7; ++c) ZurListView1->SetColumnTag(c, TZurListView::skInteger);
    // Each column as wide as its heading and counts, the last one taking
    // the rest: stretching all eight overran the view by a few pixels and
    // cut 命中7码 at its right edge.
    ZurListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ZurListView1->header()->setStretchLastSection(true);
    ZurListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(ZurListView1);
    menu->addAction(QStringLiteral("清空数据"), ZurListView1, &QTreeWidget::clear);
    connect(ZurListView1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& pos) { menu->popup(ZurListView1->viewport()->mapToGlobal(pos)); });
    v->addWidget(ZurListView1, 1);
    connect(btnHisStat, &QPushButton::clicked, this, Guarded([this] { btnHisStatClick(); }));
    connect(cbxIssueMin, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingIssues) ShowIssueDraw(true);
    });
    return page;
}

void TfrmValidate26::PlaceFastRange() {
    lblFastRange = new QLabel(this);
    lblFastRange->setObjectName(QStringLiteral("lblFastRange"));
    edtFastMin = RangeBox(this, QStringLiteral("edtFastMin"), 99999999, 20);
    edtFastMax = RangeBox(this, QStringLiteral("edtFastMax"), 99999999, 48);
    auto* dash = new QLabel(QStringLiteral("-"), this);
    QBoxLayout* bottom = LayoutHolding(layout(), btnOK);
    if (!bottom) return;
    int at = 0;  // before the stretch that pushes the buttons right
    bottom->insertWidget(at++, lblFastRange);
    bottom->insertWidget(at++, edtFastMin);
    bottom->insertWidget(at++, dash);
    bottom->insertWidget(at++, edtFastMax);
}

void TfrmValidate26::FillIssues() {
    m_fillingIssues = true;
    cbxIssueMin->clear();
    if (dmLottery) {
        try {
            m_history.Load(*dmLottery, CurLottery);
            // A draw whose numbers do not read would count hits of numbers
            // it never had: it is not offered, and named once.
            const std::vector<TIssueText> damaged = DamagedDraws(m_history);
            for (const std::string& issue : m_history.IssueList())
                if (std::none_of(damaged.begin(), damaged.end(), [&](const TIssueText& d) { return d.Issue == issue; }))
                    cbxIssueMin->addItem(Q(issue));
            if (!damaged.empty()) TShareFuncUi::ShowWarning(Q(DamagedDrawWarning("统计", damaged)), this);
        } catch (const VekError& e) {
            TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
        }
    }
    // The entry after the issue bet on: the latest draw before it.
    const int cur = cbxIssueMin->findText(Q(CurIssue));
    if (cbxIssueMin->count() > 0) cbxIssueMin->setCurrentIndex(std::min(cur + 1, cbxIssueMin->count() - 1));
    m_fillingIssues = false;
    ShowIssueDraw(false);
}

void TfrmValidate26::ShowIssueDraw(bool warn) {
    std::string draw;
    if (cbxIssueMin->currentIndex() >= 0)
        draw = TPairCheck::DrawOfIssue(m_history, cbxIssueMin->currentText().toStdString());
    lblKjResult->setText(Q(draw));
    if (draw.empty() && warn) TShareFuncUi::ShowWarning(NoIssueDrawText(), this);
}

QString TfrmValidate26::NoIssueDrawText() const {
    // A lottery without any draw yet has no issue to choose at all.
    if (m_history.AllResultDraws().empty()) return Q(NoDrawText(m_history, {}, {}, "统计"));
    return QStringLiteral("该期数据不存在请选择正确的历史数据!");
}

void TfrmValidate26::CombCountChange() {
    bool ok = false;
    const int k = CombCount->currentText().toInt(&ok);
    if (ok) m_matchCount = k;
    FollowMatchCount();
}

void TfrmValidate26::FollowMatchCount() {
    lblFastRange->setText(QStringLiteral("命中%1个号码范围：").arg(m_matchCount));
    lvwStat->setHeaderLabels({QStringLiteral("投注号码"), QStringLiteral("[ 匹配%1号码个数 ]").arg(m_matchCount)});
}

bool TfrmValidate26::RunLoop(const std::function<void(IProgress&)>& task, const QString& info) {
    return RunWindowLoop(this, task, info);
}

void TfrmValidate26::btnOKClick() {
    if (RefusedForeignList("二奖缩水校验", this)) return;
    const int page = pageFlt->currentIndex();
    if (page == kPageGroup162 && LineCount() == 0) {
        TShareFuncUi::ShowInfo(QStringLiteral("校验条件为空，请先设置校验条件！"), this);
        return;
    }
    // An inverted range keeps no bet: refuse it before the bet file is touched.
    if (const QString fault = RangeFault(page); !fault.isEmpty()) {
        TShareFuncUi::ShowWarning(fault, this);
        return;
    }
    TPairRunResult r;
    const std::string file = CurTZFile;
    const int k = m_matchCount;
    TPairTolerance tolerance;  // the frame's tolerance is not offered here
    if (page == kPageStandard150) {
        std::vector<TPairRule> rules;
        for (int i = 0; i < 4; ++i)
            if (chkShot[i]->isChecked()) rules.push_back({kRuleK[i], edtShotA[i]->value(), edtShotB[i]->value()});
        RunLoop([&](IProgress& p) { r = TPairCheck::RunStandard150(CurLottery, file, rules, tolerance, UnDoList, &p); },
                QStringLiteral("正在进行150注校验处理，请稍等 ..."));
    } else if (page == kPageGroup162) {
        std::vector<std::string> lines;
        for (const QString& l : Lines()) lines.push_back(l.toStdString());
        RunLoop([&](IProgress& p) { r = TPairCheck::RunGroup162(CurLottery, file, lines, tolerance, UnDoList, &p); },
                QStringLiteral("正在进行校验处理，请稍等 ..."));
    } else {
        const int32_t lo = edtFastMin->value(), hi = edtFastMax->value();
        RunLoop([&](IProgress& p) { r = TPairCheck::RunQuick(CurLottery, file, k, lo, hi, UnDoList, &p); },
                QStringLiteral("正在进行%1码校验处理，请稍等 ...").arg(k));
    }
    switch (r.State) {
    case TPairRunResult::Outcome::Done:
        if (BetSet()) BetSet()->BetFileReplaced(ListLottery());
        TShareFuncUi::ShowInfo(Q(r.Msg), this);
        break;
    case TPairRunResult::Outcome::Cancelled:
        TShareFuncUi::ShowInfo(Q(r.Msg), this);
        break;
    case TPairRunResult::Outcome::Refused:
    case TPairRunResult::Outcome::Failed:
        if (!r.Msg.empty()) TShareFuncUi::ShowWarning(Q(r.Msg), this);
        break;
    }
}

QString TfrmValidate26::RangeFault(int page) const {
    auto inverted = [](const QString& what, int lo, int hi) {
        return QStringLiteral("%1的最小值 %2 大于最大值 %3，请重新设置！").arg(what).arg(lo).arg(hi);
    };
    if (page == kPageStandard150) {
        for (int i = 0; i < 4; ++i)
            if (chkShot[i]->isChecked() && edtShotA[i]->value() > edtShotB[i]->value())
                return inverted(QStringLiteral("匹配 %1 个前区号码的投注结果个数").arg(kRuleK[i]), edtShotA[i]->value(),
                                edtShotB[i]->value());
    } else if (page != kPageGroup162 && edtFastMin->value() > edtFastMax->value()) {
        return inverted(QStringLiteral("命中%1个号码范围").arg(m_matchCount), edtFastMin->value(), edtFastMax->value());
    }
    return {};
}

void TfrmValidate26::btnStatClick() {
    if (RefusedForeignList("二奖缩水校验", this)) return;
    lvwStat->clear();
    std::vector<std::string> bets;
    std::vector<int32_t> counts;
    std::string error;
    bool ok = false;
    const std::string file = CurTZFile;
    const int k = m_matchCount;
    RunLoop([&](IProgress& p) { ok = TPairCheck::PairStatistics(CurLottery, file, k, &p, bets, counts, error); },
            QStringLiteral("正在进行%1码统计处理，请稍等 ...").arg(k));
    if (!ok) {
        if (!error.empty()) TShareFuncUi::ShowWarning(Q(error), this);
        return;
    }
    TWaitCursor wait;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(bets.size()));
    for (size_t i = 0; i < bets.size(); ++i)
        rows.append(new QTreeWidgetItem(QStringList{Q(bets[i]), QString::number(counts[i])}));
    lvwStat->addTopLevelItems(rows);
    lblStatCount->setText(QString::number(bets.size()));
}

void TfrmValidate26::btnHisStatClick() {
    if (RefusedForeignList("二奖缩水校验", this)) return;
    ShowIssueDraw(false);
    const std::string draw = lblKjResult->text().toStdString();
    if (draw.empty()) {
        TShareFuncUi::ShowWarning(NoIssueDrawText(), this);
        return;
    }
    std::array<int64_t, 8> counters{};
    std::string error;
    bool ok = false;
    const std::string file = CurTZFile;
    const int k = m_matchCount;
    RunLoop([&](IProgress& p) { ok = TPairCheck::HistoryHits(CurLottery, file, draw, k, &p, counters, error); },
            QStringLiteral("正在进行%1码统计处理，请稍等 ...").arg(k));
    if (!ok) {
        if (!error.empty()) TShareFuncUi::ShowWarning(Q(error), this);
        return;
    }
    QStringList cells;
    for (int64_t c : counters) cells << QString::number(c);
    ZurListView1->addTopLevelItem(new QTreeWidgetItem(cells));
}

QString TfrmValidate26::BuildPart(int) { return {}; }

void TfrmValidate26::ShowPart(const QString&) {}

QString TfrmValidate26::BuildLine() {
    return QLatin1Char(':') + cbxMin->currentText() + QLatin1Char('~') + cbxMax->currentText();
}

void TfrmValidate26::ShowLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const qsizetype tilde = line.indexOf(QLatin1Char('~'), colon + 1);
    if (colon < 0 || tilde < 0) return;
    bool okMin = false, okMax = false;
    const int lo = line.mid(colon + 1, tilde - colon - 1).trimmed().toInt(&okMin);
    const int hi = line.mid(tilde + 1).trimmed().toInt(&okMax);
    if (okMin && lo >= 0 && lo < cbxMin->count()) cbxMin->setCurrentIndex(lo);
    if (okMax && hi >= 0 && hi < cbxMax->count()) cbxMax->setCurrentIndex(hi);
}

void TfrmValidate26::showEvent(QShowEvent* event) {
    TfrmFzFltBase::showEvent(event);
    if (!m_settingsRead) {
        m_settingsRead = true;
        ReadSettings();
    }
}

void TfrmValidate26::ReadSettings() {
    if (!AppIni) return;
    edtFastMin->setValue(AppIni->ReadInteger(kSection, "edtFastMin", 20));
    edtFastMax->setValue(AppIni->ReadInteger(kSection, "edtFastMax", 48));
    for (int i = 0; i < 4; ++i) {
        const std::string k = std::to_string(kRuleK[i]);
        chkShot[i]->setChecked(AppIni->ReadBool(kSection, "chkShot" + k, false));
        edtShotA[i]->setValue(QString::fromStdString(AppIni->ReadString(kSection, "edtShot" + k + "a", "0")).toInt());
        edtShotB[i]->setValue(
            QString::fromStdString(AppIni->ReadString(kSection, "edtShot" + k + "b", kRuleK[i] == 4 ? "150" : "0"))
                .toInt());
    }
    // Only a page the user can reach is restored.
    const int page = AppIni->ReadInteger(kSection, "pageFlt", kPageStat);
    pageFlt->setCurrentIndex(page >= 0 && page < pageFlt->count() && pageFlt->isTabVisible(page) ? page : kPageStat);
}

void TfrmValidate26::WriteSettings() {
    if (!AppIni) return;
    AppIni->WriteInteger(kSection, "pageFlt", pageFlt->currentIndex());
    // An inverted range is not kept: the next opening shows the last sound one.
    if (edtFastMin->value() <= edtFastMax->value()) {
        AppIni->WriteInteger(kSection, "edtFastMin", edtFastMin->value());
        AppIni->WriteInteger(kSection, "edtFastMax", edtFastMax->value());
    }
    for (int i = 0; i < 4; ++i) {
        const std::string k = std::to_string(kRuleK[i]);
        AppIni->WriteBool(kSection, "chkShot" + k, chkShot[i]->isChecked());
        if (edtShotA[i]->value() > edtShotB[i]->value()) continue;
        AppIni->WriteString(kSection, "edtShot" + k + "a", std::to_string(edtShotA[i]->value()));
        AppIni->WriteString(kSection, "edtShot" + k + "b", std::to_string(edtShotB[i]->value()));
    }
}

void TfrmValidate26::done(int result) {
    WriteSettings();
    lvwStat->clear();
    TfrmFzFltBase::done(result);
}

}  // namespace vek
