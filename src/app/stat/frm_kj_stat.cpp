#include "app/stat/frm_kj_stat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/app_windows.h"
#include "app/common/help_topics.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/stat/frm_stat_set.h"
#include "app/stat/stat_chart.h"
#include "engine/common/errors.h"
#include "engine/common/paths.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

QPointer<TfrmKJStat>& TheInstance() {
    static QPointer<TfrmKJStat> instance;
    return instance;
}

struct TGroup {
    const char* Name;
    const char* Caption;
    std::initializer_list<const char*> Actions;
};

const TGroup kGroups[] = {
    {"RzGroup1", "常规数据分析",
     {"actCommCodeMap", "actCommKuvCodeMap", "actCommCodeCount", "actCommCodeSeq", "actCommCodeSum", "actCommOther"}},
    {"RzGroup2", "历史数据统计", {"actCodeMiss", "actMissSum", "actCodeXSXK", "actContempProbality", "actFollow"}},
    {"RzGroup3", "走势图分析",
     {"actZstOddCount", "actZstEvenCount", "actZstPrimeCount", "actZstLargeCount", "actZstSmallCount"}},
    {"RzGroup4", "余数统计", {"actMod3", "actMod4", "actMod5", "actMod6", "actMod7", "actMod8", "actMod9"}},
};

}  // namespace

TfrmKJStat::TfrmKJStat(QWidget* parent, TdmLottery* dm) : TfrmStat(parent, dm), TKeptWindow(this) {
    setObjectName(QStringLiteral("frmKJStat"));
    setWindowTitle(QStringLiteral("开奖数据分析"));
    setProperty("HelpContext", HelpTopic::kDrawAnalysis);
    lblHeader->setText(QStringLiteral("开奖数据分析"));

    RzGroupBar1 = new QToolBox(this);
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    RzGroupBar1->setMinimumWidth(170);
    for (const TGroup& g : kGroups) {
        auto* page = new QWidget(RzGroupBar1);
        page->setObjectName(QString::fromLatin1(g.Name));
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(1);
        for (const char* name : g.Actions) {
            auto* b = new QToolButton(page);
            b->setDefaultAction(StatAction(QString::fromLatin1(name)));
            b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(name));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            v->addWidget(b);
        }
        v->addStretch(1);
        RzGroupBar1->addItem(page, QString::fromUtf8(g.Caption));
    }
    SideLayout()->addWidget(RzGroupBar1, 1);
    btnCreateWWW = new QPushButton(QStringLiteral("网页生成"), this);
    btnCreateWWW->setObjectName(QStringLiteral("btnCreateWWW"));
    btnCreateWWW->setToolTip(QStringLiteral("把每一项统计生成网页，保存到 %1").arg(ExportFolder()));
    SideLayout()->addWidget(btnCreateWWW);
    connect(btnCreateWWW, &QPushButton::clicked, this, Guarded([this] { btnCreateWWWClick(); }));

    lblInfo = new QLabel(QStringLiteral("感谢您使用Quorva软件！"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    InfoLayout()->addWidget(lblInfo);
    MarkFollowed();
}

void TfrmKJStat::ShowStat(int kind) {
    lblInfo->setText(QStringLiteral("感谢您使用Quorva软件！"));
    try {
        TfrmStat::ShowStat(kind);
    } catch (const std::exception&) {
        // The kind chosen shows no page of another: an empty one under its
        // name, and the caller's guard says why.
        RunGuarded([this] { ShowTablePage({}); });
        throw;
    }
}

void TfrmKJStat::ExecuteStat(int tag, QWidget* parent) {
    TfrmKJStat w(parent);
    w.SelectStatKind(tag);
    // A kind that cannot be drawn says so; the window still opens.
    RunGuarded([&w] { w.Refresh(); });
    w.exec();
}

TfrmKJStat* TfrmKJStat::Instance() { return TheInstance().data(); }

TfrmKJStat* TfrmKJStat::ShowInstance(QWidget* mainWindow) {
    QPointer<TfrmKJStat>& w = TheInstance();
    if (!w) w = new TfrmKJStat(mainWindow);
    ShowKeptWindow(*w);
    return w;
}

void TfrmKJStat::FollowLottery() {
    FillIssueRange();
    // A kind that cannot be drawn over the new draws leaves an empty page and
    // says why; the window has the new issues all the same.
    if (StatKind() != 0) RunGuarded([this] { Refresh(); });
}

QString TfrmKJStat::ExportFolder() { return QString::fromStdString(GetExePath("Soft")) + QStringLiteral("/www/"); }

int TfrmKJStat::ExportPages() {
    const QString folder = ExportFolder();
    // Pages over no draw would be notices and pictures of empty charts.
    if (std::string why = Engine().NoDrawsText("生成网页"); !why.empty()) throw VekError(why);
    // Without the chart module the chart pages would have no picture: none
    // is written rather than a set without them.
    if (!Chart1->Available())
        throw VekError("对不起，图表组件无法装入，开奖数据统计网页生成失败！\r\n" + Chart1->UnavailableText().toStdString());
    // A fresh program folder has no export folder yet.
    if (!QDir().mkpath(folder + QStringLiteral("pic")))
        throw VekError("无法建立文件夹：" + (folder + QStringLiteral("pic")).toStdString());
    const QString pageTemplate = QString::fromStdString(GetExePath("Soft/qv.htm"));
    const std::string chartTemplate = LoadStatTemplate(GetExePath("Soft/KUV.htm"), false);
    // Chart pages need a picture: in the 统计表 mode they are drawn as trends.
    const int mode = Engine().ChartMode;
    if (mode == ChartTable) Engine().ChartMode = ChartTrend;
    SetPagesQuiet(true);
    struct Restore {
        TfrmKJStat* w;
        int mode;
        ~Restore() {
            w->SetPagesQuiet(false);
            w->Engine().ChartMode = mode;
        }
    } restore{this, mode};
    const QList<QAction*>& actions = StatActions();
    for (int i = 0; i < actions.size(); ++i) {
        // The window commands refresh with the standard template; every
        // exported page is built from the export's own.
        TemplateFile = pageTemplate;
        QAction* a = actions[i];
        if (a->property("Tag").toInt() == 0) {
            a->trigger();
            TemplateFile = pageTemplate;
            ShowStat(StatKind());
        } else {
            a->trigger();
        }
        const QString page = folder + QStringLiteral("qv%1.htm").arg(i);
        std::string error;
        if (a->property("Tag").toInt() < 100) {
            QFile f(PageFile());
            if (!f.open(QIODevice::ReadOnly) || !WriteStatPage(page.toStdString(), f.readAll().toStdString(), &error))
                throw VekError("无法写入网页：" + page.toStdString() + " " + error);
            continue;
        }
        const QString picture = QStringLiteral("pic/qv%1.png").arg(i);
        QString why;
        if (!Chart1->SavePicture(folder + picture, "PNG", &why))
            throw VekError("无法保存统计图：" + (folder + picture).toStdString() + "\r\n" + why.toStdString());
        const std::string rows = "<tr><td><img src=\"" + picture.toStdString() + "\"></td></tr>";
        if (!WriteStatPage(page.toStdString(), FillStatTemplate(chartTemplate, Engine().StatTitle, rows), &error))
            throw VekError("无法写入网页：" + page.toStdString() + " " + error);
    }
    SetPagesQuiet(false);
    Engine().ChartMode = mode;
    Refresh();
    return static_cast<int>(actions.size());
}

void TfrmKJStat::btnCreateWWWClick() {
    int pages = 0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        pages = ExportPages();
    }
    if (pages > 1)
        TShareFuncUi::ShowInfo(QStringLiteral("恭喜，开奖数据统计网页生成成功！\r\n\r\n网页数量：%1\r\n保存路径：%2")
                                   .arg(pages)
                                   .arg(ExportFolder()),
                               this);
}

// The statistics part's windows: 数据统计图表, 统计参数设置 and the
// ExecuteStat hook of the pairing dialogs.
void RegisterStatWindows() {
    RegisterActionWindow(QStringLiteral("actDataStatView"),
                         [](QWidget* mainWindow, int) { TfrmKJStat::ShowInstance(mainWindow); });
    RegisterActionWindow(QStringLiteral("actStatSetting"), [](QWidget* mainWindow, int) {
        TfrmStatSet dialog(mainWindow);
        dialog.exec();
    });
    WindowHooks().ExecuteStat = [](int kind) { TfrmKJStat::ExecuteStat(kind, HookParent()); };
}

}  // namespace vek
