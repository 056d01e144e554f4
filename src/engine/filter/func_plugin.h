#pragma once
// Function plug-ins: programs of their own that work on the whole current
// bet file, run from the menu 系统 → 功能插件 (registered under "功能插件").

#include <string>

#include "engine/common/lottery_types.h"

namespace vek {

// Runs the function plug-in at `dllPath` (absolute) on the bet result file
// `betFile`. The plug-in works on a copy beside the file; the bet file is
// replaced by that copy only when the plug-in reports success and leaves a
// well-formed bet file, so a plug-in that fails or breaks the file leaves the
// user's bets as they were. The library is unloaded afterwards in every case.
// False with the message for the user in `error`:
// "过滤模块没有成功装入，文件被破坏或丢失!" and the path when the library
// cannot be loaded or has no run_app, otherwise a sentence saying what
// failed. `parentWindow` is handed to the plug-in (the program's main
// window, or null). The bet file, and the file the plug-in leaves, are held
// to `lottery`: a damaged bet file is refused with its text and the plug-in
// is not run; a file the plug-in damaged does not replace the bets.
bool RunFuncPlugin(const std::string& dllPath, const std::string& betFile, const TLotteryInfo& lottery,
                   void* parentWindow, std::string& error);

}  // namespace vek
