#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterDataWindows();
}

}  // namespace vek
