#include "app/filter/frm_flt_err_assistant.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/qt_text.h"
#include "app/common/range_bus.h"
#include "app/common/share_func_ui.h"
#include "app/common/wait_cursor.h"
#include "app/stat/stat_chart.h"
#include "engine/common/errors.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_factory.h"
#include "engine/stat/chart_engine.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_history.h"

namespace vek {

namespace {

constexpr int kTotalHelpContext = 2001;


TFilterContext AssistantContext() {
    if (BetSet()) return BetSet()->MakeFilterContext();
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    ctx.Issue = CurIssue;
    return ctx;
}

}  // namespace

TfrmFltErrAssistant::TfrmFltErrAssistant(QWidget* parent, TdmLottery* dm)
    : TfrmStat(parent, dm), TKeptWindow(this), m_lotteryId(CurLottery.LotteryID) {
    setObjectName(QStringLiteral("frmFltErrAssistant"));
    setWindowTitle(QStringLiteral("容错助手"));
    lblHeader->setText(QStringLiteral("容错助手"));

    // The draws of the range beside the panes.
    grdIssue = new QTableWidget(this);
    grdIssue->setObjectName(QStringLiteral("grdIssue"));
    grdIssue->setColumnCount(3);
    grdIssue->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖号码"), QStringLiteral("特别号码")});
    grdIssue->verticalHeader()->setVisible(false);
    grdIssue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIssue->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIssue->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdIssue->horizontalHeader()->setStretchLastSection(true);
    // Narrow enough that the window fits a 1024-pixel screen beside the panes.
    grdIssue->setMinimumWidth(240);
    SideLayout()->addWidget(grdIssue, 1);

    // 过滤项 / 最小值 / 最大值 and the buttons under the panes.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    lblFltName = new QLabel(this);
    lblFltName->setObjectName(QStringLiteral("lblFltName"));
    lblFltName->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    lblFltMin = new QLabel(this);
    lblFltMin->setObjectName(QStringLiteral("lblFltMin"));
    lblFltMax = new QLabel(this);
    lblFltMax->setObjectName(QStringLiteral("lblFltMax"));
    for (QLabel* l : {lblFltMin, lblFltMax}) {
        l->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
        l->setMinimumWidth(48);
    }
    bottom->addWidget(new QLabel(QStringLiteral("过滤项："), this));
    bottom->addWidget(lblFltName);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("最小值："), this));
    bottom->addWidget(lblFltMin);
    bottom->addWidget(new QLabel(QStringLiteral("最大值："), this));
    bottom->addWidget(lblFltMax);
    bottom->addStretch(1);
    btnReturn = new QPushButton(QStringLiteral("返回设置"), this);
    btnReturn->setObjectName(QStringLiteral("btnReturn"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = new QPushButton(QStringLiteral("帮助"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* b : {btnReturn, btnClose, btnHelp}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    InfoLayout()->addLayout(bottom);
    SetCancelButton(btnClose);

    SetReturnEnabled(btnReturn, false);
    connect(btnReturn, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { THelpFun::ShowTopic(m_helpContext > 0 ? m_helpContext : HelpTopic::kTolAssistant); });
    resize(1000, 620);
    MarkFollowed();
}

TfrmFltErrAssistant::~TfrmFltErrAssistant() = default;

namespace {

const char* const kOtherLotteryText =
    "对不起，彩票已经切换，容错统计的过滤条件是为原来的彩票准备的，请关闭本窗口后重新打开容错助手！";

}  // namespace

void TfrmFltErrAssistant::SetTitle(const QString& title, const QString& caption) {
    Engine().StatTitle = title.toStdString();
    lblFltName->setText(caption);
}

void TfrmFltErrAssistant::SetFilter(TFilter& filter, const QString& title) {
    m_assistant.SetFilter(filter, AssistantContext(), AppIni);
    SetTitle(title, title + QStringLiteral(" 历史容错统计"));
}

void TfrmFltErrAssistant::SetTotal(const TFilterFactoryBase& set) {
    m_assistant.SetTotal(set);
    m_helpContext = kTotalHelpContext;
    // The whole set's window is the one the menu and the help call 总容错助手.
    setWindowTitle(QStringLiteral("总容错助手"));
    lblHeader->setText(QStringLiteral("总容错助手"));
    SetTitle(QStringLiteral("总容错"), QStringLiteral("总容错 历史总容错统计"));
}

QString TfrmFltErrAssistant::RangeText() const { return lblFltMin->text() + QLatin1Char('-') + lblFltMax->text(); }

void TfrmFltErrAssistant::ShowStat(int) { Run(); }

void TfrmFltErrAssistant::Run() {
    const std::string from = cbxIssueMin->currentText().toStdString();
    const std::string to = cbxIssueMax->currentText().toStdString();
    // A window without draws has no range to suggest: say why instead of
    // showing the empty figures' placeholders.
    std::vector<const TStatDraw*> draws;
    if (from <= to) draws = History().WindowDraws(from, to);
    FillDrawGrid(draws);
    // Until this window's draws are replayed the labels hold no range of
    // it: 返回设置 must not hand a stale or empty one back.
    SetReturnEnabled(btnReturn, false);
    if (m_lotteryId != CurLottery.LotteryID) {
        ShowNoReplay(kOtherLotteryText);
        return;
    }
    if (draws.empty()) {
        ShowNoReplay(NoDrawText(History(), from, to, "统计容错"));
        return;
    }
    TWaitCursor wait;
    m_assistant.Compute(draws);
    const QString title = StatTitle();
    Chart1->ClearSeries();
    switch (Engine().ChartMode) {
    case ChartHistogram:
        ShowChartPane(true);
        Chart1->SetTitle(title + QStringLiteral(" 容错分布"));
        for (const auto& [value, count] : m_assistant.Histogram())
            Chart1->AddPoint(TStatChart::kBars, count, QString::number(value));
        Chart1->Refit();
        break;
    case ChartTable:
        try {
            ShowTablePage(m_assistant.BuildTable(title.toStdString()));
        } catch (const VekError& e) {
            TShareFuncUi::ShowWarning(QString::fromUtf8(e.what()), this);
        }
        break;
    default:
        ShowChartPane(true);
        Chart1->SetTitle(title + QStringLiteral(" 容错走势"));
        for (const TIssueVal& v : m_assistant.IssueVals()) Chart1->AddPoint(0, v.Value, Q(v.Issue));
        Chart1->Refit();
        break;
    }
    lblFltMin->setText(QString::number(m_assistant.ValueMin()));
    lblFltMax->setText(QString::number(m_assistant.ValueMax()));
    SetReturnEnabled(btnReturn, !m_assistant.IssueVals().empty());
}

void TfrmFltErrAssistant::ShowNoReplay(const std::string& why) {
    m_assistant.Compute({});
    Chart1->ClearSeries();
    lblFltMin->clear();
    lblFltMax->clear();
    SetReturnEnabled(btnReturn, false);
    // The window opens on this page, so the user reads why before any box
    // could be shown.
    try {
        ShowTablePage(NoticeRows(why));
    } catch (const VekError&) {
        ShowChartPane(false);
    }
    if (isVisible()) TShareFuncUi::ShowWarning(Q(why), this);
}

void TfrmFltErrAssistant::FollowLottery() {
    FillIssueRange();
    if (m_lotteryId != CurLottery.LotteryID) {
        FillDrawGrid({});
        ShowNoReplay(kOtherLotteryText);
        return;
    }
    RunGuarded([this] { Refresh(); });
}

void TfrmFltErrAssistant::FillDrawGrid(const std::vector<const TStatDraw*>& draws) {
    grdIssue->setRowCount(static_cast<int>(draws.size()));
    for (int r = 0; r < static_cast<int>(draws.size()); ++r) {
        const TStatDraw* d = draws[static_cast<size_t>(r)];
        int c = 0;
        for (const std::string* text : {&d->Issue, &d->ResultA1, &d->ResultA2}) {
            auto* item = new QTableWidgetItem(Q(*text));
            item->setTextAlignment(Qt::AlignCenter);
            grdIssue->setItem(r, c++, item);
        }
    }
}

TDialogAnswer TfrmFltErrAssistant::ExecuteFilter(TFilter& filter, const std::string& title, int32_t helpContext,
                                                 int32_t& min, int32_t& max, QWidget* parent) {
    TfrmFltErrAssistant w(parent);
    w.m_helpContext = helpContext;
    w.SetFilter(filter, Q(title));
    w.Refresh();
    // Without a draw there is no range to hand back.
    if (w.exec() != QDialog::Accepted || w.m_assistant.IssueVals().empty()) return TDialogAnswer::Cancelled;
    min = w.m_assistant.ValueMin();
    max = w.m_assistant.ValueMax();
    SendRange(Q(filter.Name), w.RangeText());
    return TDialogAnswer::Confirmed;
}

TDialogAnswer TfrmFltErrAssistant::ExecuteTotal(const TFilterFactoryBase& set, QString& range, QWidget* parent) {
    range.clear();
    // With no filter ticked every draw would show a total of 0.
    if (set.GetCount() == 0) {
        TShareFuncUi::ShowInfo(QStringLiteral("当前没有勾选任何过滤条件，无法统计总容错！\r\n请先勾选要统计的过滤条件。"),
                               parent);
        return TDialogAnswer::Cancelled;
    }
    TfrmFltErrAssistant w(parent);
    w.SetTotal(set);
    w.Refresh();
    if (w.exec() != QDialog::Accepted || w.m_assistant.IssueVals().empty()) return TDialogAnswer::Cancelled;
    range = w.RangeText();
    return TDialogAnswer::Confirmed;
}

}  // namespace vek
