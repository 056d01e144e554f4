#pragma once
// The inherited-number filter ("遗传号码过滤"): compares a bet with the draw
// k rows before the issue bet on, over a group of positions.
//
// Line: "D|" (remove the bets that satisfy it) or "K|" (keep them), the
// position mask, ":", "G", the depth k, two kind letters, ":", min "-" max:
//   D|YYYYYYn:G1YC:0-0
// Kinds (Ref: the reference draw, both ascending, positions from the first):
//   YC  how many of Ref's numbers at the chosen positions the bet holds
//   JO  chosen positions holding numbers of the same parity
//   ZH  chosen positions holding numbers both prime or both not
//   TW  (or any other two letters) chosen positions holding the same number
// Positions beyond the mask, Ref or the bet are not chosen.
//
// A replayed past issue is judged against the draw k rows before that issue,
// and each past draw a range is learnt from against the draw k rows before
// its own issue (read from the history the filter was prepared with, which
// must outlive the replays).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/features.h"
#include "engine/filter/sup_filter.h"

namespace vek {

class TInheritCodeFilter : public TSupFilter {
public:
    TInheritCodeFilter();

    // False without a draw history and for any line not in the form (a
    // line is never read with another line's fields), or a depth or range
    // that does not read. A reference draw whose numbers do not read is
    // named in one warning, and only its lines are left out.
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
    // Each line's range becomes the range that covers the set's share of the
    // values of its draws, each draw judged as a bet against the draw k rows
    // before its own issue; the text up to the second ":" stays.
    int32_t BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set, const TFilterContext& ctx) override;

    // The value of a kind (0 YC, 1 JO, 2 ZH, 3 TW) for a bet against a
    // reference draw over the positions of a mask.
    static int32_t InheritValue(int32_t kind, const TChipView& ref, const TChipView& bet, uint64_t mask);

    std::vector<TCodeShotSet> Sets;

private:
    struct Line {
        uint64_t mask;
        TChipView ref;
        bool leftOut = false;  // its draw's numbers do not read: it judges no bet
    };
    // The lines with the reference draws of `issue`.
    std::vector<Line> LinesAt(std::string_view issue) const;
    int32_t Count(const std::vector<Line>& lines, const TChipView& bet) const;
    void Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll, TDebugResult& result) const;
    bool Violated(size_t index, int32_t value) const;

    std::vector<Line> m_lines;
    const IDrawHistory* m_history = nullptr;
};

}  // namespace vek
