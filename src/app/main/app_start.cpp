#include "main/app_start.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "common/errors.h"
#include "common/frm_base.h"
#include "common/frm_input.h"
#include "common/frm_progress.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/share_func.h"
#include "common/share_func_ui.h"

namespace vek {

QString MainCaption() { return QStringLiteral("Quorva乐透彩 1.0"); }

TProgramRun::TProgramRun() = default;

TProgramRun::~TProgramRun() { End(); }

bool TProgramRun::Start(const std::string& folder) {
    m_error.clear();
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

    if (!OpenAppIni(GetExePath("vek.ini"))) TShareFuncUi::ShowWarning(QStringLiteral("INI创建出现异常!代码位置usv2119!"));

    MakeWorkFileNamesAbsolute();
    ReadMainSettings(*AppIni);

    // The full main window comes with the main window itself; until then an
    // empty one with the program's caption.
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setObjectName(QStringLiteral("frmMain"));
    m_mainWindow->setWindowTitle(MainCaption());
    m_mainWindow->setFont(DefaultFormFont());
    auto* ready = new QLabel(QStringLiteral("就绪"), m_mainWindow.get());
    ready->setAlignment(Qt::AlignCenter);
    m_mainWindow->setCentralWidget(ready);
    m_mainWindow->resize(1024, 700);

    frmInput = new TfrmInput(m_mainWindow.get());
    frmProgress = new TfrmProgress(m_mainWindow.get());

    m_mainWindow->show();
    return true;
}

void TProgramRun::End() {
    if (!m_lock) return;
    // The shared dialogs are children of the main window.
    frmInput = nullptr;
    frmProgress = nullptr;
    m_mainWindow.reset();
    CloseAppIni();
    TShareFunc::DeleteFilesInDir(m_folder, "~*.*");
    m_lock.reset();
}

int RunProgram(QApplication& app) {
    // The application name (not a display name: Qt would add that to every
    // window's caption, "系统提示" included).
    QApplication::setApplicationName(QStringLiteral("quorva-lotto"));
    QApplication::setDesktopFileName(QStringLiteral("quorva-lotto"));
    ApplyProgramFont(app);

    TProgramRun run;
    if (!run.Start(ProgramFolder::Get())) {
        TShareFuncUi::ShowWarning(run.Error());
        return 1;
    }
    const int code = app.exec();
    run.End();
    return code;
}

}  // namespace vek
