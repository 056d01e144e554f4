/*
 * Turns a compound of picked numbers plus a mode and its settings into records of bets, and
 * refuses input that could not yield any. ParseCompound fills the picked numbers that the
 * generators read, so it has to succeed before they run. The mode generators set up a TCombination
 * and send its blocks through WriteCombinations to the open writer, while the wheel modes map the
 * rows of a stored table onto the picks. ApplyPositionFilter then reads the written bets back and
 * keeps those that fit. CheckSettings and CheckYield look for refusals beforehand without writing,
 * and the reason for a refusal is left in ErrorText.
 */
#include "engine/chip/vek_chip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "engine/chip/chip_file.h"
#include "engine/chip/chip_view.h"
#include "engine/chip/combination.h"
#include "engine/chip/features.h"
#include "engine/chip/vek_result.h"
#include "engine/chip/wheel_source.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/qv_db.h"

namespace vek {

// GenerateBankerBets and CheckYield share this text, so a setting that keeps no bet reads the same
// whether it is found before the writing or during it. The overlay and injection texts below are
// shared in the same way.
const char* const TVekChip::kBankerError =
    "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、选择的胆必须被包含在原投注复式中。\r\n2、胆的个数太大。";
const char* const TVekChip::kOverlayError =
    "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、叠加设置中的号码必须被包含在原投注复式中。\r\n"
    "2、叠加设置中的“猜中范围”可能设置错误。";
const char* const TVekChip::kInjectError =
    "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、选择的注水号码被包含在原投注复式中。\r\n2、注水范围设置错误。";
const char* const TVekChip::kNoTableError = "对不起，该组合无法进行缩水或缩水库文件丢失！";
const char* const TVekChip::kTooManyBankersError = "对不起，[加胆缩水]最多支持两个胆！";
const char* const TVekChip::kBankerInsideError = "对不起，胆不能被包含在投注复式中！";

namespace {

// The first zone of a compound without "+" ends here: 60 numbers.
constexpr size_t kFrontLimit = 179;

// A plain comparison does not depend on the locale, and the bytes of Chinese characters, negative
// where char is signed, simply count as no digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blank-separated two-digit numbers; false for any other token.
bool ReadCodes(std::string_view text, std::vector<std::string>& codes) {
    // On false the list keeps the numbers read before the bad token; FirstZoneCodes depends on
    // that. The zone tests depend on the other promise, that an entry is exactly two digits, and
    // index its characters unchecked.
    codes.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t e = i;
        while (e < text.size() && text[e] != ' ') ++e;
        // Blanks at the end of the text leave an empty token, which is passed over and not
        // refused.
        if (e > i) {
            const std::string_view tok = text.substr(i, e - i);
            if (tok.size() != 2 || !IsDigit(tok[0]) || !IsDigit(tok[1])) return false;
            codes.emplace_back(tok);
        }
        i = e;
    }
    // Empty or blank text also ends here, as true with no codes, so callers that need a number
    // must test for an empty list themselves.
    return true;
}

// The numbers before a compound's "+" (all of them without one), up to the
// first token that is not a number: the settings checks only look at them.
std::vector<std::string> FirstZoneCodes(std::string_view compound) {
    std::vector<std::string> codes;
    const size_t plus = compound.find('+');
    // The result is ignored on purpose: "01 02 x 03" gives 01 and 02.
    ReadCodes(Trim(plus == std::string_view::npos ? compound : compound.substr(0, plus)), codes);
    return codes;
}

std::string JoinCodes(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

// Strictly ascending, so a number given twice fails too. Comparing the texts equals comparing the
// values because the codes all have two digits. Lists of none or one pass.
bool Ascending(const std::vector<std::string>& codes) {
    for (size_t i = 1; i < codes.size(); ++i)
        if (!(codes[i - 1] < codes[i])) return false;
    return true;
}

bool InZone(const std::vector<std::string>& codes, const TLotBaseRule& zone) {
    // A zone without an upper bound has no range to hold the numbers to, so they all pass.
    if (zone.CodeMax <= 0) return true;
    for (const std::string& c : codes) {
        const int v = (c[0] - '0') * 10 + (c[1] - '0');
        if (v < zone.CodeMin || v > zone.CodeMax) return false;
    }
    return true;
}

// A decimal integer (blanks around allowed).
bool ToInt(std::string_view s, int64_t& value) {
    const std::string t = Trim(s);
    // Eighteen characters, the sign included, stay below the int64_t limit of about 9.2e18, so the
    // sum below cannot overflow.
    if (t.empty() || t.size() > 18) return false;
    size_t i = 0;
    const bool neg = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') i = 1;
    // A sign with no digits after it is no number.
    if (i >= t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return false;
        v = v * 10 + (t[i] - '0');
    }
    value = neg ? -v : v;
    return true;
}

// Reads the digits at the front of `s` into `value` and drops them.
bool TakeNumber(std::string_view& s, int& value) {
    // At most four digits are taken, which keeps the value far from overflowing; of "12345" the
    // "5" stays in `s` for the caller to trip over.
    size_t i = 0;
    while (i < s.size() && i < 4 && IsDigit(s[i])) ++i;
    // Without a leading digit both `s` and `value` stay as they were.
    if (i == 0) return false;
    value = 0;
    for (size_t j = 0; j < i; ++j) value = value * 10 + (s[j] - '0');
    s.remove_prefix(i);
    return true;
}

bool TakePrefix(std::string_view& s, std::string_view prefix) {
    // substr cuts at the end of the text, so one shorter than the prefix compares unequal and is
    // left untouched.
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

// The result points into the caller's text, which must outlive it; nothing is copied.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Formats kept combinations of two-character item texts as records: the
// blanks and the suffix of every record slot are written once, then each
// combination only fills in its digits.
class TRecordFormatter {
public:
    // The codes must be two characters wide, as both are read without a check. The record size is
    // two digits per number, a blank between them, and the suffix: six numbers and " + 07" give 6
    // * 3 - 1 + 5 = 22.
    TRecordFormatter(const TCombination& comb, std::string_view suffix)
        : m_k(comb.K()), m_size(static_cast<size_t>(comb.K()) * 3 - 1 + suffix.size()) {
        for (int i = 1; i <= comb.N(); ++i) {
            const std::string_view code = comb.CodeText(i);
            // Items are numbered from 1 as in the enumerator's indexes, so entry 0 of the table
            // stays unused.
            m_codes[static_cast<size_t>(i)][0] = code[0];
            m_codes[static_cast<size_t>(i)][1] = code[1];
        }
        std::string slot(m_size, ' ');
        std::memcpy(slot.data() + m_size - suffix.size(), suffix.data(), suffix.size());
        m_block.reserve(kSlots * m_size);
        for (size_t i = 0; i < kSlots; ++i) m_block += slot;
    }
    size_t RecordSize() const { return m_size; }
    // The records of up to kSlots combinations, back to back.
    const char* Format(const uint8_t* indexes, size_t count) {
        // `count` must not exceed kSlots, since the block is never enlarged. The records lie in
        // that one block, so the next call overwrites them.
        for (size_t c = 0; c < count; ++c) {
            char* r = m_block.data() + c * m_size;
            const uint8_t* idx = indexes + c * static_cast<size_t>(m_k);
            for (int j = 0; j < m_k; ++j) {
                // Number j starts at byte 3 * j: j = 2 fills bytes 6 and 7, and the separators
                // around them stay as the constructor wrote them.
                r[3 * j] = m_codes[idx[j]][0];
                r[3 * j + 1] = m_codes[idx[j]][1];
            }
        }
        return m_block.data();
    }
    static constexpr size_t kSlots = 4096;  // the enumerator's block

private:
    int m_k;
    size_t m_size;
    std::array<std::array<char, 2>, TCombination::kMaxItems + 1> m_codes{};
    std::string m_block;
};

// Streams every kept combination's text to a sink.
int64_t EmitTexts(const TCombination& comb, TCombMode mode, std::string_view suffix,
                  const std::function<void(std::string_view)>& sink) {
    // On this path the sink gets a view into the formatter's block, which the next block
    // overwrites, so a sink that keeps the text has to copy it.
    if (comb.TwoCharCodes()) {
        TRecordFormatter fmt(comb, suffix);
        return comb.Generate(mode, [&](const uint8_t* idx, size_t count) {
            const char* recs = fmt.Format(idx, count);
            for (size_t c = 0; c < count; ++c) sink(std::string_view(recs + c * fmt.RecordSize(), fmt.RecordSize()));
            return true;
        });
    }
    // Codes of other widths have no fixed record layout; their text is asked from the combination
    // one at a time, and `suffix` is not used.
    const size_t k = static_cast<size_t>(comb.K());
    return comb.Generate(mode, [&](const uint8_t* idx, size_t count) {
        for (size_t c = 0; c < count; ++c) sink(comb.CombinationText(idx + c * k));
        return true;
    });
}

// The clock is mixed in because std::random_device may be deterministic on some platforms; both
// halves of the tick count go into the seed.
std::mt19937_64 ClockSeededGenerator() {
    const auto now = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device rd;
    std::seed_seq seq{static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32), rd(), rd()};
    return std::mt19937_64(seq);
}

// The groups of a stacking setting ("members:range;members:range"), trimmed,
// empty ones left out.
std::vector<std::string> SettingGroups(const std::string& settings) {
    std::vector<std::string> groups;
    size_t start = 0;
    // `start` moves one past each separator, so the loop ends once it exceeds the size. For "a;b"
    // it takes the values 0, 2 and 4. An empty setting makes one pass and adds nothing.
    while (start <= settings.size()) {
        size_t end = settings.find(';', start);
        if (end == std::string::npos) end = settings.size();
        std::string part = Trim(std::string_view(settings).substr(start, end - start));
        start = end + 1;
        if (!part.empty()) groups.push_back(std::move(part));
    }
    return groups;
}

}  // namespace

TVekChip::TVekChip(const TLotteryInfo& lottery, std::string curTZFile)
    : TChipBase(std::move(curTZFile)), m_lottery(lottery) {}

TVekChip::~TVekChip() = default;

// Without second-zone numbers there is no "+" either, so such records consist of the first zone
// alone.
std::string TVekChip::Suffix() const { return BackText.empty() ? std::string() : " + " + BackText; }

// The line break stands before each number, the first included. The injection modes, CheckYield
// and ExpandCompoundToStream build the list for SetCodes in the same shape, so a change here
// concerns them too.
std::string TVekChip::FrontCodeLines() const {
    std::string out;
    for (const std::string& c : FrontCodes) out += "\r\n" + c;
    return out;
}

// Converts records into bets, since one record carries all picked second-zone numbers. With a
// BCount of 2 and four numbers picked, a record stands for C(4,2) = 6 bets, so 10 records count as
// 60.
int64_t TVekChip::WithBackChoices(int64_t records) const {
    const int64_t m = static_cast<int64_t>(BackCodes.size());
    if (m == 0) return records;
    // A second zone of several numbers stands for C(m, BCount) choices per
    // record (m itself for one-number second zones).
    const int64_t choices =
        m_lottery.BCount >= 1 && m >= m_lottery.BCount
            ? TCombination::CombinationCount(static_cast<int>(m), m_lottery.BCount)
            : m;
    // The product is formed in 128 bits and capped, so a huge compound reports INT64_MAX and not a
    // wrapped, perhaps negative, count.
    const __int128 total = static_cast<__int128>(records) * choices;
    return total > INT64_MAX ? INT64_MAX : static_cast<int64_t>(total);
}

// ---------------------------------------------------------------------------
// The compound

bool TVekChip::ParseCompound(const std::string& compound) {
    // The picks are emptied first and filled only after all tests have passed, so a refused
    // compound leaves none from an earlier one behind.
    FrontCodes.clear();
    BackCodes.clear();
    FrontText.clear();
    BackText.clear();
    const std::string whole = Trim(compound);
    if (whole.empty()) {
        ErrorText = kCompoundError;
        return false;
    }
    // The first "+" splits the zones; a second one stays in the back text, where ReadCodes refuses
    // it as no number.
    const size_t plus = compound.find('+');
    const std::string front =
        Trim(plus == std::string::npos ? std::string_view(compound).substr(0, kFrontLimit)
                                       : std::string_view(compound).substr(0, plus));
    const std::string back = plus == std::string::npos ? std::string() : Trim(std::string_view(compound).substr(plus + 1));
    std::vector<std::string> fc, bc;
    const bool read = ReadCodes(front, fc) && ReadCodes(back, bc);
    if (read && m_lottery.ACount > 0) {
        // The picked numbers are held to the rule every bet is held to (each
        // zone ascending, no number twice, each within its zone, a second
        // zone only where the lottery has one): a bet made of them opens
        // again wherever the program reads bets. The reason is named.
        std::string text = JoinCodes(fc);
        if (!bc.empty()) text += " + " + JoinCodes(bc);
        // With no first-zone number this reason is passed over, and the test below refuses with
        // the general message alone.
        if (const std::string why = TVekResult(m_lottery).CheckBetText(text); !why.empty() && !fc.empty()) {
            ErrorText = std::string(kCompoundError) + "\r\n" + why;
            return false;
        }
    }
    // These tests do not rest on the check above, which is skipped for a lottery without an
    // ACount. They also hold the picks to the number of items a TCombination takes.
    const bool ok = read && !fc.empty() && Ascending(fc) && InZone(fc, m_lottery.ZoneA) &&
                    static_cast<int>(fc.size()) <= TCombination::kMaxItems && Ascending(bc) &&
                    (!m_lottery.HasZoneB || InZone(bc, m_lottery.ZoneB));
    if (!ok) {
        // Blanks apart, the text is no run of two-digit numbers: the bet
        // text's check names the first thing wrong in it.
        const std::string why = read ? std::string() : TVekResult(m_lottery).CheckBetText(whole);
        ErrorText = why.empty() ? std::string(kCompoundError) : std::string(kCompoundError) + "\r\n" + why;
        return false;
    }
    FrontCodes = fc;
    BackCodes = bc;
    // Rejoining puts exactly one blank between numbers, however they were typed; the record size
    // computed from Suffix() counts on this text.
    FrontText = JoinCodes(fc);
    BackText = JoinCodes(bc);
    return true;
}

// Needs a parsed compound, because PicksFault looks at the picked numbers and not at the raw text.
bool TVekChip::CanExecute() {
    if (m_lottery.ACount < 1) {
        ErrorText = kDefaultError;
        return false;
    }
    if (std::string fault = PicksFault(); !fault.empty()) {
        ErrorText = std::move(fault);
        return false;
    }
    // The parsed sets are thrown away. Parsing here turns a bad position entry into a refusal,
    // while the same call in ApplyPositionFilter would throw after the bets have been generated.
    if (EntryKind == 1) {
        try {
            TVekFunc::ParsePositionSets(PositionCodes);
        } catch (const ConversionError& e) {
            ErrorText = e.what();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing

int64_t TVekChip::WriteCombinations(const TCombination& comb, TCombMode mode) {
    // The writer must already be open here. CheckYield therefore asks the combination itself and
    // does not go through this method.
    TBetFileWriter& out = *Output();
    const std::string suffix = Suffix();
    // The same length TRecordFormatter arrives at, needed here already because the size limit is
    // tested before a formatter exists.
    const int32_t recordSize = static_cast<int32_t>(comb.K() * 3 - 1 + static_cast<int>(suffix.size()));
    // An exact count is refused before anything is written; one that only
    // the enumeration knows is stopped by the writer's limit.
    if (!WithinLimit(comb.KeptCount(mode), recordSize)) return 0;
    // The count is negative when only the enumeration can tell it; the progress maximum is then
    // left alone.
    if (Progress()) {
        const int64_t bound = comb.KeptCount(mode);
        if (bound > 0) Progress()->SetMax(bound);
    }
    if (!comb.TwoCharCodes()) {
        const size_t k = static_cast<size_t>(comb.K());
        return comb.Generate(mode, [&](const uint8_t* idx, size_t count) {
            for (size_t c = 0; c < count; ++c)
                if (!out.Add(comb.CombinationText(idx + c * k))) return false;
            // This adds no record. It fetches the writer's answer after the block, and false ends
            // the enumeration.
            return out.AddRecords(nullptr, 0);
        });
    }
    TRecordFormatter fmt(comb, suffix);
    // Must come before the first AddRecords, which is given a pointer and a number of records but
    // no length.
    out.SetRecordSize(static_cast<int32_t>(fmt.RecordSize()));
    return comb.Generate(mode, [&](const uint8_t* idx, size_t count) {
        // An empty block writes nothing but still passes on the writer's answer, so a long stretch
        // that keeps nothing can be ended as well.
        if (count == 0) return out.AddRecords(nullptr, 0);
        return out.AddRecords(fmt.Format(idx, count), count);
    });
}

// ---------------------------------------------------------------------------
// The modes

int64_t TVekChip::GenerateBankerBets() {
    // The bankers are picks that have to be in every bet. Eight picks with two bankers in a
    // lottery of six numbers leave four places for the other six picks, so C(6,4) = 15 records are
    // written.
    std::vector<std::string> bankers;
    if (!ReadCodes(Settings, bankers)) return Refuse(kBankerError, -1);
    const int n = static_cast<int>(FrontCodes.size());
    TCombination comb(n, static_cast<int>(bankers.size()), m_lottery.ACount);
    comb.SetCodes(FrontCodeLines());
    comb.SetSuffix(Suffix());
    // A banker outside the picked numbers is not found; the banker range
    // still asks for all of them, so nothing is kept.
    comb.SetBankers(JoinCodes(bankers));
    const int64_t records = WriteCombinations(comb, TCombMode::BankerRange);
    // WriteCombinations also returns 0 when the size limit refuses the run; the test keeps that
    // more exact message from being replaced.
    if (records == 0 && !Refused()) ErrorText = kBankerError;
    return WithBackChoices(records);
}

bool TVekChip::TailGroups(std::string& groups) const {
    // For the picks 03 05 13 22 25 the setting "3 5:1-2" becomes "03 05 13 25:1-2". On false
    // `groups` may hold the groups finished so far and must not be used.
    groups.clear();
    for (const std::string& part : SettingGroups(Settings)) {
        const size_t colon = part.find(':');
        if (colon == std::string::npos) return false;
        // The set puts the numbers in ascending order and drops those that a repeated digit would
        // bring in again.
        std::set<std::string> numbers;
        // Digits are taken one character at a time, so "35" means the same as "3 5".
        for (const char d : part.substr(0, colon)) {
            if (d == ' ') continue;
            if (!IsDigit(d)) return false;
            // Tries each tens digit the zone can have, 0 to 3 for a zone up to 33. The bound of 9
            // keeps it a single character.
            for (int t = 0; t <= m_lottery.ZoneA.CodeMax / 10 && t <= 9; ++t) {
                const std::string code{static_cast<char>('0' + t), d};
                if (std::find(FrontCodes.begin(), FrontCodes.end(), code) != FrontCodes.end()) numbers.insert(code);
            }
        }
        if (!groups.empty()) groups += ';';
        groups += JoinCodes(std::vector<std::string>(numbers.begin(), numbers.end()));
        // The colon and the hit range are carried over unchanged; SetGroups judges them later.
        groups += part.substr(colon);
    }
    return true;
}

int64_t TVekChip::GenerateOverlayBets() {
    // In the other overlay modes the setting already names whole numbers and goes to SetGroups as
    // it stands.
    std::string groups = Settings;
    if (Mode == "尾号叠加") {
        // Each group's last digits become the picked numbers ending in them.
        if (!TailGroups(groups)) return Refuse(kOverlayError, -1);
        Settings = groups;
    }
    TCombination comb(static_cast<int>(FrontCodes.size()), 0, m_lottery.ACount);
    comb.SetCodes(FrontCodeLines());
    comb.SetSuffix(Suffix());
    if (!comb.SetGroups(groups)) return Refuse(kOverlayError, -1);
    const int64_t records = WriteCombinations(comb, TCombMode::GroupRange);
    if (records == 0 && !Refused()) ErrorText = kOverlayError;
    return WithBackChoices(records);
}

bool TVekChip::InjectPlan(std::vector<std::string>& items, std::vector<std::string>& bankers, int& min,
                          int& max) const {
    // The two modes fill the same plan differently. Standard injection draws from the whole zone
    // and treats the picks as bankers, so the range limits how many picks a bet holds. Cold
    // injection draws from the picks plus the cold numbers and treats the cold ones as bankers.
    const bool cold = Mode == "冷号注水";
    std::string coldText;
    std::string range = Settings;
    bool hasRange = true;
    if (cold) {
        const size_t colon = Settings.find(':');
        if (colon == std::string::npos) {
            hasRange = false;  // no cold numbers, range 0 to 0
        } else {
            coldText = Settings.substr(0, colon);
            range = Settings.substr(colon + 1);
        }
    }
    min = 0;
    max = 0;
    if (hasRange) {
        // The first "-" splits the range, so a negative lower bound leaves nothing in front of it
        // and is refused.
        const size_t dash = range.find('-');
        int64_t lo = 0;
        int64_t hi = 0;
        if (dash == std::string::npos || !ToInt(std::string_view(range).substr(0, dash), lo) ||
            !ToInt(std::string_view(range).substr(dash + 1, 10), hi))
            return false;
        // The range is held in bytes: only the low 8 bits count.
        min = static_cast<int>(static_cast<uint8_t>(lo));
        max = static_cast<int>(static_cast<uint8_t>(hi));
    }
    items.clear();
    bankers.clear();
    if (cold) {
        if (!ReadCodes(coldText, bankers)) return false;
        // The set merges both lists in ascending order, and a number in both becomes one item.
        std::set<std::string> all(FrontCodes.begin(), FrontCodes.end());
        all.insert(bankers.begin(), bankers.end());
        items.assign(all.begin(), all.end());
    } else {
        const TLotBaseRule& zone = m_lottery.ZoneA;
        // An upside-down zone, or one with more numbers than a combination can hold, is refused
        // before the list is built.
        if (zone.CodeMax < zone.CodeMin || zone.CodeMax - zone.CodeMin + 1 > TCombination::kMaxItems) return false;
        for (int v = zone.CodeMin; v <= zone.CodeMax; ++v) {
            char code[3];
            std::snprintf(code, sizeof code, "%02d", v);
            items.emplace_back(code);
        }
        bankers = FrontCodes;
    }
    // Picks that fit by themselves can exceed the limit once the cold numbers are added, hence the
    // second test.
    return static_cast<int>(items.size()) <= TCombination::kMaxItems;
}

int64_t TVekChip::GenerateInjectBets() {
    std::vector<std::string> items;
    std::vector<std::string> bankers;
    int min = 0;
    int max = 0;
    if (!InjectPlan(items, bankers, min, max)) return Refuse(kInjectError, -1);
    std::string lines;
    for (const std::string& c : items) lines += "\r\n" + c;
    // For example, picks 01 to 06 with the cold setting "07 08:1-2" give eight items and two
    // bankers. In a lottery of six numbers, 2 * C(6,5) = 12 bets hold one cold number and C(6,4) =
    // 15 hold both, 27 records in all.
    TCombination comb(static_cast<int>(items.size()), static_cast<int>(bankers.size()), m_lottery.ACount);
    comb.SetCodes(lines);
    comb.SetSuffix(Suffix());
    comb.SetBankers(JoinCodes(bankers));
    comb.SetBankerHitRange(min, max);
    const int64_t records = WriteCombinations(comb, TCombMode::BankerRange);
    if (records == 0 && !Refused()) ErrorText = kInjectError;
    return WithBackChoices(records);
}

int64_t TVekChip::GenerateAllBets() {
    // Neither bankers nor groups restrict the choice: eight picks in a lottery of six numbers give
    // C(8,6) = 28 records.
    TCombination comb(static_cast<int>(FrontCodes.size()), 0, m_lottery.ACount);
    comb.SetCodes(FrontCodeLines());
    comb.SetSuffix(Suffix());
    return WriteCombinations(comb, TCombMode::Plain);
}

int64_t TVekChip::GenerateShrinkBets() { return GenerateWheel(); }

// Reads the setting from left to right. "中6保5:复7式:01 02" in the mode 复式缩水 gives P = 6, Q = 5,
// BetSize = 7 and the bankers "01 02". The 复 part is required in that mode alone, and the banker
// part is optional. On false `out` may be partly filled.
bool TVekChip::ParseWheelSettings(std::string_view mode, std::string_view settings, int aCount,
                                  TWheelSettings& out) {
    out = {};
    std::string_view s = TrimBlanks(settings);
    if (!TakePrefix(s, "中") || !TakeNumber(s, out.P) || !TakePrefix(s, "保") || !TakeNumber(s, out.Q)) return false;
    s = TrimBlanks(s);
    if (mode == "复式缩水") {
        if (!TakePrefix(s, ":")) return false;
        s = TrimBlanks(s);
        if (!TakePrefix(s, "复") || !TakeNumber(s, out.BetSize) || !TakePrefix(s, "式")) return false;
        s = TrimBlanks(s);
    } else if (mode == "标准缩水") {
        // The standard wheel names no size of its own, so its bets are as large as the lottery's.
        out.BetSize = aCount;
    }
    if (!s.empty()) {
        if (!TakePrefix(s, ":")) return false;
        // The bankers stay text here; the callers run them through ReadCodes and decide themselves
        // what an unreadable list means.
        out.Bankers = Trim(s);
    }
    return true;
}

// Bankers go into every bet, so the table is looked up for what remains once they are taken out.
// With ten picks, one banker, a bet size of 6 and 中6保5, rows of k = 5 indexes are read under the
// key for 10, 5 and 4.
int64_t TVekChip::GenerateWheel() {
    TWheelSettings ws;
    std::vector<std::string> bankers;
    if (!ParseWheelSettings(Mode, Settings, m_lottery.ACount, ws) || !ReadCodes(ws.Bankers, bankers))
        return Refuse(kDefaultError, 0);
    if (bankers.size() > 2) return Refuse(kTooManyBankersError, 0);
    // A banker that was also picked could come up in a row and then stand twice in the same bet.
    for (const std::string& b : bankers)
        if (std::find(FrontCodes.begin(), FrontCodes.end(), b) != FrontCodes.end())
            return Refuse(kBankerInsideError, 0);

    const int b = static_cast<int>(bankers.size());
    const int n = static_cast<int>(FrontCodes.size());
    const int k = ws.BetSize - b;  // indexes per row
    // Once the bankers are taken out, the row length and both wheel numbers must stay positive, or
    // there is no table to ask for.
    if (ws.BetSize <= 0 || k <= 0 || ws.P - b <= 0 || ws.Q - b <= 0 || !m_wheels) return Refuse(kNoTableError, 0);
    std::string table;
    try {
        table = m_wheels->ReadMatrix(MatrixSection(k), MatrixKey(n, ws.P - b, ws.Q - b));
    } catch (const VekError&) {
        return Refuse(kNoTableError, 0);
    }

    // Every row is checked before the first bet is written: a damaged table
    // is as good as a missing one.
    std::vector<std::string> rows;
    for (const std::string& line : SplitLines(table)) {
        const std::string row = Trim(line);
        if (row.empty()) continue;
        if (row.size() != static_cast<size_t>(2 * k)) return Refuse(kNoTableError, 0);
        // One bit per index finds a repeat within the row. In the test below the range has to be
        // checked before the shift, as two digits can read up to 99 and shifting a 64-bit value
        // that far is undefined.
        uint64_t seen = 0;
        for (int j = 0; j < k; ++j) {
            const char a = row[static_cast<size_t>(2 * j)];
            const char c = row[static_cast<size_t>(2 * j + 1)];
            if (!IsDigit(a) || !IsDigit(c)) return Refuse(kNoTableError, 0);
            // Rows are index digits without separators: "0307" means the third and the seventh
            // pick.
            const int index = (a - '0') * 10 + (c - '0');
            if (index < 1 || index > n || (seen >> index & 1)) return Refuse(kNoTableError, 0);
            seen |= uint64_t{1} << index;
        }
        rows.push_back(row);
    }
    // A table of nothing but blank lines counts as missing too.
    if (rows.empty()) return Refuse(kNoTableError, 0);

    const std::string suffix = Suffix();
    // Uses the full bet size and not k, because the bankers are put back into each bet.
    const int32_t recordSize = static_cast<int32_t>(ws.BetSize * 3 - 1 + static_cast<int>(suffix.size()));
    if (!WithinLimit(static_cast<int64_t>(rows.size()), recordSize)) return 0;
    TBetFileWriter& out = *Output();
    std::vector<std::string> bet;
    std::string text;
    for (const std::string& row : rows) {
        bet.assign(bankers.begin(), bankers.end());
        for (int j = 0; j < k; ++j) {
            const int index = (row[static_cast<size_t>(2 * j)] - '0') * 10 + (row[static_cast<size_t>(2 * j + 1)] - '0');
            // Table indexes start at 1. With the picks 02 04 06 08 10 and the banker 07, the row
            // "010305" brings in 02, 06 and 10, and the bet becomes "02 06 07 10".
            bet.push_back(FrontCodes[static_cast<size_t>(index - 1)]);
        }
        // The bankers were put in front, so the numbers must be sorted to keep the ascending order
        // that bets are held to.
        std::sort(bet.begin(), bet.end());
        text = JoinCodes(bet);
        text += suffix;
        if (!out.Add(text)) break;
    }
    // Counts what the writer took and not the rows, since the loop may have been left early.
    return WithBackChoices(out.Count());
}

// ---------------------------------------------------------------------------
// Position post-filter

int64_t TVekChip::ApplyPositionFilter(int64_t count) {
    if (EntryKind != 1) return count;
    // CanExecute has parsed the same text before, so on the normal path this does not throw.
    const TPositionSets sets = TVekFunc::ParsePositionSets(PositionCodes);
    // Within a run the generated bets may still be staged and not yet in OutputFile; the file
    // itself is read when nothing is staged.
    const std::string staged = StagedOutput();
    const std::string source = staged.empty() ? OutputFile : staged;

    // The generation's own output, read back through the door like any
    // bet file: a record that is no bet of the lottery refuses it.
    const TChipFileView input(source, m_lottery);
    auto out = std::make_unique<TBetFileWriter>(OutputFile, Progress(), kMaxBets);
    // The filtered file takes over the header of the bets it was made from.
    out->SetHeaderTemplate(input.Header());

    TChipView view;
    for (size_t r = 0; r < input.Count(); ++r) {
        const std::string_view rec = input.Raw(r);
        if (TVekResult::TextToView(TrimBlanks(rec), view) && TVekFunc::InPositionSets(view, sets))
            if (!out->AddRecords(rec.data(), 1)) break;
    }
    // The count and the stop state are read now because the writer may be handed away below.
    const int64_t kept = out->Count();
    const bool cancelled = out->Stopped() == TBetFileWriter::Stop::Cancelled;
    if (!cancelled) out->Finish();
    // Within a run the filtered writer takes the place of the staged output and is not committed
    // here. A call outside a run commits its own result, or returns -1 without committing when it
    // was cancelled.
    if (Executing()) {
        ReplaceStagedOutput(std::move(out));
    } else {
        if (cancelled) return -1;
        out->Commit();
    }
    return kept;
}

// ---------------------------------------------------------------------------
// Settings check, reduction

bool TVekChip::CheckSettings() {
    if ((Mode == "分组叠加" || Mode == "分组胆拖" || Mode == "冷号注水" || Mode == "标准注水" || Mode == "尾号叠加") &&
        Settings.empty()) {
        ErrorText = kIncompleteError;
        return false;
    }
    // Works on the raw Compound, as ParseCompound is not called on this path and the parsed picks
    // could belong to an earlier text.
    if (Mode == "冷号注水") {
        const size_t colon = Settings.find(':');
        const std::string cold = colon == std::string::npos ? std::string() : Settings.substr(0, colon);
        std::vector<std::string> picked = FirstZoneCodes(Compound), coldCodes;
        // The result is ignored: an unreadable list is compared as far as it reads, and InjectPlan
        // refuses it later.
        ReadCodes(cold, coldCodes);
        for (const std::string& c : coldCodes) {
            if (std::find(picked.begin(), picked.end(), c) != picked.end()) {
                ErrorText = "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: " + Compound + "\r\n" +
                            "冷号复式: " + cold;
                return false;
            }
        }
    }
    if (Mode == "复式缩水" && Settings.find("复") == std::string::npos) {
        ErrorText = "对不起，请正确设置复式缩水投注条件！";
        return false;
    }
    // Modes other than the two wheel ones pass straight through this last check.
    return CheckWheelPicks();
}

namespace {

// This is a plain character pointer, so the first thing added to it must be a std::string; a
// literal would not compile.
constexpr const char* kSettingsHead = "对不起，投注条件设置错误！\r\n\r\n";

std::string TwoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// The first number of `codes` outside the zone ("" when all are inside).
std::string OutsideZone(const std::vector<std::string>& codes, const TLotBaseRule& zone) {
    // A zone without an upper bound has no range, the same rule as in InZone.
    if (zone.CodeMax <= 0) return {};
    for (const std::string& c : codes) {
        const int v = (c[0] - '0') * 10 + (c[1] - '0');
        if (v < zone.CodeMin || v > zone.CodeMax) return c;
    }
    return {};
}

std::string OutsideZoneText(const std::string& what, const std::string& code, const TLotBaseRule& zone) {
    return kSettingsHead + what + " " + code + " 不在选号范围 " + TwoDigits(zone.CodeMin) + "-" +
           TwoDigits(zone.CodeMax) + " 之内。";
}

// "min-max" as two integers; false when it does not read.
bool ReadRange(std::string_view text, int64_t& lo, int64_t& hi) {
    // A leading "-" is taken as a sign, so "-1-3" reads as -1 and 3 and SettingsFault can name the
    // negative bound. Empty text finds no dash and fails.
    const size_t dash = text.find('-', text.empty() || text[0] != '-' ? 0 : 1);
    return dash != std::string_view::npos && ToInt(text.substr(0, dash), lo) && ToInt(text.substr(dash + 1), hi);
}

}  // namespace

// An empty answer means that no fault could be named, not that the setting is good: text that does
// not read also returns empty and is left to the generation step, which refuses it with the
// general message.
std::string TVekChip::SettingsFault() const {
    const TLotBaseRule& zone = m_lottery.ZoneA;
    std::vector<std::string> codes;
    if (Mode == "普通胆拖" || Mode == "分组胆拖") {
        if (!ReadCodes(Settings, codes)) return {};
        if (const std::string bad = OutsideZone(codes, zone); !bad.empty()) return OutsideZoneText("胆码", bad, zone);
        return {};
    }
    if (Mode == "分组叠加" || Mode == "标准叠加" || Mode == "尾号叠加") {
        const bool tails = Mode == "尾号叠加";
        for (const std::string& part : SettingGroups(Settings)) {
            const size_t colon = part.find(':');
            if (colon == std::string::npos) return {};
            const std::string members = part.substr(0, colon);
            // In the tail mode the members are last digits and not numbers, so there is no zone to
            // hold them to; their hit range is still checked.
            if (!tails) {
                if (!ReadCodes(members, codes)) return {};
                if (const std::string bad = OutsideZone(codes, zone); !bad.empty())
                    return OutsideZoneText("叠加设置“" + part + "”中的号码", bad, zone);
            }
            int64_t lo = 0;
            int64_t hi = 0;
            if (!ReadRange(Trim(std::string_view(part).substr(colon + 1)), lo, hi)) return {};
            // A negative minimum is named before an inverted range: "-1-3" is told that it cannot
            // be below 0, "3-1" that the minimum exceeds the maximum.
            if (lo > hi || lo < 0)
                return kSettingsHead + std::string("叠加设置“") + part + "”中的猜中范围 " + std::to_string(lo) + "-" +
                       std::to_string(hi) + (lo < 0 ? " 有误：不能小于 0。" : " 有误：最小值大于最大值。");
        }
        return {};
    }
    if (Mode == "标准注水" || Mode == "冷号注水") {
        std::string range = Settings;
        if (Mode == "冷号注水") {
            const size_t colon = Settings.find(':');
            if (colon == std::string::npos) return {};
            if (!ReadCodes(Settings.substr(0, colon), codes)) return {};
            if (const std::string bad = OutsideZone(codes, zone); !bad.empty())
                return OutsideZoneText("冷号", bad, zone);
            range = Settings.substr(colon + 1);
        }
        int64_t lo = 0;
        int64_t hi = 0;
        if (!ReadRange(Trim(range), lo, hi)) return {};
        // The generation keeps only the low 8 bits of each bound.
        const int min = static_cast<uint8_t>(lo);
        const int max = static_cast<uint8_t>(hi);
        // The bounds are compared after the cut but shown as typed: "256-3" becomes 0 to 3 and
        // passes, while "3-256" becomes 3 to 0 and is refused.
        if (min > max)
            return kSettingsHead + std::string("注水范围 ") + std::to_string(lo) + "-" + std::to_string(hi) +
                   " 有误：最小值大于最大值。";
    }
    // The wheel modes have no check of their own here; their faults are named by PicksFault.
    return {};
}

bool TVekChip::CheckYield() {
    // Tells beforehand whether a run would keep any bet. It builds the same combination as the
    // generator of the mode, without a suffix since no text is written, so a change to a
    // generator's bankers, groups or range has to be made here too. True also covers the cases it
    // cannot judge, which are left to Execute.
    if (std::string fault = SettingsFault(); !fault.empty()) {
        ErrorText = std::move(fault);
        return false;
    }
    // Numbers that cannot make a bet are refused here, with the reason
    // Execute would give, before anything is written or snapshotted.
    if (!ParseCompound(Compound) || !CanExecute()) return false;
    if (!IsKnownMode(Mode)) return true;  // Execute refuses it
    const int n = static_cast<int>(FrontCodes.size());
    const int k = m_lottery.ACount;
    std::unique_ptr<TCombination> comb;
    TCombMode mode = TCombMode::Plain;
    std::string error;
    if (Mode == "普通胆拖" || Mode == "分组胆拖") {
        std::vector<std::string> bankers;
        // An unreadable setting is no verdict on the yield; GenerateBankerBets refuses it itself.
        if (!ReadCodes(Settings, bankers)) return true;
        comb = std::make_unique<TCombination>(n, static_cast<int>(bankers.size()), k);
        comb->SetCodes(FrontCodeLines());
        comb->SetBankers(JoinCodes(bankers));
        mode = TCombMode::BankerRange;
        error = kBankerError;
    } else if (Mode == "分组叠加" || Mode == "标准叠加" || Mode == "尾号叠加") {
        // Expanded in a local copy, because GenerateOverlayBets still needs the last digits in
        // Settings when it runs.
        std::string groups = Settings;
        if (Mode == "尾号叠加" && !TailGroups(groups)) return true;
        comb = std::make_unique<TCombination>(n, 0, k);
        comb->SetCodes(FrontCodeLines());
        if (!comb->SetGroups(groups)) {
            ErrorText = kOverlayError;
            return false;
        }
        mode = TCombMode::GroupRange;
        error = kOverlayError;
    } else if (Mode == "标准注水" || Mode == "冷号注水") {
        std::vector<std::string> items;
        std::vector<std::string> bankers;
        int min = 0;
        int max = 0;
        // As with unreadable bankers, a plan that cannot be made is refused by GenerateInjectBets.
        if (!InjectPlan(items, bankers, min, max)) return true;
        std::string lines;
        for (const std::string& c : items) lines += "\r\n" + c;
        comb = std::make_unique<TCombination>(static_cast<int>(items.size()), static_cast<int>(bankers.size()), k);
        comb->SetCodes(lines);
        comb->SetBankers(JoinCodes(bankers));
        comb->SetBankerHitRange(min, max);
        mode = TCombMode::BankerRange;
        error = kInjectError;
    } else {
        return true;  // the wheel modes: the table decides, and a missing one is refused unwritten
    }
    // An unknown count is searched for only when its bound is within kYieldSearchLimit. Beyond
    // that it stays negative, which passes the test below and leaves the answer to the generation,
    // so a check does not take as long as the run.
    int64_t kept = comb->KeptCount(mode);
    if (kept < 0 && comb->KeptBound(mode) <= kYieldSearchLimit)
        kept = comb->Generate(mode, [](const uint8_t*, size_t) { return false; });
    if (kept != 0) return true;
    ErrorText = error;
    return false;
}

std::string TVekChip::PicksFault() const {
    const int bCount = m_lottery.BCount;
    if (bCount > 0 && !BackCodes.empty() && static_cast<int>(BackCodes.size()) < bCount)
        // Every bet carries the picked second zone as it is.
        return "对不起，投注复式的后区至少要选择 " + std::to_string(bCount) + " 个号码！\r\n" + Compound;
    // The injection modes are left out because they add numbers that were not picked, and the
    // wheel modes because CheckWheelPicks has its own minimum for them.
    const bool fromPicks = Mode == "普通胆拖" || Mode == "分组胆拖" || Mode == "分组叠加" || Mode == "标准叠加" ||
                           Mode == "尾号叠加" || Mode == "全排列";
    if (fromPicks && static_cast<int>(FrontCodes.size()) < m_lottery.ACount)
        // Every bet of these modes is made of picked numbers only.
        return "对不起，投注复式至少要选择 " + std::to_string(m_lottery.ACount) + " 个号码！";
    TWheelSettings ws;
    std::vector<std::string> bankers;
    // Settings that do not parse name no fault here; GenerateWheel refuses them.
    if ((Mode == "标准缩水" || Mode == "复式缩水") && ParseWheelSettings(Mode, Settings, m_lottery.ACount, ws) &&
        ReadCodes(ws.Bankers, bankers)) {
        // A wheel's bet holds its bet size of numbers, the bankers among
        // them: fewer than a single bet, a banker outside the zone or twice
        // would make bets that no reader takes.
        if (ws.BetSize > 0 && ws.BetSize < m_lottery.ACount)
            return kSettingsHead + std::string("复式缩水的复") + std::to_string(ws.BetSize) + "式少于每注的 " +
                   std::to_string(m_lottery.ACount) + " 个号码。";
        if (const std::string bad = OutsideZone(bankers, m_lottery.ZoneA); !bad.empty())
            return OutsideZoneText("胆码", bad, m_lottery.ZoneA);
        // Each banker is looked for among those before it, so the second of two equal ones is
        // reported.
        for (size_t i = 1; i < bankers.size(); ++i)
            if (std::find(bankers.begin(), bankers.begin() + static_cast<std::ptrdiff_t>(i), bankers[i]) !=
                bankers.begin() + static_cast<std::ptrdiff_t>(i))
                return kSettingsHead + std::string("胆码 ") + bankers[i] + " 重复出现。";
    }
    return {};
}

bool TVekChip::CheckWheelPicks() {
    TWheelSettings ws;
    std::vector<std::string> bankers;
    if ((Mode != "标准缩水" && Mode != "复式缩水") || !ParseWheelSettings(Mode, Settings, m_lottery.ACount, ws) ||
        !ReadCodes(ws.Bankers, bankers))
        return true;  // the generation step gives the precise refusal
    const std::vector<std::string> picked = FirstZoneCodes(Compound);
    // A table maps picked numbers onto bets of k - b numbers, so it needs more
    // picks than that; with fewer the missing-table message would mislead.
    const int least = ws.BetSize - static_cast<int>(bankers.size()) + 1;
    const int n = static_cast<int>(picked.size());
    if (least >= 1 && n < least) {
        ErrorText = "对不起，缩水投注至少要选择 " + std::to_string(least) + " 个号码！";
        return false;
    }
    if (n > kMaxWheelPicks) {
        ErrorText = "对不起，缩水投注最多只能选择 " + std::to_string(kMaxWheelPicks) + " 个号码！";
        return false;
    }
    return true;
}

int TVekChip::ShrinkResult(int type, const std::string& /*options*/, IProgress* progress) {
    // A type outside 1 to 4 does not open a bet file at all.
    if (type < 1 || type > 4) return TCombination::ShrinkFree();
    const TVekResult lib(m_lottery);
    // Works on the current bet file, or on the output file while no current one is set.
    return TCombination::ShrinkResultFile(lib, CurTZFile().empty() ? OutputFile : CurTZFile(), type, progress);
}

// ---------------------------------------------------------------------------
// Class-level routines

std::string TVekChip::MakeRandomCodes(int range, int count, const TRandomPick& random) {
    // Returns the numbers in the order drawn, each followed by a blank, so the text ends with one.
    // A range or count below 1 gives an empty text.
    std::string out;
    if (range < 1 || count < 1) return out;
    // A copy, so that a missing picker can be replaced by the built-in one. That one refers to
    // `gen`, which is therefore declared out here and not inside the branch.
    TRandomPick pick = random;
    std::mt19937_64 gen;
    if (!pick) {
        gen = ClockSeededGenerator();
        pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    }
    std::set<int> drawn;
    char text[16];
    for (int i = 0; i < count; ++i) {
        int v = pick(1, range);
        // Repeats are drawn again, but only a limited number of times: six numbers from a range of
        // 5 cannot all differ, and without the cap the loop would never end. After that the repeat
        // is accepted.
        for (int tries = 0; drawn.count(v) && tries < 10001; ++tries) v = pick(1, range);
        drawn.insert(v);
        std::snprintf(text, sizeof text, "%02d ", v);
        out += text;
    }
    return out;
}

int64_t TVekChip::ExpandCompoundToStream(std::string_view compound, const std::function<void(std::string_view)>& sink,
                                         int size, int aCount) {
    // A positive `size` takes precedence over the lottery's bet size.
    const int k = size > 0 ? size : aCount;
    const std::string whole = Trim(compound);
    if (whole.empty() || k <= 0) return 0;
    std::string front, back;
    TVekResult::SplitZones(whole, front, back);
    std::vector<std::string> codes, backCodes;
    if (!ReadCodes(front, codes) || !ReadCodes(back, backCodes))
        throw ConversionError("对不起，投注格式错误：" + whole);
    const int m = static_cast<int>(codes.size());
    if (m == 0) return 0;
    // A compound of exactly k numbers is already one bet and is passed on as written, apart from
    // the blanks around it.
    if (m == k) {
        sink(whole);
        return 1;
    }
    // Refused before the combination is built, which cannot hold more items than this.
    if (m > TCombination::kMaxItems) throw ConversionError("对不起，投注格式错误：" + whole);
    std::string lines;
    for (const std::string& c : codes) lines += "\r\n" + c;
    // "01 02 03 + 07" with k = 2 gives three bets, each ending in " + 07". The sink's text is to
    // be used or copied during the call, as EmitTexts reuses its buffer.
    TCombination comb(m, 0, k);
    comb.SetCodes(lines);
    const std::string suffix = whole.find('+') == std::string::npos ? std::string() : " + " + back;
    comb.SetSuffix(suffix);
    return EmitTexts(comb, TCombMode::Plain, suffix, sink);
}

int64_t TVekChip::ExpandCompoundList(const TStrArrayChip& source, TStrArrayChip& target, int size, int aCount) {
    // Bets are appended to what `target` already holds. An entry that does not read throws, and
    // the bets of the entries before it remain in the list.
    int64_t added = 0;
    for (const std::string& entry : source)
        added += ExpandCompoundToStream(entry, [&](std::string_view bet) { target.emplace_back(bet); }, size, aCount);
    return added;
}

// Gives the same list shape as FrontCodeLines: 1 to 3 becomes "\r\n01\r\n02\r\n03", and an
// upside-down range gives an empty text.
std::string TVekChip::RangeToLines(int lo, int hi) {
    std::string out;
    char text[16];
    for (int v = lo; v <= hi; ++v) {
        std::snprintf(text, sizeof text, "\r\n%02d", v);
        out += text;
    }
    return out;
}

}  // namespace vek
