#pragma once
// The registration functions of the parts that own windows (see
// window_hooks.h). Each part defines its own in its folder.

namespace vek {

// Calls each of the functions below.
void RegisterEachPartsWindows();

// 批量方案过滤 and 批量批量方案过滤 (filter/frm_base_batch_flt.cpp).
void RegisterBatchWindows();

}  // namespace vek
