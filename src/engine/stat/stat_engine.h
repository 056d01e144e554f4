#pragma once
// The computing half of the statistics windows (the history window and its
// descendants: filter assistant, bet assistant, draw analysis): the list of
// statistic kinds with their actions, the current kind, title and indicator,
// the issue window, and the rendering of one kind as table rows or as a chart
// run. The windows only display what this returns.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stat/chart_engine.h"
#include "engine/stat/stat_history.h"
#include "engine/stat/stat_tables.h"
#include "engine/stat/stat_types.h"

namespace vek {

// One action of the statistics windows' action list. Tag: below 10000 a
// table kind, 10000 + code a chart; 0 a window command.
struct TStatAction {
    std::string_view Name;
    int32_t Tag;
    std::string_view Category;
    std::string_view Caption;
};

// The action list in its order (the web export numbers its pages by it).
inline constexpr TStatAction kStatActions[] = {
    {"actMod4", 24, "余数统计", "除4余数表"},
    {"actMod5", 25, "余数统计", "除5余数表"},
    {"actMissSum", 11, "历史统计", "遗传号码与遗漏总值表"},
    {"actCommCodeMap", 5, "常规统计", "开奖号码分布图"},
    {"actCommCodeCount", 1, "常规统计", "号码个数统计"},
    {"actCommCodeSeq", 2, "常规统计", "连号个数统计"},
    {"actCommCodeSum", 3, "常规统计", "号码和值统计"},
    {"actCommOther", 4, "常规统计", "其他常规项目统计"},
    {"actZstOddCount", 10001, "走势图", "奇号个数走势图"},
    {"actZstEvenCount", 10002, "走势图", "偶号个数走势图"},
    {"actZstPrimeCount", 10003, "走势图", "质号个数走势图"},
    {"actZstLargeCount", 10004, "走势图", "大号个数走势图"},
    {"actZstSmallCount", 10005, "走势图", "小号个数走势图"},
    {"actZstCode0", 11010, "走势图", "号码走势图"},
    {"actZstCode1", 11011, "走势图", "号码走势图"},
    {"actZstCode2", 11012, "走势图", "号码走势图"},
    {"actZstCode3", 11013, "走势图", "号码走势图"},
    {"actZstCode4", 11014, "走势图", "号码走势图"},
    {"actZstCode5", 11015, "走势图", "号码走势图"},
    {"actZstCode6", 11016, "走势图", "号码走势图"},
    {"actZstCode7", 11017, "走势图", "号码走势图"},
    {"actZstCodeOdd1", 11021, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd2", 11022, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd3", 11023, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd4", 11024, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd5", 11025, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd6", 11026, "走势图", "号码奇偶走势图"},
    {"actZstCodeOdd7", 11027, "走势图", "号码奇偶走势图"},
    {"actZstCodeLarge1", 11031, "走势图", "号码大小走势图"},
    {"actZstCodeLarge2", 11032, "走势图", "号码大小走势图"},
    {"actZstCodeLarge3", 11033, "走势图", "号码大小走势图"},
    {"actZstCodeLarge4", 11034, "走势图", "号码大小走势图"},
    {"actZstCodeLarge5", 11035, "走势图", "号码大小走势图"},
    {"actZstCodeLarge6", 11036, "走势图", "号码大小走势图"},
    {"actZstCodeLarge7", 11037, "走势图", "号码大小走势图"},
    {"actZstCodePrime1", 11041, "走势图", "号码质合走势图"},
    {"actZstCodePrime2", 11042, "走势图", "号码质合走势图"},
    {"actZstCodePrime3", 11043, "走势图", "号码质合走势图"},
    {"actZstCodePrime4", 11044, "走势图", "号码质合走势图"},
    {"actZstCodePrime5", 11045, "走势图", "号码质合走势图"},
    {"actZstCodePrime6", 11046, "走势图", "号码质合走势图"},
    {"actZstCodePrime7", 11047, "走势图", "号码质合走势图"},
    {"actCodeMiss", 10, "历史统计", "号码遗漏值表"},
    {"actCodeXSXK", 12, "历史统计", "号码生克关系表"},
    {"actMod3", 23, "余数统计", "除3余数表"},
    {"actMod6", 26, "余数统计", "除6余数表"},
    {"actMod7", 27, "余数统计", "除7余数表"},
    {"actMod8", 28, "余数统计", "除8余数表"},
    {"actMod9", 29, "余数统计", "除9余数表"},
    {"actContempProbality", 13, "历史统计", "同出号码统计表"},
    {"actCommKuvCodeMap", 6, "常规统计", "Quorva中奖号码分布图"},
    {"actZoom", 0, "界面控制", ""},
    {"actUnZoom", 0, "界面控制", ""},
    {"actPri", 0, "界面控制", ""},
    {"actNext", 0, "界面控制", ""},
    {"actFollow", 31, "历史统计", "号码跟随统计"},
};

// The legend under the bet assistant's chart of a kind.
constexpr std::string_view ChipAssistantLegend(int32_t kind) {
    if (kind >= 11020 && kind <= 11027) return "实线表示号码奇偶特征值 虚线表示号码值";
    if (kind >= 11030 && kind <= 11037) return "实线表示号码大小特征值 虚线表示号码值";
    if (kind >= 11040 && kind <= 11047) return "实线表示号码质合特征值 虚线表示号码值";
    return "感谢您使用Quorva软件！";
}

// What rendering one kind gives the window.
struct TStatView {
    int32_t Kind = 0;
    // The window holds no draw: nothing was counted, and Rows is a page that
    // says why (NoDrawText) instead of a table or a chart.
    bool NoDraws = false;
    bool IsChart = false;
    std::string Rows;    // a table kind's rows, or the chart's table mode rows
    TChartRun Chart;     // chart kinds
    TArrStatRec Points;  // kind 30: one point per draw
};

class TStatEngine {
public:
    // The history must outlive the engine; kinds 6, 10, 11 and the codes 501
    // and 502 read its omission rows (TStatHistory::LoadMissStats).
    explicit TStatEngine(const TStatHistory& history);
    TStatEngine(const TStatEngine&) = delete;
    TStatEngine& operator=(const TStatEngine&) = delete;

    // The issue lists filled from the history, "to" after `curIssue` and the
    // window `defaultIssues` long.
    void FillIssueRange(std::string_view curIssue, int defaultIssues);
    TIssueWindow& Window() { return m_window; }
    const TIssueWindow& Window() const { return m_window; }
    const TStatHistory& History() const { return m_history; }
    // Why the window's range gives nothing to `what` ("统计", "生成网页"):
    // NoDrawText when it holds no draw, else empty.
    std::string NoDrawsText(std::string_view what) const;

    // The first statistic action carrying Tag: kind and title set, true;
    // else false and nothing changes. Window commands are not statistics.
    bool SelectStatKind(int32_t tag);
    // A nil provider leaves the one set before.
    void SetValueCallback(IHelp* provider);
    void SetMatchCallback(IHtml* provider);
    IHelp* ValueCallback() const { return m_value; }
    IHtml* MatchCallback() const { return m_match; }

    // Renders a kind over the window and stores it as the current kind.
    TStatView ShowStat(int32_t kind);
    // Renders the current kind after "刷 新": an empty IndicatorParam takes
    // the title first.
    TStatView Refresh();
    // The page of a rendered table (or chart table mode) from a template.
    std::string BuildPage(std::string_view templ, const TStatView& view) const;

    // The window's state, as the forms keep it.
    std::string StatTitle = "常规统计";
    int32_t StatKind = 0;
    std::string IndicatorArg = "YYYYYYY";
    std::string IndicatorParam;
    int32_t ChartMode = ChartTrend;

private:
    const TStatHistory& m_history;
    TIssueWindow m_window;
    IHelp* m_value = nullptr;
    IHtml* m_match = nullptr;
};

}  // namespace vek
