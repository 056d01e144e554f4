#include "common/app_windows.h"

namespace vek {

void RegisterEachPartsWindows() {
    RegisterSettingsWindows();
    RegisterOnlineUpdateWindows();
}

}  // namespace vek
