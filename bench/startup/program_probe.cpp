// The program itself (the same start as src/app/main/main.cpp) with the
// probe that reports when its main window is first shown.
#include "app/main/app_start.h"
#include "start_probe.h"

int main(int argc, char** argv) {
    vek::BeginProgramStart();
    vek::TVekApplication app(argc, argv);
    StartProbe probe;
    return vek::RunProgram(app);
}
