#pragma once
// The bet generator: one bet plan (issue, compound, mode and its settings,
// entry kind and position numbers), its check, and Execute, which writes every
// bet of the chosen mode into a bet result file and reports the count. The
// lotto generator TVekChip (vek_chip.h) supplies the modes; the plan's "投注"
// section of a plan file is read and written here.
//
// A generation streams its bets into a temporary file beside the output file
// and renames it over the output only when it ends normally, so a refusal, a
// cancel or a failure leaves the old bet file as it was.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>

#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;

class TChipBase {
public:
    // The most bets one generation writes: beyond it a request is refused
    // before anything is written.
    static constexpr int64_t kMaxBets = 100'000'000;
    // `curTZFile` is the working bet file every Reset points OutputFile at.
    explicit TChipBase(std::string curTZFile = {});
    virtual ~TChipBase();
    TChipBase(const TChipBase&) = delete;
    TChipBase& operator=(const TChipBase&) = delete;

    // ---- the plan
    std::string ErrorText;       // message of the last refusal or failure
    TStrArrayChip FrontCodes;    // the compound's first-zone numbers
    TStrArrayChip BackCodes;     // its second-zone numbers
    int64_t FilteredCount = 0;   // the count after the position post-filter
    std::string Issue;           // 彩票期号
    std::string Compound;        // 投注复式
    std::string Mode;            // 投注方式
    std::string Settings;        // 投注设置
    std::string KeepMask;        // 复式保留: stored and restored, not interpreted
    int32_t EntryKind = 0;       // 投注类型: 0 number grid, 1 numbers per position
    std::string OutputFile;      // the bet result file Execute writes
    std::string PositionCodes;   // 位势号码, when EntryKind is 1

    const std::string& CurTZFile() const { return m_curTZFile; }
    void SetCurTZFile(std::string file) { m_curTZFile = std::move(file); }

    // ---- operations the lotto generator supplies or replaces
    virtual bool CanExecute() { return true; }
    // Splits the compound into FrontCodes and BackCodes. False (ErrorText
    // set) when it cannot be read.
    virtual bool ParseCompound(const std::string& compound) = 0;
    // The modes: each appends its records to the open output and returns its
    // count of bets.
    virtual int64_t GenerateBankerBets() = 0;
    virtual int64_t GenerateShrinkBets() = 0;
    virtual int64_t GenerateAllBets() = 0;
    virtual int64_t GenerateInjectBets() = 0;
    virtual int64_t GenerateOverlayBets() = 0;
    // Base: the count unchanged.
    virtual int64_t ApplyPositionFilter(int64_t count) { return count; }
    // Writes every bet of Mode into OutputFile and returns the mode's count
    // (before the position post-filter; FilteredCount after it). −1 on a
    // refusal (empty or unreadable compound, unknown mode, a request beyond
    // kMaxBets, a cancel through `progress`): the output file is then left as
    // it was. A mode that refuses its settings, a generation that yields no
    // bet and a position post-filter that keeps none return 0 (ErrorText
    // set, FilteredCount 0) and leave the file as well.
    virtual int64_t Execute(IProgress* progress = nullptr);
    virtual bool CheckSettings();
    // False (ErrorText set) when the plan is sure to give no bet, so that a
    // caller can refuse it before the bet file or its undo snapshots are
    // touched. Base: every plan may give bets.
    virtual bool CheckYield() { return true; }
    virtual void Reset();
    // The lottery of the bets written and read. Base: none (the form of a
    // bet alone is checked).
    virtual const TLotteryInfo& Lottery() const;
    // The 中N保N reduction of the current bet file; see TVekChip.
    virtual int ShrinkResult(int type, const std::string& options, IProgress* progress = nullptr) = 0;

    std::string GetLastError() const { return ErrorText; }

    // Empties the output file: its header kept (record size and the other
    // words), both counts 0, no records. Throws FileError when the file is
    // missing or not a bet file.
    void ClearResultFile();

    // The "投注" section of a plan file (an ini-text file whose other sections
    // are kept).
    void LoadPlan(const std::string& planFile);
    // False when the plan file could not be written.
    bool SavePlan(const std::string& planFile);

    // The mode names by generation operation.
    static bool IsKnownMode(std::string_view mode);

    static const char* const kDefaultError;     // "执行投注操作时出错或投注结果为0注！"
    static const char* const kCompoundError;    // "对不起，投注复式错误！"
    static const char* const kIncompleteError;  // "对不起，过滤条件设置错误或不完整！"
    static const char* const kCancelledText;    // "投注操作被取消！"

protected:
    // The open output while Execute runs; nullptr otherwise.
    TBetFileWriter* Output() { return m_output.get(); }
    IProgress* Progress() { return m_progress; }
    // Ends the mode with a refusal: ErrorText := text; Execute discards the
    // output and returns `result`.
    int64_t Refuse(std::string text, int64_t result);
    // Refuses (and answers false) when `bets` records of `recordSize` bytes
    // pass the limit; −1 stands for a count that only the enumeration knows.
    bool WithinLimit(int64_t bets, int32_t recordSize);
    // The message of a request beyond the limit (`bets` −1 when unknown).
    static std::string TooManyText(int64_t bets, int64_t limit);
    // While Execute runs: the finished generation, readable under a
    // temporary name, that the position post-filter reads; empty otherwise.
    std::string StagedOutput() const;
    // Puts a filtered copy in place of the staged generation.
    void ReplaceStagedOutput(std::unique_ptr<TBetFileWriter> writer);
    bool Executing() const { return m_executing; }
    // Whether the running mode has refused (Refuse or WithinLimit).
    bool Refused() const { return m_refused; }

private:
    std::string m_curTZFile;
    std::unique_ptr<TBetFileWriter> m_output;
    IProgress* m_progress = nullptr;
    bool m_refused = false;
    bool m_executing = false;
    bool m_staged = false;
    int64_t m_refusedResult = -1;
};

}  // namespace vek
