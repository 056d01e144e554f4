#pragma once
// Recovery of filtered-out bets ("过滤回收"): the bets the last filter run
// removed ("~FltTZ.vek") are listed, the user ticks some by hand or by a
// number pattern, and the ticked ones are added to the current bet file.
//
// The bet file is rewritten through a temporary file after an undo snapshot,
// so a failure leaves it whole. A bet the file already holds (one recovered
// before, or ticked twice) is not added again, and a compound longer than the
// file's records widens every record instead of being cut. The removed-bets
// file itself is never changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class TUnDoList;

struct TRecoverResult {
    enum class Outcome { NoBetFile, NothingTicked, Failed, Done };
    Outcome State = Outcome::NoBetFile;
    int64_t Recovered = 0;  // bets added to the bet file
    int64_t Skipped = 0;    // ticked bets the file already held
    std::string Msg;        // the information to show (empty: nothing happens)
    // Which ticked entries (indexes into the list) leave the list.
    std::vector<size_t> Taken;
};

class TFltCallback {
public:
    TFltCallback() = delete;

    // The removed bets in file order; none when the file does not exist, or,
    // given the bet file, when they were not removed from it as it is now (a
    // pass that died between writing the two files). Throws FileError for a
    // damaged file.
    static TStrArrayChip LoadRemovedBets(const std::string& fltTZFile, const TLotteryInfo& lottery,
                                         const std::string& curTZFile = {});

    // Whether an entry holds every number of the pattern ("**" matches any
    // number): "05 ** ** ** ** **" finds every entry with 05.
    static bool MatchesPattern(std::string_view entry, std::string_view pattern);
    // The indexes of the entries the pattern finds ("查询选择").
    static std::vector<size_t> QuerySelect(const TStrArrayChip& entries, std::string_view pattern);

    // "回 收": the ticked entries (`ticked` marks entries of `entries`) are
    // appended to the bet file from the last to the first. Nothing happens
    // without a bet file; with nothing ticked the file stays and the message
    // asks to tick bets first. A bet file holding a record that is no bet of
    // `lottery` (zeroed by a power cut) fails the recovery, naming the
    // record, so no broken bet is copied into the rewritten file.
    static TRecoverResult Recover(const std::string& curTZFile, const TLotteryInfo& lottery,
                                  const TStrArrayChip& entries,
                                  const std::vector<bool>& ticked, TUnDoList* undo);

    // Columns of the list: its width over 15 × the length of the first
    // entry, or over 80 when the list is empty (at least 1).
    static int ColumnCount(int width, const TStrArrayChip& entries);

    // "保 存": the entries as lines of a text file (CR LF). Throws FileError.
    static void SaveList(const std::string& file, const TStrArrayChip& entries);
};

}  // namespace vek
