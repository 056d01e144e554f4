#pragma once
// The pair-overlap check ("类162注校验选注"): for every bet of the current bet
// file, how many other bets share exactly K first-zone numbers with it (K =
// A − 1 by default: if one bet wins the first prize, these win with A − 1
// numbers). It shows the counts, keeps only the bets whose count lies in a
// range (the quick second-prize check, and two stricter forms over several
// K), and counts for one past draw how many bets hit 0 to 7 of its numbers.
//
// Counting every pair is n²/2 comparisons, 10^11 and more for a million
// bets. The counts are taken through tables of subset counts instead: for
// each t the number of bets holding each t-subset, from which each bet's sum
// over the other bets of C(shared, t) follows, and inclusion–exclusion over t
// turns those sums into exact overlap counts. Sets of large compounds, where
// that costs more than the pairs, are counted pair by pair.
//
// Checks that keep bets replace the bet file only when they finish, after an
// undo snapshot; a cancel or a failure leaves it as it was.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;
class TStatHistory;
class TUnDoList;

// One rule of the standard-150 check: bets sharing k numbers, min..max of them.
struct TPairRule {
    int K = 0;
    int32_t Min = 0;
    int32_t Max = 0;
};

// The tolerance of the stricter checks (off: any violation removes).
struct TPairTolerance {
    bool Enabled = false;
    int32_t Min = 0;
    int32_t Max = 0;
};

struct TPairRunResult {
    enum class Outcome { Refused, Cancelled, Failed, Done };
    Outcome State = Outcome::Refused;
    int64_t Before = 0;
    int64_t Kept = 0;  // after a cancel or failure: the bets the file still holds
    std::string Msg;   // the information to show
};

class TPairCheck {
public:
    TPairCheck() = delete;

    // --- counting ------------------------------------------------------------
    // Polled every `every` bets with (bets done, total); false cancels.
    using TPoll = std::function<bool(int64_t done, int64_t total)>;

    // out[i × (sMax − sMin + 1) + (s − sMin)] := the number of other bets j
    // with exactly s numbers of masks[i] & masks[j], for s in sMin..sMax.
    // False when the poll cancelled (out is then incomplete).
    static bool CountOverlaps(const std::vector<uint64_t>& masks, int sMin, int sMax, std::vector<int32_t>& out,
                              const TPoll& poll = {}, int every = 200);
    // Through the subset tables always (CountOverlaps takes this way unless
    // the pairs cost less).
    static bool CountOverlapsBySubsets(const std::vector<uint64_t>& masks, int sMin, int sMax,
                                       std::vector<int32_t>& out, const TPoll& poll = {}, int every = 200);
    // The same pair by pair (the reference the fast count is proved against,
    // and the way for few bets or sets of large compounds).
    static bool CountOverlapsPairwise(const std::vector<uint64_t>& masks, int sMin, int sMax,
                                      std::vector<int32_t>& out, const TPoll& poll = {}, int every = 200);

    // --- the checks on the bet file -------------------------------------------
    // Each reads the bet file as a bet file of `lottery`: a damaged one is
    // refused with its text and left as it was.
    // "开始统计": the bets' texts and their counts of K-sharing bets. No
    // cancel. False with `error` for a damaged bet file.
    static bool PairStatistics(const TLotteryInfo& lottery, const std::string& curTZFile, int k, IProgress* progress,
                               std::vector<std::string>& bets, std::vector<int32_t>& counts, std::string& error);
    // The quick second-prize check: keeps the bets whose count lies in lo..hi.
    static TPairRunResult RunQuick(const TLotteryInfo& lottery, const std::string& curTZFile, int k, int32_t lo,
                                   int32_t hi, TUnDoList* undo, IProgress* progress);
    // "分组162": each line MASK:min~max counts the bets sharing (Ys among the
    // mask's first seven characters) − 1 numbers; a count outside the range
    // is one violation. An empty list is refused.
    static TPairRunResult RunGroup162(const TLotteryInfo& lottery, const std::string& curTZFile,
                                      const std::vector<std::string>& conditions, const TPairTolerance& tolerance,
                                      TUnDoList* undo, IProgress* progress);
    // "标准150": for each rule, the bets sharing rule.K numbers must number
    // rule.Min..rule.Max; a bet outside is one violation per rule.
    static TPairRunResult RunStandard150(const TLotteryInfo& lottery, const std::string& curTZFile,
                                         const std::vector<TPairRule>& rules, const TPairTolerance& tolerance,
                                         TUnDoList* undo, IProgress* progress);

    // "历史命中统计": how many bets hit 0..7 of the draw's numbers (more hits
    // are not counted); `k` only words the progress line. False with `error`
    // for a damaged bet file.
    static bool HistoryHits(const TLotteryInfo& lottery, const std::string& curTZFile, std::string_view draw, int k,
                            IProgress* progress, std::array<int64_t, 8>& counters, std::string& error);
    // The first-zone draw of an issue; empty (the warning
    // "该期数据不存在请选择正确的历史数据!") when it has none.
    static std::string DrawOfIssue(const TStatHistory& history, std::string_view issue);

    // The texts of the dialog.
    static std::string ExplanationText(int a);
    static std::string DoneText(int64_t kept) { return "处理后总投注数为：" + std::to_string(kept) + "注"; }
};

}  // namespace vek
