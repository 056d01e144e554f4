#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterResultStatWindows();
}

}  // namespace vek
