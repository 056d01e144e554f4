#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterFilterDialogs();
    RegisterStatWindows();
    RegisterDataWindows();
    RegisterResultStatWindows();
}

}  // namespace vek
