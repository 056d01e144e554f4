#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterFilterDialogs();
}

}  // namespace vek
