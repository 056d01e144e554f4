#include "engine/chip/features.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "engine/common/bit_count.h"
#include "engine/common/errors.h"

namespace vek {

namespace {

constexpr uint64_t kOddSet = 0xAAAAAAAAAAAAAAAAULL;   // bits of the odd numbers
constexpr uint64_t kEvenSet = 0x5555555555555555ULL;

// Numbers 0..63 whose last digit is one of `digits` (a 10-bit set).
constexpr uint64_t TailDigitSet(unsigned digits) {
    uint64_t s = 0;
    for (int n = 0; n < 64; ++n)
        if ((digits >> (n % 10)) & 1) s |= uint64_t{1} << n;
    return s;
}
constexpr unsigned kRoute0Digits = (1u << 0) | (1u << 3) | (1u << 6) | (1u << 9);
constexpr unsigned kRoute1Digits = (1u << 1) | (1u << 4) | (1u << 7);
constexpr unsigned kRoute2Digits = (1u << 2) | (1u << 5) | (1u << 8);
constexpr unsigned kPrimeDigits = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 7);
constexpr unsigned kYinYangDigits = (1u << 0) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7);
constexpr uint64_t kRoute0Set = TailDigitSet(kRoute0Digits);
constexpr uint64_t kRoute1Set = TailDigitSet(kRoute1Digits);
constexpr uint64_t kRoute2Set = TailDigitSet(kRoute2Digits);

constexpr uint64_t BigSet(int bigCodeMin) {
    if (bigCodeMin <= 0) return ~uint64_t{0};
    if (bigCodeMin >= 64) return 0;
    return ~uint64_t{0} << bigCodeMin;
}

// Last digits of 0..255, so that a tail is a table read.
constexpr std::array<uint8_t, 256> kTail = [] {
    std::array<uint8_t, 256> t{};
    for (int n = 0; n < 256; ++n) t[n] = static_cast<uint8_t>(n % 10);
    return t;
}();

// Feature codes 1..12 and 22..26 by the class they count or add up.
constexpr int kCountClass[13] = {-1, 0, 1, 4, 2, 3, 5, 6, 7, 8, 9, 10, 11};
constexpr int kSumClass[5] = {0, 1, 4, 3, 2};  // codes 22..26

inline bool InSet(uint64_t set, int n) { return n >= 0 && n < 64 && ((set >> n) & 1) != 0; }

// Strictly ascending numbers below 64: what every valid bet and draw is, and
// what lets pair relations be read from the number set or the neighbours.
inline bool AscendingBelow64(const uint8_t* n, int k) {
    for (int i = 1; i < k; ++i)
        if (n[i] <= n[i - 1]) return false;
    return k == 0 || n[k - 1] < 64;
}

// The numbers that take part in a masked feature. With every position
// included it reads the view in place; otherwise the included numbers are
// copied to a stack buffer, in position order.
struct Seq {
    const uint8_t* n = nullptr;
    int k = 0;
    uint64_t set = 0;
    uint8_t buf[kMaxCodes];
};

inline uint64_t LowBits(int k) { return k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1; }

inline int ViewCount(const TChipView& v) { return std::clamp(v.ACount, 0, kMaxCodes); }

inline void Select(const TChipView& v, TPositionMask mask, Seq& s) {
    const int k = ViewCount(v);
    const uint64_t full = LowBits(k);
    if ((mask & full) == full) {
        s.n = v.A;
        s.k = k;
        s.set = v.AMask;
        return;
    }
    int j = 0;
    uint64_t set = 0;
    for (uint64_t m = mask & full; m != 0; m &= m - 1) {
        const uint8_t x = v.A[std::countr_zero(m)];
        s.buf[j++] = x;
        if (x < 64) set |= uint64_t{1} << x;
    }
    s.n = s.buf;
    s.k = j;
    s.set = set;
}

int SumOf(const uint8_t* n, int k) {
    int t = 0;
    for (int i = 0; i < k; ++i) t += n[i];
    return t;
}

int ClassSumOf(const uint8_t* n, int k, uint64_t cls) {
    int t = 0;
    for (int i = 0; i < k; ++i)
        if (InSet(cls, n[i])) t += n[i];
    return t;
}

// Sum of last digits that belong to a digit set.
int TailSumOf(const uint8_t* n, int k, unsigned digits) {
    int t = 0;
    for (int i = 0; i < k; ++i) {
        const int d = kTail[n[i]];
        if ((digits >> d) & 1) t += d;
    }
    return t;
}

int GapSumOf(const uint8_t* n, int k) {
    // The neighbour terms telescope to last - first - (k - 1).
    return k < 2 ? 0 : n[k - 1] - n[0] - (k - 1);
}

int MaxRunOf(const uint8_t* n, int k) {
    int best = 1, cur = 1;
    for (int i = 1; i < k; ++i) {
        cur = n[i] == n[i - 1] + 1 ? cur + 1 : 1;
        best = std::max(best, cur);
    }
    return best;
}

int MaxClassRunOf(const uint8_t* n, int k, uint64_t cls) {
    int best = 0, cur = 0;
    for (int i = 0; i < k; ++i) {
        cur = InSet(cls, n[i]) ? cur + 1 : 0;
        best = std::max(best, cur);
    }
    return best;
}

int ConsecutiveCountOf(const uint8_t* n, int k) {
    int c = 0;
    for (int i = 1; i < k; ++i) c += n[i] == n[i - 1] + 1;
    return c;
}

int ConsecutiveGroupsOf(const uint8_t* n, int k) {
    int g = 0;
    for (int i = 1; i < k; ++i)
        if (n[i] == n[i - 1] + 1 && (i == 1 || n[i - 1] != n[i - 2] + 1)) ++g;
    return g;
}

int MaxNeighbourGapOf(const uint8_t* n, int k) {
    int best = 0;
    for (int i = 1; i < k; ++i) best = std::max(best, n[i] - n[i - 1]);
    return best;
}

// The AC value of k distinct numbers below 64 given as their set.
int ACValueOfSet(uint64_t set, int k) {
    if (k == 0) return 0;
    // Shifting the set down by each member lines every larger member up at
    // its difference; bit 0 is each member against itself.
    uint64_t diffs = 0;
    for (uint64_t m = set; m != 0; m &= m - 1) diffs |= set >> std::countr_zero(m);
    return BitCount(diffs & ~uint64_t{1}) - (k - 1);
}

int ACValueOf(const uint8_t* n, int k) {
    if (k == 0) return 0;
    if (AscendingBelow64(n, k)) {
        uint64_t set = 0;
        for (int i = 0; i < k; ++i) set |= uint64_t{1} << n[i];
        return ACValueOfSet(set, k);
    }
    uint64_t d[4] = {};
    for (int i = 0; i < k; ++i) {
        for (int j = i + 1; j < k; ++j) {
            const int x = std::abs(n[i] - n[j]);
            d[x >> 6] |= uint64_t{1} << (x & 63);
        }
    }
    const int distinct = BitCount(d[0]) + BitCount(d[1]) + BitCount(d[2]) + BitCount(d[3]);
    return distinct - (k - 1);
}

int MaxCodeOf(const uint8_t* n, int k) {
    int m = 0;
    for (int i = 0; i < k; ++i) m = std::max<int>(m, n[i]);
    return m;
}

int MinCodeOf(const uint8_t* n, int k) {
    if (k == 0) return 60;
    int m = n[0];
    for (int i = 1; i < k; ++i) m = std::min<int>(m, n[i]);
    return m;
}

int TailGroupsOf(const uint8_t* n, int k) {
    unsigned digits = 0;
    for (int i = 0; i < k; ++i) digits |= 1u << kTail[n[i]];
    return BitCount(digits);
}

// Distance from x to the nearest of n[0..k), skipping index `self`.
int Nearest(int x, const uint8_t* n, int k, int self) {
    int best = 1000;
    for (int j = 0; j < k; ++j)
        if (j != self) best = std::min(best, std::abs(x - n[j]));
    return best;
}

int DispersionOf(const uint8_t* n, int k) {
    if (k == 1) return 1000;
    int best = 0;
    if (AscendingBelow64(n, k)) {
        // In order, the nearest other number is a neighbour.
        for (int i = 0; i < k; ++i) {
            const int left = i > 0 ? n[i] - n[i - 1] : 1000;
            const int right = i + 1 < k ? n[i + 1] - n[i] : 1000;
            best = std::max(best, std::min(left, right));
        }
        return best;
    }
    for (int i = 0; i < k; ++i) best = std::max(best, Nearest(n[i], n, k, i));
    return best;
}

int TailPositionSum(const TChipView& v, TPositionMask mask) {
    const int k = ViewCount(v);
    int t = 0;
    for (uint64_t m = mask & LowBits(k); m != 0; m &= m - 1) {
        const int i = std::countr_zero(m);
        t += kTail[v.A[i]] * (i + 1);
    }
    return t;
}

int Compute(int code, const TChipView& v, TPositionMask mask, int big) {
    Seq s;
    Select(v, mask, s);
    switch (code) {
        case 1: case 2: case 3: case 4: case 5: case 6:
        case 7: case 8: case 9: case 10: case 11: case 12:
            return BitCount(s.set & TVekFunc::ClassSet(kCountClass[code], big));
        case 21: return SumOf(s.n, s.k);
        case 22: case 23: case 24: case 25: case 26:
            return ClassSumOf(s.n, s.k, TVekFunc::ClassSet(kSumClass[code - 22], big));
        case 27: return TailSumOf(s.n, s.k, 0x3FF);
        case 28: return TailPositionSum(v, mask);
        case 29: return GapSumOf(s.n, s.k);
        case 30: return SumOf(s.n, s.k) % 10;
        case 31: return TailSumOf(s.n, s.k, 0x3E0);  // digits 5..9
        case 32: return TailSumOf(s.n, s.k, kPrimeDigits);
        case 41: return MaxRunOf(s.n, s.k);
        case 42: return MaxClassRunOf(s.n, s.k, kOddSet);
        case 43: return MaxClassRunOf(s.n, s.k, kEvenSet);
        case 44: return MaxClassRunOf(s.n, s.k, PrimeCodeSet);
        case 45: return ConsecutiveCountOf(s.n, s.k);
        case 46: return ConsecutiveGroupsOf(s.n, s.k);
        case 61: return MaxNeighbourGapOf(v.A, ViewCount(v));
        case 63: return ACValueOf(v.A, ViewCount(v));
        case 64: return MaxCodeOf(s.n, s.k);
        case 65: return MinCodeOf(s.n, s.k);
        case 66: return s.k == 0 ? 0 : MaxCodeOf(s.n, s.k) - MinCodeOf(s.n, s.k);
        case 67: return TailGroupsOf(s.n, s.k);
        case 71: return DispersionOf(s.n, s.k);
        default: return 0;
    }
}

// -- Text helpers ------------------------------------------------------------

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal integer with an optional sign and surrounding blanks.
bool ParseInt(std::string_view s, int64_t& value) {
    s = TrimView(s);
    bool neg = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 18) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = neg ? -v : v;
    return true;
}

int64_t ToInt(std::string_view s) {
    int64_t v = 0;
    if (!ParseInt(s, v)) throw ConversionError("'" + std::string(s) + "' 不是有效的整数");
    return v;
}

// Calls f(item) for each `sep`-separated item of the text.
template <class F>
void ForEachItem(std::string_view text, char sep, F&& f) {
    size_t start = 0;
    while (true) {
        const size_t p = text.find(sep, start);
        f(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
}

// Calls f(number) for each blank-separated number of the text. A token that
// is not a number raises ConversionError, as the bet text parser does.
template <class F>
void ForEachNumber(std::string_view text, F&& f) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t j = i;
        while (j < text.size() && !IsBlank(text[j])) ++j;
        if (j > i) f(ToInt(text.substr(i, j - i)));
        i = j;
    }
}

// Numbers 1..60 as sorted bet text.
std::string FlagsToText(const bool (&flags)[61]) {
    std::string s;
    for (int n = 1; n <= 60; ++n) {
        if (!flags[n]) continue;
        if (!s.empty()) s += ' ';
        s += static_cast<char>('0' + n / 10);
        s += static_cast<char>('0' + n % 10);
    }
    return s;
}

void AddToFlags(std::string_view text, bool (&flags)[61]) {
    ForEachNumber(text, [&](int64_t n) {
        if (n >= 1 && n <= 60) flags[n] = true;
    });
}

// The two-digit numbers of a text as a set, ignoring what is not a number;
// comparing such sets counts what a merge over the sorted texts counts.
TSet256 TextNumberSet(std::string_view text) {
    TSet256 s;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t j = i;
        while (j < text.size() && !IsBlank(text[j])) ++j;
        int64_t v = 0;
        if (j > i && ParseInt(text.substr(i, j - i), v)) s.Include(static_cast<int>(v));
        i = j;
    }
    return s;
}

int GapsOf(const TChipView& v, int codeMax, int codeCount, int* g) {
    // Only the gaps between numbers the bet has are defined.
    const int m = std::min({ViewCount(v), std::max(codeCount, 0), kMaxCodes});
    if (m == 0) return 0;
    g[0] = v.A[0] + codeMax - v.A[m - 1] - 1;
    for (int i = 1; i < m; ++i) g[i] = v.A[i] - v.A[i - 1] - 1;
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCPBaseFunc

int TCPBaseFunc::CountChar(std::string_view text, char ch) {
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

int TCPBaseFunc::CountCharMasked(std::string_view text, char ch, std::string_view mask) {
    int c = 0;
    for (size_t i = 0; i < text.size() && i < mask.size(); ++i) c += text[i] == ch && mask[i] == 'Y';
    return c;
}

int TCPBaseFunc::CountSortedHits(const TChipView& a, TPositionMask mask, std::span<const uint8_t> b) {
    int hits = 0;
    size_t j = 0;
    for (uint64_t m = mask & LowBits(ViewCount(a)); m != 0; m &= m - 1) {
        const uint8_t x = a.A[std::countr_zero(m)];
        while (j < b.size() && b[j] < x) ++j;
        if (j < b.size() && b[j] == x) {
            ++hits;
            ++j;
        }
    }
    return hits;
}

int TCPBaseFunc::CountModInSet(const TChipView& bet, uint16_t remainders, int m) {
    if (m <= 0) return 0;
    int c = 0;
    for (int i = 0; i < ViewCount(bet); ++i) {
        const int r = bet.A[i] % m;
        c += r < 16 && ((remainders >> r) & 1);
    }
    return c;
}

int TCPBaseFunc::CountInRangeMasked(const TChipView& bet, TPositionMask mask, int hi, int lo) {
    int c = 0;
    for (uint64_t m = mask & LowBits(ViewCount(bet)); m != 0; m &= m - 1) {
        const int n = bet.A[std::countr_zero(m)];
        c += n >= lo && n <= hi;
    }
    return c;
}

std::string TCPBaseFunc::GetCoverRange(std::span<const int32_t> counts, int mode, int64_t share) {
    const int size = static_cast<int>(counts.size());
    int lo = 0;
    while (lo < size && counts[lo] <= 0) ++lo;
    int hi = size - 1;
    while (hi >= 0 && counts[hi] <= 0) --hi;
    int64_t total = 0;
    for (int32_t c : counts) total += c;
    if (total <= 0 || lo > hi) return {};
    // Shares past the ends of 0..10,000 behave as the ends do; clamping keeps
    // the products below in range.
    share = std::clamp<int64_t>(share, -1, 10001);

    // kept / total * 10,000 compared with the share, in exact integers.
    auto covers = [&](int64_t kept) { return kept * 10000 >= share * total; };
    int64_t kept = total;
    // Trimming stops once nothing is left between the ends, whatever the
    // share asks, so the walk never leaves the histogram.
    for (int step = 0; lo <= hi && kept * 10000 > share * total; ++step) {
        const bool fromLo = step % 2 == 0;
        const int64_t first = counts[fromLo ? lo : hi];
        if (covers(kept - first)) {
            kept -= first;
            fromLo ? ++lo : --hi;
            continue;
        }
        const int64_t other = counts[fromLo ? hi : lo];
        if (!covers(kept - other)) break;
        kept -= other;
        fromLo ? --hi : ++lo;
    }
    if (hi < lo) return {};
    if (mode == 1) {
        std::string s;
        for (int i = lo; i <= hi; ++i) {
            if (counts[i] <= 0) continue;
            if (!s.empty()) s += ',';
            s += std::to_string(i);
        }
        return s;
    }
    return std::to_string(lo) + "-" + std::to_string(hi);
}

// ---------------------------------------------------------------------------
// TVekFunc: codes and values

int TVekFunc::GetFeatureCode(std::string_view name) {
    for (const auto& f : kFeatureTable)
        if (f.Name == name) return f.Code;
    return -1;
}

int TVekFunc::ComputeFeatureValue(int code, const TChipView& bet, TPositionMask mask, int bigCodeMin) {
    return Compute(code, bet, mask, bigCodeMin);
}

uint64_t TVekFunc::CountedSet(int code, int big) {
    return code >= 1 && code <= 12 ? ClassSet(kCountClass[code], big) : 0;
}

bool TVekFunc::IsPlainView(const TChipView& bet) {
    return AscendingBelow64(bet.A, ViewCount(bet)) && ViewCount(bet) == bet.ACount;
}

int TVekFunc::PlainFeatureValue(int code, const TChipView& view, bool plain, int big) {
    const uint64_t set = view.AMask;
    // The number set gives a class count in a few instructions, and, for a
    // bet whose numbers are strictly ascending and below 64, its runs, its AC
    // value and its extremes.
    if (code >= 1 && code <= 12) return BitCount(set & ClassSet(kCountClass[code], big));
    if (plain && (code == 45 || code == 46 || (code >= 63 && code <= 66))) {
        const uint64_t pairs = set & (set >> 1);  // numbers whose successor is in the bet
        const int top = set == 0 ? 0 : 63 - std::countl_zero(set);
        const int bottom = set == 0 ? 60 : std::countr_zero(set);
        switch (code) {
            case 45: return BitCount(pairs);
            case 46: return BitCount(pairs & ~(pairs << 1));  // the first pair of each run
            case 63: return ACValueOfSet(set, view.ACount);
            case 64: return top;
            case 65: return bottom;
            default: return set == 0 ? 0 : top - bottom;
        }
    }
    if (code == 21) return SumOf(view.A, ViewCount(view));
    return Compute(code, view, kAllPositions, big);
}

void TVekFunc::FeatureValues(const TChipView& bet, std::span<const TFeatureAsk> asks, int32_t* out) {
    const bool plain = IsPlainView(bet);
    for (const TFeatureAsk& ask : asks)
        *out++ = ask.Counted != 0 ? BitCount(bet.AMask & ask.Counted) : PlainFeatureValue(ask.Code, bet, plain, ask.Big);
}

int TBetFeatures::Fill(int code, const TChipView& view) {
    const auto c = static_cast<unsigned>(code);
    const bool setRoad = code == 45 || code == 46 || (code >= 63 && code <= 66);
    if (setRoad && m_plain < 0) m_plain = TVekFunc::IsPlainView(view);
    const int value = TVekFunc::PlainFeatureValue(code, view, setRoad && m_plain > 0, m_big);
    m_values[c] = value;
    m_known[c >> 6] |= uint64_t{1} << (c & 63);
    return value;
}


int TVekFunc::GetFeatureValue(int code, const TByteArrayChip& bet, int bigCodeMin) {
    TChipView v;
    v.Assign(bet, static_cast<int>(bet.size()));
    return Compute(code, v, kAllPositions, bigCodeMin);
}

int TVekFunc::GetMaskedFeatureValue(int code, const TByteArrayChip& bet, std::string_view mask, int bigCodeMin) {
    TChipView v;
    v.Assign(bet, static_cast<int>(bet.size()));
    return Compute(code, v, ParsePositionMask(mask), bigCodeMin);
}

// ---------------------------------------------------------------------------
// Number classes

bool TVekFunc::MatchesClass(int n, int cls, int big) {
    if (n < 0) return false;
    const bool odd = n % 2 == 1;
    const bool isBig = n >= big;
    const int d = n % 10;
    switch (cls) {
        case 0: return odd;
        case 1: return !odd;
        case 2: return isBig;
        case 3: return !isBig;
        case 4: return InSet(PrimeCodeSet, n);
        case 5: return isBig && odd;
        case 6: return !isBig && odd;
        case 7: return isBig && !odd;
        case 8: return !isBig && !odd;
        case 9: return (kRoute0Digits >> d) & 1;
        case 10: return (kRoute1Digits >> d) & 1;
        case 11: return (kRoute2Digits >> d) & 1;
        default: return false;
    }
}

uint64_t TVekFunc::ClassSet(int cls, int big) {
    const uint64_t bigSet = BigSet(big);
    switch (cls) {
        case 0: return kOddSet;
        case 1: return kEvenSet;
        case 2: return bigSet;
        case 3: return ~bigSet;
        case 4: return PrimeCodeSet;
        case 5: return bigSet & kOddSet;
        case 6: return ~bigSet & kOddSet;
        case 7: return bigSet & kEvenSet;
        case 8: return ~bigSet & kEvenSet;
        case 9: return kRoute0Set;
        case 10: return kRoute1Set;
        case 11: return kRoute2Set;
        default: return 0;
    }
}

int TVekFunc::GetClassCount(const TChipView& bet, int cls, int big, TPositionMask mask) {
    Seq s;
    Select(bet, mask, s);
    return BitCount(s.set & ClassSet(cls, big));
}

int TVekFunc::GetClassSum(const TChipView& bet, int cls, int big, TPositionMask mask) {
    Seq s;
    Select(bet, mask, s);
    return ClassSumOf(s.n, s.k, ClassSet(cls, big));
}

int TVekFunc::GetMaxClassRun(const TChipView& bet, int cls, int big, TPositionMask mask) {
    Seq s;
    Select(bet, mask, s);
    return MaxClassRunOf(s.n, s.k, ClassSet(cls, big));
}

// ---------------------------------------------------------------------------
// Single features

int TVekFunc::GetSum(const TChipView& b, TPositionMask m) { return Compute(21, b, m, 0); }
int TVekFunc::GetTailSum(const TChipView& b, TPositionMask m) { return Compute(27, b, m, 0); }
int TVekFunc::GetSumTail(const TChipView& b, TPositionMask m) { return Compute(30, b, m, 0); }
int TVekFunc::GetTailPositionSum(const TChipView& b, TPositionMask m) { return Compute(28, b, m, 0); }
int TVekFunc::GetBigTailSum(const TChipView& b, TPositionMask m) { return Compute(31, b, m, 0); }
int TVekFunc::GetPrimeTailSum(const TChipView& b, TPositionMask m) { return Compute(32, b, m, 0); }
int TVekFunc::GetGapSum(const TChipView& b, TPositionMask m) { return Compute(29, b, m, 0); }
int TVekFunc::GetMaxNeighbourGap(const TChipView& b) { return Compute(61, b, kAllPositions, 0); }
int TVekFunc::GetSpan(const TChipView& b, TPositionMask m) { return Compute(66, b, m, 0); }
int TVekFunc::GetMaxCode(const TChipView& b, TPositionMask m) { return Compute(64, b, m, 0); }
int TVekFunc::GetMinCode(const TChipView& b, TPositionMask m) { return Compute(65, b, m, 0); }
int TVekFunc::GetTailGroupCount(const TChipView& b, TPositionMask m) { return Compute(67, b, m, 0); }
int TVekFunc::GetConsecutiveCount(const TChipView& b, TPositionMask m) { return Compute(45, b, m, 0); }
int TVekFunc::GetConsecutiveGroupCount(const TChipView& b, TPositionMask m) { return Compute(46, b, m, 0); }
int TVekFunc::GetMaxConsecutiveRun(const TChipView& b, TPositionMask m) { return Compute(41, b, m, 0); }
int TVekFunc::GetACValue(const TChipView& b) { return Compute(63, b, kAllPositions, 0); }
int TVekFunc::GetDispersion(const TChipView& b, TPositionMask m) { return Compute(71, b, m, 0); }

int TVekFunc::GetDeviation(const TChipView& bet, const TChipView& other, TPositionMask mask) {
    Seq a, b;
    Select(bet, mask, a);
    Select(other, mask, b);
    if (b.k == 0) return 1000;
    int best = 0;
    for (int i = 0; i < a.k; ++i) best = std::max(best, Nearest(a.n[i], b.n, b.k, -1));
    return best;
}

// ---------------------------------------------------------------------------
// Weights, combinations, positions

int64_t TVekFunc::GetMaskedWeightSum(std::span<const uint32_t> weights, const TChipView& bet, TPositionMask mask) {
    int64_t t = 0;
    for (uint64_t m = mask & LowBits(ViewCount(bet)); m != 0; m &= m - 1) {
        const size_t n = bet.A[std::countr_zero(m)];
        if (n >= 1 && n <= weights.size()) t += weights[n - 1];
    }
    return t;
}

int TVekFunc::CountMappedInRange(const TChipView& bet, std::span<const uint32_t> weights, TPositionMask mask,
                                 int64_t hi, int64_t lo) {
    int c = 0;
    for (uint64_t m = mask & LowBits(ViewCount(bet)); m != 0; m &= m - 1) {
        const size_t n = bet.A[std::countr_zero(m)];
        if (n < 1 || n > weights.size()) continue;
        const int64_t w = weights[n - 1];
        c += w >= lo && w <= hi;
    }
    return c;
}

int TVekFunc::GetCombinedValue(int code, TPositionMask mask, const TChipView& bet) {
    if (code != 603 && code != 604) return 0;
    int value = 0;
    for (uint64_t m = mask & LowBits(ViewCount(bet)); m != 0; m &= m - 1) {
        const int n = bet.A[std::countr_zero(m)];
        value = code == 603 ? std::abs(value - n) : value + n;
    }
    return value;
}

int TVekFunc::CountPosModHits(const TChipView& bet, int m, const TArrModSet& sets) {
    if (m <= 0) return 0;
    int c = 0;
    const int k = std::min<int>(ViewCount(bet), static_cast<int>(sets.size()));
    for (int i = 0; i < k; ++i) {
        const int r = bet.A[i] % m;
        c += r < 64 && ((sets[i] >> r) & 1);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Gaps

TByteArrayChip TVekFunc::GetGaps(const TChipView& bet, int codeMax, int codeCount) {
    int g[kMaxCodes];
    const int m = GapsOf(bet, codeMax, codeCount, g);
    TByteArrayChip out(static_cast<size_t>(std::max(codeCount, 0)), 0);
    for (int i = 0; i < m; ++i) out[i] = static_cast<uint8_t>(g[i]);
    return out;
}

int TVekFunc::CountGapsInSet(const TChipView& bet, uint64_t set, int codeMax, int codeCount) {
    int g[kMaxCodes];
    const int m = GapsOf(bet, codeMax, codeCount, g);
    int c = 0;
    for (int i = 0; i < m; ++i) c += g[i] >= 0 && InSet(set, g[i]);
    return c;
}

int TVekFunc::CountMaskedGapsInSet(const TChipView& bet, uint64_t set, TPositionMask mask, int codeMax,
                                   int codeCount) {
    int g[kMaxCodes];
    const int m = GapsOf(bet, codeMax, codeCount, g);
    if (m == 0) return 0;
    const int last = std::min(codeCount, kMaxCodes) - 1;
    auto on = [&](int i) { return ((mask >> i) & 1) != 0; };
    int c = 0;
    for (int i = 1; i < m; ++i) {
        if (g[i] < 0 || !InSet(set, g[i])) continue;
        if (i < last ? on(i) && on(i - 1) : on(i)) ++c;
    }
    if (g[0] == 0 && (set & 1) && on(0) && on(last)) ++c;
    return c;
}

// ---------------------------------------------------------------------------
// Feature characters

int TVekFunc::GetFeatureClass(std::string_view name) {
    for (const auto& f : kFeatureClassTable)
        if (f.Name == name) return f.Class;
    return -1;
}

char TVekFunc::GetFeatureChar(int n, int cls, int big) {
    if (n < 0) return '\0';
    const int d = n % 10;
    switch (cls) {
        case 0: return n % 2 == 1 ? '1' : '0';
        case 1: return n >= big ? '1' : '0';
        case 2: return InSet(PrimeCodeSet, n) ? '1' : '0';
        case 3: return static_cast<char>('0' + n % 3);
        case 4: return d > 4 ? '1' : '0';
        case 5: return (kRoute1Digits >> d) & 1 ? '1' : (kRoute0Digits >> d) & 1 ? '0' : '2';
        case 6: return (kPrimeDigits >> d) & 1 ? '1' : '0';
        case 7: return d % 2 == 1 ? '1' : '0';
        case 8: return (kYinYangDigits >> d) & 1 ? '1' : '0';
        case 9: return d >= 3 && d <= 6 ? '1' : d >= 7 ? '2' : '0';
        default: return '\0';
    }
}

std::string TVekFunc::GetFeatureString(const TChipView& bet, int cls, int big) {
    std::string s;
    for (int i = 0; i < ViewCount(bet); ++i) {
        const char c = GetFeatureChar(bet.A[i], cls, big);
        if (c != '\0') s += c;
    }
    return s;
}

bool TVekFunc::MatchFeaturePattern(const TChipView& bet, std::string_view pattern, int cls, int big) {
    const int k = ViewCount(bet);
    if (static_cast<size_t>(k) > pattern.size()) return false;
    for (int i = 0; i < k; ++i)
        if (pattern[i] != '*' && pattern[i] != GetFeatureChar(bet.A[i], cls, big)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Position sets and number texts

bool TVekFunc::InPositionSets(const TChipView& bet, const TPositionSets& sets) {
    for (int i = 0; i < ViewCount(bet); ++i) {
        const int n = bet.A[i];
        if (n == 0) continue;
        if (i >= static_cast<int>(sets.size()) || !sets[i].Contains(n)) return false;
    }
    return true;
}

TPositionSets TVekFunc::ParsePositionSets(std::string_view text) {
    TPositionSets sets{};
    size_t i = 0;
    ForEachItem(text, ',', [&](std::string_view group) {
        if (i < sets.size()) {
            ForEachNumber(group, [&](int64_t n) {
                if (n >= 0 && n < 64) sets[i].Include(static_cast<int>(n));
            });
        }
        ++i;
    });
    return sets;
}

TSet256 TVekFunc::ListToSet256(std::string_view text) {
    TSet256 set;
    ForEachItem(text, ',', [&](std::string_view item) {
        if (TrimView(item).empty()) return;
        const int64_t v = ToInt(item);
        if (v >= 0 && v < 256) set.Include(static_cast<int>(v));
    });
    return set;
}

std::string TVekFunc::MergePositionGroups(std::string_view text) {
    bool flags[61] = {};
    int i = 0;
    ForEachItem(text, ',', [&](std::string_view group) {
        if (i++ < 7) AddToFlags(group, flags);
    });
    return FlagsToText(flags);
}

std::string TVekFunc::UnionCodeText(std::string_view a, std::string_view b) {
    bool flags[61] = {};
    AddToFlags(a, flags);
    AddToFlags(b, flags);
    return FlagsToText(flags);
}

int TVekFunc::GetPartnerHits(std::string_view bet, std::string_view key, std::string_view partners) {
    if (bet.find(key) == std::string_view::npos) return -1;
    const TSet256 a = TextNumberSet(bet), b = TextNumberSet(partners);
    int c = 0;
    for (int w = 0; w < 4; ++w) c += BitCount(a.W[w] & b.W[w]);
    return c;
}

// ---------------------------------------------------------------------------
// Grades

TArrCodeGrade TVekFunc::ParseCodeGrades(std::string_view text) {
    TArrCodeGrade grades;
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return grades;
    ForEachItem(text, ',', [&](std::string_view raw) {
        const std::string_view item = TrimView(raw);
        TCodeGrade g;
        if (!item.empty()) {
            if (item[0] < '0' || item[0] > '9')
                throw ConversionError("'" + std::string(item) + "' 不是有效的号码等级");
            g.Grade = static_cast<uint8_t>(item[0] - '0');
            if (item.size() > 2) {
                ForEachNumber(item.substr(2), [&](int64_t n) {
                    if (n >= 0 && n < 64) g.Codes |= uint64_t{1} << n;
                });
            }
        }
        grades.push_back(g);
    });
    return grades;
}

int TVekFunc::GetGradeSum(const TChipView& bet, const TArrCodeGrade& grades) {
    int sum = 0;
    for (int i = 0; i < ViewCount(bet); ++i) {
        const int n = bet.A[i];
        for (const auto& g : grades) {
            if (InSet(g.Codes, n)) {
                sum += g.Grade;
                break;
            }
        }
    }
    return sum;
}

int TVekFunc::GetTextGradeSum(std::string_view text, const TArrCodeGrade& grades) {
    // Grades are given to first-zone numbers; a second-zone part is not graded.
    text = text.substr(0, text.find('+'));
    int sum = 0;
    ForEachNumber(text, [&](int64_t n) {
        if (n < 0 || n >= 64) return;
        for (const auto& g : grades) {
            if (InSet(g.Codes, static_cast<int>(n))) {
                sum += g.Grade;
                break;
            }
        }
    });
    return sum;
}

// ---------------------------------------------------------------------------
// Inheritance conditions

void TVekFunc::ParseCodeShotSet(std::string_view text, const IDrawLookup& draws, TCodeShotSet& set) {
    set.RefDraw.clear();
    set.Delete = !text.empty() && text.front() == 'D';
    if (!text.empty() && (text.front() == 'D' || text.front() == 'K')) text.remove_prefix(std::min<size_t>(2, text.size()));

    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return;
    set.Name = std::string(text.substr(0, colon));
    const std::string_view rest = text.substr(colon + 1);
    // The code has exactly four characters: "G", the depth digit, the kind.
    if (rest.find(':') != 4) return;

    if (rest[1] < '0' || rest[1] > '9') throw ConversionError("'" + std::string(rest.substr(0, 4)) + "' 的遗传期数无效");
    set.Depth = rest[1] - '0';
    ForEachNumber(draws.DrawBefore(set.Depth), [&](int64_t n) {
        if (n < 0 || n > 255) throw ConversionError("开奖号码无效：" + std::to_string(n));
        set.RefDraw.push_back(static_cast<uint8_t>(n));
    });

    const std::string_view kind = rest.substr(2, 2);
    set.Kind = kind == "YC" ? 0 : kind == "JO" ? 1 : kind == "ZH" ? 2 : 3;

    const std::string_view range = rest.substr(5);
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) throw ConversionError("'" + std::string(range) + "' 不是有效的范围");
    set.Min = static_cast<int32_t>(ToInt(range.substr(0, dash)));
    set.Max = static_cast<int32_t>(ToInt(range.substr(dash + 1, 10)));
}

// ---------------------------------------------------------------------------
// Prize split patterns

std::string TVekFunc::GetSplitPatterns(int aCount, int bCount) {
    const int t = aCount + bCount;
    std::string s;
    char line[48];
    for (int a = 0; a <= t; ++a) {
        for (int b = 0; b <= t - a; ++b) {
            std::snprintf(line, sizeof line, "%2d-%2d-%2d\r\n", a, b, t - a - b);
            s += line;
        }
    }
    return s;
}

std::string TVekFunc::GetResultPattern(std::string_view text) {
    char line[48];
    std::snprintf(line, sizeof line, "%2d-%2d-%2d", CountChar(text, '3'), CountChar(text, '1'), CountChar(text, '0'));
    return line;
}

}  // namespace vek
