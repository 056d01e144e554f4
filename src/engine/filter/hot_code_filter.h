#pragma once
// The hot/warm/cold filter ("冷温热号过滤"): the numbers drawn far more often
// than average in the last N draws are hot, about as often warm, rarely
// cold; each line accepts a range for how many of the bet's numbers belong
// to its class. Only first-zone numbers of the draws are counted.
//
// Condition text (lines, no "D|"/"K|"): "LWR:" N, then one line per chosen
// class, "RH" (hot), "WH" (warm) or "LH" (cold), ":", min "-" max:
//   LWR:20
//   RH:1-4
//   LH:1-3
//
// The classes are fixed when the filter is prepared, relative to the issue
// bet on; a replayed past issue is judged by the classes as they stood before
// it (read from the history the filter was prepared with, which must outlive
// the replays).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/sup_filter.h"

namespace vek {

struct TCommZoneSet {
    bool Delete = false;  // never set: a line is violated when its count leaves its range
    std::string Codes;    // the class's numbers as bet text
    int32_t Min = 0;
    int32_t Max = 0;
};

class THotCodeFilter : public TSupFilter {
public:
    static constexpr std::string_view kFilterName = "冷温热号过滤";

    THotCodeFilter();

    // False without a draw history or when a draw of the window does not
    // read, for an N or a range that does not read, or a class other than
    // RH, WH and LH. Only the LWR line prepares with no class.
    bool Prepare(const TFilterContext& ctx) override;
    // Why a condition text cannot be read whole: a first line other than
    // "LWR:" and a count of draws from 1 on, a class other than RH, WH and
    // LH, a bound that is no count of numbers (an integer from 0 on), or a
    // minimum above the maximum. The row at fault goes to *row; empty when
    // the text reads (an empty text is left to Prepare).
    static std::string UnreadableRow(std::string_view condText, std::string* row = nullptr);
    bool ReadsPastDraws() const override { return true; }
    // Stops as soon as the count can no longer pass the own tolerance.
    int32_t Execute(const TChipView& bet) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const override;
    void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                              int32_t& overCount) const override;
    void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                      TDebugResult& result) const override;

    // The numbers of a class (its bounds in tenths of the average count:
    // hot 15..10000, warm 5..15, cold 0..5) over the n draws before `issue`;
    // a draw whose numbers do not read is left out and added to `damaged`
    // (once) when given.
    static uint64_t ClassCodes(const IDrawHistory& history, std::string_view issue, int n, int lo, int hi,
                               int codeMax, std::vector<THistoryDraw>* damaged = nullptr);

    int32_t IssueCount = 0;  // N
    std::vector<TCommZoneSet> Sets;

private:
    struct Line {
        int cls;  // 0 hot, 1 warm, 2 cold
        uint64_t codes;
        int32_t min, max;
    };
    // The lines with the classes as they stood before `issue`; the prepared
    // lines when that cannot be read.
    std::vector<Line> LinesAt(std::string_view issue) const;
    int32_t Count(const std::vector<Line>& lines, const TChipView& bet) const;
    void Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll, TDebugResult& result) const;

    std::vector<Line> m_lines;
    const IDrawHistory* m_history = nullptr;
    int m_codeMax = 0;
};

}  // namespace vek
