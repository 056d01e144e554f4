#include "engine/filter/his_item_filter.h"

#include <algorithm>

#include "engine/chip/features.h"
#include "engine/common/text_codec.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

constexpr int kPartLimit = 500;

bool IsComputedFeature(int code) {
    return std::find(std::begin(kComputedFeatureCodes), std::end(kComputedFeatureCodes), code) !=
           std::end(kComputedFeatureCodes);
}

}  // namespace

THisItemFilter::THisItemFilter() { Name = "历史排除过滤"; }

bool THisItemFilter::Prepare(const TFilterContext& ctx) {
    Items.clear();
    m_lines.clear();
    m_history = ctx.History;
    m_bigCodeMin = ctx.BigCodeMin();
    if (!LoadConditionLines() || !m_history) return false;
    const std::vector<THistoryDraw> draws = m_history->DrawsBefore(ctx.Issue);
    std::vector<THistoryDraw> damaged;
    for (const std::string& text : Lines) {
        const size_t colon = text.find(':');
        if (colon == std::string::npos || colon < 1) return false;
        const int32_t feature =
            TVekFunc::GetFeatureCode(filtertext::Left(std::string_view(text).substr(colon + 1), kPartLimit));
        if (feature < 0 || !IsComputedFeature(feature)) return false;
        int32_t index = 0;
        if (!filtertext::ToInt(std::string_view(text).substr(1, colon - 1), index)) return false;
        if (index < 0 || static_cast<size_t>(index) >= draws.size()) return false;
        const std::string draw = Trim(draws[static_cast<size_t>(index)].Result);
        if (draw.empty()) {
            if (ctx.Warn) ctx.Warn("对不起，历史开奖结果不完整，请检查！");
            return false;
        }
        const TChipView view = DrawView(draw);
        if (view.ACount == 0) {
            // Only the lines of that draw are left out: the condition itself
            // is sound, and the user is told which draw to correct.
            const THistoryDraw& d = draws[static_cast<size_t>(index)];
            if (std::none_of(damaged.begin(), damaged.end(), [&](const THistoryDraw& x) { return x.Issue == d.Issue; }))
                damaged.push_back(d);
            m_lines.push_back({feature, index, kNoValue});
            Items.push_back({feature, 0});
            continue;
        }
        const int32_t value = TVekFunc::GetFeatureValue(feature, view, m_bigCodeMin);
        m_lines.push_back({feature, index, value});
        Items.push_back({feature, value});
    }
    if (!damaged.empty() && ctx.Warn) ctx.Warn(DamagedDrawWarning(Name, damaged));
    return true;
}

std::vector<THisItemFilter::Line> THisItemFilter::LinesAt(std::string_view issue) const {
    std::vector<Line> lines = m_lines;
    const std::string prev = m_history ? m_history->PrevIssue(issue) : std::string();
    for (Line& l : lines) {
        const std::string draw = prev.empty() ? std::string() : m_history->DrawResult(prev, l.index, false);
        const TChipView view = DrawView(draw);
        l.value = view.ACount == 0 ? kNoValue : TVekFunc::GetFeatureValue(l.feature, view, m_bigCodeMin);
    }
    return lines;
}

int32_t THisItemFilter::Count(const std::vector<Line>& lines, const TChipView& bet) const {
    int32_t count = 0;
    for (const Line& l : lines) {
        if (l.value == kNoValue || TVekFunc::GetFeatureValue(l.feature, bet, m_bigCodeMin) != l.value) continue;
        if (IsOverTolerance(++count)) break;
    }
    return count;
}

void THisItemFilter::Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll,
                             TDebugResult& result) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t v = TVekFunc::GetFeatureValue(lines[i].feature, bet, m_bigCodeMin);
        const bool bad = lines[i].value != kNoValue && v == lines[i].value;
        if (!bad && !showAll) continue;
        result.Items.push_back({Lines[i], std::to_string(v), bad ? 1 : 0});
        if (bad) ++result.ErrCount;
    }
}

int32_t THisItemFilter::Execute(const TChipView& bet) const { return Count(m_lines, bet); }

void THisItemFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(m_lines, bet, showAll, result);
}

int32_t THisItemFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    return Count(LinesAt(issue), bet);
}

void THisItemFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                  TDebugResult& result) const {
    Explain(LinesAt(issue), bet, showAll, result);
}

void THisItemFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count, int32_t&) const {
    count = ExecuteAtIssue(bet, issue);
}

}  // namespace vek
