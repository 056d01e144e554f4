#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterBatchWindows();
}

}  // namespace vek
