#pragma once
// Number features: the numeric descriptions filters, statistics and the bet
// generator give a bet (odd count, sum, AC value, longest run, …), the table
// that names them, number classes and feature characters, gaps, position sets
// and grades.
//
// A filter pass asks for features of every bet, so the per-bet operations take
// the bet as a TChipView (its numbers, ascending, and their 64-bit set, built
// once per bet) and a position mask as 64 bits (parsed once from the mask
// text), allocate nothing and work on bits and small tables. Only zone A of a
// view is read. The threshold of "big" numbers depends on the lottery
// (BigCodeMinOf) and is passed in.

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chip/chip_view.h"
#include "engine/chip/grid_features.h"
#include "engine/common/lottery_types.h"

namespace vek {

// Positions of a bet that take part in a masked feature: bit i for position i
// (from 0). Parsed once from a mask text, where position i takes part when
// character i is 'Y' (upper case); any other character, and every position
// past the end of the text, leaves it out.
using TPositionMask = uint64_t;
constexpr TPositionMask kAllPositions = ~uint64_t{0};

constexpr TPositionMask ParsePositionMask(std::string_view mask) {
    TPositionMask m = 0;
    for (size_t i = 0; i < mask.size() && i < 64; ++i)
        if (mask[i] == 'Y') m |= uint64_t{1} << i;
    return m;
}

// The prime set of the lottery players: it counts 1 and 57 and leaves out 61;
// numbers above 63 are never in it.
constexpr uint64_t PrimeCodeSet = [] {
    uint64_t s = 0;
    for (int n : {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 57, 59}) s |= uint64_t{1} << n;
    return s;
}();

// Feature codes by display name. Codes below 100 are computed here; codes of
// 100 and above name filter kinds that the filters evaluate themselves.
struct TFeatureName {
    std::string_view Name;
    int32_t Code;
};

inline constexpr TFeatureName kFeatureTable[] = {
    {"奇号个数", 1},           {"偶号个数", 2},         {"质号个数", 3},         {"大号个数", 4},
    {"小号个数", 5},           {"大奇号个数", 6},       {"小奇号个数", 7},       {"大偶号个数", 8},
    {"小偶号个数", 9},         {"尾数0路个数", 10},     {"尾数1路个数", 11},     {"尾数2路个数", 12},
    {"号码和值", 21},          {"奇号和值", 22},        {"偶号和值", 23},        {"质号和值", 24},
    {"小号和值", 25},          {"大号和值", 26},        {"尾数和值", 27},        {"尾号位积和", 28},
    {"邻号间距和", 29},        {"和值尾数", 30},        {"大尾和值", 31},        {"质尾和值", 32},
    {"最大升序连号", 41},      {"最大奇号连续", 42},    {"最大偶号连续", 43},    {"最大质号连续", 44},
    {"连号个数", 45},          {"连号组数", 46},        {"最大邻号间距", 61},    {"AC值", 63},
    {"最大号码", 64},          {"最小号码", 65},        {"极号间距", 66},        {"尾数组数", 67},
    {"号码散度", 71},          {"特征串过滤", 111},     {"号码遗漏总值", 501},   {"遗漏区间过滤", 502},
    {"冷温热号过滤", 551},     {"遗传号码过滤", 552},   {"余数过滤", 561},       {"号码区间过滤", 562},
    {"行列组合过滤", 571},     {"江恩螺旋过滤", 572},   {"江恩螺旋热码选号", 572}, {"号码等级和过滤", 573},
    {"号码搭配过滤", 581},     {"号码偏度", 601},       {"遗漏尾数过滤", 602},   {"差值组合过滤", 603},
    {"和值组合过滤", 604},     {"定位余数过滤", 605},   {"间距个数过滤", 606},   {"黄金分割选号", 802},
};

// The codes below 100 that GetFeatureValue computes, in table order.
inline constexpr int32_t kComputedFeatureCodes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                                    41, 42, 43, 44, 45, 46, 61, 63, 64, 65, 66, 67, 71};

// Feature classes of the per-number feature characters, by display name.
struct TFeatureClassName {
    std::string_view Name;
    int32_t Class;
};

inline constexpr TFeatureClassName kFeatureClassTable[] = {
    {"数字奇偶特征", 0}, {"数字大小特征", 1}, {"数字质合特征", 2}, {"数字012路特征", 3},
    {"尾数大小特征", 4}, {"尾数012路特征", 5}, {"尾数质合", 6},    {"尾数质合特征", 6},
    {"尾数奇偶特征", 7}, {"尾数阴阳码特征", 8}, {"尾数大中小特征", 9},
};

// One parsed inheritance condition ("D|name:G1YC:0-2").
struct TCodeShotSet {
    bool Delete = false;      // the line began with "D"
    TByteArrayChip RefDraw;   // first-zone numbers of the reference draw
    std::string Name;
    int32_t Depth = 0;        // how many issues back the reference draw is
    int32_t Kind = 0;         // 0 "YC", 1 "JO", 2 "ZH", 3 anything else
    int32_t Min = 0;
    int32_t Max = 0;
};

// A grade and the numbers (0..63) that have it.
struct TCodeGrade {
    uint8_t Grade = 0;
    uint64_t Codes = 0;
};
using TArrCodeGrade = std::vector<TCodeGrade>;

// One set of values per position, position i using set i.
using TPositionSets = std::array<TSet256, 7>;

// Past draws as the inheritance condition reads them.
class IDrawLookup {
public:
    virtual ~IDrawLookup() = default;
    // The first-zone result, as bet text, of the draw `skip` rows before the
    // current issue (0: the current issue's own draw); empty when there is no
    // such draw.
    virtual std::string DrawBefore(int skip) const = 0;
};

// Small text and array routines shared by the feature libraries.
class TCPBaseFunc {
public:
    TCPBaseFunc() = delete;

    static int CountChar(std::string_view text, char ch);
    // Positions holding ch whose mask character is 'Y'.
    static int CountCharMasked(std::string_view text, char ch, std::string_view mask);
    // Numbers of A at masked positions found in the ascending array B, by one
    // merge pass (each number of B matches once).
    static int CountSortedHits(const TChipView& a, TPositionMask mask, std::span<const uint8_t> b);
    static int CountSortedHits(const TChipView& a, std::span<const uint8_t> b) {
        return CountSortedHits(a, kAllPositions, b);
    }
    // Numbers whose remainder mod m is in the 16-bit set (remainders above 15
    // never count); 0 when m is not positive.
    static int CountModInSet(const TChipView& bet, uint16_t remainders, int m);
    // Masked positions whose number lies in lo..hi.
    static int CountInRangeMasked(const TChipView& bet, TPositionMask mask, int hi, int lo);
    // The narrowest value range that still covers `share` (in 1/10,000 of the
    // total) of a histogram indexed by value: "lo-hi" in mode 0, the covered
    // values with a positive count joined by "," in mode 1; empty when the
    // histogram is empty or nothing is left to cover (a share of 0 or less).
    static std::string GetCoverRange(std::span<const int32_t> counts, int mode, int64_t share);
};

// The lotto feature library. Board operations come from TVekGridFunc.
class TVekFunc : public TCPBaseFunc, public TVekGridFunc {
public:
    TVekFunc() = delete;

    // -- Feature codes -------------------------------------------------------
    // The code of a display name (exact comparison); -1 for any other name.
    static int GetFeatureCode(std::string_view name);
    // The value of a code below 100 (see kComputedFeatureCodes); 0 for any
    // other code. Read through the bet's TBetFeatures when it carries one.
    static int GetFeatureValue(int code, const TChipView& bet, int bigCodeMin);
    // The same over the masked positions. Runs and neighbour relations are
    // taken between consecutive included numbers; codes 61 and 63 always read
    // the whole bet and code 28 weighs by positions of the whole bet.
    // A mask that takes every position of the bet is the whole bet, read
    // through its TBetFeatures like GetFeatureValue.
    static int GetMaskedFeatureValue(int code, const TChipView& bet, TPositionMask mask, int bigCodeMin);
    // GetMaskedFeatureValue always computed, never read from a TBetFeatures.
    static int ComputeFeatureValue(int code, const TChipView& bet, TPositionMask mask, int bigCodeMin);
    // Whether the view's first-zone numbers are strictly ascending and below
    // 64: the bets whose runs, AC value and extremes the number set gives.
    static bool IsPlainView(const TChipView& bet);
    // GetFeatureValue computed, `plain` being IsPlainView of the bet: what
    // one caller that asks for each feature of a bet once uses instead of a
    // TBetFeatures.
    static int PlainFeatureValue(int code, const TChipView& bet, bool plain, int bigCodeMin);
    // One feature a caller asks of many bets: its code, the threshold of big
    // numbers, and for a count code its CountedSet.
    struct TFeatureAsk {
        int32_t Code = 0;
        int32_t Big = 0;
        uint64_t Counted = 0;
    };
    // GetFeatureValue of each asked feature for the bet into `out`, in one
    // call (a caller in another library would otherwise make one per
    // feature and bet).
    static void FeatureValues(const TChipView& bet, std::span<const TFeatureAsk> asks, int32_t* out);
    // Forms of callers that hold the numbers as an array and the mask as text.
    static int GetFeatureValue(int code, const TByteArrayChip& bet, int bigCodeMin);
    static int GetMaskedFeatureValue(int code, const TByteArrayChip& bet, std::string_view mask, int bigCodeMin);

    // -- Number classes ------------------------------------------------------
    // 0 odd, 1 even, 2 big (>= bigCodeMin), 3 small, 4 prime, 5 big odd,
    // 6 small odd, 7 big even, 8 small even, 9/10/11 last digit in route 0
    // {0,3,6,9}, 1 {1,4,7}, 2 {2,5,8}; any other class matches nothing.
    static bool MatchesClass(int number, int cls, int bigCodeMin);
    // The members 0..63 of a class as a 64-bit set.
    static uint64_t ClassSet(int cls, int bigCodeMin);
    // For a count code (1..12: 奇号个数 … 尾数2路个数) the set of numbers it
    // counts, its value being the bet's numbers in it; 0 for other codes.
    static uint64_t CountedSet(int code, int bigCodeMin);
    static int GetClassCount(const TChipView& bet, int cls, int bigCodeMin, TPositionMask mask = kAllPositions);
    static int GetClassSum(const TChipView& bet, int cls, int bigCodeMin, TPositionMask mask = kAllPositions);
    // Longest run of successive (masked) numbers in the class.
    static int GetMaxClassRun(const TChipView& bet, int cls, int bigCodeMin, TPositionMask mask = kAllPositions);

    // -- Single features (masked forms take the mask; the default is all) ---
    static int GetSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetTailSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetSumTail(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetTailPositionSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetBigTailSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetPrimeTailSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    // Sum of (next - number - 1) over neighbours.
    static int GetGapSum(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetNeighbourDiffSum(const TChipView& bet, TPositionMask mask = kAllPositions) {
        return GetGapSum(bet, mask);
    }
    static int GetMaxNeighbourGap(const TChipView& bet);
    // Largest minus smallest; 0 when no number takes part.
    static int GetSpan(const TChipView& bet, TPositionMask mask = kAllPositions);
    // 0 when no number takes part.
    static int GetMaxCode(const TChipView& bet, TPositionMask mask = kAllPositions);
    // 60 when no number takes part.
    static int GetMinCode(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetTailGroupCount(const TChipView& bet, TPositionMask mask = kAllPositions);
    // Neighbours differing by exactly 1.
    static int GetConsecutiveCount(const TChipView& bet, TPositionMask mask = kAllPositions);
    // Maximal runs of two or more consecutive numbers.
    static int GetConsecutiveGroupCount(const TChipView& bet, TPositionMask mask = kAllPositions);
    // Longest run of numbers each one above the previous; at least 1.
    static int GetMaxConsecutiveRun(const TChipView& bet, TPositionMask mask = kAllPositions);
    // Distinct differences of all pairs minus (count - 1); 0 for an empty bet.
    static int GetACValue(const TChipView& bet);
    // Largest distance of a number to its nearest other number; 1000 when
    // only one number takes part.
    static int GetDispersion(const TChipView& bet, TPositionMask mask = kAllPositions);
    static int GetMaskedDispersion(const TChipView& bet, TPositionMask mask) { return GetDispersion(bet, mask); }
    // Largest distance of a number of the bet to the nearest number of the
    // other (the previous draw); 1000 when the other has none. The mask
    // applies to both.
    static int GetDeviation(const TChipView& bet, const TChipView& other, TPositionMask mask = kAllPositions);
    static int GetMaskedDeviation(const TChipView& bet, const TChipView& other, TPositionMask mask) {
        return GetDeviation(bet, other, mask);
    }

    // -- Weights, combinations, positions ------------------------------------
    // Sum of weights[n - 1] over masked numbers n (60 weights, e.g. omission
    // values); numbers without a weight add nothing.
    static int64_t GetMaskedWeightSum(std::span<const uint32_t> weights, const TChipView& bet, TPositionMask mask);
    // Masked positions whose number's weight lies in lo..hi.
    static int CountMappedInRange(const TChipView& bet, std::span<const uint32_t> weights, TPositionMask mask,
                                  int64_t hi, int64_t lo);
    // Over masked positions in order from 0: code 603 value := |value - n|,
    // code 604 value := value + n; 0 for another code.
    static int GetCombinedValue(int code, TPositionMask mask, const TChipView& bet);
    // Positions i whose number mod m is in set i; 0 when m is not positive.
    static int CountPosModHits(const TChipView& bet, int m, const TArrModSet& sets);

    // -- Gaps ----------------------------------------------------------------
    // codeCount entries: entry 0 the wrap-around gap b1 + codeMax - bk - 1,
    // entry i the gap b(i+1) - b(i) - 1.
    static TByteArrayChip GetGaps(const TChipView& bet, int codeMax, int codeCount);
    static int CountGapsInSet(const TChipView& bet, uint64_t set, int codeMax, int codeCount);
    // A neighbour gap counts when both its positions are masked (the last gap
    // when its upper position is); the wrap-around gap counts only when it is
    // 0 (1 and codeMax both taken), 0 is in the set and the first and last
    // positions are masked.
    static int CountMaskedGapsInSet(const TChipView& bet, uint64_t set, TPositionMask mask, int codeMax,
                                    int codeCount);

    // -- Feature characters --------------------------------------------------
    // The class of a display name; -1 for any other name.
    static int GetFeatureClass(std::string_view name);
    // '0', '1' or '2' for the number in the class; '\0' for another class.
    static char GetFeatureChar(int number, int featureClass, int bigCodeMin);
    static std::string GetFeatureString(const TChipView& bet, int featureClass, int bigCodeMin);
    // Every number's character equals the pattern character at its position,
    // '*' matching any; a bet longer than the pattern never fits.
    static bool MatchFeaturePattern(const TChipView& bet, std::string_view pattern, int featureClass,
                                    int bigCodeMin);

    // -- Position sets and number texts --------------------------------------
    // Every non-zero number lies in the set of its position.
    static bool InPositionSets(const TChipView& bet, const TPositionSets& sets);
    // Up to seven ","-separated groups of blank-separated numbers 0..63.
    // Throws ConversionError on an item that is not a number.
    static TPositionSets ParsePositionSets(std::string_view text);
    // Comma-separated integers 0..255; others out of range are left out.
    // Throws ConversionError on an item that is not a number.
    static TSet256 ListToSet256(std::string_view text);
    // The union of up to seven ","-separated groups as sorted bet text.
    static std::string MergePositionGroups(std::string_view text);
    // The sorted union of two bet texts. Throws ConversionError.
    static std::string UnionCodeText(std::string_view a, std::string_view b);
    // -1 when the key text does not occur in the bet text, else the numbers
    // the bet and the partner text share.
    static int GetPartnerHits(std::string_view bet, std::string_view key, std::string_view partners);

    // -- Grades --------------------------------------------------------------
    // "g=numbers" items separated by ","; an empty item is an entry without
    // numbers. Empty unless the text holds "=" after its first character.
    // Throws ConversionError on a grade or number that is not one.
    static TArrCodeGrade ParseCodeGrades(std::string_view text);
    // For each number, the grade of the first entry holding it (0 for none).
    static int GetGradeSum(const TChipView& bet, const TArrCodeGrade& grades);
    // The same over a bet text; a second-zone part after "+" is not graded.
    static int GetTextGradeSum(std::string_view text, const TArrCodeGrade& grades);

    // -- Inheritance conditions ----------------------------------------------
    // Parses "[D|K|]name:Gdkk:min-max" into `set` (a record reused from line
    // to line): fields of parts the text lacks keep their value; RefDraw is
    // cleared and then read through `draws`. Throws ConversionError when the
    // depth, the range or the reference draw does not convert.
    static void ParseCodeShotSet(std::string_view text, const IDrawLookup& draws, TCodeShotSet& set);

    // -- Prize split patterns ------------------------------------------------
    // For T = aCount + bCount: "%2d-%2d-%2d" of a, b, T - a - b for every
    // split, one per line, each line ended by CR LF.
    static std::string GetSplitPatterns(int aCount, int bCount);
    // "%2d-%2d-%2d" of the counts of '3', '1' and '0' in the text.
    static std::string GetResultPattern(std::string_view text);
};

// The features of one bet, each computed at most once however many filters,
// and however many plans of a batch, ask for it. Whoever builds the bet's
// view attaches one to it for each bet; TVekFunc::GetFeatureValue then reads
// through it. It answers only for the view it was attached to while that
// view holds the same numbers: a copy that a filter made and changed is
// computed directly. It is written as it is read: one per thread.
class TBetFeatures {
public:
    TBetFeatures() = default;
    TBetFeatures(const TBetFeatures&) = delete;  // a view points at the one it was attached to
    TBetFeatures& operator=(const TBetFeatures&) = delete;

    // Forgets the last bet and hangs itself on `view`, which holds the next.
    // Values are kept for one threshold of big numbers, the lottery's.
    void Attach(TChipView& view, int bigCodeMin) noexcept {
        view.Features = this;
        m_view = &view;
        m_mask = view.AMask;
        m_count = view.ACount;
        m_big = bigCodeMin;
        m_plain = -1;
        m_known[0] = m_known[1] = 0;
    }
    // GetFeatureValue's value of `code` for `view`.
    int Value(int code, const TChipView& view, int bigCodeMin) {
        const auto c = static_cast<unsigned>(code);
        if (&view != m_view || view.AMask != m_mask || view.ACount != m_count || bigCodeMin != m_big ||
            c >= kSlots)
            return TVekFunc::ComputeFeatureValue(code, view, kAllPositions, bigCodeMin);
        if ((m_known[c >> 6] >> (c & 63)) & 1) return m_values[c];
        return Fill(code, view);
    }
    // How many values were computed for the bet since it was attached.
    int Computed() const { return std::popcount(m_known[0]) + std::popcount(m_known[1]); }

private:
    static constexpr unsigned kSlots = 128;  // every code GetFeatureValue computes is below it
    int Fill(int code, const TChipView& view);

    const TChipView* m_view = nullptr;
    uint64_t m_mask = 0;
    int m_count = 0;
    int m_big = 0;
    int m_plain = -1;  // the numbers are strictly ascending and below 64 (-1: not looked at yet)
    uint64_t m_known[2] = {};
    int32_t m_values[kSlots];
};

inline int TVekFunc::GetFeatureValue(int code, const TChipView& bet, int bigCodeMin) {
    return bet.Features ? bet.Features->Value(code, bet, bigCodeMin)
                        : ComputeFeatureValue(code, bet, kAllPositions, bigCodeMin);
}

inline int TVekFunc::GetMaskedFeatureValue(int code, const TChipView& bet, TPositionMask mask, int bigCodeMin) {
    if (bet.Features) {
        const int k = bet.ACount < 0 ? 0 : bet.ACount > kMaxCodes ? kMaxCodes : bet.ACount;
        const uint64_t all = k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1;
        if ((mask & all) == all) return bet.Features->Value(code, bet, bigCodeMin);
    }
    return ComputeFeatureValue(code, bet, mask, bigCodeMin);
}

}  // namespace vek
