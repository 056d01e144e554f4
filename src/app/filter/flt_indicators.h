#pragma once
// The indicators the condition dialogs offer, in the order they are listed.
// The sum-type ones come first: the sum-parity dialog offers those alone,
// the tail-type dialog the whole list.

#include <array>
#include <string_view>

namespace vek {

inline constexpr std::array<std::string_view, 35> kIndicatorNames = {
    "号码和值", "尾数和值", "和值尾数", "奇号和值", "偶号和值", "质号和值", "小号和值", "大号和值", "尾号位积和",
    "邻号间距和", "大尾和值", "质尾和值", "奇号个数", "偶号个数", "质号个数", "大号个数", "小号个数", "大奇号个数",
    "小奇号个数", "大偶号个数", "小偶号个数", "尾数0路个数", "尾数1路个数", "尾数2路个数", "连号个数", "最大升序连号",
    "最大奇号连续", "最大偶号连续", "最大质号连续", "AC值", "最大号码", "最小号码", "极号间距", "最大邻号间距",
    "尾数组数"};
// The sum-type indicators: the first entries of kIndicatorNames.
inline constexpr int kSumIndicatorCount = 12;

}  // namespace vek
