#pragma once
// Batch filtering: many saved schemes (plans *.chp or filter sets *.flt)
// judge the current bet set in one run, each exactly as the filter pass would
// with its own filters and tolerances, and a batch tolerance decides how many
// of them may reject a bet before it is removed.
//
// Also here, for every batch run of the system: the batch list files
// ("*.xwb", "LastBat.tmp"; the batch-of-batches lists "*.zbb", "LastBB.tmp"
// have the same form), TBatchFltFactory, which judges by one batch file as a
// unit, and the batch validation report.
//
// A run replaces the bet file and the removed-bets file only when it ends
// normally, after an undo snapshot; a refusal, a cancel or a failure leaves
// every file as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"
#include "engine/filter/filter_factory.h"

namespace vek {

class IProgress;
class TBetTable;
class TExtIniFile;
class TUnDoList;

// One entry of a batch list.
struct TFltProjectSet {
    std::string FileName;  // the path as the list holds it
    bool CanErr = false;   // ticked: its rejections count towards the tolerance
};
using TArrFltProject = std::vector<TFltProjectSet>;

// A batch list file: the optional tolerance line, then one entry a line.
struct TBatchList {
    bool CanErr = false;  // the file had a tolerance line
    int32_t CanErrMin = 0;
    int32_t CanErrMax = 0;
    TArrFltProject Entries;

    // Reads `fileName`; false (and the list untouched) when it does not
    // exist. Blank lines are not entries. Throws FileError when the file
    // exists but cannot be read.
    bool Load(const std::string& fileName);
    // Replaces the file (CR LF lines): "E|min-max" first when CanErr is set.
    // Throws FileError; the old file then stays.
    void Save(const std::string& fileName) const;

    // "@1 1 --- --- path": the enabled digit, the tick, two image indexes
    // the system never sets, then the path.
    static std::string FormatEntry(const TFltProjectSet& entry);
    // "@..." (path from column 14), the older "&..." (path from column 6) or a
    // bare path (not ticked); the tick is column 4. Paths are trimmed.
    static TFltProjectSet ParseEntry(std::string_view line);
    // "E|min-max" (the letter in either case); false when the line does not
    // read as one, and it is then an ordinary entry.
    static bool ParseTolerance(std::string_view line, int32_t& min, int32_t& max);
};

// What every batch run needs to make and prepare its filter sets.
struct TBatchEnv {
    TFilterContext Context;
    // Answers " 过滤条件设置错误，忽略并继续吗？" for a filter that fails to prepare.
    TFilterFactoryBase::TAskHook Ask;
    // The program ini store with the plug-in registrations; may be null.
    const TExtIniFile* PluginIni = nullptr;
};

// One batch file judged as a unit.
class TBatchFltFactory {
public:
    TBatchFltFactory();
    ~TBatchFltFactory();
    TBatchFltFactory(const TBatchFltFactory&) = delete;
    TBatchFltFactory& operator=(const TBatchFltFactory&) = delete;

    void Clear();
    // Reads the tolerance line and the entries. False when the file is
    // missing: the batch is then empty and never rejects. Throws FileError
    // when it exists but cannot be read.
    bool LoadFromFile(const std::string& fileName);
    // One filter set per entry, loaded and prepared. False at the first set
    // whose preparation is refused or whose file cannot be read; `failedPath`
    // names that entry and `error` says why a file could not be read (empty
    // for a refused preparation).
    bool CreateFactories(const TBatchEnv& env, std::string* failedPath = nullptr, std::string* error = nullptr);
    // The batch's verdict: each rejecting set adds 1 and rejects at once when
    // the count passes CanErrMax or its entry is not ticked; after the last
    // set, a count below CanErrMin rejects.
    bool IsRejected(const TChipView& bet) const;
    bool IsThreadSafe() const;

    bool CanErr = false;
    int32_t CanErrMin = 0;
    int32_t CanErrMax = 0;
    TArrFltProject Projects;
    std::vector<std::unique_ptr<TFilterFactory>> Factories;
};

// The settings and files of a run.
struct TBatchRunOptions {
    std::string CurTZFile;  // "~CurTZ.vek": read, and replaced by the kept bets
    std::string FltTZFile;  // "~FltTZ.vek": replaced by the removed bets
    bool CanErr = false;    // the batch tolerance box; off means 0 to 0
    int32_t CanErrMin = 0;
    int32_t CanErrMax = 0;
    // SYSTEM/UncombineBeforeFlt: compounds are judged as their single bets
    // (the run then writes single bets).
    bool UncombineBeforeFlt = false;
    TLotteryInfo Lottery;  // the bet sizes compounds expand to
    TUnDoList* Undo = nullptr;     // snapshot taken just before the files are replaced
    IProgress* Progress = nullptr;
    // Threads judging bets when every filter allows it (0: one per processor).
    int Threads = 0;
};

struct TBatchRunResult {
    enum class Outcome { Refused, Cancelled, Failed, Done };
    Outcome State = Outcome::Refused;
    int64_t Before = 0;  // bets judged
    int64_t Kept = 0;
    std::string Msg;     // always set; shown in an information box
    // The main window shows page 1 of the bet file afterwards (every outcome
    // from the tolerance step on).
    bool ShowResultPage = false;
};

class TBatchFlt {
public:
    TBatchFlt() = delete;

    // "" when the run can start, else the refusal: no bet file, an empty
    // list, or the first entry whose file is missing (the scan stops there).
    static std::string CheckReady(const TArrFltProject& projects, const std::string& curTZFile);

    // The batch run over `projects` (plans or filter sets).
    static TBatchRunResult Run(const TArrFltProject& projects, const TBatchEnv& env, const TBatchRunOptions& options);

    // The summary after a finished run (the filter pass words it the same).
    static std::string SummaryText(int64_t before, int64_t kept);

    // The batch report over `chips`: one column per scheme (×/√), the
    // verdict and the rejection count. The verdict follows the run: a bet is
    // removed by any rejecting unticked scheme, or when its count passes the
    // tolerance (any rejection with the tolerance off). True with the report
    // path in `result`; false with the message in `result`. `curTZExists`
    // picks the message for an empty bet list.
    static bool ValidateReport(const TStrArrayChip& chips, const TArrFltProject& projects, bool canErr,
                               int32_t canErrMin, int32_t canErrMax, const TBatchEnv& env, IProgress* progress,
                               bool curTZExists, const std::string& reportFile, std::string& result);

    // The verdict of a batch on one bet: the schemes judge it in list
    // order, each rejection counts, and a count above `max` or a rejection by
    // an unticked entry removes the bet at once; after the last scheme a
    // count below `min` removes it. A view that carries the bet's features
    // (TBetFeatures) gives every scheme the values the first one computed.
    // Inline: a run asks it for every bet.
    static bool Rejects(const std::vector<std::unique_ptr<TFilterFactory>>& sets, const TArrFltProject& projects,
                        const TChipView& bet, int32_t min, int32_t max) {
        int32_t count = 0;
        for (size_t i = 0; i < sets.size(); ++i) {
            if (!sets[i]->IsChipRejected(bet)) continue;
            ++count;
            if (count > max || !projects[i].CanErr) return true;
        }
        return count < min;
    }

    // The removed-or-kept decision of a batch tolerance once all rejections
    // of a bet are known: `killsUnticked` counts rejections by unticked
    // entries.
    static bool Removed(int32_t kills, int32_t killsUnticked, int32_t min, int32_t max) {
        return killsUnticked > 0 || kills > max || kills < min;
    }

    // The texts of the runs.
    static constexpr const char* kNoBets = "对不起，投注结果为空，请先进行投注操作！";
    static constexpr const char* kCancelled = "批量过滤操作被取消！";
    static constexpr const char* kPrepareRefused = "过滤条件设置错误，过滤操作被取消！\r\n";
};

// Loads and prepares one scheme file into `set`. False with `error` set when
// the file cannot be read (a FileError text) or its filters have no past draw
// to judge by (TFilterFactoryBase::NoDrawRefusal), or with empty `error` when
// the preparation was refused at a question.
bool LoadScheme(TFilterFactory& set, const std::string& path, const TBatchEnv& env, std::string& error);

// The start of a batch report (TBatchFlt's or TBatBatFlt's ValidateReport):
// false with the message for where the bets came from when `chips` is empty;
// else the tolerance range in force (0 to 0 with the tolerance off) and the
// bar started over `steps` with the report's information line.
bool StartValidateReport(const TStrArrayChip& chips, bool curTZExists, bool canErr, int32_t canErrMin,
                         int32_t canErrMax, IProgress& progress, int64_t steps, int32_t& min, int32_t& max,
                         std::string& result);

// Writes the kept and removed bets of `table` to temporary files beside the
// two targets, takes the undo snapshot (of a bet file of `lottery`) and
// replaces both; nothing is replaced
// when writing fails (FileError), nor when `progress` says cancelled once
// both are written (false). `removed[i]` marks bet i.
bool WriteBatchResult(const TBetTable& table, const std::vector<uint8_t>& removed, const std::string& curTZFile,
                      const std::string& fltTZFile, const TLotteryInfo& lottery, TUnDoList* undo, int64_t& kept,
                      const IProgress* progress = nullptr);

// Ends a run that judged every bet of `table`: writes the result to the files
// of `options` (as WriteBatchResult does) and reports the run done with the
// bets judged, the bets kept and the summary text, or cancelled when the
// cancel came after the last poll. Throws as WriteBatchResult.
void FinishBatchRun(const TBetTable& table, const std::vector<uint8_t>& removed, const TBatchRunOptions& options,
                    TBatchRunResult& res);

}  // namespace vek
