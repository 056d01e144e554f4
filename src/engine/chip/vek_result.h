#pragma once
// The lotto bet text and everything that depends on it. A bet or a draw is
// two-digit zero-padded numbers, ascending, separated by one blank; a second
// zone follows " + " (03 11 17 22 28 30 + 07). The number count of a text is
// (trimmed length + 1) div 3, the " + " taking the room of one number. A text
// longer than a single bet is a compound. In texts taken as the pattern side
// of a comparison "**" stands for any number.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/chip/chip_result.h"
#include "engine/chip/chip_view.h"
#include "engine/common/lottery_types.h"

namespace vek {

// Entry n−1 is 1 when number n (1..60) is present.
using TCodeFlags = std::array<uint8_t, 60>;

// What expanding one compound gives: how many single bets and how long each
// one's text is.
struct TCompoundShape {
    int64_t Count = 0;
    int Length = 0;
};

// What every reader of a bet file holds a record to: one whole bet of the
// lottery (two-digit numbers one blank apart, the second zone after " + " or
// "+", each number within its zone's range, each zone ascending, at least a
// single bet's count of numbers in the first zone and in a second zone that
// is there), padded with blanks to the record size. It is the rule a line of
// a bet text is held to (CheckLotteryBet), so a list that opens saves as text
// that opens again.
// A zero byte is never padding: a power cut leaves zero-filled blocks in a
// file on some file systems, and reading them as the end of a bet (or as an
// empty one) would keep broken bets without a word. A number twice in one
// zone is no bet either. A lottery without a first-zone count checks the
// form alone (numbers 01..99).
//
// Every pass checks every record. A record of exactly one single bet of the
// lottery is checked against its fixed shape (see TSingleShape); other
// records of up to 63 bytes have their bytes classified sixteen at a time
// and their numbers read from those classes; longer records are walked. A
// check is also made for every line an import checks, so making one costs a
// few comparisons.
class TBetRecordCheck {
public:
    explicit TBetRecordCheck(const TLotteryInfo& lottery);

    // Parses a record as stored (its padding included) into the view; false
    // when it is no whole bet. The view's text is the record without its
    // padding.
    bool ToView(std::string_view raw, TChipView& view) const noexcept;
    bool IsBet(std::string_view raw) const noexcept;
    // A bet text taken from outside (a line of a bet text): IsBet, and the
    // form the program writes (ascending numbers, the zone mark " + ", which
    // only a lottery with a second zone has). Whatever this takes,
    // CheckLotteryBet takes; it is that check without allocating.
    bool IsWrittenBet(std::string_view text) const noexcept;
    // The same, with the bet read into the view (what it holds, when true).
    bool IsWrittenBet(std::string_view text, TChipView& view) const noexcept;
    // The first of `count` records of `size` bytes that is no whole bet, or
    // `count` when all are.
    size_t FirstBad(const char* records, size_t count, int32_t size) const noexcept;

    // The refusal of a file naming its record (1-based) and what it holds.
    static std::string RefusalText(int64_t recordNo, std::string_view raw, const std::string& file = {});

private:
    // The records too long for the classes.
    bool WalkToView(std::string_view raw, TChipView& view) const noexcept;

    int m_aCount = 0;
    int m_bCount = 0;
    int m_aMax = 99;
    int m_bMax = 99;
    // The numbers each zone takes as a 128-bit set: [zone][n >> 6], bit n & 63.
    uint64_t m_valid[2][2] = {};
    // The records a bet file of single bets holds: one bet of the lottery,
    // unpadded, first zone alone and with its second zone, when that is
    // 16 to 32 bytes and the processor shuffles bytes (SSSE3). Such a record
    // is two 16-byte blocks, checked against what each byte must be (a
    // digit, a blank, the plus sign); every number is worked out in both
    // blocks at once and picked from its fixed place into the view.
    struct TSingleShape {
        int Length = 0;  // 0: none
        int BCount = 0;
        // For the block at 0 and the block ending at Length: 0xFF at each
        // digit; 0xFF at each other byte and that byte's value; where zone
        // A's and zone B's numbers are (0x80: none).
        alignas(16) uint8_t Block[2][5][16] = {};
    };
    // 1: a whole bet, 0: none, -1: the record is not of that shape.
    int SingleToView(const TSingleShape& shape, const char* p, TChipView& view) const noexcept;
    // The shape of a bet of aCount numbers, and of bCount after " +" when
    // there are any; null when it is not 16 to 32 bytes. Made once for
    // every check.
    static constexpr int kShapeA = 12, kShapeB = 12;
    static const TSingleShape* ShapeOf(int aCount, int bCount) noexcept;
    const TSingleShape* m_single[2] = {};
};

// The refusal of a bet file of `lottery` at its record `recordNo` (1-based)
// that is no whole bet of it: a record written as bet text gets the reason a
// line of a bet text gets (CheckLotteryBet: out of order, a number twice, out
// of range, another lottery's bet); anything else is named as it is
// (TBetRecordCheck::RefusalText).
std::string BetRecordRefusal(const TLotteryInfo& lottery, int64_t recordNo, std::string_view raw,
                             const std::string& file);
// Throws FileError with BetRecordRefusal when one of `count` records of
// `size` bytes is no whole bet of `lottery`; `firstNo` is the 0-based number
// of the first one in the file. One pass over the records, nothing allocated
// unless one is refused.
void CheckBetFileRecords(const TLotteryInfo& lottery, const char* records, size_t count, int32_t size,
                         const std::string& file, int64_t firstNo = 0);

// What one bet record holds. Its zones are split at "+" alone: numbers
// before it are the first zone's, numbers after it the second's, and a
// record without "+" holds first-zone numbers only, however many
// (01 02 03 04 05 06 07 of a lottery of six and one is seven first-zone
// numbers, never six with a second zone of 07). A zone holding more numbers
// than a single bet takes makes the record a compound. Every reader of bet
// records (statistics, the win query, expansion, random selection, the
// print) takes a record this way, so they all agree on what it holds and on
// how many single bets it stands for.
struct TBetContent {
    int FrontCount = 0;     // numbers before "+" (all of them without one)
    int BackCount = 0;      // numbers after "+"
    bool HasBack = false;   // the record has a second zone
    bool Compound = false;  // a zone holds more numbers than a single bet
    // The single bets it stands for: C(front, ACount), times C(back, BCount)
    // when the second zone holds another count than a single bet's (a
    // second zone of a lottery without one is kept as it is); 0 when the
    // first zone holds fewer numbers than one bet. Saturating.
    int64_t Bets = 0;
};

class TVekResult : public TChipResult {
public:
    using TChipResult::TChipResult;

    // ---- the bet text, class-level
    // False for an empty trimmed text; else the trimmed parts before and after
    // the first "+" (back empty without one).
    static bool SplitZones(std::string_view text, std::string& front, std::string& back);
    static int GetCodeCount(std::string_view text);
    // Characters 3i−2 and 3i−1 (i from 1).
    static std::string GetCode(std::string_view text, int i);
    // The numbers in text order, both zones (the " + " skipped). Throws
    // ConversionError when the text breaks the bet-text form.
    static TByteArrayChip CodesToBytes(std::string_view text);
    // The same without allocating or throwing: the count, or -1 for a text
    // that breaks the form or holds more than `capacity` numbers.
    static int ParseCodes(std::string_view text, uint8_t* out, int capacity) noexcept;
    // Fills a bet view's numbers and masks: numbers before " + " in zone A,
    // after it in zone B. False for a text that breaks the form.
    static bool TextToView(std::string_view text, TChipView& view) noexcept;
    static std::string BytesToCodes(const TByteArrayChip& bytes);
    // Flag operations take numbers 1..60 and ignore others; texts that break
    // the form throw ConversionError.
    static void CodesToFlags(std::string_view text, TCodeFlags& flags);
    static void AddCodesToFlags(std::string_view text, TCodeFlags& flags);
    static std::string FlagsToCodes(const TCodeFlags& flags);
    // Bit n for each number n of 0..63; larger ones are ignored.
    static uint64_t CodesToSet64(std::string_view text);
    // Sorted text of the numbers of a not in b.
    static std::string SubtractCodes(std::string_view a, std::string_view b);
    // lo..hi as bet text (0..99 at most); empty when hi < lo.
    static std::string RangeToCodes(int lo, int hi);
    // Numbers of a found in b, "**" in b matching any one number.
    static int CountWildHits(std::string_view a, std::string_view b);
    // Positions i over b's length whose mask character is 'Y' and where a
    // and b hold the same number / the same parity / both or neither prime.
    static int CountEqualMasked(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask);
    static int CountParityMatches(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask);
    static int CountPrimeMatches(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask);
    // The distinct last digits in order of first appearance.
    static std::string GetTailDigits(const TByteArrayChip& bytes);
    // The digits 0..9 absent from `digits`, ascending.
    static std::string GetMissingTailDigits(std::string_view digits);
    // Numbers whose last digit occurs in `digits`; with every == false each
    // distinct last digit counts once.
    static int CountTailsIn(std::string_view digits, const TByteArrayChip& bytes, bool every);
    // The second digit of each number as a set.
    static TSet256 GetTailDigitSet(std::string_view text);
    // Each separated integer 0..63 sets its bit; others are ignored.
    static uint64_t ListToSet64(std::string_view text, char separator = ',');
    // One set per separated item; each digit of the item sets its bit.
    static TArrModSet ParseModSets(std::string_view text, char separator = ',');

    // ---- what a record holds
    // The content of a record whose zones hold these counts of numbers.
    static TBetContent ContentOf(int frontCount, int backCount, bool hasBack, const TLotteryInfo& lottery) noexcept;
    // The same for single bets of aCount and bCount numbers (bCount 0: a
    // second zone is kept as it is).
    static TBetContent ContentOf(int frontCount, int backCount, bool hasBack, int aCount, int bCount) noexcept;
    // A record's text read into its zones (view.A before "+", view.B after
    // it) and what it holds. False for text that breaks the bet-text form
    // (or holds more than kMaxCodes numbers in a zone).
    static bool ReadBet(std::string_view text, const TLotteryInfo& lottery, TChipView& view,
                        TBetContent& content) noexcept;
    // The content alone, counted on the text's zones as SplitZones cuts
    // them (a text that is no strict bet text, such as a recommendation
    // with "**", still gets its counts).
    static TBetContent ContentOfText(std::string_view text, const TLotteryInfo& lottery);

    // ---- compound expansion
    // Every single bet of a compound: the first zone's numbers taken aCount
    // at a time and, after " + ", the second zone's bCount at a time (a
    // second zone is kept as it is when bCount is 0). A text with exactly
    // those counts passes unchanged; one without numbers gives none. Returns
    // the number emitted. Throws ConversionError for a text that is not bet
    // text.
    static int64_t ExpandCompound(std::string_view compound, int aCount, int bCount, const TRecordSink& emit);
    static TCompoundShape CompoundShape(std::string_view compound, int aCount, int bCount);

    // The number of the two bets' numbers that differ: A minus the numbers
    // they share, A being the size of `a` (the pair-overlap check counts
    // with it).
    static int CountShared(const TByteArrayChip& a, const TByteArrayChip& b);

    // ---- the lotto library
    // A whole bet of the current lottery, both zones: "" or the error text.
    std::string CheckBetText(const std::string& text) const override;
    std::string CheckLotteryBet(const std::string& text) const override;
    bool IsLotteryBet(std::string_view text) const override;
    std::function<TBetForm(std::string_view)> LotteryBetCheck() const override;

    int ReadTextBets(const std::string& file, TStrArrayChip& compounds, TStrArrayChip& singles) const override;
    // The single bets the text stands for (ContentOfText): C(first-zone
    // count, ACount), times C(second-zone count, BCount) when the second
    // zone holds another count than a single bet's; saturating.
    int64_t DoGetBetCount(const std::string& compound) const override;
    std::string DoGetBetInfo(const std::string& compound) const override;
    // Through ContentOfText: a zone holds more numbers than a single bet.
    bool IsCompoundBet(std::string_view bet) const override;
    // Every bet of the file expanded into single bets and written back as a
    // bet result file. Refused (FileError, file untouched) when the result
    // would pass the format's 2 GiB; a cancel leaves the file as it was.
    void DoExpandFile(const std::string& file, IProgress* progress) override;
    bool WriteReport(const std::string& reportFile, const std::string& betFile, int singlesPerLine,
                     int compoundsPerLine, int blankEvery, const std::string& remark, const TReportContext& context,
                     std::string* error = nullptr) const override;
    // Single bets of (recordLength + 1) div 3 numbers (0: ACount); a compound
    // with a second zone is expanded zone by zone with ACount and BCount.
    int64_t ExpandToStream(const TRecordSink& sink, const std::string& compound, int recordLength) const override;
    // The union of the numbers in the file's records as sorted bet text, the
    // second zone's after " + " when there is one.
    std::string GetUsedCodes(const std::string& file, std::string* error = nullptr) const override;
    std::string MergeCodes(const std::string& a, const std::string& b) const override;
    TStrArrayChip GetMissingDigits(const TStrArrayChip& items) const override;
    std::string CheckBet(const std::string& text) const override;
    int CountMisses(const std::string& a, const std::string& b) const override;
    // Numbers of b found in a; "**" in a matches any one number.
    int CountHits(const std::string& a, const std::string& b) const override;
    int CountCommon(const std::string& a, const std::string& b) const override;
    // The first zone's hits, then "+1" / "+0" when the bet has a second zone
    // ("**" or found in the draw text).
    std::string GetHitText(const std::string& bet, const std::string& draw) const override;
};

}  // namespace vek
