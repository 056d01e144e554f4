#pragma once
// The statistics chart engine: one integer indicator per draw of an issue
// window, shown as a trend (points in issue order), a histogram (a count per
// value, categories in text order: "10" before "2") or a table page, with the
// smallest, largest and average value and change that the filter assistant
// offers as a range.
//
// Indicators are the feature codes (1..500 and the filter kinds 501..802),
// the per-position codes 1010..1077 and 20000 (the value provider). The
// indicator's argument and parameter are parsed once before the first draw;
// a parameter that lacks its separator leaves the run empty (Parsed false),
// a bound or modulus that is not an integer throws ConversionError.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/features.h"
#include "engine/stat/stat_history.h"
#include "engine/stat/stat_types.h"

namespace vek {

enum TChartMode : int32_t {
    ChartTrend = 0,      // 走势图
    ChartHistogram = 1,  // 直方图
    ChartTable = 2,      // 统计表
};

// No change between two values exists yet.
constexpr int32_t kNoChange = 99999;

// One point of a chart series.
struct TChartPoint {
    double Value = 0;
    std::string Label;
};

// The series of the chart in list order: 0..7 the line series Series1..8,
// 8 the bar series Series9.
constexpr int kChartSeriesCount = 9;
constexpr int kBarSeries = 8;

// The indicator's parsed parameter.
struct TChartParams {
    std::string Mask;        // 502, 562 (the text before ":"), 552; else Arg
    TPositionMask MaskBits = kAllPositions;
    int64_t Lo = 0, Hi = 0;  // 502, 562, 551
    int32_t IssueCount = 0;  // 551, 802
    int32_t PickCount = 0;   // 802: W + 4
    int32_t Depth = 0;       // 552
    int32_t Kind = 0;        // 552: 0 YC, 1 JO, 2 ZH, 3 other
    int32_t Modulus = 0;     // 561, 605
    uint16_t Remainders = 0; // 561
    int32_t GridSide = 0;    // 571
    TGridBoard Spiral;       // 572
    TArrCodeGrade Grades;    // 573
    std::string Key, Partners;  // 581
    TArrModSet ModSets;      // 605
    uint64_t GapSet = 0;     // 606
};

struct TChartRequest {
    int32_t Code = 0;
    std::string Arg;    // normally the window's IndicatorArg
    std::string Param;  // normally the window's IndicatorParam
    int32_t Mode = ChartTrend;
    std::string Title;  // the window's StatTitle
    IHelp* ValueCallback = nullptr;  // code 20000
};

struct TChartRun {
    bool Parsed = false;
    std::string ChartTitle;  // the title, a line break and a blank
    TArrStatRec StatPoints;
    std::array<std::vector<TChartPoint>, kChartSeriesCount> Series;
    int32_t ValueMin = 0, ValueMax = 0;
    double ValueAvg = 0;
    int32_t ChangeMin = kNoChange, ChangeMax = kNoChange;
    double ChangeAvg = 0;
    int32_t DrawCount = 0;   // every draw of the window read
    int32_t ValueCount = 0;  // draws that gave a value (skipped ones do not)
    // Draws of the window whose numbers do not read: left out, so that one
    // wrong row does not cost the chart of every other draw.
    std::vector<TIssueText> DamagedDraws;
    std::string TableRows;   // table mode: the page's rows
};

// Parses the argument and parameter of an indicator. False when a separator
// is missing (the engine then charts nothing). Throws ConversionError for a
// number that does not convert.
bool ParseChartParam(int32_t code, std::string_view arg, std::string_view param, const TLotteryInfo& lottery,
                     TChartParams& out);

// Runs the engine over the draws of the window from..to.
TChartRun BuildChartSeries(const TChartRequest& request, const TStatHistory& history, std::string_view fromIssue,
                           std::string_view toIssue);

// The table-mode rows of a finished run (also built into TableRows).
std::string BuildChartTableRows(const TChartRun& run, std::string_view indicatorParam);

}  // namespace vek
