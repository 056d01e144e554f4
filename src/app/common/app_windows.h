#pragma once
// The registration functions of the parts that own windows (see
// window_hooks.h). Each part defines its own in its folder.

namespace vek {

// Calls each of the functions below.
void RegisterEachPartsWindows();

// The condition dialogs by filter name and TFilter's edit hook
// (filter/condition_dialogs.cpp).
void RegisterFilterDialogs();
// src/app/stat: the draw analysis window, the statistics settings and the
// ExecuteStat hook.
void RegisterStatWindows();
// Draw maintenance and the draw picker (data/frm_lottery_data.h).
void RegisterDataWindows();
// 中奖查询, 号码分布统计 and 结果分布统计 (src/app/stat).
void RegisterResultStatWindows();

}  // namespace vek
