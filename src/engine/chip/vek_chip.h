#pragma once
// The lotto bet generator: the eleven bet modes behind TChipBase::Execute, the
// position post-filter, the settings check, the 中N保N reduction entry point,
// and the class-level routines for random picks and compound expansion.
//
// Settings texts by mode:
//   普通胆拖, 分组胆拖   the banker numbers as bet text
//   分组叠加, 标准叠加   groups "numbers:min-max" separated by ";"
//   尾号叠加            the same with last digits for numbers ("38:1-2")
//   标准缩水            "中p保q", optionally ":" and one or two bankers
//   复式缩水            "中p保q:复N式", optionally ":" and bankers
//   全排列              none
//   标准注水            "min-max"
//   冷号注水            "cold numbers:min-max"
// Every record is a bet's numbers as bet text, followed by " + " and the
// compound's second zone when it has one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/chip_base.h"
#include "engine/common/lottery_types.h"

namespace vek {

class IWheelTableSource;
class TCombination;
enum class TCombMode;

// A uniformly drawn integer from lo to hi, both included.
using TRandomPick = std::function<int(int lo, int hi)>;

// What a wheel mode's settings say.
struct TWheelSettings {
    int P = 0;            // 中p
    int Q = 0;            // 保q
    int BetSize = 0;      // numbers per bet (0: none given)
    std::string Bankers;  // bet text of the bankers, may be empty
};

class TVekChip : public TChipBase {
public:
    explicit TVekChip(const TLotteryInfo& lottery = {}, std::string curTZFile = {});
    ~TVekChip() override;

    const TLotteryInfo& Lottery() const override { return m_lottery; }
    void SetLottery(const TLotteryInfo& lottery) { m_lottery = lottery; }
    // Where the wheel modes read their tables; without one every table is
    // missing.
    void SetWheelSource(std::shared_ptr<IWheelTableSource> source) { m_wheels = std::move(source); }

    // The trimmed first-zone and second-zone parts of the compound.
    std::string FrontText;
    std::string BackText;

    // Splits at the first "+" (without one the first zone is the first 179
    // characters: 60 numbers). False (ErrorText set) for an empty compound
    // and for numbers that break the bet text's rule (out of order, a number
    // twice, out of its zone, a second zone the lottery has not), the
    // message naming what.
    bool ParseCompound(const std::string& compound) override;
    // A lottery must be set, the picks must be able to make a bet of the
    // mode (PicksFault), and with EntryKind 1 the position numbers must read.
    bool CanExecute() override;
    int64_t GenerateBankerBets() override;
    int64_t GenerateShrinkBets() override;
    int64_t GenerateAllBets() override;
    int64_t GenerateInjectBets() override;
    int64_t GenerateOverlayBets() override;
    // With EntryKind 1 only the bets whose every number lies in the set of
    // its position stay (PositionCodes: up to seven ","-separated groups).
    // During Execute it filters the new bets before they replace the output
    // file; called on its own it rewrites OutputFile. Returns the bets kept;
    // without EntryKind 1 the count unchanged.
    int64_t ApplyPositionFilter(int64_t count) override;
    bool CheckSettings() override;
    // Before a generation: the ranges of the group, tail and injection
    // settings have their minimum not above their maximum and the numbers
    // they name belong to the lottery (the message names the bad part); then
    // a count without writing refuses a banker outside the picks, groups or
    // a hit range that no bet meets, fewer picks than a bet holds. A plan
    // whose count only a long enumeration would tell passes. Plans keep
    // whatever was typed: a plan is saved even while its settings are wrong.
    bool CheckYield() override;
    // Type 1 to 4: the reduction of CurTZFile with N = type (−1 when it is
    // cancelled or the file holds no bet); 0 ("自由缩水") and any other type
    // change nothing and give 0. The options are accepted and not used.
    int ShrinkResult(int type, const std::string& options, IProgress* progress = nullptr) override;

    // Reads "中p保q" (and for 复式缩水 ":复N式"), then the bankers after the
    // next ":". `aCount` is the bet size of 标准缩水. False when the text does
    // not have that form.
    static bool ParseWheelSettings(std::string_view mode, std::string_view settings, int aCount,
                                   TWheelSettings& out);

    // `count` numbers drawn from 1..range, each written as two digits and a
    // blank, in draw order. A number drawn twice is drawn again, at most
    // 10,001 times, after which the repeat stays. Without `random` the draws
    // come from a generator seeded from the clock.
    static std::string MakeRandomCodes(int range, int count, const TRandomPick& random = {});
    // Every entry expanded into single bets of `size` numbers (0: aCount):
    // an entry without numbers is skipped, one of exactly `size` numbers
    // passes unchanged, any other gives every `size`-combination of its first
    // zone (a second zone is kept on each). Returns the number appended.
    // Throws ConversionError for an entry that is not bet text.
    static int64_t ExpandCompoundList(const TStrArrayChip& source, TStrArrayChip& target, int size, int aCount = 0);
    // The same for one compound, each single bet given to the sink.
    static int64_t ExpandCompoundToStream(std::string_view compound, const std::function<void(std::string_view)>& sink,
                                          int size, int aCount = 0);
    // For each number lo..hi a CR LF and the number, two digits below 10.
    static std::string RangeToLines(int lo, int hi);

    static const char* const kBankerError;
    static const char* const kOverlayError;
    static const char* const kInjectError;
    static const char* const kNoTableError;
    static const char* const kTooManyBankersError;
    static const char* const kBankerInsideError;

    // The most numbers a wheel mode shrinks: the shipped tables cover every
    // offered setting up to this many picked numbers, and tables beyond it
    // would be far too large to ship.
    static constexpr int kMaxWheelPicks = 20;

    // The most combinations CheckYield enumerates to learn whether groups
    // that share numbers leave any bet.
    static constexpr int64_t kYieldSearchLimit = 5'000'000;

private:
    // 尾号叠加's groups with each group's last digits replaced by the picked
    // numbers ending in them; false for a group without ":".
    bool TailGroups(std::string& groups) const;
    // What an injection mode combines: every item, the bankers whose hits
    // are counted and the hit range; false when the settings do not read.
    bool InjectPlan(std::vector<std::string>& items, std::vector<std::string>& bankers, int& min, int& max) const;
    // The message of settings whose numbers or ranges are wrong; empty when
    // they are right or are left to the generation to refuse.
    std::string SettingsFault() const;
    // The message of picks that cannot make a bet of the mode: a second
    // zone of fewer numbers than a bet's, fewer first-zone numbers than a
    // bet's where every bet is made of picks, a wheel's bet size below a
    // bet's or its bankers outside the zone or twice. Empty when they can.
    std::string PicksFault() const;
    // The wheel modes' pick count against the tables that ship: at least one
    // more than the numbers a table row gives, at most kMaxWheelPicks.
    bool CheckWheelPicks();
    // Streams the kept combinations of `comb` into the output as bet texts
    // with the compound's second zone. Refuses a count beyond the limit
    // before writing. Returns the records written.
    int64_t WriteCombinations(const TCombination& comb, TCombMode mode);
    // Records times the second zone's choices (none: the records).
    int64_t WithBackChoices(int64_t records) const;
    std::string Suffix() const;
    std::string FrontCodeLines() const;
    int64_t GenerateWheel();

    TLotteryInfo m_lottery;
    std::shared_ptr<IWheelTableSource> m_wheels;
};

}  // namespace vek
