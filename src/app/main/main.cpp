#include "app/main/app_start.h"

int main(int argc, char** argv) {
    vek::BeginProgramStart();
    vek::TVekApplication app(argc, argv);
    return vek::RunProgram(app);
}
