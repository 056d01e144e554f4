#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterFilterDialogs();
    RegisterStatWindows();
    RegisterDataWindows();
    RegisterBatchWindows();
    RegisterResultStatWindows();
}

}  // namespace vek
