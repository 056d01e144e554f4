#pragma once
// The registration functions of the parts that own windows (see
// window_hooks.h). Each part defines its own in its folder.

namespace vek {

// Calls each of the functions below.
void RegisterEachPartsWindows();

// 打印, 合并投注 and 随机选注 of the main window (src/app/main).
void RegisterOutputWindows();

}  // namespace vek
