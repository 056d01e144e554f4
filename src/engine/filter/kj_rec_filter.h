#pragma once
// The draw-record filter ("开奖记录过滤"): removes the bets that equal a past
// draw of an issue range, or differ from one in exactly the chosen numbers of
// places. Only first-zone numbers count; a draw's number order does not
// matter.
//
// Condition text: "from-to", then "D" and a digit k (0 to 7) per chosen
// difference, each on a line of its own (stored: 2003001-2003002;D0;D1;).
//
// A replayed past issue is judged against the draws of the range before it
// only: a draw never counts as an earlier record of itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/sup_filter.h"

namespace vek {

class TKjRecFilter : public TSupFilter {
public:
    TKjRecFilter();

    // False without a draw history or for a difference line whose second
    // character is not a digit; digits above 7 are ignored. A range without
    // draws prepares and accepts every bet.
    bool Prepare(const TFilterContext& ctx) override;
    // Why a condition text cannot be read whole: a first line that is no
    // range of two issue numbers (digits only, as stored), a range whose
    // start lies after its end, or a difference line other than "D" and a
    // digit 0 to 7. The row at fault goes to *row; empty when it reads (a
    // range that holds no draw reads: the filter then keeps every bet).
    static std::string UnreadableRow(std::string_view condText, std::string* row = nullptr);
    // Whether `text` can be an issue of the draw history: 5 to 9 digits
    // (two- or four-digit year and the draw's number).
    static bool IsIssueNumber(std::string_view text);

    // The draws it judges by are those of its own range, wherever the issue
    // bet on lies: a range without draws (the lottery's first issue, a
    // lottery without draws) is an answer, not a lack of data, so the set
    // does not refuse it for want of draws before the issue.
    bool ReadsPastDraws() const override { return false; }
    // The draws matched, stopping as soon as the count can no longer pass
    // the own tolerance.
    int32_t Execute(const TChipView& bet) const override;
    // One entry for the whole condition: "符合" when the count reached the
    // stop, else "不符合"; ErrCount is the count reached.
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const override;
    void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                              int32_t& overCount) const override;
    void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                      TDebugResult& result) const override;

    std::string CondLines;   // the condition lines joined by CR LF
    uint8_t Diffs = 0;       // bit k: difference k chosen
    std::string IssueFrom;
    std::string IssueTo;

private:
    // The count, and whether the stop was reached, over the draws from
    // index `first` on (the newest first), that is those below an issue.
    int32_t Count(const TChipView& bet, size_t first, bool& stopped) const;
    // Index of the first draw whose issue is below `issue` (0 for none).
    size_t FirstBefore(std::string_view issue) const;
    void Explain(const TChipView& bet, size_t first, bool showAll, TDebugResult& result) const;

    std::vector<std::string> m_issues;  // the draws' issues, newest first
    // The draws as one bit per draw and number: bit d of word
    // m_has[n * m_words + d / 64] is set when draw d holds number n, so a
    // bet's shared numbers with every draw are counted side by side.
    std::vector<uint64_t> m_has;
    size_t m_words = 0;
};

}  // namespace vek
