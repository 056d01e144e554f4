#pragma once

class QApplication;

namespace vek {

// Prepares the program folder, opens the stores, shows the main window and
// runs the event loop. Returns the exit code.
int RunProgram(QApplication& app);

}  // namespace vek
