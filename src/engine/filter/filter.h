#pragma once
// The root of every filter: a display name, a condition text, an own
// tolerance, and the protocol by which a filter set asks one filter about one
// bet. The bet arrives as a TChipView built once per record by the caller;
// nothing is read from a global.
//
// Life of a filter: created by a set or a dialog, given its CondText,
// prepared once (ResetAndPrepare turns the text into plain data), then asked
// about many bets. Evaluation is const: it never parses, allocates or reads a
// file, so a prepared built-in filter may judge bets from several threads at
// once (IsThreadSafe says whether that holds for a given filter).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/chip_view.h"
#include "engine/common/lottery_types.h"

namespace vek {

// One row of the draw table as history-based filters read it.
struct THistoryDraw {
    std::string Issue;
    std::string Result;  // first-zone numbers as bet text; empty while the issue has no result
};

// Past draws as history-based filters read them while they prepare (and when
// they replay an issue). TDrawHistory (filter/draw_history.h) holds a
// lottery's whole history in memory; the operations after the first three
// have defaults built on those three (draw_history.cpp), for implementations
// that give only them.
class IDrawHistory {
public:
    virtual ~IDrawHistory() = default;
    // The first-zone numbers of the draw `skip` rows before or at `issue`
    // (newest first: skip 0 is the draw of `issue` itself, 1 the one before)
    // as bet text, followed by " + " and the second zone when `withB` is set;
    // empty when there are fewer rows.
    virtual std::string DrawResult(std::string_view issue, int skip, bool withB) const = 0;
    // The greatest issue below `issue`; empty when none.
    virtual std::string PrevIssue(std::string_view issue) const = 0;
    // The smallest issue above `issue`; empty when none.
    virtual std::string NextIssue(std::string_view issue) const = 0;

    // Every row below `issue`, newest first.
    virtual std::vector<THistoryDraw> DrawsBefore(std::string_view issue) const;
    // Every row with from <= Issue <= to (compared as text), newest first.
    virtual std::vector<THistoryDraw> DrawsBetween(std::string_view from, std::string_view to) const;
    // Each number's omission just before the draw of `issue` (slot n - 1 for
    // number n, 60 slots): the draws with a result since it last appeared,
    // as they stood after the row before `issue`. All zero when that row does
    // not exist or has no result.
    virtual void MissBefore(std::string_view issue, TIntArrayChip& counts) const;
    // How often each number (slot n - 1, 60 slots) was drawn in the first
    // zone of the `n` newest draws with a result below `issue`. A draw whose
    // numbers do not read is left out, as if it had not been stored (the
    // window reaches one draw further back), and added to `damaged` when
    // given, so that the caller can name it.
    virtual void CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                                std::vector<THistoryDraw>* damaged = nullptr) const;
};

// What a filter may know while it prepares: the lottery, the issue being bet
// on and the draw history (absent in runs without a database).
struct TFilterContext {
    TLotteryInfo Lottery;
    std::string Issue;
    const IDrawHistory* History = nullptr;
    // Receives the warnings a filter gives while it prepares (an incomplete
    // draw history); the program shows them. May be empty.
    std::function<void(const std::string&)> Warn;

    // Numbers at or above it count as big: the first zone's middle, 16 before
    // any lottery is set.
    int32_t BigCodeMin() const {
        return Lottery.ZoneA.CodeMax > 0 ? BigCodeMinOf(Lottery) : kDefaultBigCodeMin;
    }
};

// One condition line of an explanation.
struct TOneDebugResult {
    std::string Condition;  // the line ("过滤条件")
    std::string Value;      // the bet's value for it ("校验结果")
    int32_t State = 0;      // 0 satisfied ("对"), 1 violated ("错"), 2+ over tolerance ("超错")
};

// The explanation of one bet by one filter.
struct TDebugResult {
    std::string FilterName;
    std::vector<TOneDebugResult> Items;
    std::string Message;     // shown when Items is empty; CR LF become line breaks
    int32_t ErrCount = 0;    // violated lines ("本容")
    int32_t OverCount = 0;   // over-tolerance violations ("超容")
    int32_t TotalErr = 0;    // contribution to the total tolerance ("总容错")
    std::string RangeText;   // tolerance ranges as text ("容错范围")
};

class TFilter {
public:
    // The program's condition dialogs: called by Edit with the filter to edit;
    // true when the user confirmed (CondText is then replaced).
    using TEditHook = std::function<bool(TFilter&)>;

    TFilter();
    virtual ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    // --- the protocol -------------------------------------------------------
    // Violation count of the bet, or HardReject.
    virtual int32_t Execute(const TChipView& bet) const = 0;
    // Fills Items, ErrCount and OverCount (or Message); with showAll the
    // satisfied lines are listed too.
    virtual void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const = 0;
    // Opens the filter's dialog on CondText through the edit hook; true and
    // CondText replaced when the user confirmed. False without a hook.
    virtual bool Edit();
    virtual bool IsReady() const { return true; }
    // Turns CondText into the filter's working data; false when the text is
    // empty or malformed.
    virtual bool Prepare(const TFilterContext& ctx) = 0;
    // The count with the issue being replayed known (history-based filters).
    virtual int32_t ExecuteAtIssue(const TChipView& bet, std::string_view issue) const;
    // Recomputes the parameters of condition lines from the draws of `set`;
    // the number of lines changed.
    virtual int32_t BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                                const TFilterContext& ctx);
    // Raw violation count and over-tolerance count without early stop.
    // OverCount is left as the caller set it unless the filter counts one.
    virtual void ExecuteCounts(const TChipView& bet, int32_t& count, int32_t& overCount) const;
    // Whether prepared evaluation may run on several threads at once.
    virtual bool IsThreadSafe() const { return true; }
    // Whether the filter judges bets by past draws: the draws before the
    // issue bet on (frequencies, omissions, earlier results). Without a draw
    // before that issue such a filter has nothing to judge by, and the set
    // refuses to prepare it (TFilterFactoryBase::NoDrawRefusal). A filter
    // that reads draws of a range of its own, whatever the issue, says no:
    // its range answers for itself.
    virtual bool ReadsPastDraws() const { return false; }
    // Debug with the issue being replayed known: history-based filters
    // explain the bet against that issue's references. Default: Debug.
    virtual void DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                              TDebugResult& result) const;
    // ExecuteCounts with the issue being replayed known. Default:
    // ExecuteCounts.
    virtual void ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count,
                                      int32_t& overCount) const;

    // --- built on the protocol ---------------------------------------------
    // Execute, mapped through ApplyTolerance when UseTolerance is set: the
    // value a filter set adds up.
    // Inline: a filter set asks it of every filter for every bet.
    int32_t ExecuteChecked(const TChipView& bet) const {
        const int32_t v = Execute(bet);
        return UseTolerance ? ApplyTolerance(v) : v;
    }
    // HardReject stays HardReject; with an own tolerance 0 inside it and 1
    // outside; without one 1 for any positive count.
    int32_t ApplyTolerance(int32_t count) const {
        if (count == HardReject) return HardReject;
        if (HasTolerance) return (count >= TolMin && count <= TolMax) ? 0 : 1;
        return count > 0 ? 1 : 0;
    }
    // Clears the own tolerance, then Prepare.
    bool ResetAndPrepare(const TFilterContext& ctx);
    bool EditCondition() { return Edit(); }
    // Reads an own-tolerance line ("E|min-max") into HasTolerance, TolMin,
    // TolMax.
    bool ParseTolerance(std::string_view line);
    // The same parse for any letter, compared case-insensitively. HasRange is
    // set as soon as the letter is known; min and max only when they read.
    static bool ParseRangeLine(std::string_view line, char letter, bool& hasRange, int32_t& min,
                               int32_t& max);
    // The full explanation with the filter's share of the total tolerance.
    void DebugChip(const TChipView& bet, bool showAll, TDebugResult& result) const;
    // The same for a past draw replayed at its issue (DebugAtIssue).
    void DebugChipAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                          TDebugResult& result) const;
    // BatchUpdate when `set` holds at least one draw, else 0.
    int32_t RunBatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                           const TFilterContext& ctx);
    // Opens both ranges upwards (the change stays on the object) and returns
    // the raw count at `issue`; mode 2 returns 0 instead.
    int32_t ExecuteUnlimited(const TChipView& bet, std::string_view issue, int mode);
    // The filter's contribution to the total tolerance as the tolerance
    // assistant counts it.
    int32_t ExecuteTwoLevel(const TChipView& bet) const;
    // The same for a past draw replayed at its issue (ExecuteCountsAtIssue).
    int32_t ExecuteTwoLevelAtIssue(const TChipView& bet, std::string_view issue) const;

    static void SetEditHook(TEditHook hook);

    // --- the filter's record -----------------------------------------------
    std::string Name = "过滤";  // display name; the key in filter-set files
    std::string CondText;       // tolerance lines, then the condition lines
    bool TotalTolerant = false;  // takes part in the set's total tolerance
    bool HasTolerance = false;
    int32_t TolMin = 0;
    int32_t TolMax = 0;
    bool HasSupTolerance = false;  // set only by ExecuteUnlimited
    int32_t SupMin = 0;
    int32_t SupMax = 0;
    bool UseTolerance = true;  // ExecuteChecked maps through ApplyTolerance

private:
    // The steps of DebugChip after the filter's own explanation.
    void CompleteDebug(TDebugResult& result) const;
    // The two-level contribution of raw counts.
    int32_t TwoLevel(int32_t count, int32_t over) const;
};

}  // namespace vek
