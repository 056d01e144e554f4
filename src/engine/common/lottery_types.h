#pragma once
// The shared vocabulary of the system: one lottery and its number zones, one
// past draw, and the array types bets and draws travel in between the parts.
// The program-wide variables that hold the current lottery and the working
// files belong to the program layer; engine routines get what they read as
// arguments.

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

// The rule of one number zone (one row of the rule table).
struct TLotBaseRule {
    int32_t RuleID = 0;  // 0: the zone does not exist
    std::string RuleName;
    int32_t CodeMin = 0;
    int32_t CodeMax = 0;
    int32_t CodeCount = 0;        // numbers in one single bet of this zone
    int32_t KjBaseCodeCount = 0;  // base numbers in one draw
    int32_t KjSpecCodeCount = 0;  // special numbers in one draw
    bool HasSpec = false;         // KjSpecCodeCount > 0
    bool WantSeqShot = false;     // copied from the rule row, read by nothing

    bool operator==(const TLotBaseRule&) const = default;
};

// The definition of one lottery.
struct TLotteryInfo {
    int32_t LotteryID = 0;
    int32_t TypeID = 0;
    std::string LotteryName;
    int32_t ACount = 0;  // ZoneA.CodeCount
    int32_t BCount = 0;  // ZoneB.CodeCount, 0 without a second zone
    TLotBaseRule ZoneA;
    bool HasZoneB = false;  // ZoneB.RuleID > 0
    TLotBaseRule ZoneB;
    std::string LotName;  // code of the lottery at the online draw service

    bool operator==(const TLotteryInfo&) const = default;
};

// One past draw as the history-condition generators use it.
struct TLotIssueInfo {
    std::string Issue;
    double EndTime = 0;     // days since 1899-12-30
    std::string ResultA1;  // base numbers as bet text
    std::string ResultA2;  // special numbers
    int32_t Sale = 0;
    int32_t Bonus1 = 0;
    int32_t Bonus2 = 0;
    int32_t Bonus3 = 0;
    int32_t Count1 = 0;
    int32_t Count2 = 0;
    int32_t Count3 = 0;
};
using TArrIssue = std::vector<TLotIssueInfo>;

using TByteArrayChip = std::vector<uint8_t>;      // numbers of one bet or draw, in text order
using TStrArrayChip = std::vector<std::string>;   // bet texts or per-position texts
using TIntArrayChip = std::vector<uint32_t>;      // per-number table (omission by number …)
using TArrInteger = std::vector<int32_t>;         // counters
using TArrByteArrChip = std::vector<TByteArrayChip>;  // numeric bets or grid rows
using TArrBinChipF = std::vector<TByteArrayChip>;     // raw bets of a file, draws of a batch run
using TArrModSet = std::vector<uint64_t>;             // one set of 0..63 per position

// Batch-filter assistance parameters.
struct TBatFltSet {
    std::vector<std::string> Draws;  // draw texts the batch parameters are computed from
    TArrBinChipF DrawChips;          // sized to the number of draws
    bool DeleteSup = false;          // exclude outlying values
    int64_t OverlayRate = 0;         // required coverage, percent x 100
    std::string IssueMin;
    std::string IssueMax;
};

// Numbers >= BigCodeMin count as "big": (CodeMin + CodeMax + 1) div 2 of zone A,
// 16 before any lottery is applied.
constexpr int32_t kDefaultBigCodeMin = 16;
inline int32_t BigCodeMinOf(const TLotteryInfo& lot) {
    return (lot.ZoneA.CodeMin + lot.ZoneA.CodeMax + 1) / 2;
}

// A filter count that removes the bet at once and passes every tolerance
// mapping unchanged.
constexpr int32_t HardReject = 999999;

}  // namespace vek
