#pragma once
// The grouped indicator range filters: one numeric indicator of a bet over a
// chosen group of its positions, against a range.
//
//   class                 display name     indicators
//   TCodeCountFilter      号码个数过滤      counts of a kind (奇号个数 …)
//   TCodeSumFilter        号码和值过滤      sums (号码和值 …)
//   TSeqCodeCountFilter   连续号码过滤      runs (连号个数 …)
//   TCodeMissFilter       遗漏总值过滤      the sum of the numbers' omissions
//   TDisperseFilter       散度偏度过滤      号码散度, 号码偏度 (from the last draw)
//
// Line: "D|" (remove the bets that satisfy it) or "K|" (keep them), the
// position mask, ":", the indicator, ":", min "-" max:
//   D|YYYYnnn:奇号个数:1-3
//
// The omission filter reads the omissions before the issue bet on, the
// deviation the draw before it; a replayed past issue, and each past draw
// a range is learnt from, is judged against the omissions and the draw
// before that issue (read from the history the filter was prepared with,
// which must outlive the replays).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/chip_view.h"
#include "engine/common/lottery_types.h"
#include "engine/filter/sup_filter.h"

namespace vek {

struct TFZFltSet {
    bool Delete = false;
    int32_t FuncIndex = 0;  // feature code of the indicator
    std::string Group;      // the position mask
    int32_t Min = 0;
    int32_t Max = 0;
};

class TCodeCountFilter : public TSupFilter {
public:
    TCodeCountFilter();

    // False for a line not in the form, an indicator this filter cannot
    // compute, or a range that does not read; then LoadReference.
    bool Prepare(const TFilterContext& ctx) override;
    // The violated lines; all but the omission filter stop as soon as the
    // count can no longer pass the own tolerance.
    int32_t Execute(const TChipView& bet) const override;
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const override;
    void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                              int32_t& overCount) const override;
    void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                      TDebugResult& result) const override;
    // Each line's range becomes the range that covers the set's share of
    // the values its draws give (each draw judged with the references of its
    // own issue); the text up to the second ":" stays.
    int32_t BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set, const TFilterContext& ctx) override;

    std::vector<TFZFltSet> Sets;
    int32_t FuncKind = 0;  // 0 count, 1 sum, 2 run, 3 omission, 4 dispersion

protected:
    // What a line's value may depend on besides the bet.
    // The distance of each number 0..63 to the nearest number of the draw
    // before, over one line's positions of that draw (None: no number).
    struct TNearest {
        uint16_t Dist[64];
        bool None;
    };
    struct TRefs {
        TIntArrayChip Miss;  // omission of number n at n - 1
        TChipView Draw;      // the draw before the issue
        std::vector<TNearest> Nearest;  // per line, for the deviation
    };

    virtual bool AcceptsFeature(int32_t code) const;
    // Loads the references for the issue prepared for; false refuses the
    // condition. None here.
    virtual bool LoadReference(const TFilterContext& ctx);
    // The references as they stood before `issue`; false when the filter
    // has none (the prepared ones serve).
    virtual bool RefsAt(std::string_view issue, TRefs& refs) const;
    virtual int32_t LineValue(size_t index, const TChipView& bet, const TRefs& refs) const;
    virtual bool StopsEarly() const { return true; }

    int32_t Count(const TChipView& bet, const TRefs& refs) const;
    void Explain(const TChipView& bet, const TRefs& refs, bool showAll, TDebugResult& result) const;

    TRefs m_refs;
    std::vector<uint64_t> m_masks;
    const IDrawHistory* m_history = nullptr;
    std::string m_issue;
    int32_t m_bigCodeMin = kDefaultBigCodeMin;
};

class TCodeSumFilter : public TCodeCountFilter {
public:
    TCodeSumFilter();
};

class TSeqCodeCountFilter : public TCodeCountFilter {
public:
    TSeqCodeCountFilter();
};

// Every line's value is the sum of the omissions of the numbers at its
// positions, whatever indicator it names; every line is counted.
class TCodeMissFilter : public TCodeCountFilter {
public:
    TCodeMissFilter();

    // The omission of number n at n - 1, before the issue prepared for.
    const TIntArrayChip& MissTable() const { return m_refs.Miss; }
    bool ReadsPastDraws() const override { return true; }

protected:
    bool AcceptsFeature(int32_t code) const override;
    // False without a draw history.
    bool LoadReference(const TFilterContext& ctx) override;
    bool RefsAt(std::string_view issue, TRefs& refs) const override;
    int32_t LineValue(size_t index, const TChipView& bet, const TRefs& refs) const override;
    bool StopsEarly() const override { return false; }
};

// "号码散度" (the largest distance of a number to its nearest other) and
// "号码偏度" (the largest distance of a number to the nearest number of the
// draw before); lines naming anything else are refused.
class TDisperseFilter : public TCodeCountFilter {
public:
    TDisperseFilter();

    const TChipView& RefDraw() const { return m_refs.Draw; }
    // Only "号码偏度" compares with a past draw; "号码散度" reads the bet alone.
    bool ReadsPastDraws() const override;

protected:
    bool AcceptsFeature(int32_t code) const override;
    // An empty reference draw warns "注意：第 <issue> 期开奖记录不完整，可能导致
    // 过滤出错！" and is compared with as it is.
    bool LoadReference(const TFilterContext& ctx) override;
    bool RefsAt(std::string_view issue, TRefs& refs) const override;
    int32_t LineValue(size_t index, const TChipView& bet, const TRefs& refs) const override;

private:
    // Fills refs.Nearest from refs.Draw for every line.
    void BuildNearest(TRefs& refs) const;
};

}  // namespace vek
