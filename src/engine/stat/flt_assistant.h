#pragma once
// The filter assistant's indicator: how a filter's name and parameter become
// the statistics window's title, kind, argument and parameter, and the range
// and labels the assistant hands back. The smart selection's history view
// uses the same form under the names below.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stat/chart_engine.h"

namespace vek {

class TStatEngine;

struct TIndicatorSetting {
    std::string FltName;         // lblFltName: name + " (" + param + ")"
    std::string StatTitle;       // name + "-" + param (code 573: the name)
    std::string IndicatorParam;  // param, or the title when param is empty
    std::string IndicatorArg;    // the text after the first ":", else param
    int32_t Code = -1;           // the feature code found (negative: none)
    int32_t StatKind = -1;       // code + 10000, 30000 or 30 with a provider
};

// name and param → the window's setting. With a value provider the kind is
// 30000, with a match provider 30 (the match provider wins).
TIndicatorSetting ParseIndicator(std::string_view name, std::string_view param, bool hasValueProvider,
                                 bool hasMatchProvider);
// Applies ParseIndicator to an engine (its providers decide the kind).
TIndicatorSetting SetIndicator(TStatEngine& engine, std::string_view name, std::string_view param);

// The statistic kind of an item of the positional entry's 图 menu (号码走势,
// 尾数走势, 奇偶走势, 质合走势, 012路走势, 尾数大小) for position 1..7: the
// chart of that position's number, as the bet assistant's position charts;
// -1 for another item or position.
int32_t PositionTrendKind(std::string_view item, int32_t position);

// The range the assistant returns: min "-" max ("3-12").
std::string FormatRangeText(int32_t minValue, int32_t maxValue);

// The assistant's labels after a refresh.
struct TFltAssistantLabels {
    std::string FltMin, FltMax, FltAvg;           // 最小值, 最大值, 平均值 ("%1.2f")
    std::string MinChange, MaxChange, AvgChange;  // 最小震幅, 最大震幅, 平均值 ("%1.2f")
};
// Blank where the run counted nothing: the value labels without a value, the
// change labels while fewer than two values give no change.
TFltAssistantLabels FormatAssistantLabels(const TChartRun& run);
// The labels when nothing was charted (no draw in the window, a kind without
// a code): all blank.
TFltAssistantLabels EmptyAssistantLabels();

// The warning of a refresh that met a draw it cannot read.
inline constexpr std::string_view kBadHistoryWarning =
    "开奖历史号码存在错误!\r\r错误原因:存在不符合当前开奖格式的开奖记录!";

// The smart selection's history views.
inline constexpr std::string_view kGoldenSectionName = "黄金分割选号";
inline constexpr std::string_view kSpiralHotName = "江恩螺旋热码选号";
// "[" issue count "," track-bar position "]".
std::string GoldenSectionParam(int issueCount, int trackPosition);
// "热线码命中(含特码)" or "热线码命中(不含特码)".
std::string SpiralHotParam(bool withSpecial);

}  // namespace vek
