#include "app/stat/frm_stat.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/bet_set_service.h"
#include "app/common/globals.h"
#include "app/common/qt_text.h"
#include "app/common/share_func_ui.h"
#include "app/stat/stat_chart.h"
#include "app/stat/stat_html_view.h"
#include "engine/common/errors.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {


// The hourglass while a kind is read and drawn.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

const QString kPrintFailed = QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！");

}  // namespace

TfrmStat::TfrmStat(QWidget* parent, TdmLottery* dm)
    : TfrmFileBase(parent, Qt::Window), m_dm(dm ? dm : dmLottery) {
    setObjectName(QStringLiteral("frmStat"));
    setWindowTitle(QStringLiteral("数据统计"));
    // The statistics windows have no button that closes them (a window of
    // them with a cancel button, an assistant, sets it).
    SetCloseOnEscape(true);
    TemplateFile = Q(GetExePath("Soft/StatMod.htm"));
    BuildActions();
    BuildForm();
    FillIssueRange();
    resize(1000, 660);
}

TfrmStat::~TfrmStat() = default;

QString TfrmStat::PageFile() { return Q(GetExePath("Soft/~temp.htm")); }

void TfrmStat::BuildActions() {
    for (const TStatAction& a : kStatActions) {
        auto* act = new QAction(QString::fromUtf8(a.Caption.data(), static_cast<qsizetype>(a.Caption.size())), this);
        act->setObjectName(QString::fromLatin1(a.Name.data(), static_cast<qsizetype>(a.Name.size())));
        act->setProperty("Tag", a.Tag);
        act->setProperty("Category", QString::fromUtf8(a.Category.data(), static_cast<qsizetype>(a.Category.size())));
        m_actions.append(act);
        addAction(act);
        if (a.Tag != 0) {
            connect(act, &QAction::triggered, this, Guarded([this, act] {
                m_engine.StatTitle = act->text().toStdString();
                // The table mode heads its value column with the parameter:
                // it names this statistic, not the first one shown.
                m_engine.IndicatorParam = m_engine.StatTitle;
                ShowStat(act->property("Tag").toInt());
            }));
        }
    }
    const auto command = [this](const char* name, const QString& text, Qt::Key key,
                                void (TIssueWindow::*move)()) {
        QAction* a = StatAction(QString::fromLatin1(name));
        a->setText(text);
        a->setShortcut(QKeySequence(key));
        a->setToolTip(QStringLiteral("%1 (%2)").arg(text, QKeySequence(key).toString()));
        connect(a, &QAction::triggered, this, [this, move] { MoveWindow(move); });
        return a;
    };
    actZoom = command("actZoom", QStringLiteral("缩小范围"), Qt::Key_F12, &TIssueWindow::Zoom);
    actUnZoom = command("actUnZoom", QStringLiteral("扩大范围"), Qt::Key_F11, &TIssueWindow::UnZoom);
    actPri = command("actPri", QStringLiteral("后移一期"), Qt::Key_F9, &TIssueWindow::Pri);
    actNext = command("actNext", QStringLiteral("前移一期"), Qt::Key_F10, &TIssueWindow::Next);
}

void TfrmStat::BuildForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    lblHeader = new QLabel(QStringLiteral("历史数据分析"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #000080;"));
    root->addWidget(lblHeader);

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    root->addLayout(body, 1);
    m_sidePanel = new QWidget(this);
    m_sidePanel->setObjectName(QStringLiteral("pnlSide"));
    m_side = new QVBoxLayout(m_sidePanel);
    m_side->setContentsMargins(0, 0, 0, 0);
    m_sidePanel->setVisible(false);
    body->addWidget(m_sidePanel);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    body->addLayout(right, 1);

    // The issue window and 刷 新.
    auto* range = new QHBoxLayout;
    range->setSpacing(6);
    cbxIssueMin = new QComboBox(this);
    cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    cbxIssueMax = new QComboBox(this);
    cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    for (QComboBox* c : {cbxIssueMin, cbxIssueMax}) {
        c->setMinimumContentsLength(10);
        c->setMaxVisibleItems(20);
    }
    auto* lblFrom = new QLabel(QStringLiteral("统计期号 从"), this);
    lblFrom->setBuddy(cbxIssueMin);
    auto* lblTo = new QLabel(QStringLiteral("到"), this);
    lblTo->setBuddy(cbxIssueMax);
    btnQuery = new QPushButton(QStringLiteral("刷 新"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefault(true);
    RzBitBtn1 = new QPushButton(QStringLiteral("打印"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setVisible(false);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setVisible(false);
    range->addWidget(lblFrom);
    range->addWidget(cbxIssueMin);
    range->addWidget(lblTo);
    range->addWidget(cbxIssueMax);
    range->addWidget(btnQuery);
    range->addWidget(RzBitBtn1);
    range->addWidget(btnSave);
    range->addStretch(1);
    right->addLayout(range);

    // The tool bar of the panes.
    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    const auto tool = [this, tools](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        return b;
    };
    btnChartZST = tool("btnChartZST", QStringLiteral("走势图"), QStringLiteral("走势图"));
    btnChartZFT = tool("btnChartZFT", QStringLiteral("直方图"), QStringLiteral("直方图"));
    btnHtmlTable = tool("btnHtmlTable", QStringLiteral("统计表"), QStringLiteral("统计表"));
    auto* modes = new QButtonGroup(this);
    int tag = ChartTrend;
    for (QToolButton* b : {btnChartZST, btnChartZFT, btnHtmlTable}) {
        b->setCheckable(true);
        b->setProperty("Tag", tag);
        modes->addButton(b, tag++);
    }
    btnChartZST->setChecked(true);
    connect(modes, &QButtonGroup::idClicked, this, Guarded([this](int id) { SetChartMode(id); }));
    tools->addSpacing(10);
    btnClearBgImg = tool("btnClearBgImg", QStringLiteral("清除背景"), QStringLiteral("清除背景图案"));
    btnChartAxis = tool("btnChartAxis", QStringLiteral("网格线"), QStringLiteral("坐标网格线显示"));
    btnChart3D = tool("btnChart3D", QStringLiteral("三维显示"),
                      QStringLiteral("三维显示（以阴影和立体底纹显示图表）"));
    btnChartAxis->setCheckable(true);
    btnChart3D->setCheckable(true);
    connect(btnChartAxis, &QToolButton::clicked, this, [this] { ApplyChartLooks(); });
    connect(btnChart3D, &QToolButton::clicked, this, [this] { ApplyChartLooks(); });
    connect(btnClearBgImg, &QToolButton::clicked, this, [this] { Chart1->SetBackgroundPicture(false); });
    tools->addSpacing(10);
    btnZoom = tool("btnZoom", {}, {});
    btnUnZoom = tool("btnUnZoom", {}, {});
    btnPri = tool("btnPri", {}, {});
    btnNext = tool("btnNext", {}, {});
    btnZoom->setDefaultAction(actZoom);
    btnUnZoom->setDefaultAction(actUnZoom);
    btnPri->setDefaultAction(actPri);
    btnNext->setDefaultAction(actNext);
    tools->addSpacing(10);
    RzToolButton1 = tool("RzToolButton1", QStringLiteral("保存"), QStringLiteral("保存统计图表"));
    btnPrint = tool("btnPrint", QStringLiteral("打印"), QStringLiteral("打印统计图表"));
    tools->addStretch(1);
    right->addLayout(tools);

    // The chart lies over the page: showing it covers the page.
    m_panes = new QStackedLayout;
    webStat = new TStatHtmlView(this);
    Chart1 = new TStatChart(this);
    m_panes->addWidget(webStat);
    m_panes->addWidget(Chart1);
    m_panes->setCurrentWidget(webStat);
    right->addLayout(m_panes, 1);
    m_info = new QVBoxLayout;
    right->addLayout(m_info);

    Chart1->SetBackgroundPicture(ShowChartBackImage);
    Chart1->SetColored(ColorChart);

    connect(btnQuery, &QPushButton::clicked, this, Guarded([this] { Refresh(); }));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guarded([this] { btnPrintClick(true); }));
    connect(btnPrint, &QToolButton::clicked, this, Guarded([this] { btnPrintClick(false); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(RzToolButton1, &QToolButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(cbxIssueMin, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_syncing) return;
        m_engine.Window().SetFromIndex(i);
        IssueRangeChanged();
    });
    connect(cbxIssueMax, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_syncing) return;
        m_engine.Window().SetToIndex(i);
        IssueRangeChanged();
    });
}

void TfrmStat::showEvent(QShowEvent* event) {
    m_sidePanel->setVisible(m_side->count() > 0);
    TfrmFileBase::showEvent(event);
}

QAction* TfrmStat::StatAction(const QString& objectName) const {
    for (QAction* a : m_actions)
        if (a->objectName() == objectName) return a;
    return nullptr;
}

void TfrmStat::LoadHistory() {
    if (!m_dm) {
        m_history.Assign(CurLottery, {});
        return;
    }
    m_history.Load(*m_dm, CurLottery);
    std::vector<TIssueText> damaged = DamagedDraws(m_history);
    try {
        m_history.LoadMissStats(*m_dm);
    } catch (const VekError& e) {
        // The draw tables still work; the omission tables stay empty.
        TShareFuncUi::ShowWarning(Q(e.what()), this);
    }
    // The omission rows leave out the damaged draws, and a draw too short
    // for them: one warning names them all.
    for (const TIssueText& d : m_history.MissLeftOut())
        if (std::none_of(damaged.begin(), damaged.end(), [&](const TIssueText& x) { return x.Issue == d.Issue; }))
            damaged.push_back(d);
    std::stable_sort(damaged.begin(), damaged.end(),
                     [](const TIssueText& a, const TIssueText& b) { return a.Issue < b.Issue; });
    NameDamagedDraws(damaged);
}

void TfrmStat::NameDamagedDraws(const std::vector<TIssueText>& draws) {
    std::vector<TIssueText> unnamed;
    for (const TIssueText& d : draws)
        if (m_namedDamaged.insert(d.Issue).second) unnamed.push_back(d);
    if (!unnamed.empty()) TShareFuncUi::ShowWarning(Q(DamagedDrawWarning("统计", unnamed)), this);
}

void TfrmStat::FillIssueRange() {
    // Read again each time: draws downloaded or edited since the window was
    // made, or another lottery, must show when the window is shown again.
    {
        WaitCursor wait;
        LoadHistory();
    }
    m_engine.FillIssueRange(CurIssue, DefaultIssues);
    m_syncing = true;
    cbxIssueMin->clear();
    cbxIssueMax->clear();
    QStringList issues;
    for (const std::string& i : m_engine.Window().Issues()) issues << Q(i);
    cbxIssueMin->addItems(issues);
    cbxIssueMax->addItems(issues);
    m_syncing = false;
    SyncIssueBoxes();
}

void TfrmStat::SyncIssueBoxes() {
    m_syncing = true;
    cbxIssueMin->setCurrentIndex(m_engine.Window().FromIndex());
    cbxIssueMax->setCurrentIndex(m_engine.Window().ToIndex());
    m_syncing = false;
}

void TfrmStat::MoveWindow(void (TIssueWindow::*move)()) {
    RunGuarded([&] {
        (m_engine.Window().*move)();
        SyncIssueBoxes();
        Refresh();
    });
}

bool TfrmStat::SelectStatKind(int tag) { return m_engine.SelectStatKind(tag); }

void TfrmStat::Refresh() {
    TemplateFile = Q(GetExePath("Soft/StatMod.htm"));
    if (m_engine.IndicatorParam.empty()) m_engine.IndicatorParam = m_engine.StatTitle;
    ShowStat(m_engine.StatKind);
}

void TfrmStat::SetChartMode(int mode) {
    m_engine.ChartMode = mode;
    for (QToolButton* b : {btnChartZST, btnChartZFT, btnHtmlTable})
        b->setChecked(b->property("Tag").toInt() == mode);
    Refresh();
}

void TfrmStat::ShowStat(int kind) {
    WaitCursor wait;
    if (kind >= 10000) {
        Chart1->ClearSeries();
        ShowChartPane(true);
    }
    m_view = m_engine.ShowStat(kind);
    NameDamagedDraws(m_view.Chart.DamagedDraws);
    if (!m_view.IsChart || m_engine.ChartMode == ChartTable) {
        ShowTablePage(m_view.Rows);
        return;
    }
    Chart1->ShowRun(m_view.Chart);
}

void TfrmStat::ShowTablePage(const std::string& rows) {
    const std::string templ = LoadStatTemplate(TemplateFile.toStdString(), false);
    std::string error;
    if (!WriteStatPage(PageFile().toStdString(), FillStatTemplate(templ, m_engine.StatTitle, rows), &error))
        throw VekError(error);
    ShowChartPane(false);
    if (!m_quietPages) webStat->ShowPageFile(PageFile());
}

void TfrmStat::ShowChartPane(bool show) { m_panes->setCurrentWidget(show ? static_cast<QWidget*>(Chart1) : webStat); }

bool TfrmStat::ChartShown() const { return m_panes->currentWidget() == Chart1; }

void TfrmStat::ApplyChartLooks() {
    Chart1->SetDepthLook(btnChart3D->isChecked());
    Chart1->SetAxisGrid(btnChartAxis->isChecked());
}

bool TfrmStat::PrintTo(QPrinter& printer) {
    if (ChartShown()) return Chart1->Print(printer);
    return webStat->PrintAll(&printer) && printer.printerState() != QPrinter::Error;
}

void TfrmStat::btnPrintClick(bool warning) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dialog.exec() != QDialog::Accepted) return;
    if (PrintTo(printer)) return;
    if (warning) TShareFuncUi::ShowWarning(kPrintFailed, this);
    else TShareFuncUi::ShowInfo(kPrintFailed, this);
}

void TfrmStat::btnSaveClick() {
    if (ChartShown()) {
        const QString name = SelectSaveFile(QStringLiteral("位图文件(*.bmp)|*.bmp"), {}, {}, QStringLiteral("bmp"));
        if (name.isEmpty()) return;
        QString why;
        if (!Chart1->SavePicture(name, "BMP", &why))
            TShareFuncUi::ShowWarning(QStringLiteral("对不起，统计图表保存失败！\r\n") + name + QStringLiteral("\r\n") + why,
                                      this);
        return;
    }
    const QString name = SelectSaveFile(QStringLiteral("网页文件(*.htm)|*.htm"), {}, {}, QStringLiteral("htm"));
    if (name.isEmpty()) return;
    QFile page(PageFile());
    std::string error;
    if (!page.open(QIODevice::ReadOnly) ||
        !WriteStatPage(name.toStdString(), page.readAll().toStdString(), &error))
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，网页保存失败！\r\n") + name, this);
}

void TfrmStat::SetReturnEnabled(QPushButton* button, bool hasRange) {
    button->setEnabled(hasRange);
    button->setToolTip(hasRange ? QString() : QStringLiteral("统计范围内没有可返回的数值"));
}

}  // namespace vek
