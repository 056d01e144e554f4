#include "main/app_start.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "common/errors.h"
#include "common/paths.h"

namespace vek {

int RunProgram(QApplication& app) {
    const std::string folder = ProgramFolder::Get();
    try {
        ProgramFolder::Seed(folder, ProgramFolder::ResourceDir());
    } catch (const VekError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("系统提示"), QString::fromStdString(e.what()));
        return 1;
    }
    InstanceLock lock(folder);
    if (!lock.Acquired()) {
        QMessageBox::warning(nullptr, QStringLiteral("系统提示"),
                             QStringLiteral("对不起，程序已经在运行！"));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorva Lotto"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

}  // namespace vek
