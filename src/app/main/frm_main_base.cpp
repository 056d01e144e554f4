/*
 * Builds the main window's shared frame (actions, menus, tool bar, status bar and three panels in
 * a splitter) and runs its start, close and common commands. Actions are kept by name in
 * m_actions, and the menus, tool bar and buttons fetch them from there, so the actions must exist
 * first. The constructor also makes the undo list and the filter factory, which the window owns
 * while global pointers lend them to other code. Work that relies on the derived window's
 * overrides waits for the first showEvent, which loads the lottery, bets and last plan and starts
 * the timers. closeEvent saves this state, then clears the globals and frees the objects in that
 * order; the destructor clears whatever globals still point here.
 */
#include "app/main/frm_main_base.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIconEngine>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/common/frm_base.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/help_topics.h"
#include "app/common/progress_runner.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/data/ad_image.h"
#include "app/filter/condition_dialogs.h"
#include "app/filter/frm_dll_flt_manage.h"
#include "app/filter/wrapper.h"
#include "app/main/app_start.h"
#include "app/main/fra_comm_flt.h"
#include "app/main/frm_base_config.h"
#include "app/main/result_model.h"
#include "engine/chip/chip_base.h"
#include "engine/chip/undo.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/ad_list.h"
#include "engine/data/db_ini.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/product_services.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/plan.h"
#include "engine/main/system_settings.h"
#include "engine/main/result_edit.h"

namespace vek {

namespace {

// One of the style's standard icons, made when it is first drawn or asked
// about. Making one reads every size of its picture, a noticeable part of
// a start for the icons of menu items most runs never open.
class TStandardIconEngine : public QIconEngine {
public:
    explicit TStandardIconEngine(QStyle::StandardPixmap picture) : m_picture(picture) {}
    // Like the other drawing and size calls of this engine, it only forwards to Icon(), so
    // whichever call comes first pays for making the picture. A new override has to go through
    // Icon() too, because m_icon is still empty before that.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    // The scale is handed on as the device pixel ratio of the pixmap, which is why it stands
    // second in the call although it comes last here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Asking whether the icon is null makes the picture as well, since only the style can tell
    // whether it has one for this value.
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("vek-standard"); }
    // The copy takes m_made and m_icon along: a clone of an engine that has made its picture
    // reuses it, and a clone taken earlier makes its own when it is needed.
    QIconEngine* clone() const override { return new TStandardIconEngine(*this); }

private:
    QIcon& Icon() {
        if (!m_made) {
            // The style's own pictures, not the desktop icon theme's: the
            // first look-up in a theme reads the theme's whole index, some
            // ten milliseconds of every start.
            const bool desktop = QGuiApplication::desktopSettingsAware();
            // The setting belongs to the whole application, so the old value is kept and put back
            // right after the one call that needs it off.
            QGuiApplication::setDesktopSettingsAware(false);
            m_icon = QApplication::style()->standardIcon(m_picture);
            QGuiApplication::setDesktopSettingsAware(desktop);
            m_made = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_picture;
    // A flag of its own rather than a test of m_icon: a style may return a null icon, and such a
    // picture would otherwise be looked up again on every call.
    bool m_made = false;
    QIcon m_icon;
};

const char* const kSystem = "SYSTEM";


// The web service's base address when the installation names one ([Web]
// ServerUrl of its settings); empty: the program works offline.
std::string BuiltInServerUrl() {
    std::string url;
    ReadInstallSetting(ProgramFolder::ResourceDir() + kInstallSettingsFile, "Web", "ServerUrl", url);
    return url;
}

bool HasServer() {
    return ServerUrl.rfind("http://", 0) == 0 || ServerUrl.rfind("https://", 0) == 0;
}

// ServerList and ServerUrl (the banner's web service): the data service
// entered in 系统设置 → 网络配置 when there is one, else SYSTEM/daturl (a
// list made by hand, with SYSTEM/uslast), else the installation's address.
void LoadServers() {
    const std::string entered = CurrentNetworkSettings().DataServer;
    if (!entered.empty())
        LoadServerList(entered, 0, BuiltInServerUrl());
    else
        LoadServerList(AppIni->ReadString(kSystem, "daturl", ""), AppIni->ReadInteger(kSystem, "uslast", 0),
                       BuiltInServerUrl());
}

// Points the banner at ServerUrl's advertisement list (nowhere without a
// server). With `activate` (the start-up second has passed) a banner with a
// service starts a download run at once, and one without stops rotating.
void PointBanner(TAdImage& banner, bool activate) {
    // The address is set before the banner is switched on, so a run started by SetActive already
    // uses the new list. With activate false only the address changes and the rotation state stays
    // as it was.
    banner.SetAdHostUrl(HasServer() ? QString::fromStdString(AdListUrl(ServerUrl)) : QString());
    if (!activate) return;
    // An address alone is not enough: the banner keeps its data in the user store, so a missing
    // store switches it off just as a missing server does.
    if (HasServer() && UserIni())
        banner.SetActive(true);
    else
        banner.SetActive(false);
}

QPushButton* PanelButton(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(26);
    return b;
}

}  // namespace


void TfrmMainBase::RefreshRowEditors() {
    // A built-in kind is edited in its registered dialog; a plug-in in its
    // own dialog, always offered.
    for (TFilterRow& row : SupRows) {
        if (!row.RowButton) continue;
        // The Hint property does double duty: it is the key under which the condition dialog is
        // looked up and the tooltip the user reads. Changing the wording of a hint therefore also
        // changes which dialog is found.
        const QString hint = row.RowButton->property("Hint").toString();
        const bool has = HasConditionDialog(hint.toStdString());
        // The plain hint goes in first, so that EnableByHook has the last word on the button's
        // state.
        row.RowButton->setToolTip(hint);
        EnableByHook(row.RowButton, has);
    }
    for (TFilterRow& row : DllRows) {
        row.RowButton->setEnabled(true);
        row.RowButton->setToolTip(row.RowButton->property("Hint").toString());
    }
}

// ---------------------------------------------------------------------------
// Creation

TfrmMainBase::TfrmMainBase(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setFont(DefaultFormFont());
    // Publishes this window as the global bet set while it is still being built. The destructor
    // withdraws it only if no other object has taken the place since.
    SetBetSet(this);

    // The per-product data folder with the user store (the banner's store).
    try {
        // A failure here is reported but does not stop the window. UserIni() can then be null,
        // which is why the banner code tests it before each start.
        InitAppData(kProduct);
    } catch (const std::exception& e) {
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，用户数据文件无法打开！\r\n") + QString::fromUtf8(e.what()));
    }
    setWindowTitle(MainCaption());
    LoadServers();
    // Has to come before the undo list is made, because that list is given CurTZFile below and
    // should get the absolute name.
    MakeWorkFileNamesAbsolute();
    ReadMainSettings(*AppIni);
    m_undo = std::make_unique<TUnDoList>(GetExePath(), CurTZFile);
    // The global is a plain pointer without ownership; m_undo keeps the object alive. The same
    // pairing holds for FilterFactory and m_filterFactory, so whoever resets the owner must clear
    // the global first.
    UnDoList = m_undo.get();
    // Seeded once per run from the clock in whole seconds, so two runs started within the same
    // second draw the same sequence from std::rand.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_filterFactory = std::make_unique<TFilterFactory>();
    m_filterFactory->SetPluginIni(AppIni);
    FilterFactory = m_filterFactory.get();
    m_dialogs = std::make_unique<TFileDialogs>(this);

    // The order of these calls matters. Menus and tool bar look up actions by name, and the panels
    // created further down put popChip and popResult, both made in CreateMenus, behind their menu
    // buttons.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splMain"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(5);
    split->addWidget(CreateChipPanel());
    split->addWidget(CreateFilterPanel());
    split->addWidget(CreateResultPanel());
    // The first panel keeps its width when the window grows, and the two others share the extra
    // space equally: with 200 more pixels each of them gains about 100.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    auto* central = new QWidget(this);
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(4, 4, 4, 2);
    cl->addWidget(split);
    setCentralWidget(central);

    // Both timers fire once and are started at the end of the first show, not here. While m_timer1
    // is active it also marks that the start-up second is still running; the handler behind
    // actSysConfig reads it that way.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, Guarded([this] { Timer1Tick(); }));
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setSingleShot(true);
    m_timer2->setInterval(5000);
    connect(m_timer2, &QTimer::timeout, this, Guarded([this] { Timer2Tick(); }));
    // Comes last because it asks for minimumSizeHint, which is meaningful only when the panels are
    // in place.
    PlaceOnScreen();
}

// Sizes and centres the window. With a free area of 1920 x 1040 it stays 1180 x 760 and moves by
// (1920 - 1180 - 16) / 2 = 362 and (1040 - 760 - 40) / 2 = 120. With 1024 x 728 it shrinks to 1008
// x 688 and both offsets become 0, provided the contents allow that size.
void TfrmMainBase::PlaceOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1180, 760);
        return;
    }
    // The whole window, its frame included, within the free area of the
    // screen (a panel or task bar takes part of a 1024 x 768 screen).
    const QRect free = screen->availableGeometry();
    // An allowance for the frame, taken off the size and again when centring, because width() and
    // height() leave the frame out.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 40;
    const QSize size(std::min(1180, free.width() - kFrameWidth), std::min(760, free.height() - kFrameHeight));
    // The minimum size of the contents wins over the free area. A window that ends up larger than
    // the screen gives negative offsets, and the max with 0 below then keeps its top left corner
    // visible.
    resize(size.expandedTo(minimumSizeHint()));
    move(free.left() + std::max(0, (free.width() - width() - kFrameWidth) / 2),
         free.top() + std::max(0, (free.height() - height() - kFrameHeight) / 2));
}

// Runs before the members are destroyed, so no global is left pointing at a dead object. After a
// normal close the owners are already empty: the m_dm tests fail, and the comparisons with a null
// get() can match only a global that is null anyway.
TfrmMainBase::~TfrmMainBase() {
    if (BetSet() == this) SetBetSet(nullptr);
    if (FilterFactory == m_filterFactory.get()) FilterFactory = nullptr;
    if (UnDoList == m_undo.get()) UnDoList = nullptr;
    if (m_dm && dmLottery == m_dm.get()) dmLottery = nullptr;
    if (m_dm && Wrapper) Wrapper->SetDataModule(nullptr);
}

// Takes ownership and destroys the previous chip. A TPlanTarget made earlier still holds the old
// chip's address, so it has to be fetched again after this call.
void TfrmMainBase::SetChip(std::unique_ptr<TChipBase> chip) { m_chip = std::move(chip); }

void TfrmMainBase::SetResultLib(std::unique_ptr<TVekResult> lib) { m_resultLib = std::move(lib); }

// Creates an action owned by the window and files it under its name. The name must be unique,
// since a second action with the same name would replace the first in m_actions. The Tag property
// carries the number that BindWindow later hands to the opener.
QAction* TfrmMainBase::AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut, int tag) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    a->setProperty("Tag", tag);
    m_actions[name] = a;
    return a;
}

// Returns null for an unknown name. The callers in this class use the result without a test, so a
// name there must match one from CreateActions exactly, including case: "actabout" is written with
// a small a.
QAction* TfrmMainBase::Action(const QString& name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// The extra property sets a command that has no window here apart from one that is merely disabled
// for the moment, as actUnDo is while nothing can be restored.
void TfrmMainBase::MarkUnavailable(QAction* action) {
    EnableByHook(action, false);
    action->setProperty("Unavailable", true);
}

// Connects an action to the window registered under its object name, or marks it unavailable if
// there is none. The look-up happens once, here, so an opener has to be registered before the main
// window is constructed. The Tag, by contrast, is read at each trigger, so a later change of the
// property takes effect.
void TfrmMainBase::BindWindow(QAction* action) {
    if (TActionOpener opener = FindActionWindow(action->objectName())) {
        connect(action, &QAction::triggered, this,
                Guarded([this, action, opener] { opener(this, action->property("Tag").toInt()); }));
        return;
    }
    MarkUnavailable(action);
}

// Lets a second item with its own caption and icon stand for an action. Triggering goes from item
// to action, while enabled state and tips come back the other way through changed. The text is
// deliberately not copied, as it is the reason for having a second item. With item as the receiver
// the link ends when the item is deleted.
void TfrmMainBase::MirrorAction(QAction* item, QAction* action) {
    connect(item, &QAction::triggered, action, &QAction::trigger);
    const auto sync = [item, action] {
        item->setEnabled(action->isEnabled());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
    };
    connect(action, &QAction::changed, item, sync);
    // changed reports only later changes, so the state at this moment has to be copied once by
    // hand.
    sync();
}

void TfrmMainBase::CreateActions() {
    // Every command connected through this helper runs inside Guarded, the same wrapper used for
    // the timers and for BindWindow. New commands should use it too, rather than a bare connect.
    auto on = [this](QAction* a, auto f) { connect(a, &QAction::triggered, this, Guarded(f)); };
    on(AddAction("actFileNewProj", QStringLiteral("新建投注方案")), [this] { NewPlanClick(); });
    on(AddAction("actFileLoadProj", QStringLiteral("调出投注方案"), QKeySequence(QStringLiteral("Ctrl+O"))),
       [this] { LoadPlanClick(); });
    on(AddAction("actFileSaveProj", QStringLiteral("保存投注方案"), QKeySequence(QStringLiteral("Ctrl+S"))),
       [this] { SavePlanClick(); });
    on(AddAction("actFileLoadChipSet", QStringLiteral("调出投注设置")), [this] { FileLoadChipSetClick(); });
    on(AddAction("actFileSaveChipSet", QStringLiteral("保存投注设置")), [this] { FileSaveChipSetClick(); });
    on(AddAction("actFileLoadFltSet", QStringLiteral("调出过滤设置")), [this] { FileLoadFltSetClick(); });
    on(AddAction("actFileSaveFltSet", QStringLiteral("保存过滤设置")), [this] { FileSaveFltSetClick(); });
    AddAction("actFileLotteryType", QStringLiteral("选择彩票"));  // the concrete window connects it
    on(AddAction("actFileExit", QStringLiteral("退出"), QKeySequence(QStringLiteral("Ctrl+X"))),
       [this] { ExitClick(); });
    on(AddAction("actChip", QStringLiteral("投注"), QKeySequence(Qt::Key_F5)), [this] { ChipClick(); });
    on(AddAction("actFilter", QStringLiteral("过滤"), QKeySequence(Qt::Key_F6)), [this] { FilterClick(); });
    on(AddAction("actUnDo", QStringLiteral("过滤恢复"), QKeySequence(QStringLiteral("Ctrl+Z"))),
       [this] { UndoClick(); });
    // Nothing can be restored yet. FirstShow sets the state once it knows whether undo steps of an
    // earlier run were found.
    Action("actUnDo")->setEnabled(false);
    BindWindow(AddAction("actPrint", QStringLiteral("打印"), QKeySequence(Qt::Key_F7)));
    // One handler serves both commands: false replaces the bets in the list, true appends to them.
    on(AddAction("actLoadResult", QStringLiteral("调出投注结果")), [this] { LoadResultClick(false); });
    on(AddAction("actAppendResult", QStringLiteral("追加")), [this] { LoadResultClick(true); });
    on(AddAction("actSaveResult", QStringLiteral("保存投注结果"), QKeySequence(Qt::Key_F12)),
       [this] { SaveResultClick(); });
    on(AddAction("actChipEdit", QStringLiteral("投注编辑(&E)")), [this] { ChipEditClick(); });
    on(AddAction("actChipDeleteSelect", QStringLiteral("删除选中注")), [this] { ChipDeleteClick(); });
    on(AddAction("actChipAdd", QStringLiteral("添加投注")), [this] { ChipAddClick(); });
    on(AddAction("actChipResultToFs", QStringLiteral("投注结果还原")), [this] { ResultToFsClick(); });
    // Makes actResultShrink1 to actResultShrink3. The tag is the number taken off in the caption,
    // so tag 2 reads 中N保N-2缩水, and it is captured by value because the loop variable is gone by
    // the time of a click.
    for (int tag = 1; tag <= 3; ++tag)
        on(AddAction(QStringLiteral("actResultShrink%1").arg(tag), QStringLiteral("中N保N-%1缩水").arg(tag), {}, tag),
           [this, tag] { ShrinkClick(tag); });
    on(AddAction("actResultSort", QStringLiteral("投注结果排序")), [this] { SortClick(); });
    on(AddAction("actResultChaos", QStringLiteral("乱序重排")), [this] { ChaosClick(); });
    // A floppy drive "A:" has no meaning here; the action exists but shows nowhere.
    MarkUnavailable(AddAction("actResultSaveToDisk", QStringLiteral("投注结果发送到软盘")));
    BindWindow(AddAction("actRandSelect", QStringLiteral("随机选注"), QKeySequence(QStringLiteral("Ctrl+Alt+R"))));
    BindWindow(AddAction("actResultUnite", QStringLiteral("合并投注")));
    on(AddAction("actResultUnCombine", QStringLiteral("分解复式")), [this] { UnCombineClick(); });
    on(AddAction("actCopyResult", QStringLiteral("复制")), [this] { CopyClick(); });
    on(AddAction("actClearResult", QStringLiteral("全部清除")), [this] { ClearResultClick(); });
    on(AddAction("actExtractTails", QStringLiteral("提取尾数")), [this] { ExtractTailsClick(); });
    BindWindow(AddAction("actQueryWinResult", QStringLiteral("中奖查询"), QKeySequence(Qt::Key_F3)));
    BindWindow(AddAction("actChipAssistant", QStringLiteral("投注助手")));
    BindWindow(AddAction("actDataStatView", QStringLiteral("数据统计图表")));
    BindWindow(AddAction("actCodeLostStat", QStringLiteral("遗漏数据统计")));
    on(AddAction("actDataStat", QStringLiteral("历史数据统计")), [this] { DataStatClick(); });
    BindWindow(AddAction("actDataBouns", QStringLiteral("开奖记录维护"), {}, 0));
    BindWindow(AddAction("actBatchFilter", QStringLiteral("批量方案过滤")));
    BindWindow(AddAction("actBatchBatchFilter", QStringLiteral("批量批量方案过滤")));
    BindWindow(AddAction("actFltCallback", QStringLiteral("过滤回收")));
    // The tags of these four validation commands do not follow their order in the list. Each
    // reaches its opener as the argument, so a line can be moved but its tag has to stay with it.
    BindWindow(AddAction("actFltValidateOne", QStringLiteral("单注校验"), {}, 0));
    BindWindow(AddAction("actFltValidateHistory", QStringLiteral("历史开奖校验"), {}, 3));
    BindWindow(AddAction("actFltValidateBefore", QStringLiteral("过滤前校验"), {}, 1));
    BindWindow(AddAction("actFltValidateRemoved", QStringLiteral("被滤除注校验"), {}, 2));
    BindWindow(AddAction("actTotalTolAssistant", QStringLiteral("总容错助手")));
    BindWindow(AddAction("actSysConfig", QStringLiteral("系统设置")));
    // The data service entered there feeds the banner from now on (after the
    // dialog closed: this runs after the window's own handler).
    connect(Action("actSysConfig"), &QAction::triggered, this, Guarded([this] {
                // The settings dialog handled by the earlier connection may have been open for a
                // while, and the main window can be closed by then. After closeEvent the banner
                // must not be started again, hence the test of m_closed.
                if (m_closed) return;
                LoadServers();
                // Within the first second only the address is changed, and Timer1Tick then starts
                // the banner. Later the timer is no longer active and the new address takes effect
                // at once.
                PointBanner(*AdImage1, !m_timer1->isActive());
            }));
    on(AddAction("actSysFilterDll", QStringLiteral("过滤插件管理"), {}, 0), [this] { FilterDllClick(); });
    BindWindow(AddAction("actDataDownloadIssue", QStringLiteral("最新数据下载")));
    BindWindow(AddAction("actDataDownloadHisKJ", QStringLiteral("历史数据下载")));
    BindWindow(AddAction("actSoftUpdate", QStringLiteral("软件在线升级")));
    on(AddAction("actHelpGuestBook", QStringLiteral("意见反馈")), [this] { GuestBookClick(); });
    BindWindow(AddAction("actabout", QStringLiteral("关于")));
    BindWindow(AddAction("actSoftList", QStringLiteral("软件目录")));
    // Items of the result list's pop-up menu whose windows live in other parts.
    BindWindow(AddAction("actCodeDistStat", QStringLiteral("号码分布统计")));
    BindWindow(AddAction("actValidate26", QStringLiteral("二奖缩水校验(类似双色162)")));
    BindWindow(AddAction("actResultDistStat", QStringLiteral("结果分布统计")));
    on(AddAction("actHelp", QStringLiteral("帮助"), QKeySequence(Qt::Key_F1)), [this] { HelpClick(); });
    // The concrete window connects the number-grid commands.
    AddAction("actCodeSelectAll", QStringLiteral("全部选择"), {}, 0);
    AddAction("actCodeClearAll", QStringLiteral("全部清除"), {}, 1);
    AddAction("actCodeRandom", QStringLiteral("随机选号"));
    AddAction("actCodeSmart", QStringLiteral("智能选号"));

    // The QIcon takes ownership of the engine. Nothing is drawn here, so giving an icon to an
    // action costs almost nothing until a menu or tool bar shows it.
    const auto icon = [this](const char* name, QStyle::StandardPixmap pm) {
        Action(QString::fromLatin1(name))->setIcon(QIcon(new TStandardIconEngine(pm)));
    };
    icon("actFileNewProj", QStyle::SP_FileIcon);
    icon("actFileLoadProj", QStyle::SP_DialogOpenButton);
    icon("actFileSaveProj", QStyle::SP_DialogSaveButton);
    icon("actFileLoadFltSet", QStyle::SP_DirOpenIcon);
    icon("actFileLotteryType", QStyle::SP_FileDialogDetailedView);
    icon("actQueryWinResult", QStyle::SP_FileDialogContentsView);
    icon("actDataBouns", QStyle::SP_DriveHDIcon);
    icon("actabout", QStyle::SP_MessageBoxInformation);
    icon("actHelp", QStyle::SP_DialogHelpButton);
    icon("actChip", QStyle::SP_MediaPlay);
    icon("actFilter", QStyle::SP_FileDialogListView);
    icon("actUnDo", QStyle::SP_ArrowBack);
    icon("actFileExit", QStyle::SP_DialogCloseButton);
    // Adding the actions to the window itself keeps their shortcuts working throughout it, also
    // for those that appear only in a pop-up menu or in no menu at all.
    for (auto& [name, action] : m_actions) addAction(action);
}

// The same QAction objects are shared by the menu bar and the pop-up menus, so enabling or
// disabling one changes it everywhere. The items created here with a caption of their own are
// separate objects and only pass the click on.
void TfrmMainBase::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(Action("actFileNewProj"));
    file->addAction(Action("actFileLoadProj"));
    file->addAction(Action("actFileSaveProj"));
    file->addSeparator();
    file->addAction(Action("actLoadResult"));
    file->addAction(Action("actSaveResult"));
    file->addSeparator();
    file->addAction(Action("actFileExit"));

    QMenu* update = bar->addMenu(QStringLiteral("在线升级(&U)"));
    update->addAction(Action("actDataDownloadIssue"));
    update->addAction(Action("actDataDownloadHisKJ"));
    update->addSeparator();
    update->addAction(Action("actSoftUpdate"));

    m_filterMenu = bar->addMenu(QStringLiteral("投注过滤(&T)"));
    m_filterMenu->addAction(Action("actChip"));
    m_filterMenu->addSeparator();
    m_filterMenu->addAction(Action("actChipAssistant"));
    m_filterMenu->addSeparator();
    // A separate item that shows the undo shortcut without competing for it: two actions with the
    // same window-wide shortcut would be ambiguous in Qt and neither would be triggered by the
    // keys. Its enabled state follows actUnDo through changed, while the caption is copied only
    // once.
    QAction* undo = m_filterMenu->addAction(Action("actUnDo")->text());
    undo->setObjectName(QStringLiteral("menuFilter"));
    undo->setShortcut(Action("actUnDo")->shortcut());
    undo->setShortcutContext(Qt::WidgetShortcut);  // the action itself carries the window's Ctrl+Z
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, Action("actUnDo"), &QAction::trigger);
    connect(Action("actUnDo"), &QAction::changed, undo, [this, undo] { undo->setEnabled(Action("actUnDo")->isEnabled()); });
    m_filterMenu->addAction(Action("actBatchFilter"));
    m_filterMenu->addAction(Action("actBatchBatchFilter"));
    m_filterMenu->addAction(Action("actFltCallback"));

    QMenu* result = bar->addMenu(QStringLiteral("投注结果(&R)"));
    result->addAction(Action("actPrint"));
    result->addSeparator();
    result->addAction(Action("actResultUnite"));
    result->addAction(Action("actQueryWinResult"));
    result->addSeparator();
    result->addAction(Action("actRandSelect"));
    result->addAction(Action("actResultSort"));

    m_dataMenu = bar->addMenu(QStringLiteral("数据图表(&I)"));
    m_dataMenu->addAction(Action("actDataStatView"));
    m_dataMenu->addAction(Action("actCodeLostStat"));
    m_dataMenu->addSeparator();
    m_dataMenu->addAction(Action("actDataBouns"));

    m_systemMenu = bar->addMenu(QStringLiteral("系统(&S)"));
    m_systemMenu->addAction(Action("actSysFilterDll"));
    menuFuncPlugins = m_systemMenu->addMenu(QStringLiteral("功能插件"));
    menuFuncPlugins->setObjectName(QStringLiteral("menuFuncPlugins"));
    // The submenu is still empty at this point, so its entry in the system menu stays out of
    // sight.
    menuFuncPlugins->menuAction()->setVisible(false);
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(Action("actSysConfig"));
    // 记事本 and 计算器 are not offered: the desktop has its own editor and calculator.

    QMenu* help = bar->addMenu(QStringLiteral("使用帮助(&H)"));
    help->addAction(Action("actHelp"));
    help->addSeparator();
    help->addAction(Action("actHelpGuestBook"));
    help->addSeparator();
    help->addAction(Action("actabout"));
    bar->addAction(Action("actSoftList"));

    popChip = new QMenu(this);
    popChip->setObjectName(QStringLiteral("popChip"));
    popChip->addAction(Action("actFileLoadChipSet"));
    popChip->addAction(Action("actFileSaveChipSet"));
    popChip->addSeparator();
    QMenu* codes = popChip->addMenu(QStringLiteral("投注复式"));
    codes->addAction(Action("actCodeSelectAll"));
    codes->addAction(Action("actCodeClearAll"));
    popChip->addAction(Action("actCodeRandom"));
    popChip->addAction(Action("actCodeSmart"));
    popChip->addSeparator();
    popChip->addAction(Action("actChipResultToFs"));

    popFilter = new QMenu(this);
    popFilter->setObjectName(QStringLiteral("popFilter"));
    popFilter->addAction(Action("actFileLoadFltSet"));
    popFilter->addAction(Action("actFileSaveFltSet"));
    QAction* clear = popFilter->addAction(QStringLiteral("清空过滤条件"));
    clear->setObjectName(QStringLiteral("mnuClearFilter"));
    connect(clear, &QAction::triggered, this, Guarded([this] { ClearFilterClick(); }));
    popFilter->addSeparator();
    popFilter->addAction(Action("actBatchFilter"));
    popFilter->addAction(Action("actBatchBatchFilter"));
    popFilter->addAction(Action("actTotalTolAssistant"));
    popFilter->addSeparator();
    popFilter->addAction(Action("actFltValidateHistory"));
    popFilter->addAction(Action("actFltValidateBefore"));
    popFilter->addAction(Action("actFltValidateRemoved"));
    popFilter->addAction(Action("actFltValidateOne"));
    popFilter->addSeparator();
    popFilter->addAction(Action("actFltCallback"));
    popFilter->addAction(Action("actSysFilterDll"));

    popResult = new QMenu(this);
    popResult->setObjectName(QStringLiteral("popResult"));
    QMenu* load = popResult->addMenu(QStringLiteral("调出投注结果"));
    // Runs actLoadResult, the replacing form, under a caption that contrasts with the appending
    // entry next to it.
    QAction* overwrite = load->addAction(QStringLiteral("覆盖"));
    connect(overwrite, &QAction::triggered, Action("actLoadResult"), &QAction::trigger);
    load->addAction(Action("actAppendResult"));
    popResult->addAction(Action("actSaveResult"));
    popResult->addAction(Action("actPrint"));
    popResult->addSeparator();
    QMenu* shrink = popResult->addMenu(QStringLiteral("投注结果缩水"));
    for (int tag = 1; tag <= 3; ++tag) shrink->addAction(Action(QStringLiteral("actResultShrink%1").arg(tag)));
    popResult->addSeparator();
    popResult->addAction(Action("actCopyResult"));
    popResult->addAction(Action("actChipEdit"));
    popResult->addAction(Action("actChipDeleteSelect"));
    popResult->addAction(Action("actClearResult"));
    popResult->addAction(Action("actChipAdd"));
    popResult->addSeparator();
    popResult->addAction(Action("actRandSelect"));
    QMenu* sort = popResult->addMenu(QStringLiteral("投注结果排序"));
    sort->addAction(Action("actResultSort"));
    sort->addAction(Action("actResultChaos"));
    popResult->addAction(Action("actCodeDistStat"));
    popResult->addAction(Action("actExtractTails"));
    popResult->addAction(Action("actResultUnCombine"));
    popResult->addAction(Action("actValidate26"));
    popResult->addAction(Action("actResultDistStat"));
}

void TfrmMainBase::CreateToolBar() {
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->addAction(Action("actFileLotteryType"));
    // "调出方案" is 调出过滤设置: it applies the filter conditions of a saved
    // plan to the numbers and mode now in the window. 文件 → 调出投注方案
    // loads a whole plan; the tooltip tells the two apart.
    QAction* loadSet = m_toolBar->addAction(Action("actFileLoadFltSet")->icon(), QStringLiteral("调出方案"));
    loadSet->setObjectName(QStringLiteral("tbLoadFltSet"));
    loadSet->setToolTip(QStringLiteral("调出过滤设置：只调出方案中的过滤条件，投注号码与投注方式保持不变"
                                       "（调出整个方案请用“文件 → 调出投注方案”）"));
    connect(loadSet, &QAction::triggered, Action("actFileLoadFltSet"), &QAction::trigger);
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action("actQueryWinResult"));
    // The tool bar wants a shorter caption than the menu, so it gets its own item. MirrorAction
    // keeps it enabled or disabled together with actDataBouns.
    QAction* maintain = m_toolBar->addAction(Action("actDataBouns")->icon(), QStringLiteral("数据维护"));
    maintain->setObjectName(QStringLiteral("tbDataBouns"));
    MirrorAction(maintain, Action("actDataBouns"));
    m_toolBar->addAction(Action("actabout"));
    // An empty widget that takes all spare width and so pushes the banner to the right edge of the
    // tool bar.
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    AdImage1 = new TAdImage(m_toolBar);
    AdImage1->setObjectName(QStringLiteral("AdImage1"));
    AdImage1->setFixedSize(468, 60);
    AdImage1->setAlignment(Qt::AlignCenter);
    AdImage1->setStyleSheet(QStringLiteral("QLabel { color: #2c5d9a; font-size: 15pt; font-weight: bold; }"));
    AdImage1->setText(QStringLiteral("Quorva乐透彩"));
    m_toolBar->addWidget(AdImage1);
}

void TfrmMainBase::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    stpInfo = new QLabel(QStringLiteral("就绪"), bar);
    stpInfo->setObjectName(QStringLiteral("stpInfo"));
    stpInfo->setMinimumWidth(160);
    prgShare = new QProgressBar(bar);
    prgShare->setObjectName(QStringLiteral("prgShare"));
    prgShare->setMaximumWidth(160);
    prgShare->setMaximumHeight(16);
    prgShare->hide();
    stpChip = new QLabel(bar);
    stpChip->setObjectName(QStringLiteral("stpChip"));
    stpClock = new QLabel(bar);
    stpClock->setObjectName(QStringLiteral("stpClock"));
    bar->addWidget(stpInfo);
    bar->addWidget(prgShare);
    // The stretch of 1 gives this label the free width, while the permanent clock label stays at
    // the right end and is not covered by temporary messages.
    bar->addWidget(stpChip, 1);
    bar->addPermanentWidget(stpClock);
    m_clock = new QTimer(this);
    auto tick = [this] { stpClock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); };
    connect(m_clock, &QTimer::timeout, this, tick);
    // Called once directly, since the timer fires for the first time only after a second and the
    // clock would be blank until then.
    tick();
    m_clock->start(1000);
}

QWidget* TfrmMainBase::CreateChipPanel() {
    // Created without a parent; the splitter takes ownership when the constructor adds the panel.
    auto* panel = new TWorkPanel(QStringLiteral("① 设置投注复式并投注"));
    panel->setObjectName(QStringLiteral("pnlChip"));
    m_chipContent = new QVBoxLayout;
    m_chipContent->setSpacing(6);
    // The content layout is left empty here. Its stretch of 1 means that whatever is put into it
    // gets the spare height, while the mode label and the button row stay at the bottom.
    panel->Content()->addLayout(m_chipContent, 1);
    lblChipMod = new QLabel(panel);
    lblChipMod->setObjectName(QStringLiteral("lblChipMod"));
    lblChipMod->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    panel->Content()->addWidget(lblChipMod);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeMenuButton(QStringLiteral("操作列表"), popChip, panel));
    row->addStretch(1);
    btnChip = PanelButton(QStringLiteral("投注 >>"), panel, "btnChip");
    btnChip->setMinimumWidth(90);
    btnChip->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The button triggers the action instead of calling ChipClick, so button, menu item and F5
    // share one path.
    connect(btnChip, &QPushButton::clicked, Action("actChip"), &QAction::trigger);
    row->addWidget(btnChip);
    panel->Content()->addLayout(row);
    panel->setMinimumWidth(290);
    return panel;
}

QWidget* TfrmMainBase::CreateResultPanel() {
    auto* panel = new TWorkPanel(QStringLiteral("③ 投注结果"));
    panel->setObjectName(QStringLiteral("pnlResult"));
    m_resultModel = new TResultPageModel(this);
    lstResult = new QTableView(panel);
    lstResult->setObjectName(QStringLiteral("lstResult"));
    // Set before the header and column calls below, because the header has sections to configure
    // only when a model with columns is attached.
    lstResult->setModel(m_resultModel);
    lstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control; the arrow keys move between rows.
    lstResult->setTabKeyNavigation(false);
    lstResult->setAlternatingRowColors(true);
    lstResult->verticalHeader()->hide();
    lstResult->verticalHeader()->setDefaultSectionSize(20);
    lstResult->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    lstResult->horizontalHeader()->setStretchLastSection(true);
    lstResult->setColumnWidth(0, 64);
    lstResult->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstResult, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& pos) { ResultContextMenu(pos); }));
    // The clicked index is dropped: ChipEditClick takes no argument and has to find the row from
    // the list itself.
    connect(lstResult, &QAbstractItemView::doubleClicked, this, Guarded([this] { ChipEditClick(); }));
    panel->Content()->addWidget(lstResult, 1);

    auto* paging = new QHBoxLayout;
    btnPriorPage = PanelButton(QStringLiteral("<<上页"), panel, "btnPriorPage");
    btnPriorPage->setProperty("Tag", -1);
    btnNextPage = PanelButton(QStringLiteral("下页>>"), panel, "btnNextPage");
    btnNextPage->setProperty("Tag", 1);
    btnJumpPage = PanelButton(QStringLiteral("跳到"), panel, "btnJumpPage");
    btnJumpPage->setProperty("Tag", 0);
    edtCurPage = new QLineEdit(QStringLiteral("1"), panel);
    edtCurPage->setObjectName(QStringLiteral("edtCurPage"));
    edtCurPage->setFixedWidth(48);
    edtCurPage->setAlignment(Qt::AlignCenter);
    // Limits the field to whole numbers that fit an int. With a validator, returnPressed is sent
    // only for acceptable text, so Enter does nothing in an empty field. The 跳到 button does not
    // pass this check, so PageClick still has to cope with an empty field.
    edtCurPage->setValidator(new QIntValidator(0, 99999999, edtCurPage));
    lblTotalPage = new QLabel(QStringLiteral("0"), panel);
    lblTotalPage->setObjectName(QStringLiteral("lblTotalPage"));
    // The tag tells PageClick what to do: -1 goes back, 1 goes on, and 0 jumps to the page typed
    // in edtCurPage, just as Enter in that field does. The buttons start disabled because there is
    // no result to page through yet.
    for (QPushButton* b : {btnPriorPage, btnNextPage, btnJumpPage}) {
        const int tag = b->property("Tag").toInt();
        connect(b, &QPushButton::clicked, this, Guarded([this, tag] { PageClick(tag); }));
        b->setEnabled(false);
    }
    connect(edtCurPage, &QLineEdit::returnPressed, this, Guarded([this] { PageClick(0); }));
    paging->addWidget(btnPriorPage);
    paging->addWidget(btnNextPage);
    paging->addStretch(1);
    paging->addWidget(btnJumpPage);
    paging->addWidget(edtCurPage);
    paging->addWidget(new QLabel(QStringLiteral("/"), panel));
    paging->addWidget(lblTotalPage);
    paging->addWidget(new QLabel(QStringLiteral("页"), panel));
    panel->Content()->addLayout(paging);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("投注数："), panel));
    lblResultCount = new QLabel(QStringLiteral("0"), panel);
    lblResultCount->setObjectName(QStringLiteral("lblResultCount"));
    lblResultCount->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    count->addWidget(lblResultCount);
    count->addWidget(new QLabel(QStringLiteral("注"), panel));
    count->addStretch(1);
    count->addWidget(MakeMenuButton(QStringLiteral("操作列表"), popResult, panel));
    btnPrint = PanelButton(QStringLiteral("打印"), panel, "btnPrint");
    // Copied once. BindWindow has already decided by now whether actPrint has a window, so the
    // button starts with the right state.
    btnPrint->setEnabled(Action("actPrint")->isEnabled());
    btnPrint->setToolTip(Action("actPrint")->toolTip());
    connect(btnPrint, &QPushButton::clicked, Action("actPrint"), &QAction::trigger);
    count->addWidget(btnPrint);
    panel->Content()->addLayout(count);
    panel->setMinimumWidth(260);
    return panel;
}

// ---------------------------------------------------------------------------
// Start and end

void TfrmMainBase::showEvent(QShowEvent* event) {
    // Qt sends a show event each time the window is shown again, so m_shown limits the start work
    // to the first one. It is set before FirstShow runs, because a dialog opened in there can
    // process events and must not start the work a second time.
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] { FirstShow(); });
    emit Started();
}

// Carries out the start in a fixed order: rows and panel first, then the lottery, the bets left in
// the work file, the undo steps and at last the plan. Each step builds on the ones before it, for
// example the plan needs the controls and the issue list it is shown in.
void TfrmMainBase::FirstShow() {
    BindFilterRows();
    BuildFilterPanel();
    LoadCurLottery();
    // The issue list is there before the last plan asks for its issue.
    ApplyLottery(CurLottery);
    // A bet file left from before (a run that did not end) is read as the
    // bets of the lottery they are; its undo steps are offered again.
    ReadListLotteryAtStart();
    m_lotteryBefore = CurLottery.LotteryID;
    // Reading the bet file may have put a message in the status bar, and loading the plan can
    // overwrite it. Flag and text are therefore saved here, and the text is shown again below
    // unless a damage warning was recorded.
    const bool told = m_listStatus;
    const QString found = stpInfo->text();
    // The callback lets the undo list ask whether a stored lottery number is one the program
    // knows. The result is false when there is no undo list or nothing usable was found.
    const bool offered = m_undo && m_undo->Load([this](int32_t id) { return KnownLottery(id); });
    LoadLastPlanAtStart();
    // Only the address is set now; the banner starts when m_timer1 fires, so it does not compete
    // with the start of the window.
    PointBanner(*AdImage1, false);
    m_timer1->start();
    m_timer2->start();
    ShowResultPage(std::string(), 1, true);
    // Held back until the plan and the first result page are in place, so that nothing done by
    // those steps has the last say about 过滤恢复.
    SetUndoEnabled(offered);
    if (told && m_damagedWarned.isEmpty()) SetListStatus(found);
    ShowForeignListStatus();
    // Slot files exist but could not be offered again. This is mentioned only if no other message
    // about the list is standing, because the status bar has room for just one.
    if (!offered && m_undo && m_undo->HasSlotFiles() && !m_listStatus)
        SetListStatus(QStringLiteral("上次运行未正常结束，“过滤恢复”的记录已无法找回"));
}

void TfrmMainBase::Timer1Tick() {
    m_timer1->stop();
    if (HasServer() && UserIni()) AdImage1->SetActive(true);
}

void TfrmMainBase::Timer2Tick() {
    m_timer2->stop();
    // Tagged as the timer's, so the check keeps quiet unless there is news.
    QAction* update = Action("actSoftUpdate");
    // The command can be disabled because BindWindow found no window for it, and then no check is
    // made. Without a stored setting the check is on.
    if (AppIni->ReadBool(kSystem, "chkAutoUpdateInfo", true) && update->isEnabled()) {
        update->setProperty("FromTimer", true);
        update->trigger();
        // trigger() returns only after the connected handler has run, so the mark can be taken off
        // here. Left on, a later click by the user would be treated as the timer's and keep quiet.
        update->setProperty("FromTimer", false);
    }
}

// Returns true when the caller may go on, which means the plan was saved or the user chose not to
// save it, and false when the action must be given up. closeEvent ignores the close on false.
bool TfrmMainBase::AskSavePlan() {
    const auto answer = TShareFuncUi::AskQuestion(
        QStringLiteral("当前投注方案被修改，是否需要将当前投注方案保存？\r\n\r\n[是] 保存当前投注方案，继续操作\r\n"
                       "[否] 不保存当前投注方案，继续操作\r\n[取消] 取消当前操作\r\n"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, this);
    if (answer == QMessageBox::Cancel) return false;
    // A save that did not happen (its dialog cancelled, or it failed) keeps
    // the user in the window with the changes.
    if (answer == QMessageBox::Yes) {
        // Starts as false, so a SavePlanClick that ends early without giving a result counts as
        // not saved.
        bool saved = false;
        RunGuarded([this, &saved] { saved = SavePlanClick(); });
        return saved;
    }
    return true;
}

void TfrmMainBase::closeEvent(QCloseEvent* event) {
    // A close event can arrive again after the window has been closed. The engine objects are gone
    // by then, so the saving below must not run twice.
    if (m_closed) {
        event->accept();
        return;
    }
    if (ProjModified && !AskSavePlan()) {
        event->ignore();
        return;
    }
    // Set before other windows are closed and objects released, so that handlers which still run
    // can see it and leave.
    m_closed = true;
    // The program ends with its main window: windows it opened (help,
    // statistics) close with it instead of keeping the process alive.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    m_timer1->stop();
    m_timer2->stop();
    AdImage1->SetActive(false);
    RunGuarded([this] {
        SaveCurLottery();
        // The target holds the addresses of m_panel and m_area, not copies. StorePanel and
        // ReadFilterArea may therefore fill them afterwards, and SaveLastPlan still sees the
        // current entries.
        TPlanTarget target = PlanTarget();
        StorePanel(m_panel);
        ReadFilterArea();
        std::string why;
        // A failure is shown only when it comes with a reason. The window closes in either case,
        // as the user has already answered the question about saving.
        if (!TPlanFile::SaveLastPlan(*AppIni, LastProjFile, target, &why) && !why.empty())
            TShareFuncUi::ShowWarning(QString::fromUtf8(TPlanFile::kLastPlanSaveFailed) + QStringLiteral("\r\n") +
                                          QString::fromStdString(why),
                                      this);
    });
    // The engine objects of the run end with the window's life.
    m_chip.reset();
    if (FilterFactory == m_filterFactory.get()) FilterFactory = nullptr;
    m_filterFactory.reset();
    if (UnDoList == m_undo.get()) UnDoList = nullptr;
    m_undo.reset();
    m_history.reset();
    if (m_dm && dmLottery == m_dm.get()) dmLottery = nullptr;
    // Wrapper is told to let go of the data module before m_dm frees it, in the same order as the
    // globals: first the borrowed pointer, then the owner.
    if (Wrapper) Wrapper->SetDataModule(nullptr);
    m_dm.reset();
    event->accept();
}

void TfrmMainBase::ExitClick() { close(); }

// ---------------------------------------------------------------------------
// Shared helpers

bool TfrmMainBase::RunLoop(const std::function<void(IProgress&)>& task, const QString& info) {
    return RunWindowLoop(this, task, info);
}


void TfrmMainBase::ShowOutcome(bool ok, const std::string& message, bool asInfo) {
    // An empty message shows nothing at all. A success is shown as information only if asInfo is
    // set, so ok with asInfo false still appears as a warning, which suits a result that comes
    // with a remark.
    if (message.empty()) return;
    if (ok && asInfo)
        TShareFuncUi::ShowInfo(QString::fromStdString(message), this);
    else
        TShareFuncUi::ShowWarning(QString::fromStdString(message), this);
}

// Bundles the lottery, the issue and the draw history for the filters. The history is made on
// first use and stays with the window; the context only borrows it and must not be used after the
// window has closed.
TFilterContext TfrmMainBase::MakeFilterContext() {
    if (!m_history) m_history = std::make_unique<TDrawHistory>();
    // Read again only when the draws or the lottery changed since the last time.
    if (m_dm && m_dm->Connected() && CurLottery.LotteryID > 0) m_history->Refresh(*m_dm, CurLottery);
    TFilterContext ctx;
    ctx.Lottery = CurLottery;
    ctx.Issue = CurIssue;
    ctx.History = m_history.get();
    return ctx;
}


bool TfrmMainBase::RunEngineLoop(const std::function<void(IProgress&)>& task, const QString& info) {
    return RunLoop(task, info);
}

// First brings m_panel and m_area up to date from the controls, then returns their addresses.
// PlanTarget alone skips that step and can hand out entries older than what the window shows.
TPlanTarget TfrmMainBase::CurrentPlanTarget() {
    StorePanel(m_panel);
    ReadFilterArea();
    return PlanTarget();
}

TPlanTarget TfrmMainBase::PlanTarget() {
    TPlanTarget t;
    // Mostly addresses of the window's own objects, so what is loaded through the target lands
    // directly in them. The target is meant for immediate use: SetChip or a close leaves its
    // pointers dangling.
    t.Panel = &m_panel;
    t.Chip = m_chip.get();
    t.Area = &m_area;
    t.Set = m_filterFactory.get();
    t.CurTZFile = CurTZFile;
    t.Lottery = &CurLottery;
    return t;
}

std::string TfrmMainBase::StripPlus(const std::string& text) const { return TChipResult::StoredBetText(text); }

void TfrmMainBase::HelpClick() {
    int context = 0;
    // Climbs from the focused control to its parents until one has a HelpContext. A missing
    // property reads as 0 and the search goes on, so a button without one inside a panel with 205
    // opens topic 205. No focus, no context or any value below 100 ends at topic 101.
    for (QWidget* w = QApplication::focusWidget(); w && context == 0; w = w->parentWidget())
        context = w->property("HelpContext").toInt();
    THelpFun::ShowTopic(context < 100 ? 101 : context);
}

void TfrmMainBase::GuestBookClick() {
    // Only an address someone set: a guessed page would more likely be missing.
    const std::string url = FeedbackPageUrl();
    if (url.empty()) {
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，没有设置意见反馈的网址！\r\n"
                                              "请在“系统 → 系统设置 → 网络配置”中填写意见反馈网址。"),
                               this);
        return;
    }
    if (!TShareFuncUi::OpenUrl(QString::fromStdString(url), this))
        TShareFuncUi::ShowInfo(QStringLiteral("对不起，无法打开意见反馈的网页！"), this);
}

void TfrmMainBase::FilterDllClick() {
    TfrmDllFltManage dlg(this);
    // The mode comes from the action's Tag, which CreateActions sets to 0.
    dlg.SetMode(Action("actSysFilterDll")->property("Tag").toInt());
    // What was registered gets its row (or menu item) at once.
    if (dlg.exec() == QDialog::Accepted) RebuildPluginRows();
}

void TfrmMainBase::DataStatClick() {
    if (TShareFuncUi::AskQuestion(QStringLiteral("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n"
                                                 "您确实需要继续执行该功能吗？"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                  this) != QMessageBox::Yes)
        return;
    if (!m_dm) return;
    // Set only after the question has been answered. Override cursors form a stack, so each set
    // needs exactly one restore; exceptions are caught below to make sure it is reached, and
    // before a message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    std::string error;
    try {
        ok = m_dm->RebuildMissStats(CurLottery.LotteryID, true);
        // A failure reported by the return value and one reported by an exception both end up in
        // error, so a single warning at the end covers the two.
        if (!ok) error = m_dm->LastError();
    } catch (const std::exception& e) {
        error = e.what();
    }
    QApplication::restoreOverrideCursor();
    // The progress window is closed after success and failure alike, before the result is shown,
    // so that it does not stay open beside the message.
    if (frmProgress) frmProgress->close();
    if (ok)
        TShareFuncUi::ShowInfo(QStringLiteral("恭喜，本次历史数据统计完毕！"), this);
    else
        TShareFuncUi::ShowWarning(QString::fromStdString(error), this);
}

}  // namespace vek
