#pragma once
// The fixture of the tests that drive the real program window offscreen, each
// test in a program folder of its own: starting the run, recording and
// answering the program's message boxes, reading the bet file back. Clicks,
// modal dialogs and screenshots (VEK_SCREENSHOT_DIR) come from
// widget_test_util.h.

#include <QMessageBox>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "../chip/widget_test_util.h"  // Click, WhenModal, Shot, ReadAll
#include "chip/chip_file.h"
#include "chip/fra_chip_code.h"
#include "common/globals.h"
#include "common/share_func_ui.h"
#include "main/app_start.h"
#include "main/frm_main.h"

namespace vek::test {

// The header of a bet file (all zero when the file is shorter than one).
inline TChipFileHeader Header(const std::string& path) {
    const std::string bytes = ReadAll(path);
    if (bytes.size() < TChipFileHeader::kSize) return {};
    return TChipFileHeader::Decode(bytes.data());
}

// A test class's per-test state: a fresh program folder, every message box
// recorded in m_messages, questions answered with m_answer. Call BeginTest
// from the test's init() and EndTest from its cleanup().
class TProgramTestFixture {
protected:
    void BeginTest(QMessageBox::StandardButton answer = QMessageBox::No) {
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
    // Starts a run without the splash, the main window at `size` (a working
    // size for the pictures unless told otherwise; an invalid size keeps the
    // window's own).
    TfrmMain* StartRun(TProgramRun& run, QSize size = QSize(1280, 800)) {
        run.SetShowSplash(false);
        if (!run.Start(m_folder)) return nullptr;
        auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
        if (main && size.isValid()) main->resize(size);
        return main;
    }
    static void PickNumbers(TfrmMain* w, int first, int last) {
        for (int n = first; n <= last; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

}  // namespace vek::test
