#pragma once
// The history exclusion filter ("历史排除过滤"): removes the bets that repeat
// a number feature of a recent draw. A line "G" index ":" feature names the
// draw index rows before the issue bet on (0: the draw just before it) and a
// feature; a bet whose feature value equals that draw's violates the line
// (G0:AC值 removes the bets with the AC value of the previous draw).
//
// The draw is found again whenever the filter is prepared, relative to the
// issue then current; a replayed past issue is judged against the draws
// before that issue, read from the history the filter was prepared with
// (which must live as long as the filter is replayed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/sup_filter.h"

namespace vek {

struct THisItemSet {
    int32_t Feature = 0;  // feature code
    int32_t Value = 0;    // its value for the referenced draw
};

class THisItemFilter : public TSupFilter {
public:
    THisItemFilter();

    // False without a draw history, for a line without ":" after its first
    // character, an index that is not a number or lies beyond the draws, a
    // feature that is not a computed number feature, or a referenced draw
    // without a result (which also warns "对不起，历史开奖结果不完整，请检查！").
    // A referenced draw whose numbers do not read is named in one warning
    // and its lines are left out (no bet violates them; Items shows 0).
    bool Prepare(const TFilterContext& ctx) override;
    bool ReadsPastDraws() const override { return true; }
    // Stops as soon as the count can no longer pass the own tolerance.
    int32_t Execute(const TChipView& bet) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const override;
    void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                              int32_t& overCount) const override;
    void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                      TDebugResult& result) const override;

    std::vector<THisItemSet> Items;

private:
    struct Line {
        int32_t feature;
        int32_t index;
        int64_t value;  // kNoValue when the draw is missing
    };
    static constexpr int64_t kNoValue = INT64_MIN;
    // The lines with the values of the draws before `issue`.
    std::vector<Line> LinesAt(std::string_view issue) const;
    int32_t Count(const std::vector<Line>& lines, const TChipView& bet) const;
    void Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll, TDebugResult& result) const;

    std::vector<Line> m_lines;
    const IDrawHistory* m_history = nullptr;
    int32_t m_bigCodeMin = kDefaultBigCodeMin;
};

}  // namespace vek
