#pragma once
// The start and end of a program run: the program folder made and seeded,
// the single-instance lock, vek.ini opened as AppIni, the working-file names
// and start settings, the main window with the shared input and progress
// dialogs; at the end everything freed and the "~" working files removed.

#include <QApplication>
#include <QString>
#include <memory>
#include <string>

class QIcon;
class QMainWindow;

namespace vek {

class InstanceLock;

// The caption of the main window and the name of the application.
QString MainCaption();
// The program's own icon (the installation's icons folder), on every window.
QIcon ProgramIcon();
// Qt's own Chinese texts for its standard dialogs and buttons, installed once
// per process; false when the installation lacks them.
bool InstallQtTranslations();

class TProgramRun {
public:
    TProgramRun();
    ~TProgramRun();  // End()
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    // Starts a run in `folder` (the per-user program folder in use; tests pass
    // their own). False when the run cannot start (Error() says why, for the
    // user); a vek.ini that cannot be opened is shown as a message and the
    // run goes on with an empty store.
    bool Start(const std::string& folder);
    // Frees the windows and the ini store and deletes every "~*.*" file of
    // the program folder; then another run may start in it.
    void End();

    const QString& Error() const { return m_error; }
    // Whether Start shows the splash picture (tests switch it off).
    void SetShowSplash(bool show) { m_showSplash = show; }
    QMainWindow* MainWindow() const { return m_mainWindow.get(); }

private:
    QString m_error;
    std::string m_folder;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<QMainWindow> m_mainWindow;
    bool m_showSplash = true;
};

// The program's application object. An exception that escapes an event
// handler or a slot (one connected without Guarded) would end the program in
// Qt's event loop; here it ends only the action, with the message RunGuarded
// gives (none for SilentAbort).
class TVekApplication : public QApplication {
public:
    TVekApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// The first thing of a start, before the application object: the keys of
// the two encrypted stores start being derived, and a new program folder's
// draw database being made, on worker threads while Qt loads and connects to
// the window system.
void BeginProgramStart();

// Sets up the application (name, font), starts a run in the program folder,
// runs the event loop and ends the run. Returns the exit code.
int RunProgram(QApplication& app);

}  // namespace vek
