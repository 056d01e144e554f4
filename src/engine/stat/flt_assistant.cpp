#include "engine/stat/flt_assistant.h"

#include "engine/chip/features.h"
#include "engine/stat/stat_engine.h"
#include "engine/stat/stat_html.h"

namespace vek {

TIndicatorSetting ParseIndicator(std::string_view name, std::string_view param, bool hasValueProvider,
                                 bool hasMatchProvider) {
    TIndicatorSetting s;
    s.FltName = std::string(name) + " (" + std::string(param) + ")";
    s.StatTitle = std::string(name) + "-" + std::string(param);
    s.IndicatorParam = param.empty() ? s.StatTitle : std::string(param);
    std::string_view key = param;
    s.IndicatorArg = std::string(param);
    const size_t colon = param.find(':');
    if (colon != std::string_view::npos) {
        key = param.substr(0, colon);
        s.IndicatorArg = std::string(param.substr(colon + 1));
    }
    s.Code = TVekFunc::GetFeatureCode(key);
    if (s.Code < 0) s.Code = TVekFunc::GetFeatureCode(name);
    // These parsers split the whole parameter themselves.
    if (s.Code == 502 || s.Code == 552 || s.Code == 562) s.IndicatorArg = std::string(param);
    if (s.Code == 573) s.StatTitle = std::string(name);
    s.StatKind = s.Code > 0 ? s.Code + 10000 : s.Code;
    if (hasValueProvider) s.StatKind = 30000;
    if (hasMatchProvider) s.StatKind = 30;
    return s;
}

TIndicatorSetting SetIndicator(TStatEngine& engine, std::string_view name, std::string_view param) {
    TIndicatorSetting s = ParseIndicator(name, param, engine.ValueCallback() != nullptr,
                                         engine.MatchCallback() != nullptr);
    engine.StatTitle = s.StatTitle;
    engine.IndicatorParam = s.IndicatorParam;
    engine.IndicatorArg = s.IndicatorArg;
    engine.StatKind = s.StatKind;
    return s;
}

int32_t PositionTrendKind(std::string_view item, int32_t position) {
    if (position < 1 || position > 7) return -1;
    static constexpr struct {
        std::string_view Item;
        int32_t Base;
    } kItems[] = {{"号码走势", 11010}, {"尾数走势", 11050}, {"奇偶走势", 11020},
                  {"质合走势", 11040}, {"012路走势", 11060}, {"尾数大小", 11070}};
    for (const auto& i : kItems)
        if (i.Item == item) return i.Base + position;
    return -1;
}

std::string FormatRangeText(int32_t minValue, int32_t maxValue) {
    return std::to_string(minValue) + "-" + std::to_string(maxValue);
}

TFltAssistantLabels FormatAssistantLabels(const TChartRun& run) {
    TFltAssistantLabels l;
    // A figure that was not counted stays blank: the run's start values (0,
    // and kNoChange while no change exists) are no values of a draw.
    if (run.ValueCount == 0) return l;
    l.FltMin = std::to_string(run.ValueMin);
    l.FltMax = std::to_string(run.ValueMax);
    l.FltAvg = FormatFixed(run.ValueAvg, 2);
    if (run.ChangeMin == kNoChange) return l;
    l.MinChange = std::to_string(run.ChangeMin);
    l.MaxChange = std::to_string(run.ChangeMax);
    l.AvgChange = FormatFixed(run.ChangeAvg, 2);
    return l;
}

TFltAssistantLabels EmptyAssistantLabels() { return {}; }

std::string GoldenSectionParam(int issueCount, int trackPosition) {
    return "[" + std::to_string(issueCount) + "," + std::to_string(trackPosition) + "]";
}

std::string SpiralHotParam(bool withSpecial) {
    return withSpecial ? "热线码命中(含特码)" : "热线码命中(不含特码)";
}

}  // namespace vek
