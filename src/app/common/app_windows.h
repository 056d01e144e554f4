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
// Draw maintenance, the draw picker (data/frm_lottery_data.h) and the help
// window (data/help_viewer.h).
void RegisterDataWindows();
// 批量方案过滤 and 批量批量方案过滤 (filter/frm_base_batch_flt.cpp).
void RegisterBatchWindows();
// 过滤校验 of the main window's filter set (filter/frm_flt_validate.cpp).
void RegisterFltValidateWindows();
// 历史过滤条件生成 behind WindowHooks().HisCondDialog (filter/frm_his_cond.cpp).
void RegisterHisCondWindows();
// 批量过滤助手设置 behind WindowHooks().BatFltSetDialog and the common
// filter's batch helper (filter/frm_bat_flt_set.cpp).
void RegisterBatFltSetWindows();
// 系统设置, 软件目录 and 关于 (src/app/main/system_windows.cpp).
void RegisterSettingsWindows();
// 最新数据下载, 历史数据下载 and 软件在线升级 (src/app/main/system_windows.cpp).
void RegisterOnlineUpdateWindows();
// 打印, 合并投注 and 随机选注 of the main window (src/app/main).
void RegisterOutputWindows();
// 中奖查询, 号码分布统计 and 结果分布统计 (src/app/stat).
void RegisterResultStatWindows();
// 过滤回收, 容错助手 and 二奖缩水校验 (filter/tol_recovery_windows.cpp).
void RegisterTolRecoveryWindows();
// 过滤助手 (the FltAssistant hooks, the common filter's labels, the
// positional frame's trends), 智能选号 and 投注助手 (src/app/stat).
void RegisterAssistantWindows();
// 历史媒体数据统计, 遗漏数据统计 and the MediaStat hook (src/app/stat).
void RegisterDataStatWindows();

}  // namespace vek
