#pragma once
// The draw history a statistics window or run works on, read from the draw
// database once (a few thousand rows) and asked in memory afterwards: the
// draws of an issue window, the draw before an issue, the frequency counts
// and picks "as of" an issue, and the stored omission rows. Nothing here
// queries the database per draw.
//
// The issue window of the statistics windows (a "from" and a "to" entry of
// the newest-first issue list) and its keyboard moves live here too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class TdmLottery;

// One row of the draw table: issues with no result yet are kept too, because
// "the draw before" an issue counts every row, as the data module does.
struct TStatDraw {
    std::string Issue;
    std::string ResultA1;  // trimmed; empty while the issue has no result
    std::string ResultA2;  // trimmed
    // The draw's other columns, for the grids that list whole draws.
    std::string EndTime{};
    int64_t Sale = 0;
    int64_t Count1 = 0, Bonus1 = 0;
    int64_t Count2 = 0, Bonus2 = 0;
    int64_t Count3 = 0, Bonus3 = 0;
    int64_t Pool = 0;
    bool HasResult() const { return !ResultA1.empty(); }
};

// A stored draw's issue and result text.
struct TIssueText {
    std::string Issue;
    std::string Result;
};

// One stored omission row (the first zone).
struct TStatMissRow {
    std::string Issue;
    int32_t MissSumA = 0;
    int32_t InheritNumA = 0;
    uint32_t Miss[61] = {};  // Miss[n] for n = 1..60; 0 where the zone has no number n
};

class TStatHistory {
public:
    TStatHistory() = default;

    // Reads every row of the lottery's draws in one query, ascending issue.
    // Throws VekError on a database error.
    void Load(TdmLottery& dm, const TLotteryInfo& lottery);
    // Brings the omission cache of the lottery up to date (without deleting
    // first) and reads all its rows in one query. The cache stops before a
    // stored draw whose numbers do not read; then the rows are computed here
    // over the draws in memory with every such draw left out (MissLeftOut()),
    // so each row is what a count without those draws gives. Throws VekError
    // on a database error.
    void LoadMissStats(TdmLottery& dm);
    // For callers that already hold the rows (tests, harnesses): `draws`
    // need not be sorted.
    void Assign(const TLotteryInfo& lottery, std::vector<TStatDraw> draws);
    void AssignMissRows(std::vector<TStatMissRow> rows);

    const TLotteryInfo& Lottery() const { return m_lottery; }
    // Every row, ascending issue (text order, as the database compares).
    const std::vector<TStatDraw>& Draws() const { return m_draws; }
    bool MissStatsLoaded() const { return m_missLoaded; }
    const std::vector<TStatMissRow>& MissRows() const { return m_miss; }
    // The draws the omission rows leave out because their numbers do not
    // read, in issue order; they have no row.
    const std::vector<TIssueText>& MissLeftOut() const { return m_missLeftOut; }

    // Issues newest first, as the issue lists show them.
    std::vector<std::string> IssueList() const;

    // The draws with a result whose issue lies between the two texts (both
    // inclusive, compared as text; crossed bounds give none), ascending.
    std::vector<const TStatDraw*> WindowDraws(std::string_view fromIssue, std::string_view toIssue) const;
    // The same over the omission rows.
    std::vector<const TStatMissRow*> WindowMissRows(std::string_view fromIssue, std::string_view toIssue) const;
    // Every draw with a result, ascending.
    std::vector<const TStatDraw*> AllResultDraws() const;

    // The largest issue below `issue`; empty when there is none.
    std::string GetPrevIssue(std::string_view issue) const;
    // Over the rows with an issue at or below `issue`, newest first: the row
    // `skip` rows on (0: the issue itself), its ResultA1 and with `withB` a
    // blank and ResultA2, trimmed; empty when there are fewer rows.
    std::string GetDrawResult(std::string_view issue, int skip, bool withB) const;
    // ResultA1 of the row before `issue` (empty when it has no result or
    // there is none), past the draws whose numbers do not read: the tables
    // leave those out as if they were not stored.
    std::string PrevReadableResult(std::string_view issue) const;
    // The stored omission row of an issue; nullptr when there is none.
    const TStatMissRow* FindMissRow(std::string_view issue) const;
    // The omissions of the zone's numbers from that row into 60 weights
    // (slot n - 1 for number n); zeros when there is no row.
    void ReadMissStat(std::string_view issue, std::vector<uint32_t>& weights) const;
    // The omission row of the newest draw below `issue` that has one: the
    // omissions just before that issue's draw, past any draw left out.
    // nullptr when no earlier draw has a row.
    const TStatMissRow* MissRowBefore(std::string_view issue) const;

    // How often each number was drawn (ResultA1 only) in the `n` newest draws
    // with a result and an issue below `issue`; 60 slots. A draw whose
    // numbers do not read is left out (the window reaches one draw further
    // back) and added to `damaged` when given.
    void CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                        std::vector<TIssueText>* damaged = nullptr) const;
    // The golden-section pick and the frequency class as of `issue`, as the
    // data module computes them, over the history in memory; draws left out
    // as CountFrequency leaves them.
    std::string PickByGoldenSection(std::string_view issue, int n, std::string_view windows, int pickCount,
                                    int codeMax, std::vector<TIssueText>* damaged = nullptr) const;
    std::string GetCodesByFrequency(std::string_view issue, int n, int lo, int hi) const;

private:
    // Index of the first row whose issue is not below `issue`.
    size_t LowerBound(std::string_view issue) const;

    TLotteryInfo m_lottery;
    std::vector<TStatDraw> m_draws;
    std::vector<TStatMissRow> m_miss;  // ascending issue
    std::vector<TIssueText> m_missLeftOut;
    bool m_missLoaded = false;
};

// The issue window of a statistics window: two entries of the issue list
// (newest first, index 0). "Earlier" means a larger index. An index of -1
// is an entry with no selection, whose empty text sets no bound.
class TIssueWindow {
public:
    void SetIssues(std::vector<std::string> newestFirst);
    const std::vector<std::string>& Issues() const { return m_issues; }

    // "to" := the entry after `curIssue` (the first entry when it is not
    // listed, the last when it is the oldest); "from" := `defaultIssues` - 1
    // entries further, so the window holds that many issues. A count below 1
    // is taken as 1, so the window never starts crossed. When the list is
    // too short, "from" gets no selection.
    void FillIssueRange(std::string_view curIssue, int defaultIssues);

    int FromIndex() const { return m_from; }
    int ToIndex() const { return m_to; }
    void SetFromIndex(int index);
    void SetToIndex(int index);
    std::string FromIssue() const;
    std::string ToIssue() const;

    // F12: narrows by one issue at each end; a window of one issue (or a
    // crossed one) gets "from" := "to".
    void Zoom();
    // F11: widens by one issue at each end.
    void UnZoom();
    // F9: both one issue later, unless "to" is the newest.
    void Pri();
    // F10: both one issue earlier, unless "from" is the oldest.
    void Next();

private:
    int Last() const { return static_cast<int>(m_issues.size()) - 1; }

    std::vector<std::string> m_issues;
    int m_from = -1;
    int m_to = -1;
};

// Whether a draw's special numbers (ResultA2) are numbers of the first zone,
// drawn from it after the base numbers; a lottery with a second zone draws
// them there, and the distribution tables count them in that zone's columns,
// not as first-zone numbers of the same value (the spiral's hot lines with
// special numbers do put them on the first zone's board by value).
inline bool SpecialsInFirstZone(const TLotteryInfo& lottery) { return !(lottery.HasZoneB && lottery.BCount > 0); }

// The draw text a statistic reads: ResultA1 and, where a bet of the first
// zone holds more numbers than a draw's base part, " " and ResultA2; with
// `sorted` the numbers are put in ascending order again.
std::string StatDrawText(const TStatDraw& draw, const TLotBaseRule& zoneA, bool sorted);

// Whether the numbers of a draw with a result read as every statistic reads
// them (StatDrawText, and ResultA2 on its own); when not, `text` gets the
// text that does not read, for the warning.
bool StatDrawReads(const TStatDraw& draw, const TLotBaseRule& zoneA, std::string* text = nullptr);

// The numbers of a draw text. Throws ConversionError naming the issue when
// the text does not hold two-digit numbers.
TByteArrayChip StatDrawNumbers(std::string_view text, std::string_view issue);

// The warning for stored draws whose numbers do not read (typed in or
// imported wrongly), which the statistics and the filters leave out rather
// than failing altogether: a line "对不起，第 <issue> 期开奖结果有误（<result>），"
// <what> "不使用该期！" per draw, then where to correct them.
std::string DamagedDrawWarning(std::string_view what, const std::vector<TIssueText>& draws);
// The draws of a history that have a result whose numbers do not read, in
// issue order (the statistics leave them out).
std::vector<TIssueText> DamagedDraws(const TStatHistory& history);

}  // namespace vek
