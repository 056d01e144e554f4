#include "app/main/app_start.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPixmap>
#include <QTranslator>

#include <unistd.h>

#include <future>
#include <vector>

#include "app/common/frm_base.h"
#include "app/common/frm_input.h"
#include "app/common/frm_progress.h"
#include "app/common/globals.h"
#include "app/common/share_func_ui.h"
#include "app/common/window_hooks.h"
#include "app/main/frm_main.h"
#include "app/main/frm_splash.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/share_func.h"
#include "engine/data/cipher_key.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/lottery_db.h"
#include "engine/data/product_services.h"
#include "engine/main/print_output.h"

namespace vek {

QString MainCaption() { return QStringLiteral("Quorva乐透彩 1.0"); }

namespace {

// The pictures of the program's icon in every size. Reading them is a few
// milliseconds of a start, so Start has a worker thread read them while the
// configuration store opens (QImage, unlike QIcon, may be made there).
std::vector<QImage> ReadProgramIconImages() {
    std::vector<QImage> images;
    const QString dir = QString::fromStdString(ProgramFolder::ResourceDir()) + QStringLiteral("icons/");
    for (const char* size : {"16", "32", "48", "256"}) {
        QImage image(dir + QStringLiteral("quorva-lotto-%1.png").arg(QLatin1String(size)));
        if (!image.isNull()) images.push_back(std::move(image));
    }
    return images;
}

QIcon IconOf(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// A new program folder's draw database, made from the shipped histories
// (some tens of milliseconds) on a worker thread while Qt starts, the stores
// open and the splash shows; the main window opens the file. A failure is
// left to the main window, which tries again and reports what is wrong.
struct TEarlyDrawDatabase {
    std::string File;
    std::future<void> Made;
};
TEarlyDrawDatabase g_drawDatabase;

void WaitForDrawDatabase() {
    if (g_drawDatabase.Made.valid()) g_drawDatabase.Made.wait();
}

// Starts making the chosen program folder's draw database when it has none
// and none is being made for it.
void MakeDrawDatabaseEarly() {
    const std::string file = TdmLottery::DefaultFile();
    if (g_drawDatabase.Made.valid() && g_drawDatabase.File == file) return;
    WaitForDrawDatabase();  // one for another folder
    g_drawDatabase.Made = {};
    if (FileExists(file)) return;
    g_drawDatabase.File = file;
    g_drawDatabase.Made = std::async(std::launch::async, [file, dir = TdmLottery::DefaultResourceDir()] {
        try {
            TLotteryDb::CreateDatabase(file, dir);
        } catch (const std::exception&) {
        }
    });
}

}  // namespace

QIcon ProgramIcon() { return IconOf(ReadProgramIconImages()); }

bool InstallQtTranslations() {
    // Every text of the program is Chinese; the standard dialogs and buttons
    // of Qt (file dialogs, 是/否/取消) are made to match whatever the locale.
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

TProgramRun::TProgramRun() = default;

TProgramRun::~TProgramRun() { End(); }

bool TProgramRun::Start(const std::string& folder) {
    m_error.clear();
    // No worker outlives the start, whichever way it ends.
    struct TWaitAtEnd {
        ~TWaitAtEnd() { WaitForDrawDatabase(); }
    } waitAtEnd;
    try {
        ProgramFolder::Seed(folder, ProgramFolder::ResourceDir());
    } catch (const VekError& e) {
        m_error = QStringLiteral("对不起，程序文件夹无法建立：") + QString::fromStdString(folder) +
                  QLatin1Char('\n') + QString::fromUtf8(e.what());
        return false;
    }
    // The working files are shared by every run in the folder.
    auto lock = std::make_unique<InstanceLock>(folder);
    if (!lock->Acquired()) {
        m_error = QStringLiteral("对不起，程序已经在运行！");
        return false;
    }
    m_lock = std::move(lock);
    m_folder = folder;
    ProgramFolder::Set(folder);
    InstallQtTranslations();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) InstallChineseFileDialogs(*app);
    auto iconImages = std::async(std::launch::async, ReadProgramIconImages);
    MakeDrawDatabaseEarly();

    // The stores and the ini file come first: every window reads them. The
    // main window's user store opens on a worker thread meanwhile.
    PrepareAppData(TfrmMainBase::kProduct);
    QString storeError;
    try {
        OpenQvDB();
    } catch (const std::exception& e) {
        storeError = QString::fromUtf8(e.what());
    }
    // Before the first window, the message included.
    QApplication::setWindowIcon(IconOf(iconImages.get()));
    if (!storeError.isEmpty())
        TShareFuncUi::ShowWarning(QStringLiteral("对不起，配置文件qv.cfg无法打开！\r\n") + storeError);
    if (!OpenAppIni(GetExePath("vek.ini"))) TShareFuncUi::ShowWarning(QStringLiteral("INI创建出现异常!代码位置usv2119!"));

    // Every part's windows are known before the main window binds its actions.
    RegisterAppWindows();

    // The picture shows as early as possible, before the windows are made.
    auto splash = std::make_unique<TfrmSplash>();
    if (m_showSplash) splash->ShowNow();

    MakeWorkFileNamesAbsolute();
    ReadMainSettings(*AppIni);
    // Temporaries of runs that were killed mid-write go once at start: a
    // folder this run never writes into would keep them for good.
    for (const std::string& dir : {folder, GetExePath("Soft"), DefaultChipDir}) SweepDeadTemporaries(dir);
    SweepWorkFileScratch({CurTZFile, TempTZFile, FltTZFile});

    WaitForDrawDatabase();
    m_mainWindow = std::make_unique<TfrmMain>();
    frmInput = new TfrmInput(m_mainWindow.get());
    frmProgress = new TfrmProgress(m_mainWindow.get());

    m_mainWindow->show();
    m_mainWindow->repaint();
    splash.reset();
    return true;
}

void TProgramRun::End() {
    if (!m_lock) return;
    // The shared dialogs are children of the main window.
    frmInput = nullptr;
    frmProgress = nullptr;
    m_mainWindow.reset();
    CloseAppIni();
    FreeProductServices();
    TShareFunc::DeleteFilesInDir(m_folder, "~*.*");
    // The text the print window made for itself; the lock file goes with
    // the lock.
    ::unlink(JoinPath(m_folder, TPrintOutput::kTextFileName).c_str());
    m_lock.reset();
}

bool TVekApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void BeginProgramStart() {
    DeriveStoreKeysEarly(TfrmMainBase::kProduct);
    MakeDrawDatabaseEarly();
}

int RunProgram(QApplication& app) {
    // The application name (not a display name: Qt would add that to every
    // window's caption, "系统提示" included).
    QApplication::setApplicationName(QStringLiteral("quorva-lotto"));
    QApplication::setDesktopFileName(QStringLiteral("quorva-lotto"));
    ApplyProgramFont(app);

    TProgramRun run;
    const bool started = run.Start(ProgramFolder::Get());
    DropEarlyPageKeys();
    if (!started) {
        TShareFuncUi::ShowWarning(run.Error());
        return 1;
    }
    const int code = app.exec();
    run.End();
    return code;
}

}  // namespace vek
