#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterStatWindows();
}

}  // namespace vek
