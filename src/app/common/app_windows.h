#pragma once
// The registration functions of the parts that own windows (see
// window_hooks.h). Each part defines its own in its folder.

namespace vek {

// Calls each of the functions below.
void RegisterEachPartsWindows();

// 中奖查询, 号码分布统计 and 结果分布统计 (src/app/stat).
void RegisterResultStatWindows();

}  // namespace vek
