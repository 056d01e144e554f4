#pragma once
// The draw history of one lottery in memory, as the history-based filters
// read it while they prepare and when past issues are replayed (validation,
// the tolerance assistant, learning). It is read from the draw database in
// one query before a run and never changes afterwards, so any number of
// filters may read it from several threads; nothing here touches the
// database per bet or per replayed issue.
//
// A replay judges each past issue against the references of that issue: the
// draw before it, the omission before it, the frequencies before it. The
// helpers at the end pair the draws a learning run is given with their own
// issues for that purpose.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/features.h"
#include "engine/filter/filter.h"
#include "engine/stat/stat_history.h"

namespace vek {

class TdmLottery;

class TDrawHistory : public IDrawHistory {
public:
    TDrawHistory();
    ~TDrawHistory() override;
    // A copy holds the rows: copying reads what LoadOnFirstUse left for later.
    TDrawHistory(const TDrawHistory& other);
    TDrawHistory& operator=(const TDrawHistory& other);

    // Reads every row of the lottery (one query). Throws VekError on a
    // database error.
    void Load(TdmLottery& dm, const TLotteryInfo& lottery);
    // Reads the rows when something first asks for them (on whichever thread
    // that is; the read is done once), so a run whose filters read no draw
    // never queries them: reading them took longer than starting the whole
    // program. `dm` must stay open until then or until the history is loaded
    // or assigned again, and must not be used by another thread meanwhile. A
    // database error is thrown by the call that asked for the rows.
    void LoadOnFirstUse(TdmLottery& dm, const TLotteryInfo& lottery);
    // The greatest issue of the lottery; empty without rows. Asks the
    // database alone (one look-up in its index) while the rows are not read.
    std::string NewestIssue() const;
    // Loads unless the rows held are already the lottery's rows in the
    // database as it is now (same lottery, TdmAdoBase::ChangeCount unmoved
    // since they were read), so callers that need the history again and again
    // read it once. True when it read.
    bool Refresh(TdmLottery& dm, const TLotteryInfo& lottery);
    // How often the rows were read from a database.
    int64_t LoadCount() const { return m_loads; }
    // For callers that already hold the rows (tests, harnesses); the rows
    // need not be sorted.
    void Assign(const TLotteryInfo& lottery, std::vector<TStatDraw> rows);

    const TLotteryInfo& Lottery() const { return m_stat.Lottery(); }
    // Every row, ascending issue.
    const std::vector<TStatDraw>& Rows() const {
        EnsureLoaded();
        return m_stat.Draws();
    }

    std::string DrawResult(std::string_view issue, int skip, bool withB) const override;
    std::string PrevIssue(std::string_view issue) const override;
    std::string NextIssue(std::string_view issue) const override;
    std::vector<THistoryDraw> DrawsBefore(std::string_view issue) const override;
    std::vector<THistoryDraw> DrawsBetween(std::string_view from, std::string_view to) const override;
    // Numbers outside the first zone keep 0, as the omission table has no
    // column for them. A special number counts as drawn where a bet of the
    // first zone holds more numbers than a draw's base part.
    void MissBefore(std::string_view issue, TIntArrayChip& counts) const override;
    void CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                        std::vector<THistoryDraw>* damaged = nullptr) const override;

private:
    // Index of the first row whose issue is not below `issue`.
    size_t LowerBound(std::string_view issue) const;
    void BuildMasks();
    void ReadRows(TdmLottery& dm, const TLotteryInfo& lottery);
    // Reads the rows LoadOnFirstUse left for later, once.
    void EnsureLoaded() const {
        if (m_deferred && !m_deferred->Done.load(std::memory_order_acquire)) LoadDeferred();
    }
    void LoadDeferred() const;

    struct TDeferred {
        TdmLottery* Dm = nullptr;
        std::mutex Lock;
        std::atomic<bool> Done{false};
    };
    std::unique_ptr<TDeferred> m_deferred;  // set by LoadOnFirstUse

    TStatHistory m_stat;
    std::vector<uint64_t> m_drawn;  // per row: the numbers that count as drawn (0 without a result)
    int64_t m_loads = 0;
    int64_t m_readAt = 0;  // the database's ChangeCount when the rows were read; 0: not from one
};

// The reference draws of the inheritance conditions, read at one issue.
class THistoryLookup : public IDrawLookup {
public:
    THistoryLookup(const IDrawHistory* history, std::string_view issue) : m_history(history), m_issue(issue) {}
    // The first zone of the row `skip` rows before the issue (0: its own);
    // empty without a history.
    std::string DrawBefore(int skip) const override;

private:
    const IDrawHistory* m_history;
    std::string m_issue;
};

// The issue of each draw of a learning set (its first min(Draws, DrawChips)
// entries): the issue of the history between IssueMin and IssueMax (in
// either order) whose result is that draw, each issue used once; empty for a
// draw that is none of them (a draw typed in by the user) or without a
// history.
std::vector<std::string> PairDrawIssues(const IDrawHistory* history, const TBatFltSet& set);

// The numbers of a draw or bet text, first zone only; an empty view for a
// text that is not bet text.
TChipView DrawView(std::string_view text);

// A stored draw that has a result whose numbers do not read (typed in or
// imported wrongly): the filters that read it leave that one draw out and
// say which it is, rather than failing as if the condition were wrong.
bool IsDamagedDraw(std::string_view result);
// The warning for such draws (stat_history.h).
std::string DamagedDrawWarning(std::string_view what, const std::vector<THistoryDraw>& draws);

}  // namespace vek
