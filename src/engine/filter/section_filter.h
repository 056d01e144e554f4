#pragma once
// The number section and omission section filters: count the chosen
// positions of a bet whose number falls in a band, and accept a range of
// that count.
//
// Line (both): "D|" (remove the bets for which it holds) or "K|" (keep only
// them), the position mask, ":", band min "-" max, ":", count min "-" max.
// - "号码区间过滤": the band is a range of numbers, read by fixed columns
//   (the band bounds two digits each, the counts one digit each):
//   D|YYYYYYn:01-11:0-2.
// - "遗漏区间过滤": the band is a range of omissions (draws since a number
//   last appeared, special numbers not counted), read by its separators:
//   K|YYYYYnn:0-8:1-3. The omissions are those before the issue bet on, and
//   before the replayed issue when a past issue is replayed (read from the
//   history the filter was prepared with, which must outlive the replays).
//
// Both stop counting as soon as the bet can no longer pass the own
// tolerance. A line that does not read leaves the filter without any line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"
#include "engine/filter/cond_form_family.h"

namespace vek {

struct TMissSectionFltSet {
    bool Delete = false;
    std::string Mask;
    int32_t SecMin = 0;
    int32_t SecMax = 0;
    int32_t Min = 0;
    int32_t Max = 0;
};
using TSectionFltSet = TMissSectionFltSet;

class TSectionFilterBase : public TCondFormFilter {
public:
    TSectionFilterBase();

    // False, and no line left, when a line does not read.
    bool Prepare(const TFilterContext& ctx) override;

    std::vector<TMissSectionFltSet> Sets;

protected:
    void BeginPrepare(const TFilterContext& ctx) override;
    bool ParseLine(std::string_view line, TCondTest& test) override;
    // The band and the count range from the text after the line's first ":".
    virtual bool ReadNumbers(std::string_view rest, TMissSectionFltSet& set) const = 0;
    // Reads "D|mask:" and leaves the text after the first ":".
    static bool ReadHead(std::string_view text, TMissSectionFltSet& set, std::string_view& rest);

    std::vector<uint64_t> m_masks;  // position mask of each line
};

class TSectionFilter : public TSectionFilterBase {
public:
    TSectionFilter();

protected:
    // A band bound written with one digit (1-11) does not read.
    bool ReadNumbers(std::string_view rest, TMissSectionFltSet& set) const override;
    int32_t LineValue(size_t index, const TChipView& bet) const override;
    // The count range is learnt; the band stays.
    TCondLearnRule LearnRule() const override { return {220, false, false, 2, false}; }
};

class TMissSectionFilter : public TSectionFilterBase {
public:
    TMissSectionFilter();

    // Besides the lines: false, with a warning, when there is no draw
    // history or the omissions before the issue look incomplete (a count
    // above 1000, or all of them 0).
    bool Prepare(const TFilterContext& ctx) override;
    bool ReadsPastDraws() const override { return true; }
    int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const override;
    void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                              int32_t& overCount) const override;
    void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                      TDebugResult& result) const override;

    // The omission of number n at n - 1, before the issue prepared for.
    TIntArrayChip MissCounts;

protected:
    bool ReadNumbers(std::string_view rest, TMissSectionFltSet& set) const override;
    int32_t LineValue(size_t index, const TChipView& bet) const override;

private:
    int32_t ValueWith(size_t index, const TChipView& bet, const TIntArrayChip& counts) const;
    TIntArrayChip CountsAt(std::string_view issue) const;

    const IDrawHistory* m_history = nullptr;
};

}  // namespace vek
