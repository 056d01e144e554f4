#include <QApplication>

#include "main/app_start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return vek::RunProgram(app);
}
