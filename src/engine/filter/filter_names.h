#pragma once
// Names that more than one part of the filter engine relies on.

#include <string_view>

namespace vek {

// The common filter: stored under this key, with its row tolerances under
// "容错" / this key.
inline constexpr std::string_view kCommFilterName = "常用过滤";
inline constexpr std::string_view kHzJoFilterName = "和值奇偶过滤";
inline constexpr std::string_view kGwTypeFilterName = "尾数类型过滤";
inline constexpr std::string_view kKjRecFilterName = "开奖记录过滤";

// Sections and keys of filter-set files and plans.
inline constexpr std::string_view kFilterSection = "过滤";
inline constexpr std::string_view kToleranceSection = "容错";
inline constexpr std::string_view kAdvancedKey = "高级过滤";
inline constexpr std::string_view kTotalKey = "总容错";
// Plug-in registrations in the program ini store.
inline constexpr std::string_view kPluginSection = "过滤插件";

}  // namespace vek
