#pragma once
// 随机选注: the current bet file reduced to a smaller selection, by a money
// budget at 2 yuan a bet or to a random size, chosen among all bets, the
// odd- or even-numbered ones, or evenly spread over the file. The selection
// replaces the bet file only once it is complete, after an undo snapshot, so
// a user who regrets the draw gets the whole set back.
//
// The bets to keep are chosen directly, every subset of the wanted size
// equally likely, and stay in file order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vek {

class IProgress;
class TChipResult;
class TExtIniFile;
class TUnDoList;

// A uniformly drawn integer in [0, bound) (bound > 0).
using TRandomIndex = std::function<uint64_t(uint64_t bound)>;

enum class TRandScope {
    All,      // rdbAll "从所有投注结果中随机选择"
    Odd,      // rdbJiShu "从所有奇数序号投注结果中选择": the 1st, 3rd, 5th … bets
    Even,     // rdbOuShu "从所有偶数序号投注结果中选择": the 2nd, 4th … bets
    Spread    // rdbEquality "从所有投注结果中均匀选择"
};

// The dialog's settings, kept in vek.ini under the form's name.
struct TRandSelectSettings {
    static constexpr const char* kSection = "frmRandSelect";

    TRandScope Scope = TRandScope::All;
    bool MoneyLimit = true;       // rdbMoneyLimit; false: rdbMoneyNoLimit
    std::string Money = "2000";   // edtMoney1, yuan

    bool operator==(const TRandSelectSettings&) const = default;

    void Load(const TExtIniFile& ini);
    // False when the store could not save.
    bool Save(TExtIniFile& ini) const;
};

struct TRandSelectResult {
    bool Ok = false;
    bool BadAmount = false;  // the window focuses the amount (the message is the warning)
    bool Cancelled = false;  // stopped before the bet file was written
    int64_t Kept = 0;
    std::string Message;     // a warning when !Ok, else information
};

class TRandSelect {
public:
    TRandSelect() = delete;

    static constexpr const char* kBadAmount = "对不起，请正确设置投注金额！";
    static constexpr const char* kProgressInfo = "正在进行随机选注，请稍等...";

    // The number of bets to keep: with the limit the amount div 2, without it
    // a random size from 1 to count − 1 (1 for a single bet). None when the
    // amount is no whole number or buys no bet.
    static std::optional<int64_t> Target(const TRandSelectSettings& settings, size_t count,
                                         const TRandomIndex& random);
    // The positions (from 0, ascending) of the bets kept out of `count`.
    static std::vector<size_t> Choose(size_t count, TRandScope scope, int64_t n, const TRandomIndex& random);

    // "开始选注" on the bet file: compounds expanded into single bets, the
    // selection written back. Without `random` the draws come from a
    // generator seeded from the system's entropy. A cancel seen before the
    // write leaves the bet file as it was; `undo` takes its snapshot just
    // before the bet file is replaced.
    static TRandSelectResult Run(const TChipResult& lib, const std::string& curTZFile,
                                 const TRandSelectSettings& settings, const TRandomIndex& random = {},
                                 IProgress* progress = nullptr, TUnDoList* undo = nullptr);

    // A generator seeded from the system's entropy.
    static TRandomIndex DefaultRandom();
};

}  // namespace vek
