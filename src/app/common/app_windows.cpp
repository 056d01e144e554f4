#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterOutputWindows();
}

}  // namespace vek
