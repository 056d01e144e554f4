#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterFilterDialogs();
    RegisterStatWindows();
    RegisterDataWindows();
    RegisterOutputWindows();
    RegisterResultStatWindows();
}

}  // namespace vek
