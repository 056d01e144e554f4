#pragma once
// The filter pass: every bet of the current bet file ("~CurTZ.vek") judged by
// a prepared filter set, the kept bets becoming the new bet file and the
// removed ones "~FltTZ.vek", both with the input's header and their own
// counts. Before the pass the input is copied to "~TempTZ.vek".
//
// The outputs are written to temporary files beside their targets and renamed
// only when every bet has been judged, after the undo snapshot: a refusal, a
// cancel, an exception or a crash leaves "~CurTZ.vek" exactly as it was. With
// compound expansion before the pass the compounds are expanded in memory, so
// a cancelled pass does not leave them expanded either.
//
// Progress and cancel are polled when the record number (from 1) is a
// multiple of 500, before that record is judged, and the cancel once more
// when every record is judged, before anything is replaced: a cancel given
// while the set was prepared, or after the last poll, still leaves the bet
// file as it was. Built-in filters are judged on
// several threads of the shared pool (common/work_pool.h) when every filter
// of the set is thread-safe: each thread parses and judges its own block of
// records straight from the mapped input, and then copies the block's records
// to their places in the outputs (known from the counts of the blocks before
// it); the verdicts and both outputs are the same for any number of
// threads.

#include <cstdint>
#include <string>

#include "engine/common/lottery_types.h"
#include "engine/filter/filter_factory.h"

namespace vek {

class IProgress;
class TUnDoList;

struct TFilterPassOptions {
    std::string CurTZFile;   // read, and replaced by the kept bets
    // Read instead of CurTZFile when not empty (harnesses filtering a file
    // they keep); CurTZFile then only receives the kept bets.
    std::string InputFile;
    std::string FltTZFile;   // replaced by the removed bets
    std::string TempTZFile;  // receives a copy of the input (none when empty)
    TLotteryInfo Lottery;    // the bet sizes compounds expand to
    // SYSTEM/UncombineBeforeFlt: compounds are judged as their single bets,
    // and the outputs hold single bets.
    bool UncombineBeforeFlt = false;
    // Threads judging bets: 0 the machine's cores; a set holding a filter
    // that is not thread-safe is always judged on one thread.
    int Threads = 0;
    IProgress* Progress = nullptr;
    // The undo ring and its depth (SYSTEM/RecordEdit): the snapshot is taken
    // just before the bet file is replaced. Null: no snapshot.
    TUnDoList* Undo = nullptr;
    int UndoDepth = 0;
    // The set was prepared already (PrepareSet on the main thread, where the
    // question of a failing filter can be asked) and is not prepared again.
    bool Prepared = false;
};

struct TFilterPassResult {
    enum class Outcome {
        NoBets,          // no bet file, or the view is empty
        NoFilters,       // the set holds no filter
        PrepareRefused,  // a filter failed to prepare and the user stopped
        Cancelled,       // the bet file is as it was; "~FltTZ.vek" holds no bet
        Failed,          // an exception; every file is as it was
        Done
    };
    Outcome State = Outcome::NoBets;
    int64_t Before = 0;   // bets judged
    int64_t Kept = 0;
    int64_t Removed = 0;
    // Set for every outcome. Failed is a warning the window always shows; the
    // others are information shown when SYSTEM/ShowFltInfo is set.
    std::string Message;
    // The window shows page 1 of the bet file with recount afterwards.
    bool ShowResultPage = false;
    int ThreadsUsed = 0;
};

class TFilterPass {
public:
    TFilterPass() = delete;

    // "过滤": the guards, then FilterPass. `viewEmpty` says that the result
    // view shows no bet (its first value is empty).
    static TFilterPassResult RunFilter(TFilterFactoryBase& set, const TFilterContext& ctx,
                                       const TFilterFactoryBase::TAskHook& ask, const TFilterPassOptions& options,
                                       bool viewEmpty = false);
    // The pass itself: prepares every filter (`ask` is put the question of a
    // filter that fails), then judges and writes.
    static TFilterPassResult FilterPass(TFilterFactoryBase& set, const TFilterContext& ctx,
                                        const TFilterFactoryBase::TAskHook& ask, const TFilterPassOptions& options);

    // Prepares every filter of the set, putting the question of a filter that
    // fails to `ask`. False, with the refusal in *message, when the user
    // stops (kPrepareRefused) or when the set's filters have no past draw to
    // judge by (TFilterFactoryBase::NoDrawRefusal, naming them).
    // The program calls it on the main thread and then runs the pass with
    // Prepared set on a worker thread behind the progress dialog.
    static bool PrepareSet(TFilterFactoryBase& set, const TFilterContext& ctx, const TFilterFactoryBase::TAskHook& ask,
                           std::string* message = nullptr);

    // The message after a finished pass.
    static std::string SummaryText(const std::string& before, int64_t kept);

    static constexpr int kPollEvery = 500;
    static constexpr const char* kNoBetsRun = "对不起，请先进行投注操作！";
    static constexpr const char* kNoFilters = "对不起，请先设置过滤条件！";
    static constexpr const char* kNoBetFile = "投注结果为空，请先进行投注操作！";
    static constexpr const char* kPrepareRefused = "过滤条件设置错误，过滤操作被取消！";
    static constexpr const char* kCancelled = "过滤操作被取消！";
    static constexpr const char* kFailed = "FilterResult执行出错";
    static constexpr const char* kProgressInfo = "正在进行过滤处理，请稍等 ...";
};

}  // namespace vek
