#pragma once
// Helpers of the tests that drive the program window in a program folder of
// their own: starting a run, answering modal dialogs, fixture files and
// screenshots.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "main/app_start.h"
#include "main/frm_main.h"

namespace vek::runtest {

inline void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Runs `act` on the next modal dialog of type T once it shows; `act` closes it.
template <class T>
void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dlg);
    });
    timer->start();
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Starts a run in `folder` and shows its window; the start-up upgrade check
// is left to the tests that want it. Null when the run did not start.
inline TfrmMain* StartShown(TProgramRun& run, const std::string& folder) {
    run.SetShowSplash(false);
    if (!run.Start(folder)) return nullptr;
    auto* main = qobject_cast<TfrmMain*>(run.MainWindow());
    if (!main) return nullptr;
    main->show();
    if (!QTest::qWaitForWindowExposed(main)) return nullptr;
    main->findChild<QTimer*>(QStringLiteral("Timer2"))->stop();
    return main;
}

// Saves the window's picture when VEK_SCREENSHOT_DIR is set.
inline void Shot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("VEK_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

}  // namespace vek::runtest
