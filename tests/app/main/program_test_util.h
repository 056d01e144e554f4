#pragma once
// Helpers of the tests that drive the real program window offscreen, each
// run in a program folder of its own: starting the run, recording and
// answering the program's message boxes, and the screenshots of the gallery
// page (taken when VEK_SCREENSHOT_DIR is set). Clicks and modal dialogs are
// answered with the helpers of widget_test_util.h.

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "common/globals.h"
#include "common/share_func_ui.h"
#include "main/app_start.h"
#include "main/frm_main.h"
#include "../chip/widget_test_util.h"  // Click, WhenModal

namespace vek::test {

// Saves the widget's picture as `name` in VEK_SCREENSHOT_DIR, when it is set.
inline void Shot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("VEK_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

// A test class's per-test state: a fresh program folder, every message box
// recorded in m_messages, questions answered with m_answer.
class TProgramTestFixture {
protected:
    void BeginTest(QMessageBox::StandardButton answer) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_messages.clear();
        m_answer = answer;
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            if (r.buttons & QMessageBox::Yes) return m_answer;
            return QMessageBox::Ok;
        });
        ResetGlobals();
        TfrmMainBase::SetLoopRunner({});
    }
    void EndTest() {
        TfrmMainBase::SetLoopRunner({});
        TShareFuncUi::SetMessageHook({});
        ResetGlobals();
    }
    // Starts a run without the splash, the main window at a working size.
    TfrmMain* StartRun(TProgramRun& run) {
        run.SetShowSplash(false);
        if (!run.Start(m_folder)) return nullptr;
        auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
        if (main) main->resize(1280, 800);
        return main;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

}  // namespace vek::test
