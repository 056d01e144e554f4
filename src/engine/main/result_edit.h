#pragma once
// Panel ③ and the commands of the result menu on the current bet file: the
// page of 1,000 bets the window shows and its counters, paging, single-bet
// edits, add, delete, copy, load, append, save, tail extraction, compound
// expansion, the three 中N保N reductions and the generation command.
//
// Every command that changes the bet file writes the new file beside it and
// renames it over the old one, so a failure leaves the old file whole. The
// commands that replace the bet file take an undo snapshot first
// (generation, delete, reduction, load, append); the in-place edits (edit,
// add) take none.
//
// Ordinals count the bets of the whole file from 1, as the rows' names do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;
class TChipBase;
class TChipResult;
class TUnDoList;
struct TChipPanel;

// One row of the result view: the bet's ordinal and its text as shown (with
// a "+" between the zones of a two-zone lottery).
struct TResultRow {
    int64_t Ordinal = 0;
    std::string Text;
    bool operator==(const TResultRow&) const = default;
};

struct TResultPage {
    int Page = 0;
    std::vector<TResultRow> Rows;  // empty: the view shows one empty row
};

// The counters of the view (lblResultCount, lblTotalPage).
struct TResultCounts {
    int64_t TotalBets = 0;
    int PageCount = 0;
    // Not empty when the file is damaged (its header claims records the file
    // does not hold, or cannot be right): the text for the user. The counts
    // then are those of the records that are there.
    std::string Damaged;
};

// What a command tells the window.
struct TResultOutcome {
    bool Ok = false;
    // Shown when not empty: a warning when !Ok, else information.
    std::string Message;
    int64_t Count = 0;  // bets added, kept or written, by command
    // The window shows this page afterwards (0: nothing to show).
    int ShowPage = 0;
    bool Recount = false;
};

class TResultEdit {
public:
    TResultEdit() = delete;

    static constexpr int kPageSize = 1000;
    static constexpr const char* kBadPage = "对不起，请输入正确的页码！";
    static constexpr const char* kNoResult = "对不起，投注结果为空，请先进行投注操作！";
    static constexpr const char* kOpenFailed = "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";
    static constexpr const char* kSaved = "投注结果保存成功！";
    static constexpr const char* kSaveFailed = "对不起，投注结果保存失败！";
    // The bet file first: a name typed without extension becomes a bet file
    // unless the text filter is picked. Opening lists both kinds at once.
    static constexpr const char* kResultFilter =
        "投注结果文件(*.vek)|*.vek|投注结果文件(*.txt)|*.txt|所有文件(*.*)|*.*";
    static constexpr const char* kResultOpenFilter =
        "投注结果文件(*.vek;*.txt)|*.vek;*.txt|投注结果文件(*.vek)|*.vek|投注结果文件(*.txt)|*.txt|所有文件(*.*)|*.*";
    // A text that gives no whole bet (fewer numbers than a bet has) changes
    // nothing.
    static constexpr const char* kNoWholeBet = "对不起，输入的号码不足一注，投注结果未作修改！";

    // --- the view ---------------------------------------------------------------
    // Page `page` (from 1) of a bet file: one seek and at most 1,000 records.
    // A missing file gives no rows. Throws FileError for a damaged header.
    // The records are held to the bets of lib's lottery and shown in its
    // layout: a list kept across a change of lottery is read through the
    // library of its own.
    static TResultPage ReadPage(const TChipResult& lib, const std::string& file, int page);
    // TotalBets and the page count of the file; zeros for a missing one.
    static TResultCounts ReadCounts(const TChipResult& lib, const std::string& file);
    // The paging buttons (Tag −1 上页, 1 下页, 0 跳到): the number typed plus
    // the tag, kept within 1 .. totalPages. None when the text is no number
    // (the window warns with kBadPage).
    static std::optional<int> NavigatePage(std::string_view pageText, int tag, int totalPages);
    // The ordinal of a view row (from 1) on a page (from 1).
    static int64_t FileOrdinal(int page, int row) { return int64_t{page} * kPageSize + row - kPageSize; }
    // 复制: the rows' texts from the bottom one up to the top one, each
    // followed by CR LF. `topToBottom` are the selected rows in view order.
    static std::string CopyText(const std::vector<std::string>& topToBottom);

    // --- edits in place -----------------------------------------------------------
    // 投注编辑: the bet of `ordinal` is replaced by the single bets of `text`
    // (a bet or a compound, in either group form): they are added at the end,
    // the last record then takes the edited bet's place, and the file has one
    // record less. `betLength` is the length of the edited bet's stored text
    // and gives the size of the new bets; they are padded to the file's own
    // record size. Count: the new number of bets.
    static TResultOutcome EditBet(const TChipResult& lib, const std::string& file, int64_t ordinal,
                                  const std::string& text, int betLength);
    // 添加投注: the single bets of `text` appended. Count: the bets added;
    // the window shows the last page.
    static TResultOutcome AddBets(const TChipResult& lib, const std::string& file, const std::string& text,
                                  int betLength);
    // 删除选中注: bets first..last removed, after an undo snapshot.
    static TResultOutcome DeleteRange(const TLotteryInfo& lottery, const std::string& file, int64_t first,
                                      int64_t last, TUnDoList* undo);

    // --- whole files --------------------------------------------------------------
    // 调出投注结果 (覆盖): the file becomes the bet file (a ".txt" file is
    // converted, a record file copied), after an undo snapshot.
    static TResultOutcome LoadResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                     TUnDoList* undo);
    // 追加: the file's bets appended to the bet file, after an undo snapshot.
    // With `importRepeats` false a bet the list already holds is skipped
    // (repeats inside the file too). Count: the bets appended. The list's
    // records and the file's bets go block by block and line by line into
    // the new bet file, which is renamed over the list: with repeats memory
    // does not grow with either file. The record size is the larger of the
    // list's and the widest new bet's, every record blank-padded to it.
    static TResultOutcome AppendResult(TChipResult& lib, const std::string& source, const std::string& curTZFile,
                                       bool importRepeats, TUnDoList* undo, IProgress* progress = nullptr);
    // 保存投注结果: a ".txt" target gets the text form, any other the record form.
    static TResultOutcome SaveResult(const TChipResult& lib, const std::string& target, const std::string& curTZFile);
    // The proposed name of a saved bet file: lottery name + issue + "投注结果".
    static std::string ProposedResultName(const std::string& lotteryName, const std::string& issue) {
        return lotteryName + issue + "投注结果";
    }
    // 提取尾数: the distinct tail-digit texts of the bets saved as a text file.
    // A cancel saves nothing and gives no message (Ok false, Message empty).
    static TResultOutcome ExtractTails(const TChipResult& lib, const std::string& curTZFile,
                                       const std::string& target, IProgress* progress = nullptr);
    static std::string ProposedTailName(const std::string& issue, const std::string& lotteryName) {
        return issue + lotteryName + "投注结果尾数";
    }
    // 分解复式: every compound replaced by its single bets, aCount numbers of
    // the first zone and the lottery's count of the second (TVekResult::
    // ExpandCompound); no undo snapshot.
    static TResultOutcome ExpandCompounds(const TChipResult& lib, const std::string& curTZFile, int aCount);
    // 投注结果还原: the numbers the bet file uses, as a compound (`codes`),
    // and the message that shows them.
    static TResultOutcome RestoreCompound(const TChipResult& lib, const std::string& curTZFile, std::string& codes);

    // 功能插件: after an undo snapshot the bet file's compounds are expanded
    // into single bets and the function plug-in at `dllPath` runs on it (on a
    // checked copy, so a plug-in that fails leaves the bets as they were).
    // The window then shows page 1 without recount.
    static TResultOutcome RunFunctionPlugin(TChipResult& lib, const std::string& dllPath,
                                            const std::string& curTZFile, TUnDoList* undo,
                                            void* parentWindow = nullptr);

    // --- the lottery the list belongs to -------------------------------------------
    // Bets made under `made` can be judged by `current`'s rules: the same
    // numbers per bet, number ranges and second zone. A list whose lottery
    // is not known (LotteryID 0) fits.
    static bool SameBetRules(const TLotteryInfo& made, const TLotteryInfo& current);
    // The refusal of `action` ("过滤", "中奖查询") over a list made under
    // another lottery whose rules differ; empty when the action may run.
    static std::string ForeignListRefusal(const TLotteryInfo& made, const TLotteryInfo& current,
                                          std::string_view action);
    // The question after switching lottery with `bets` bets of `made` listed:
    // whether to start an empty list (Yes) or keep them (No).
    static std::string SwitchQuestion(const TLotteryInfo& made, const TLotteryInfo& next, int64_t bets);
    // The status line while the list of another lottery is kept.
    static std::string ForeignListStatus(const TLotteryInfo& made) {
        return "投注结果属于" + made.LotteryName;
    }
    // Whose bets the list holds is kept in a small file beside it (the
    // list's name + ".lot", a "~" work file like the list), written whenever
    // the list is replaced, so that a list found at start after a crash is
    // read as its own lottery's bets. Each entry names the list it speaks of
    // (its size and header), and the entry before stays under the new one:
    // a crash between the list's rename and the note's leaves a note that
    // visibly speaks of another list. Throws FileError when it cannot be
    // written; `lotteryID` 0 removes it.
    static void KeepListLottery(const std::string& curTZFile, int32_t lotteryID);
    // The lottery noted for the list as it is now; 0 when no entry of the
    // note describes it (none kept, another list's, or not one this program
    // wrote).
    static int32_t KeptListLottery(const std::string& curTZFile);
    // Every lottery the note names, newest first, whichever list it spoke of.
    static std::vector<int32_t> NotedListLotteries(const std::string& curTZFile);
    // True when the bet file reads whole as bets of `lottery` (header and
    // every record).
    static bool ListReadsAs(const std::string& curTZFile, const TLotteryInfo& lottery);

    // --- the generator ------------------------------------------------------------
    // 投注结果缩水 (tag 1..3 = 中N保N-1 .. -3): after an undo snapshot the
    // generator reduces its bet file. `shownCount` is the count the view
    // showed. The message is shown when SYSTEM/ShowChipInfo is set.
    static TResultOutcome Shrink(TChipBase& chip, int tag, const std::string& curTZFile, bool viewEmpty,
                                 const std::string& shownCount, TUnDoList* undo, IProgress* progress = nullptr);

    struct TGenerateOutcome {
        bool Refused = false;    // nothing ran; Message is a warning
        int64_t Count = -1;      // the generator's count (after the position filter for entry by position)
        bool ShowPage = false;   // page 1 with recount
        bool UndoEnabled = false;  // the undo item: a snapshot of an existing bet file was taken
        std::string Status;      // stpChip: "原式：" and the compound's summary; empty when the list stays
        std::string Message;     // information
        bool MessageAlways = false;  // shown whatever SYSTEM/ShowChipInfo says
    };
    // 投注: the panel into the generator and its check, an undo snapshot, the
    // generation.
    static TGenerateOutcome Generate(const TChipPanel& panel, TChipBase& chip, const TChipResult& lib,
                                     const std::string& curTZFile, TUnDoList* undo, IProgress* progress = nullptr);
};

}  // namespace vek
