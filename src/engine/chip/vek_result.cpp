#include "engine/chip/vek_result.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
// The single-shape check's functions use byte shuffles and the bit count
// instruction; they run only where the processor has them.
#define VEK_SHUFFLE __attribute__((target("ssse3,popcnt")))
#endif

#include "engine/chip/chip_file.h"
#include "engine/chip/result_file_view.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/share_func.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Walks the numbers of a bet text: two digits each, one separator between
// them, the zone mark " + " (or a lone "+") once. Calls fn(number, inBack).
// False as soon as the text breaks that form.
template <typename Fn>
bool ForEachCode(std::string_view text, Fn&& fn) {
    const std::string_view t = TrimView(text);
    const size_t n = t.size();
    if (n == 0) return true;
    size_t i = 0;
    bool back = false;
    for (;;) {
        if (i + 1 >= n || !IsDigit(t[i]) || !IsDigit(t[i + 1])) return false;
        if (!fn((t[i] - '0') * 10 + (t[i + 1] - '0'), back)) return false;
        i += 2;
        if (i == n) return true;
        const char sep = t[i++];
        if (sep == '+') {
            if (back) return false;
            back = true;
        } else if (IsDigit(sep)) {
            return false;
        } else if (!back && i + 1 < n && t[i] == '+' && t[i + 1] == ' ') {
            back = true;
            i += 2;
        }
        if (i >= n) return false;
    }
}

// Blank-separated tokens of a text, the zone mark skipped; the merge counts
// compare them as two-character texts, which orders two-digit numbers.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    const std::string_view t = TrimView(text);
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        size_t e = i;
        while (e < t.size() && t[e] != ' ') ++e;
        if (e > i) {
            const std::string_view tok = t.substr(i, e - i);
            if (tok != "+") out.push_back(tok);
        }
        i = e;
    }
    return out;
}

// One pass over both sorted lists: for each number of `driving`, entries of
// `other` that are smaller are passed; an equal entry (or "**" in `other`
// when wild) counts and is consumed; a larger one ends that number's search.
int MergeCount(std::string_view driving, std::string_view other, bool wildInOther) {
    const auto d = Tokens(driving);
    const auto o = Tokens(other);
    size_t j = 0;
    int count = 0;
    for (std::string_view x : d) {
        while (j < o.size()) {
            if ((wildInOther && o[j] == "**") || o[j] == x) {
                ++count;
                ++j;
                break;
            }
            if (o[j] < x) {
                ++j;
                continue;
            }
            break;
        }
    }
    return count;
}

const uint64_t kPrimeSet = [] {
    uint64_t s = 0;
    for (int n : {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 57, 59}) s |= uint64_t{1} << n;
    return s;
}();

bool IsPrimeCode(int n) { return n >= 0 && n < 64 && ((kPrimeSet >> n) & 1) != 0; }

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void FlagsFromText(std::string_view text, TCodeFlags& flags) {
    const bool ok = ForEachCode(text, [&](int n, bool) {
        if (n >= 1 && n <= 60) flags[n - 1] = 1;
        return true;
    });
    if (!ok) throw ConversionError("对不起，投注格式错误：" + std::string(text));
}

// Flags of the numbers of a text, tokens that are no number ignored (lists
// typed by users, union of texts).
void LenientFlags(std::string_view text, TCodeFlags& flags) {
    for (std::string_view tok : Tokens(text)) {
        if (tok.empty() || tok.size() > 2 || !std::all_of(tok.begin(), tok.end(), IsDigit)) continue;
        const int n = std::stoi(std::string(tok));
        if (n >= 1 && n <= 60) flags[n - 1] = 1;
    }
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    if (a > INT64_MAX / b) return INT64_MAX;
    return a * b;
}

// The checks of one zone's text, in their order; "" or the text to append.
std::string CheckCodes(std::string_view text, int codeMax) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || IsDigit(static_cast<char>(c))) continue;
        size_t len = 1;  // the whole UTF-8 character, not one of its bytes
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        return ": 包含非法字符：" + std::string(text.substr(i, len)) + " ";
    }
    const std::string_view t = TrimView(text);
    const int count = TVekResult::GetCodeCount(t);
    int prev = -1;
    bool seen[100] = {};
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * 3;
        if (at + 1 >= t.size() || !IsDigit(t[at]) || !IsDigit(t[at + 1])) return ": 投注复式格式错误或包含非法字符！ ";
        const int n = (t[at] - '0') * 10 + (t[at + 1] - '0');
        if (n < 1) return ": 包含小于01的号码！";
        if (n > codeMax) return ": 包含大于" + std::to_string(codeMax) + "的号码！";
        // A number met before is named: "not ascending" would send the user
        // looking for an order fault in a text that only repeats a number.
        if (seen[n]) return ": 号码 " + TwoDigits(n) + " 重复出现！";
        if (prev >= 0 && n < prev) return ": 号码未按从小到大顺序排列！";
        seen[n] = true;
        prev = n;
    }
    // A text whose length or separators break the form would lose numbers
    // silently when converted.
    if (count > 0 && t.size() != static_cast<size_t>(count) * 3 - 1) return ": 投注复式格式错误或包含非法字符！ ";
    for (int i = 1; i < count; ++i)
        if (t[static_cast<size_t>(i) * 3 - 1] != ' ') return ": 投注复式格式错误或包含非法字符！ ";
    return {};
}

// Numbers of a zone as two-character texts, checked.
bool ZoneCodes(std::string_view text, std::vector<std::string>& codes) {
    codes.clear();
    return ForEachCode(text, [&](int n, bool back) {
        if (back) return false;
        codes.push_back(TwoDigits(n));
        return true;
    });
}

// Calls fn(text) for every k-combination of codes, joined by blanks.
template <typename Fn>
void ForEachCombination(const std::vector<std::string>& codes, int k, Fn&& fn) {
    const int n = static_cast<int>(codes.size());
    if (k <= 0 || k > n) return;
    std::vector<int> idx(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) idx[static_cast<size_t>(i)] = i;
    std::string text;
    for (;;) {
        text.clear();
        for (int i = 0; i < k; ++i) {
            if (i) text += ' ';
            text += codes[static_cast<size_t>(idx[static_cast<size_t>(i)])];
        }
        fn(std::string_view(text));
        int i = k - 1;
        while (i >= 0 && idx[static_cast<size_t>(i)] == n - k + i) --i;
        if (i < 0) return;
        ++idx[static_cast<size_t>(i)];
        for (int j = i + 1; j < k; ++j) idx[static_cast<size_t>(j)] = idx[static_cast<size_t>(j - 1)] + 1;
    }
}

std::string FormatNow(int64_t when) {
    std::time_t t = when ? static_cast<std::time_t>(when) : std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The numbered listing of one list of bets.
// A bet as the listing shows it: each blank between two numbers becomes the
// separator. A bet that is a positional (comma) form keeps its text, since
// another separator there would make its positions unreadable.
std::string ListedBet(const std::string& bet, const std::string& separator) {
    if (separator.empty() || bet.find(',') != std::string::npos) return bet;
    std::string out;
    out.reserve(bet.size() + bet.size() / 3 * separator.size());
    for (size_t i = 0; i < bet.size(); ++i) {
        const bool between = bet[i] == ' ' && i > 0 && i + 1 < bet.size() &&
                             std::isdigit(static_cast<unsigned char>(bet[i - 1])) &&
                             std::isdigit(static_cast<unsigned char>(bet[i + 1]));
        if (between)
            out += separator;
        else
            out += bet[i];
    }
    return out;
}

void AppendListing(std::vector<std::string>& out, const TStrArrayChip& bets, int perLine, int blankEvery,
                   int width, int& ordinal, const TReportContext& context) {
    if (perLine < 1) perLine = 1;
    size_t lineNo = 0;
    for (size_t start = 0; start < bets.size(); start += static_cast<size_t>(perLine)) {
        std::string line;
        for (size_t i = start; i < bets.size() && i < start + static_cast<size_t>(perLine); ++i) {
            ++ordinal;
            if (context.Numbered) {
                char num[32];
                std::snprintf(num, sizeof num, " %*d: ", width, ordinal);
                line += num;
            } else if (i == start) {
                line += ' ';
            }
            line += ListedBet(bets[i], context.Separator);
            line += "    ";
        }
        out.push_back(std::move(line));
        ++lineNo;
        if (blankEvery > 0 && lineNo % static_cast<size_t>(blankEvery) == 0) out.emplace_back();
    }
}

}  // namespace

// ---------------------------------------------------------------- records

namespace {

bool CanShuffle() {
#if defined(VEK_SHUFFLE)
    static const bool can = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    }();
    return can;
#else
    return false;
#endif
}

}  // namespace

const TBetRecordCheck::TSingleShape* TBetRecordCheck::ShapeOf(int aCount, int bCount) noexcept {
    // Every shape of 16 to 32 bytes, made once: [first-zone count][second-zone
    // count + 1], 0 for the first zone alone.
    static const auto* const shapes = [] {
        auto* all = new TSingleShape[kShapeA][kShapeB]();
        for (int a = 1; a < kShapeA; ++a)
            for (int b = 0; b < kShapeB; ++b) {
                char text[40];
                int length = 0;
                for (int i = 0; i < a; ++i) {
                    if (i) text[length++] = ' ';
                    text[length++] = '1';
                    text[length++] = '1';
                }
                if (b > 0) {
                    text[length++] = ' ';
                    text[length++] = '+';
                    for (int i = 1; i < b && length + 3 <= 40; ++i) {
                        text[length++] = ' ';
                        text[length++] = '1';
                        text[length++] = '1';
                    }
                }
                if (length < 16 || length > 32) continue;
                TSingleShape& shape = all[a][b];
                shape.Length = length;
                shape.BCount = b > 0 ? b - 1 : 0;
                for (int k = 0; k < 2; ++k) {
                    const int at = k == 0 ? 0 : length - 16;
                    auto& block = shape.Block[k];
                    std::memset(block[3], 0x80, 16);
                    std::memset(block[4], 0x80, 16);
                    for (int i = 0; i < 16; ++i) {
                        const char ch = text[at + i];
                        if (ch == '1') {
                            block[0][i] = 0xFF;
                        } else {
                            block[1][i] = 0xFF;
                            block[2][i] = static_cast<uint8_t>(ch);
                        }
                    }
                }
                // A number is read from the block that holds both its
                // digits, the first block when both do.
                int zone = 0, n = 0;
                for (int at = 0; at + 1 < length; ++at) {
                    if (text[at] == '+') zone = 1, n = 0;
                    if (text[at] != '1' || (at > 0 && text[at - 1] == '1')) continue;
                    const int k = at + 1 < 16 ? 0 : 1;
                    shape.Block[k][3 + zone][n++] = static_cast<uint8_t>(k == 0 ? at : at - (length - 16));
                }
            }
        return all;
    }();
    if (aCount < 1 || aCount >= kShapeA || bCount < 0 || bCount + 1 >= kShapeB) return nullptr;
    const TSingleShape& shape = shapes[aCount][bCount == 0 ? 0 : bCount + 1];
    return shape.Length > 0 ? &shape : nullptr;
}

namespace {

// The numbers 1..max (at most 99) as a 128-bit set's two words.
uint64_t ValidLow(int max) { return (max >= 63 ? ~uint64_t{0} : (uint64_t{1} << (max + 1)) - 1) & ~uint64_t{1}; }
uint64_t ValidHigh(int max) { return max < 64 ? 0 : (uint64_t{1} << (max - 63)) - 1; }

}  // namespace

// Made for every line an import checks: nothing here may cost more than a
// few comparisons.
TBetRecordCheck::TBetRecordCheck(const TLotteryInfo& lottery) {
    if (lottery.ACount > 0) {
        m_aCount = lottery.ACount;
        m_aMax = lottery.ZoneA.CodeMax > 0 ? std::min(lottery.ZoneA.CodeMax, 99) : 99;
        m_bCount = std::max(lottery.BCount, 0);
        // Without a second zone a "+" part holds special numbers of the first
        // zone's range (a draw written as a bet).
        const int bMax = lottery.BCount > 0 ? lottery.ZoneB.CodeMax : lottery.ZoneA.CodeMax;
        m_bMax = bMax > 0 ? std::min(bMax, 99) : 99;
    }  // no lottery: the form alone
    m_valid[0][0] = ValidLow(m_aMax);
    m_valid[0][1] = ValidHigh(m_aMax);
    m_valid[1][0] = ValidLow(m_bMax);
    m_valid[1][1] = ValidHigh(m_bMax);
    if (m_aCount <= 0 || m_aMax >= 64 || m_bMax >= 64 || !CanShuffle()) return;
    m_single[0] = ShapeOf(m_aCount, 0);
    if (m_bCount > 0) m_single[1] = ShapeOf(m_aCount, m_bCount);
}

namespace {

// Bit i set for each of the bytes 0..k-1 (k below 64).
inline uint64_t LowBits(int k) { return (uint64_t{1} << k) - 1; }

// The bytes of a record of fewer than 64 as three sets, bit i for byte i:
// digits, blanks and plus signs. Bytes past the record count as blanks.
struct TByteClasses {
    uint64_t Digit = 0;
    uint64_t Blank = 0;
    uint64_t Plus = 0;
};

#if defined(__SSE2__)
inline void ClassifyBlock(const char* p, int at, TByteClasses& c) noexcept {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const auto bits = [](__m128i m) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
    c.Digit |= bits(digit) << at;
    c.Blank |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))) << at;
    c.Plus |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('+'))) << at;
}

inline TByteClasses Classify(const char* p, int n) noexcept {
    TByteClasses c;
    if (n >= 16) {
        // Blocks of sixteen, the last one ending at the record's end (it
        // may cover bytes of the one before: their classes are the same).
        int at = 0;
        for (; at + 16 <= n; at += 16) ClassifyBlock(p + at, at, c);
        if (at < n) ClassifyBlock(p + n - 16, n - 16, c);
    } else {
        char block[16];
        std::memset(block, ' ', sizeof block);
        std::memcpy(block, p, static_cast<size_t>(n));
        ClassifyBlock(block, 0, c);
    }
    c.Blank |= ~LowBits(n);
    return c;
}
#else
inline TByteClasses Classify(const char* p, int n) noexcept {
    TByteClasses c;
    for (int i = 0; i < n; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        if (IsDigit(p[i])) c.Digit |= bit;
        else if (p[i] == ' ') c.Blank |= bit;
        else if (p[i] == '+') c.Plus |= bit;
    }
    c.Blank |= ~LowBits(n);
    return c;
}
#endif

}  // namespace

#if defined(VEK_SHUFFLE)
namespace {

// The numbers of one block of a single shape: each digit pair's value
// (ten times the first digit plus the second) at the first digit's byte.
VEK_SHUFFLE inline __m128i PairValues(__m128i x, const uint8_t (&block)[5][16]) {
    // Digits only, 0..9 each, so that neither shift carries into the next
    // byte.
    const __m128i d = _mm_and_si128(_mm_sub_epi8(x, _mm_set1_epi8('0')),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(block[0])));
    const __m128i tens = _mm_add_epi8(_mm_slli_epi16(d, 3), _mm_slli_epi16(d, 1));
    return _mm_add_epi8(tens, _mm_srli_si128(d, 1));
}

// True when a block is what the shape says: digits where it has digits,
// its blanks and plus sign elsewhere.
VEK_SHUFFLE inline bool BlockFits(__m128i x, const uint8_t (&block)[5][16]) {
    const __m128i digits = _mm_load_si128(reinterpret_cast<const __m128i*>(block[0]));
    const __m128i others = _mm_load_si128(reinterpret_cast<const __m128i*>(block[1]));
    const __m128i values = _mm_load_si128(reinterpret_cast<const __m128i*>(block[2]));
    const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i exact = _mm_cmpeq_epi8(_mm_and_si128(x, others), values);
    const __m128i fits = _mm_and_si128(exact, _mm_or_si128(digit, _mm_andnot_si128(digits, _mm_set1_epi8(-1))));
    return _mm_movemask_epi8(fits) == 0xFFFF;
}

// A zone's numbers in order, from where the shape says they are.
VEK_SHUFFLE inline __m128i PickZone(__m128i v0, __m128i v1, const uint8_t (&blocks)[2][5][16], int zone) {
    return _mm_or_si128(
        _mm_shuffle_epi8(v0, _mm_load_si128(reinterpret_cast<const __m128i*>(blocks[0][3 + zone]))),
        _mm_shuffle_epi8(v1, _mm_load_si128(reinterpret_cast<const __m128i*>(blocks[1][3 + zone]))));
}

}  // namespace

VEK_SHUFFLE int TBetRecordCheck::SingleToView(const TSingleShape& shape, const char* p, TChipView& view) const noexcept {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shape.Length - 16));
    if (!BlockFits(x0, shape.Block[0]) || !BlockFits(x1, shape.Block[1])) return -1;
    const __m128i v0 = PairValues(x0, shape.Block[0]), v1 = PairValues(x1, shape.Block[1]);
    const __m128i a = PickZone(v0, v1, shape.Block, 0), b = PickZone(v0, v1, shape.Block, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(view.A), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(view.B), b);
    // A number above 63 is beyond both zones (a shape is made only when
    // their largest numbers are below 64).
    if (_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_or_si128(a, b), _mm_set1_epi8(63))) != 0) return 0;
    // The counts are read once: every store into the view could otherwise
    // be taken to change them.
    const int aCount = m_aCount, bCount = shape.BCount;
    uint64_t setA = 0, setB = 0;
    for (int i = 0; i < aCount; ++i) setA |= uint64_t{1} << view.A[i];
    for (int i = 0; i < bCount; ++i) setB |= uint64_t{1} << view.B[i];
    view.ACount = aCount;
    view.BCount = bCount;
    view.AMask = setA;
    view.BMask = setB;
    view.Text = std::string_view(p, static_cast<size_t>(shape.Length));
    // Each zone ascending, as every bet text is: byte i of the zone moved
    // down by one is the number after number i (numbers are below 100, so
    // the signed comparison holds).
    const auto ascending = [](__m128i zone, int count) {
        const unsigned rises = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_srli_si128(zone, 1), zone)));
        const unsigned want = count > 1 ? (1u << (count - 1)) - 1 : 0u;
        return (rises & want) == want;
    };
    // A number twice leaves fewer bits than numbers.
    return __builtin_popcountll(setA) == aCount && __builtin_popcountll(setB) == bCount &&
           ((setA & ~m_valid[0][0]) | (setB & ~m_valid[1][0])) == 0 && ascending(a, aCount) && ascending(b, bCount);
}
#else
int TBetRecordCheck::SingleToView(const TSingleShape&, const char*, TChipView&) const noexcept { return -1; }
#endif

bool TBetRecordCheck::ToView(std::string_view raw, TChipView& view) const noexcept {
    const int n = static_cast<int>(raw.size());
    // A record of a single bet's length that is laid out otherwise (a
    // compound of one number more, padded) goes the general road.
    for (const TSingleShape* shape : m_single)
        if (shape != nullptr && n == shape->Length)
            if (const int verdict = SingleToView(*shape, raw.data(), view); verdict >= 0) return verdict != 0;
    if (raw.size() >= 64 || n == 0) return WalkToView(raw, view);
    const char* const p = raw.data();
    view.ACount = view.BCount = 0;
    view.AMask = view.BMask = 0;
    const TByteClasses c = Classify(p, n);
    // Digits, blanks and at most one plus sign; nothing else.
    if ((c.Digit | c.Blank | c.Plus) != ~uint64_t{0}) return false;
    const uint64_t marks = c.Digit | c.Plus;
    if (marks == 0) {
        view.Text = {};
        return false;
    }
    const int first = std::countr_zero(marks);
    const int last = 63 - std::countl_zero(marks);
    view.Text = std::string_view(p + first, static_cast<size_t>(last - first + 1));
    const uint64_t inside = LowBits(last + 1) & ~LowBits(first);
    // The text begins and ends with a digit, holds no two blanks together,
    // and its digits come in pairs.
    const uint64_t starts = c.Digit & ~(c.Digit << 1);
    if (((c.Digit >> first) & (c.Digit >> last) & 1) == 0 || (c.Blank & (c.Blank >> 1) & inside) != 0 ||
        (starts | (starts << 1)) != c.Digit)
        return false;
    uint64_t aStarts = starts;
    if (c.Plus != 0) {
        // One zone mark, " + " or "+" between two numbers.
        if ((c.Plus & (c.Plus - 1)) != 0) return false;
        const uint64_t around = (c.Plus >> 1) | (c.Plus << 1);
        if ((c.Blank & around) != around && (c.Digit & around) != around) return false;
        aStarts &= c.Plus - 1;
    }
    // Each zone's numbers as a set in a register; a number met twice sets
    // `twice`. A number above 63 (the form alone, lotteries of up to 80)
    // has no bit there: such records are walked.
    uint64_t twice = 0;
    int any = 0;
    // A zone's numbers ascend; one not above the number before it sets it.
    bool descends = false;
    const auto readZone = [&](uint64_t zoneStarts, uint8_t* out, uint64_t& set) {
        int k = 0;
        uint64_t s = 0;
        int prev = -1;
        for (uint64_t m = zoneStarts; m != 0; m &= m - 1) {
            const int at = std::countr_zero(m);
            const int v = p[at] * 10 + p[at + 1] - ('0' * 11);
            out[k++] = static_cast<uint8_t>(v);
            any |= v;
            descends |= v <= prev;
            prev = v;
            const uint64_t bit = uint64_t{1} << (v & 63);
            twice |= s & bit;
            s |= bit;
        }
        set = s;
        return k;
    };
    view.ACount = readZone(aStarts, view.A, view.AMask);
    view.BCount = readZone(starts & ~aStarts, view.B, view.BMask);
    if (any >= 64) return WalkToView(raw, view);
    const uint64_t outside = (view.AMask & ~m_valid[0][0]) | (view.BMask & ~m_valid[1][0]);
    return (twice | outside) == 0 && !descends && view.ACount >= std::max(m_aCount, 1) &&
           (c.Plus == 0 || view.BCount >= std::max(m_bCount, 1));
}

bool TBetRecordCheck::WalkToView(std::string_view raw, TChipView& view) const noexcept {
    size_t b = 0, e = raw.size();
    while (b < e && raw[b] == ' ') ++b;
    // A long record's padding, eight blanks at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    for (uint64_t w; e - b >= 8 && (std::memcpy(&w, raw.data() + e - 8, 8), w == kBlanks);) e -= 8;
    while (e > b && raw[e - 1] == ' ') --e;
    const char* p = raw.data() + b;
    const char* const end = raw.data() + e;
    view.ACount = view.BCount = 0;
    view.AMask = view.BMask = 0;
    view.Text = std::string_view(p, e - b);
    // The zone being read: where its numbers go, how many there are, its
    // numbers below 64 and from 64 on as sets, and the numbers it takes.
    // Locals, so that the stores into the view hold nothing up.
    uint8_t* out = view.A;
    int k = 0;
    uint64_t low = 0, high = 0;
    uint64_t validLow = m_valid[0][0], validHigh = m_valid[0][1];
    bool back = false;
    for (;;) {
        if (end - p < 2 || !IsDigit(p[0]) || !IsDigit(p[1])) return false;
        const int n = (p[0] - '0') * 10 + (p[1] - '0');
        const uint64_t bit = uint64_t{1} << (n & 63);
        // Outside the zone's range, or met before.
        if (n < 64) {
            if (((low | ~validLow) & bit) != 0) return false;
            low |= bit;
        } else {
            if (((high | ~validHigh) & bit) != 0) return false;
            high |= bit;
        }
        // Each zone ascends, as every bet text does.
        if (k >= kMaxCodes || (k > 0 && n <= out[k - 1])) return false;
        out[k++] = static_cast<uint8_t>(n);
        p += 2;
        if (p == end) break;
        // One blank between numbers; the zone mark " + " (or "+") once.
        const bool blank = *p == ' ';
        if (blank) ++p;
        if (!back && p < end && *p == '+') {
            back = true;
            ++p;
            if (blank) {
                if (p == end || *p != ' ') return false;
                ++p;
            }
            view.ACount = k;
            view.AMask = low;  // numbers above 63 have no place in the masks
            out = view.B;
            k = 0;
            low = high = 0;
            validLow = m_valid[1][0];
            validHigh = m_valid[1][1];
        } else if (!blank) {
            return false;
        }
    }
    if (back) {
        view.BCount = k;
        view.BMask = low;
    } else {
        view.ACount = k;
        view.AMask = low;
    }
    return view.ACount >= std::max(m_aCount, 1) && (!back || view.BCount >= std::max(m_bCount, 1));
}

bool TBetRecordCheck::IsBet(std::string_view raw) const noexcept {
    TChipView view;
    return ToView(raw, view);
}

bool TBetRecordCheck::IsWrittenBet(std::string_view text) const noexcept {
    TChipView view;
    return IsWrittenBet(text, view);
}

bool TBetRecordCheck::IsWrittenBet(std::string_view text, TChipView& view) const noexcept {
    if (!ToView(text, view) || view.Text.size() != text.size()) return false;
    // Two-digit numbers one blank apart: the zone mark is " + " exactly when
    // the text is two characters longer than with "+" alone.
    if (view.BCount > 0 && (m_bCount <= 0 || text.size() != static_cast<size_t>(view.ACount + view.BCount) * 3 + 1))
        return false;
    for (int i = 1; i < view.ACount; ++i)
        if (view.A[i] <= view.A[i - 1]) return false;
    for (int i = 1; i < view.BCount; ++i)
        if (view.B[i] <= view.B[i - 1]) return false;
    return true;
}

size_t TBetRecordCheck::FirstBad(const char* records, size_t count, int32_t size) const noexcept {
    TChipView view;
    const size_t bytes = static_cast<size_t>(std::max(size, 0));
    for (size_t i = 0; i < count; ++i)
        if (!ToView(std::string_view(records + i * bytes, bytes), view)) return i;
    return count;
}

namespace {

// What breaks the order of a bet text's zones, as a note to the record
// shown: the first number (in text order) a zone holds twice, else a number
// below the one before it; empty when neither or the text is no bet text.
std::string OrderNote(std::string_view text) {
    TChipView view;
    if (!TVekResult::TextToView(text, view)) return {};
    bool descends = false;
    for (const auto& [nums, count] : {std::pair<const uint8_t*, int>{view.A, view.ACount}, {view.B, view.BCount}}) {
        bool seen[100] = {};
        for (int i = 0; i < count; ++i) {
            if (seen[nums[i]]) return "（号码 " + TwoDigits(nums[i]) + " 重复出现）";
            seen[nums[i]] = true;
            descends |= i > 0 && nums[i] < nums[i - 1];
        }
    }
    return descends ? "（号码未按从小到大顺序排列）" : std::string();
}

}  // namespace

std::string TBetRecordCheck::RefusalText(int64_t recordNo, std::string_view raw, const std::string& file) {
    std::string shown = ShownLine(raw);
    const bool zeros = raw.find('\0') != std::string_view::npos;
    if (shown.empty())
        shown = zeros ? "（记录全是零字节，文件已损坏）" : "（空记录）";
    else if (zeros)
        shown += "（记录含零字节，文件已损坏）";
    else
        // A bet holds each number once, ascending: what breaks that is
        // named, since the record looks like bet text otherwise.
        shown += OrderNote(TrimView(raw));
    std::string out = "对不起，第 " + std::to_string(recordNo) + " 注投注格式错误：" + shown;
    if (!file.empty()) out += "\r\n" + file;
    return out;
}

// ---------------------------------------------------------------- bet text

bool TVekResult::SplitZones(std::string_view text, std::string& front, std::string& back) {
    const std::string_view t = TrimView(text);
    if (t.empty()) return false;
    const size_t plus = t.find('+');
    front = std::string(TrimView(t.substr(0, plus)));
    back = plus == std::string_view::npos ? std::string() : std::string(TrimView(t.substr(plus + 1)));
    return true;
}

int TVekResult::GetCodeCount(std::string_view text) { return static_cast<int>((TrimView(text).size() + 1) / 3); }

std::string TVekResult::GetCode(std::string_view text, int i) {
    if (i < 1) return {};
    const size_t at = static_cast<size_t>(i) * 3 - 3;
    if (at >= text.size()) return {};
    return std::string(text.substr(at, 2));
}

int TVekResult::ParseCodes(std::string_view text, uint8_t* out, int capacity) noexcept {
    int count = 0;
    const bool ok = ForEachCode(text, [&](int n, bool) {
        if (count >= capacity) return false;
        out[count++] = static_cast<uint8_t>(n);
        return true;
    });
    return ok ? count : -1;
}

TByteArrayChip TVekResult::CodesToBytes(std::string_view text) {
    TByteArrayChip out;
    out.reserve(static_cast<size_t>(GetCodeCount(text)));
    const bool ok = ForEachCode(text, [&](int n, bool) {
        out.push_back(static_cast<uint8_t>(n));
        return true;
    });
    if (!ok) throw ConversionError("对不起，投注格式错误：" + std::string(text));
    return out;
}

bool TVekResult::TextToView(std::string_view text, TChipView& view) noexcept {
    view.ACount = view.BCount = 0;
    view.AMask = view.BMask = 0;
    return ForEachCode(text, [&](int n, bool back) {
        const auto v = static_cast<uint8_t>(n);
        if (back) {
            if (view.BCount >= kMaxCodes) return false;
            view.B[view.BCount++] = v;
            if (n < 64) view.BMask |= uint64_t{1} << n;
        } else {
            if (view.ACount >= kMaxCodes) return false;
            view.A[view.ACount++] = v;
            if (n < 64) view.AMask |= uint64_t{1} << n;
        }
        return true;
    });
}

std::string TVekResult::BytesToCodes(const TByteArrayChip& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += TwoDigits(bytes[i]);
    }
    return out;
}

void TVekResult::CodesToFlags(std::string_view text, TCodeFlags& flags) {
    flags.fill(0);
    FlagsFromText(text, flags);
}

void TVekResult::AddCodesToFlags(std::string_view text, TCodeFlags& flags) { FlagsFromText(text, flags); }

std::string TVekResult::FlagsToCodes(const TCodeFlags& flags) {
    std::string out;
    for (int n = 1; n <= 60; ++n) {
        if (!flags[static_cast<size_t>(n - 1)]) continue;
        if (!out.empty()) out += ' ';
        out += TwoDigits(n);
    }
    return out;
}

uint64_t TVekResult::CodesToSet64(std::string_view text) {
    uint64_t set = 0;
    ForEachCode(text, [&](int n, bool) {
        if (n < 64) set |= uint64_t{1} << n;
        return true;
    });
    return set;
}

std::string TVekResult::SubtractCodes(std::string_view a, std::string_view b) {
    TCodeFlags fa {}, fb {};
    LenientFlags(a, fa);
    LenientFlags(b, fb);
    for (size_t i = 0; i < fa.size(); ++i)
        if (fb[i]) fa[i] = 0;
    return FlagsToCodes(fa);
}

std::string TVekResult::RangeToCodes(int lo, int hi) {
    lo = std::max(lo, 0);
    hi = std::min(hi, 99);
    std::string out;
    for (int n = lo; n <= hi; ++n) {
        if (!out.empty()) out += ' ';
        out += TwoDigits(n);
    }
    return out;
}

int TVekResult::CountWildHits(std::string_view a, std::string_view b) { return MergeCount(a, b, true); }

int TVekResult::CountEqualMasked(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask) {
    int count = 0;
    for (size_t i = 0; i < b.size() && i < a.size() && i < mask.size(); ++i)
        if (mask[i] == 'Y' && a[i] == b[i]) ++count;
    return count;
}

int TVekResult::CountParityMatches(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask) {
    int count = 0;
    for (size_t i = 0; i < b.size() && i < a.size() && i < mask.size(); ++i)
        if (mask[i] == 'Y' && (a[i] & 1) == (b[i] & 1)) ++count;
    return count;
}

int TVekResult::CountPrimeMatches(const TByteArrayChip& a, const TByteArrayChip& b, std::string_view mask) {
    int count = 0;
    for (size_t i = 0; i < b.size() && i < a.size() && i < mask.size(); ++i)
        if (mask[i] == 'Y' && IsPrimeCode(a[i]) == IsPrimeCode(b[i])) ++count;
    return count;
}

std::string TVekResult::GetTailDigits(const TByteArrayChip& bytes) {
    std::string out;
    for (uint8_t n : bytes) {
        const char d = static_cast<char>('0' + n % 10);
        if (out.find(d) == std::string::npos) out += d;
    }
    return out;
}

std::string TVekResult::GetMissingTailDigits(std::string_view digits) {
    std::string out;
    for (char d = '0'; d <= '9'; ++d)
        if (digits.find(d) == std::string_view::npos) out += d;
    return out;
}

int TVekResult::CountTailsIn(std::string_view digits, const TByteArrayChip& bytes, bool every) {
    int count = 0;
    bool seen[10] = {};
    for (uint8_t n : bytes) {
        const int d = n % 10;
        if (digits.find(static_cast<char>('0' + d)) == std::string_view::npos) continue;
        if (!every) {
            if (seen[d]) continue;
            seen[d] = true;
        }
        ++count;
    }
    return count;
}

TSet256 TVekResult::GetTailDigitSet(std::string_view text) {
    TSet256 set;
    const std::string_view t = TrimView(text);
    const int count = GetCodeCount(t);
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * 3 + 1;
        if (at < t.size() && IsDigit(t[at])) set.Include(t[at] - '0');
    }
    return set;
}

uint64_t TVekResult::ListToSet64(std::string_view text, char separator) {
    uint64_t set = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = TrimView(text.substr(start, end - start));
        if (!item.empty() && item.size() <= 2 && std::all_of(item.begin(), item.end(), IsDigit)) {
            const int v = std::stoi(std::string(item));
            if (v < 64) set |= uint64_t{1} << v;
        }
        start = end + 1;
    }
    return set;
}

TArrModSet TVekResult::ParseModSets(std::string_view text, char separator) {
    TArrModSet out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        uint64_t set = 0;
        for (char c : text.substr(start, end - start))
            if (IsDigit(c)) set |= uint64_t{1} << (c - '0');
        out.push_back(set);
        start = end + 1;
    }
    return out;
}

// ---------------------------------------------------------------- what a record holds

TBetContent TVekResult::ContentOf(int frontCount, int backCount, bool hasBack, const TLotteryInfo& lottery) noexcept {
    return ContentOf(frontCount, backCount, hasBack, lottery.ACount, lottery.BCount);
}

TBetContent TVekResult::ContentOf(int frontCount, int backCount, bool hasBack, int aCount, int bCount) noexcept {
    TBetContent c;
    c.FrontCount = std::max(frontCount, 0);
    c.HasBack = hasBack;
    c.BackCount = hasBack ? std::max(backCount, 0) : 0;
    const int a = aCount;
    const int b = std::max(bCount, 0);
    // A second zone is split into single bets only where the lottery has one.
    const bool backSplits = c.HasBack && b > 0 && c.BackCount != b;
    c.Compound = c.FrontCount > a || (backSplits && c.BackCount > b);
    if (a < 1 || c.FrontCount < a) return c;
    c.Bets = c.FrontCount == a ? 1 : TShareFunc::CombinationCount(c.FrontCount, a);
    if (backSplits) c.Bets = SaturatingMul(c.Bets, TShareFunc::CombinationCount(c.BackCount, b));
    return c;
}

bool TVekResult::ReadBet(std::string_view text, const TLotteryInfo& lottery, TChipView& view,
                         TBetContent& content) noexcept {
    if (!TextToView(text, view)) {
        content = TBetContent();
        return false;
    }
    // The form allows "+" only with numbers after it.
    content = ContentOf(view.ACount, view.BCount, view.BCount > 0, lottery);
    return true;
}

TBetContent TVekResult::ContentOfText(std::string_view text, const TLotteryInfo& lottery) {
    // The zones as SplitZones cuts them, counted where they lie: every
    // record of a file may be asked this.
    const std::string_view t = TrimView(text);
    if (t.empty()) return ContentOf(0, 0, false, lottery);
    const size_t plus = t.find('+');
    const bool hasBack = plus != std::string_view::npos;
    return ContentOf(GetCodeCount(t.substr(0, plus)), hasBack ? GetCodeCount(t.substr(plus + 1)) : 0, hasBack,
                     lottery);
}

// ---------------------------------------------------------------- expansion

TCompoundShape TVekResult::CompoundShape(std::string_view compound, int aCount, int bCount) {
    std::string front, back;
    TCompoundShape shape;
    if (!SplitZones(compound, front, back)) return shape;
    std::vector<std::string> fa, fb;
    if (!ZoneCodes(front, fa) || !ZoneCodes(back, fb))
        throw ConversionError("对不起，投注格式错误，无法分解：" + std::string(compound));
    const bool hasBack = std::string_view(compound).find('+') != std::string_view::npos;
    if (fa.empty()) return shape;
    const TBetContent c =
        ContentOf(static_cast<int>(fa.size()), static_cast<int>(fb.size()), hasBack, aCount, bCount);
    shape.Count = c.Bets;
    if (c.Bets == 1) {
        // A single bet passes as it is.
        shape.Length = static_cast<int>(TrimView(compound).size());
        return shape;
    }
    const bool backSplits = hasBack && bCount > 0 && c.BackCount != bCount;
    shape.Length = aCount * 3 - 1;
    if (hasBack) shape.Length += 3 + (backSplits ? bCount * 3 - 1 : static_cast<int>(back.size()));
    return shape;
}

int64_t TVekResult::ExpandCompound(std::string_view compound, int aCount, int bCount, const TRecordSink& emit) {
    const TCompoundShape shape = CompoundShape(compound, aCount, bCount);
    if (shape.Count == 0) return 0;
    std::string front, back;
    SplitZones(compound, front, back);
    std::vector<std::string> fa, fb;
    ZoneCodes(front, fa);
    ZoneCodes(back, fb);
    const bool hasBack = std::string_view(compound).find('+') != std::string_view::npos;
    const bool backSplits = hasBack && bCount > 0 && static_cast<int>(fb.size()) != bCount;
    if (shape.Count == 1) {
        emit(TrimView(compound));
        return 1;
    }
    std::vector<std::string> backs;
    if (backSplits) {
        ForEachCombination(fb, bCount, [&](std::string_view t) { backs.emplace_back(t); });
    } else if (hasBack) {
        backs.push_back(back);
    }
    int64_t count = 0;
    std::string bet;
    ForEachCombination(fa, aCount, [&](std::string_view f) {
        if (backs.empty()) {
            emit(f);
            ++count;
            return;
        }
        for (const std::string& b : backs) {
            bet.assign(f);
            bet += " + ";
            bet += b;
            emit(bet);
            ++count;
        }
    });
    return count;
}

int TVekResult::CountShared(const TByteArrayChip& a, const TByteArrayChip& b) {
    bool inB[256] = {};
    for (uint8_t n : b) inB[n] = true;
    int shared = 0;
    for (uint8_t n : a)
        if (inB[n]) ++shared;
    return static_cast<int>(a.size()) - shared;
}

// ---------------------------------------------------------------- library

std::string TVekResult::CheckBet(const std::string& text) const {
    const std::string suffix = CheckCodes(text, Lottery().ZoneA.CodeMax);
    return suffix.empty() ? std::string() : text + suffix;
}

std::string TVekResult::CheckBetText(const std::string& text) const {
    const size_t plus = text.find('+');
    if (plus == std::string::npos || Lottery().BCount <= 0) return CheckBet(text);
    std::string suffix = CheckCodes(TrimView(std::string_view(text).substr(0, plus)), Lottery().ZoneA.CodeMax);
    if (suffix.empty())
        suffix = CheckCodes(TrimView(std::string_view(text).substr(plus + 1)), Lottery().ZoneB.CodeMax);
    // The text must also keep the zone mark's form, so the count stays right.
    if (suffix.empty() && (plus == 0 || text[plus - 1] != ' ' || plus + 1 >= text.size() || text[plus + 1] != ' '))
        suffix = ": 投注复式格式错误或包含非法字符！ ";
    return suffix.empty() ? std::string() : text + suffix;
}

std::string TVekResult::CheckLotteryBet(const std::string& text) const {
    std::string why = CheckBetText(text);
    if (!why.empty()) return why;
    std::string front, back;
    SplitZones(text, front, back);
    const TLotteryInfo& lot = Lottery();
    const bool twoZones = lot.BCount > 0 && text.find('+') != std::string::npos;
    // A bet of another lottery reads as bet text here as well: 5 + 2
    // numbers of one lottery are no compound of a 6 + 1 one.
    if (GetCodeCount(front) < lot.ACount)
        return text + ": 前区号码少于" + std::to_string(lot.ACount) + "个，不是本彩票的投注！";
    if (twoZones && GetCodeCount(back) < lot.BCount)
        return text + ": 后区号码少于" + std::to_string(lot.BCount) + "个，不是本彩票的投注！";
    return {};
}

bool TVekResult::IsLotteryBet(std::string_view text) const {
    return TBetRecordCheck(Lottery()).IsWrittenBet(text) || CheckLotteryBet(std::string(text)).empty();
}

std::function<TChipResult::TBetForm(std::string_view)> TVekResult::LotteryBetCheck() const {
    return [this, check = TBetRecordCheck(Lottery())](std::string_view text) {
        // A bet in the written form holds what its view holds, counted as
        // ReadBet counts a record; ContentOfText gives the same counts for
        // it, without reading the text again.
        TChipView view;
        if (check.IsWrittenBet(text, view))
            return ContentOf(view.ACount, view.BCount, view.BCount > 0, Lottery()).Compound ? TBetForm::Compound
                                                                                           : TBetForm::Single;
        if (!CheckLotteryBet(std::string(text)).empty()) return TBetForm::NotABet;
        return IsCompoundBet(text) ? TBetForm::Compound : TBetForm::Single;
    };
}

namespace {

// Whether a refusal of CheckLotteryBet is about the text's form (a
// character, a separator) rather than the numbers it holds.
bool IsFormFault(std::string_view suffix) {
    return suffix.starts_with(": 包含非法字符：") || suffix.starts_with(": 投注复式格式错误或包含非法字符！");
}

}  // namespace

std::string BetRecordRefusal(const TLotteryInfo& lottery, int64_t recordNo, std::string_view raw,
                             const std::string& file) {
    // A record written as bet text is refused for what its numbers break,
    // in the words a line of a bet text is refused with (CheckLotteryBet):
    // out of order, a number twice, out of range, another lottery's bet.
    const std::string text(TrimView(raw));
    if (lottery.ACount > 0 && raw.find('\0') == std::string_view::npos && !text.empty()) {
        // A bet file of a lottery without a second zone may carry a "+"
        // part of the first zone's numbers (a draw written as a bet): its
        // numbers are held to the rule as the reader takes them.
        TLotteryInfo asRead = lottery;
        if (lottery.BCount <= 0 && text.find('+') != std::string::npos) {
            asRead.BCount = 1;
            asRead.HasZoneB = true;
            asRead.ZoneB = lottery.ZoneA;
        }
        const std::string why = TVekResult(asRead).CheckLotteryBet(text);
        const std::string suffix = why.substr(std::min(text.size(), why.size()));
        if (!why.empty() && !IsFormFault(suffix)) {
            std::string out = "对不起，文件第 " + std::to_string(recordNo) + " 条记录的投注不是“" +
                              lottery.LotteryName + "”的投注：\r\n" + ShownLine(text) + suffix;
            if (!file.empty()) out += "\r\n" + file;
            return out;
        }
    }
    return TBetRecordCheck::RefusalText(recordNo, raw, file);
}

void CheckBetFileRecords(const TLotteryInfo& lottery, const char* records, size_t count, int32_t size,
                         const std::string& file, int64_t firstNo) {
    const size_t bad = TBetRecordCheck(lottery).FirstBad(records, count, size);
    if (bad == count) return;
    const std::string_view raw(records + bad * static_cast<size_t>(size), static_cast<size_t>(size));
    throw FileError(BetRecordRefusal(lottery, firstNo + static_cast<int64_t>(bad) + 1, raw, file));
}

int64_t TVekResult::DoGetBetCount(const std::string& compound) const {
    return ContentOfText(compound, Lottery()).Bets;
}

bool TVekResult::IsCompoundBet(std::string_view bet) const { return ContentOfText(bet, Lottery()).Compound; }

std::string TVekResult::DoGetBetInfo(const std::string& compound) const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "选择 %d 个号码，共 %lld 注", GetCodeCount(compound),
                  static_cast<long long>(DoGetBetCount(compound)));
    return buf;
}

int TVekResult::ReadTextBets(const std::string& file, TStrArrayChip& compounds, TStrArrayChip& singles) const {
    if (IsFolder(file)) throw FileError(FolderNotFileText(file));
    if (!FileExists(file)) return 0;
    const std::vector<std::string> lines = ReadBetTextLines(file);
    if (lines.empty() || lines.front().find("Quorva") == std::string::npos) {
        // Each line against the single bet of its own form: bets of both
        // zones and of the first zone alone may follow each other in any
        // order. A line shorter than that ends the reading.
        const int both = SingleBetLength();
        const int firstZone = Lottery().BCount > 0 ? Lottery().ACount * 3 - 1 : both;
        for (const std::string& line : lines) {
            std::string_view t = line;
            while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
            while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
            if (t.empty()) continue;
            const bool twoZones = firstZone != both && t.find('+') != std::string_view::npos;
            const auto single = static_cast<size_t>(std::max(twoZones ? both : firstZone, 0));
            if (t.size() < single) break;
            (IsCompoundBet(t) ? compounds : singles).emplace_back(t);
        }
        return 1;
    }
    // The separator a listing may put between the numbers ("-" or ";")
    // reads back as the blank of bet text.
    auto add = [&](std::string bet) {
        for (size_t k = 1; k + 1 < bet.size(); ++k)
            if ((bet[k] == '-' || bet[k] == ';') && std::isdigit(static_cast<unsigned char>(bet[k - 1])) &&
                std::isdigit(static_cast<unsigned char>(bet[k + 1])))
                bet[k] = ' ';
        (IsCompoundBet(bet) ? compounds : singles).push_back(std::move(bet));
    };
    // A report written by WriteReport: the bets start at the line numbered 1.
    size_t i = 0;
    while (i < lines.size() && lines[i].find(" 1:") == std::string::npos) ++i;
    if (i == lines.size()) {
        // A listing without running numbers: the lines after the heading,
        // the bets four blanks apart.
        i = 0;
        while (i < lines.size() && lines[i].find("[投注处理结果]") == std::string::npos) ++i;
        for (++i; i < lines.size() && lines[i].find("<打印结束>") == std::string::npos; ++i) {
            std::string_view rest = lines[i];
            while (!rest.empty()) {
                const size_t gap = rest.find("    ");
                const std::string_view bet = TrimView(rest.substr(0, gap));
                if (bet.size() > 3) add(std::string(bet));
                if (gap == std::string_view::npos) break;
                rest = rest.substr(gap + 4);
            }
        }
        return 0;
    }
    for (; i < lines.size(); ++i) {
        std::string line = lines[i];
        size_t colon;
        while ((colon = line.find(':')) != std::string::npos) {
            line = std::string(TrimView(std::string_view(line).substr(colon + 1)));
            const size_t gap = line.find("  ");
            std::string bet = gap == std::string::npos || gap < 4 ? line : std::string(TrimView(line.substr(0, gap)));
            if (bet.size() <= 3) continue;
            add(std::move(bet));
        }
    }
    return 0;
}

void TVekResult::DoExpandFile(const std::string& file, IProgress* progress) {
    TStrArrayChip bets;
    LoadBets(file, bets, false);
    const int aCount = Lottery().ACount;
    const int bCount = Lottery().BCount;
    int64_t total = 0;
    int width = 0;
    for (const std::string& bet : bets) {
        const TCompoundShape s = CompoundShape(bet, aCount, bCount);
        if (s.Count == 0) continue;
        if (s.Count > kMaxChipFileSize || total > kMaxChipFileSize - s.Count) {
            total = kMaxChipFileSize;
            break;
        }
        total += s.Count;
        width = std::max(width, s.Length);
    }
    if (total == 0) return;
    if (width <= 0 || width > kMaxRecordSize || total > (kMaxChipFileSize - TChipFileHeader::kSize) / width)
        throw FileError("对不起，分解后的投注注数过多，超出了投注结果文件的容量（2GB）！");

    TChipFileWriter out(file, width);
    for (size_t i = 0; i < bets.size(); ++i) {
        if (progress && progress->Cancelled()) return;  // the temporary file goes, the bet file stays
        ExpandCompound(bets[i], aCount, bCount, [&](std::string_view bet) { out.Add(bet); });
    }
    out.Commit();
}

int64_t TVekResult::ExpandToStream(const TRecordSink& sink, const std::string& compound, int recordLength) const {
    const bool hasBack = compound.find('+') != std::string::npos;
    int aSize = hasBack || recordLength <= 0 ? Lottery().ACount : (recordLength + 1) / 3;
    // A text without "+" holds first-zone numbers only; a record with room
    // for both zones of a lottery that has two does not make its first zone
    // bigger than a single bet's.
    if (!hasBack && Lottery().BCount > 0) aSize = std::min(aSize, Lottery().ACount);
    const int bSize = hasBack ? Lottery().BCount : 0;
    const TCompoundShape shape = CompoundShape(compound, aSize, bSize);
    if (shape.Count == 0) return 0;
    const int length = recordLength > 0 ? recordLength : shape.Length;
    if (shape.Length > length) return -1;
    std::string record;
    return ExpandCompound(compound, aSize, bSize, [&](std::string_view bet) {
        record.assign(bet);
        record.append(static_cast<size_t>(length) - bet.size(), ' ');
        sink(record);
    });
}

std::string TVekResult::GetUsedCodes(const std::string& file, std::string* error) const {
    const std::unique_ptr<TChipFileView> view = OpenResultFileView(FileOrCurrent(file), Lottery(), error);
    if (!view) return {};
    const TChipFileView& records = *view;
    TCodeFlags front {}, back {};
    bool anyBack = false;
    for (size_t i = 0; i < records.Count(); ++i) {
        // A record that is not bet text adds nothing.
        ForEachCode(records.Text(i), [&](int n, bool inBack) {
            if (n >= 1 && n <= 60) (inBack ? back : front)[static_cast<size_t>(n - 1)] = 1;
            anyBack = anyBack || inBack;
            return true;
        });
    }
    std::string out = FlagsToCodes(front);
    if (anyBack) out += " + " + FlagsToCodes(back);
    return out;
}

std::string TVekResult::MergeCodes(const std::string& a, const std::string& b) const {
    TCodeFlags flags {};
    LenientFlags(a, flags);
    LenientFlags(b, flags);
    return FlagsToCodes(flags);
}

TStrArrayChip TVekResult::GetMissingDigits(const TStrArrayChip& items) const {
    TStrArrayChip out;
    out.reserve(items.size());
    for (const std::string& item : items) out.push_back(GetMissingTailDigits(item));
    return out;
}

int TVekResult::CountMisses(const std::string& a, const std::string& b) const {
    return GetCodeCount(b) - CountHits(a, b);
}

int TVekResult::CountHits(const std::string& a, const std::string& b) const { return MergeCount(b, a, true); }

int TVekResult::CountCommon(const std::string& a, const std::string& b) const { return MergeCount(a, b, false); }

std::string TVekResult::GetHitText(const std::string& bet, const std::string& draw) const {
    std::string front, back;
    SplitZones(bet, front, back);
    std::string out = std::to_string(CountHits(front, draw));
    if (!back.empty()) out += back == "**" || draw.find(back) != std::string::npos ? "+1" : "+0";
    return out;
}

bool TVekResult::WriteReport(const std::string& reportFile, const std::string& betFile, int singlesPerLine,
                             int compoundsPerLine, int blankEvery, const std::string& remark,
                             const TReportContext& context, std::string* error) const {
    try {
        const std::string& bets = FileOrCurrent(betFile);
        if (!FileExists(bets)) {
            if (error) *error = MissingFileText(bets, kNoResultText);
            return false;
        }
        TStrArrayChip compounds, singles;
        SplitRecordsByForm(bets, compounds, singles);
        const int64_t total = ReadTotalBets(bets);
        const int64_t base = DoGetBetCount(context.ChipCode);

        std::vector<std::string> out;
        out.emplace_back("以下投注结果由《Quorva乐透彩》软件提供");
        out.emplace_back();
        out.emplace_back("软件支持：请见“帮助”菜单中的“关于”");
        out.emplace_back("问题反馈：请通过软件主页的联系方式与我们联系");
        out.emplace_back();
        out.emplace_back("[投注结果信息]");
        out.push_back("彩票名称：" + Lottery().LotteryName);
        out.push_back("彩票期号：" + context.Issue + "期");
        out.push_back("投注复式：" + context.ChipCode);
        out.push_back("处 理 前：" + DoGetBetInfo(context.ChipCode));
        out.push_back("处理后注数: " + std::to_string(total) + " 注");
        out.push_back("处理后资金: " + std::to_string(total * 2) + " 元");
        out.push_back("投注时间: " + FormatNow(context.Time));
        if (base > 0) {
            char ratio[64];
            std::snprintf(ratio, sizeof ratio, "%2.2f%%", static_cast<double>(total) * 100.0 / static_cast<double>(base));
            out.push_back(std::string("投注优化比: ") + ratio);
        } else {
            // Without a compound there is nothing to compare against.
            out.emplace_back("投注优化比: --");
        }
        if (remark.empty()) {
            out.emplace_back();
        } else {
            for (std::string& l : SplitLines(remark)) out.push_back(std::move(l));
        }
        out.emplace_back("[投注处理结果]");
        const size_t all = compounds.size() + singles.size();
        const int width = static_cast<int>(std::to_string(all).size());
        int ordinal = 0;
        AppendListing(out, compounds, compoundsPerLine, blankEvery, width, ordinal, context);
        out.emplace_back();
        AppendListing(out, singles, singlesPerLine, blankEvery, width, ordinal, context);
        out.emplace_back();
        out.emplace_back("<打印结束>");
        WriteFileAtomic(reportFile, JoinLines(out, "\r\n"));
        return true;
    } catch (const VekError& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace vek
