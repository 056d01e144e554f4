// The reference: a bare Qt 6 Widgets window (a QMainWindow with a caption
// and a menu bar, the program's size), timed by the same probe.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "start_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartProbe probe;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Qt"));
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.resize(1180, 760);
    window.show();
    return app.exec();
}
