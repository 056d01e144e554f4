#pragma once
// A program run of the real main window in a program folder of its own, for
// the main window's Qt tests: the program's messages recorded and answered,
// the bet file read back, screenshots when VEK_SCREENSHOT_DIR is set.

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../chip/widget_test_util.h"
#include "chip/chip_file.h"
#include "chip/fra_chip_code.h"
#include "common/globals.h"
#include "common/share_func_ui.h"
#include "main/app_start.h"
#include "main/frm_main.h"

namespace vek::test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header of a bet file (all zero when the file is shorter than one).
inline TChipFileHeader Header(const std::string& path) {
    const std::string bytes = ReadAll(path);
    if (bytes.size() < TChipFileHeader::kSize) return {};
    return TChipFileHeader::Decode(bytes.data());
}

class MainRunFixture {
protected:
    // Call from the test's init() and cleanup().
    void InitRun() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path().toStdString() + "/quorva-lotto";
        m_messages.clear();
        m_answer = QMessageBox::No;
        TShareFuncUi::SetMessageHook([this](const TShareFuncUi::MessageRequest& r) {
            m_messages << r.text;
            if (r.buttons & QMessageBox::Yes) return m_answer;
            return QMessageBox::Ok;
        });
        ResetGlobals();
    }
    void CleanupRun() {
        TShareFuncUi::SetMessageHook({});
        ResetGlobals();
    }
    // Starts `run` without the splash; the window gets `size` when given.
    TfrmMain* StartRun(TProgramRun& run, QSize size = {}) {
        run.SetShowSplash(false);
        if (!run.Start(m_folder)) return nullptr;
        auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
        if (main && size.isValid()) main->resize(size);
        return main;
    }
    static void PickNumbers(TfrmMain* w, int first, int last) {
        for (int n = first; n <= last; ++n) Click(w->fraChipCode1->CodeLabels[n]);
    }
    static void Shot(QWidget* w, const QString& name) {
        const QByteArray dir = qgetenv("VEK_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_folder;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
};

}  // namespace vek::test
