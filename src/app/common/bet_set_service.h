#pragma once
// What a window of another part may ask of the bet set the program works on:
// the filter context of the current lottery and issue, the filter area built
// into FilterFactory, the main filter pass, long loops behind the progress
// dialog, and the view after a window replaced the bet file. The main window
// answers while it exists and registers itself here; a dialog opened without
// it (a test of the dialog alone) finds BetSet() null and the run globals
// below null, and does without.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vek {

class IProgress;
class TFilterFactory;
class TUnDoList;
class TdmLottery;
struct TFilterContext;
struct TLotteryInfo;

class IBetSet {
public:
    virtual ~IBetSet() = default;

    // The lottery, the issue and the draw history that filters prepare against.
    virtual TFilterContext MakeFilterContext() = 0;
    // The filter area into FilterFactory; false when a row cannot be built.
    virtual bool BuildFilterSet() = 0;
    // The filter pass over the current bet file with the current FilterFactory
    // (guards, undo snapshot, page 1 refreshed); `message` receives what the
    // pass says, showing it is the caller's. True when the pass replaced the
    // bet file behind an undo snapshot; a refused, failed or cancelled one
    // leaves undo as it was.
    virtual bool RunFilter(std::string& message) = 0;
    // A loop over the bet file behind the shared progress dialog; false when
    // the user cancelled.
    virtual bool RunEngineLoop(const std::function<void(IProgress&)>& task, const QString& info) = 0;
    // After a window replaced the bet file behind an undo snapshot with bets
    // of `whose`: the list is taken as that lottery's, page 1, fresh counts,
    // 过滤恢复 enabled. A window that kept, removed or put back bets of the
    // list passes the list's own lottery (ListLottery()); one that wrote a
    // new list of the current lottery's bets passes CurLottery.
    virtual void BetFileReplaced(const TLotteryInfo& whose) = 0;
    // Page `page` of a bet file (empty: the current one); with recount the
    // counters are read again from the current bet file.
    virtual void ShowResultPage(const std::string& file, int page, bool recount) = 0;
    // The bet-file ordinals of the rows selected in the result list, ascending.
    virtual std::vector<int64_t> SelectedResultOrdinals() const = 0;
    // The issue list read again after draws were added or deleted elsewhere.
    virtual void RefreshIssueList() = 0;
    // Ticks the total tolerance with the bounds shown as `min` and `max`;
    // false (nothing changed) when the bound lists cannot show them.
    virtual bool SetTotalTolerance(const QString& min, const QString& max) = 0;
};

// The running bet set (null outside a run).
IBetSet* BetSet();
// The main window registers itself when it is made and clears it when it goes.
void SetBetSet(IBetSet* betSet);

// The main window's filter set (null outside a run).
extern TFilterFactory* FilterFactory;
// Undo snapshots of the bet file (null outside a run).
extern TUnDoList* UnDoList;
// The draw data module (null outside a run).
extern TdmLottery* dmLottery;

}  // namespace vek
