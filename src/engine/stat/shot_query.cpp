#include "engine/stat/shot_query.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/share_func.h"
#include "engine/common/text_codec.h"
#include "engine/common/work_pool.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

// One side of a comparison, zone by zone: numbers as 64-bit sets (numbers
// above 63 never match) and "**" wildcards counted.
struct ZoneParse {
    uint64_t Front = 0, Back = 0;
    int FrontCount = 0, BackCount = 0;  // numbers and wildcards
    int FrontWild = 0, BackWild = 0;
    bool HasPlus = false;
};

// Reads numbers (two digits), "**" and one "+" separated by blanks. False
// for anything else.
bool ParseZones(std::string_view t, ZoneParse& z) {
    z = ZoneParse();
    size_t i = 0;
    const size_t n = t.size();
    while (i < n) {
        const char c = t[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
            ++i;
            continue;
        }
        if (c == '+') {
            if (z.HasPlus) return false;
            z.HasPlus = true;
            ++i;
            continue;
        }
        if (i + 1 >= n) return false;
        const char d = t[i + 1];
        int* count = z.HasPlus ? &z.BackCount : &z.FrontCount;
        if (c == '*' && d == '*') {
            ++(z.HasPlus ? z.BackWild : z.FrontWild);
        } else if (c >= '0' && c <= '9' && d >= '0' && d <= '9') {
            const int v = (c - '0') * 10 + (d - '0');
            if (v < 64) (z.HasPlus ? z.Back : z.Front) |= uint64_t{1} << v;
        } else {
            return false;
        }
        ++*count;
        i += 2;
        if (i < n && t[i] != ' ' && t[i] != '+' && t[i] != '\t' && t[i] != '\0') return false;
    }
    return true;
}

struct DrawSpec {
    ZoneParse Z;
};

// The numbers of a draw text, base and special apart, each number or "**"
// as its two characters.
struct DrawTokens {
    std::vector<std::string_view> Base, Special;
    bool HasPlus = false;
};

bool IsDrawBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// Reads a draw as the entry writes it: the base numbers, then "+" and the
// special numbers. The entry puts " + " before every special position, so a
// draw with two special numbers reads "… + 04 + 10": every "+" after the
// first separates special numbers. A "+" with no number after it, or a
// special part without base numbers, is no draw. False for anything else
// than two-digit numbers, "**", blanks and such "+".
bool ReadDrawTokens(std::string_view t, DrawTokens& d) {
    d = DrawTokens();
    bool wanting = false;  // a "+" read, its number not yet
    size_t i = 0;
    const size_t n = t.size();
    while (i < n) {
        const char c = t[i];
        if (IsDrawBlank(c)) {
            ++i;
            continue;
        }
        if (c == '+') {
            if (wanting || d.Base.empty()) return false;
            d.HasPlus = true;
            wanting = true;
            ++i;
            continue;
        }
        if (i + 1 >= n) return false;
        const char e = t[i + 1];
        const bool wild = c == '*' && e == '*';
        const bool number = c >= '0' && c <= '9' && e >= '0' && e <= '9';
        if (!wild && !number) return false;
        (d.HasPlus ? d.Special : d.Base).push_back(t.substr(i, 2));
        wanting = false;
        i += 2;
        if (i < n && !IsDrawBlank(t[i]) && t[i] != '+') return false;
    }
    return !wanting && !d.Base.empty();
}

void AddDrawToken(std::string_view token, uint64_t& bits, int& count, int& wild) {
    ++count;
    if (token == "**") {
        ++wild;
        return;
    }
    const int v = (token[0] - '0') * 10 + (token[1] - '0');
    if (v < 64) bits |= uint64_t{1} << v;
}

std::string DrawFormatError(std::string_view draw) { return "对不起，开奖号码格式错误：" + std::string(draw); }

DrawSpec ParseDraw(std::string_view draw) {
    DrawTokens t;
    if (!ReadDrawTokens(draw, t)) throw ConversionError(DrawFormatError(draw));
    DrawSpec d;
    for (const std::string_view k : t.Base) AddDrawToken(k, d.Z.Front, d.Z.FrontCount, d.Z.FrontWild);
    for (const std::string_view k : t.Special) AddDrawToken(k, d.Z.Back, d.Z.BackCount, d.Z.BackWild);
    d.Z.HasPlus = t.HasPlus;
    return d;
}

// Front hits and (when the draw has a part after "+") back hits.
void CountHits(const DrawSpec& d, const ZoneParse& bet, const TLotteryInfo& lot, int& front, int& back) {
    const int exact = std::popcount(bet.Front & d.Z.Front);
    front = exact + std::min(d.Z.FrontWild, std::max(bet.FrontCount - exact, 0));
    back = -1;
    if (!d.Z.HasPlus) return;
    // A lottery with a second zone finds the back numbers there; one whose
    // special number comes from the first zone finds it among the bet's own.
    const uint64_t pool = (lot.HasZoneB && lot.BCount > 0) ? bet.Back : (bet.Front | bet.Back);
    back = std::popcount(pool & d.Z.Back) + d.Z.BackWild;
}

std::string HitText(int front, int back) {
    std::string s = std::to_string(front);
    if (back >= 0) s += "+" + std::to_string(back);
    return s;
}

// The grade of each (front, back) pair a bet can have against the draw,
// found once for the whole query and read by every thread; a pair outside
// the table (none of a bet the record check takes) is looked up each time.
class GradeTable {
public:
    GradeTable(const TArrWinMod& grades, int maxFront, int maxBack)
        : m_grades(grades),
          m_maxFront(std::clamp(maxFront, 0, kMaxCodes)),
          m_maxBack(std::clamp(maxBack, 0, kMaxCodes)) {
        m_cell.resize(static_cast<size_t>((m_maxFront + 1) * (m_maxBack + 2)));
        for (int f = 0; f <= m_maxFront; ++f)
            for (int b = -1; b <= m_maxBack; ++b)
                m_cell[static_cast<size_t>(f * (m_maxBack + 2) + b + 1)] = static_cast<int16_t>(Lookup(f, b));
    }
    // The index of the first enabled grade whose patterns hold the pair's
    // hit text, or -1.
    int Find(int front, int back) const {
        if (front < 0 || front > m_maxFront || back < -1 || back > m_maxBack) return Lookup(front, back);
        return m_cell[static_cast<size_t>(front * (m_maxBack + 2) + back + 1)];
    }

private:
    int Lookup(int front, int back) const {
        const std::string hit = HitText(front, back);
        for (size_t g = 0; g < m_grades.size(); ++g)
            if (m_grades[g].Enabled && TShotQuery::MatchesPattern(m_grades[g].ShotTypeA, hit))
                return static_cast<int>(g);
        return -1;
    }
    const TArrWinMod& m_grades;
    const int m_maxFront, m_maxBack;
    std::vector<int16_t> m_cell;
};

uint64_t Bit(int v) { return v < 64 ? uint64_t{1} << v : 0; }

// Makes the whole pages of fresh memory about to be written present in one
// call. Page by page, each first write traps into the kernel, and on a
// virtual machine that trap costs several times the page itself: a million
// winners are some ten thousand pages. Nothing happens where the kernel
// cannot do it.
void Prefault(const void* at, size_t size) {
#if defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPage = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(at) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(at) + size) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)at;
    (void)size;
#endif
}

// The winners and the single bets of a run of records: the winners' ChipIDs
// count from 1 within the run, until the run takes its place in the file.
struct Part {
    int64_t Begin = 0, End = 0;  // records of the file
    int64_t Singles = 0;
    // Single bets matched so far, for the cancel polls while the part is
    // still being matched.
    std::atomic<int64_t> Done{0};
    // Set under the chunk's lock when the part's thread leaves it; Failed
    // when an exception ended it.
    bool Finished = false, Failed = false;
    TShotQueryResult::Block Found;
    // Room for the winners the records before suggest, taken before the
    // first: a block that grows by doubling copies its winners into fresh
    // memory at every step. What the part found is kept beside Found, which
    // the result takes.
    size_t RoomWinners = 0, RoomText = 0;
    size_t WinnersFound = 0, TextFound = 0;
    int64_t Bad = -1;  // the record that is no bet text, or -1
    std::string BadText;

    void Publish() { Done.store(Singles, std::memory_order_relaxed); }

    // A winner whose text is `head` followed by `tail`.
    void Win(std::string_view head, std::string_view tail, int grade) {
        Found.Winners.push_back({Singles, static_cast<uint32_t>(Found.Texts.size()),
                                 static_cast<uint16_t>(head.size() + tail.size()), static_cast<int16_t>(grade)});
        Found.Texts.append(head).append(tail);
    }
};

// A record's zones as the query reads them, from the record check's view of
// it: each zone's numbers in text order, their sets and counts as the hits are
// counted, and where the second zone's text begins. Within a zone the numbers
// are one blank apart, so number i of a zone is 3 i bytes into its text.
struct RecordZones {
    ZoneParse Z;
    const uint8_t* Front = nullptr;
    const uint8_t* Back = nullptr;
    size_t BackAt = 0;
};

// The record's parts: the zones split at its "+" (" + " or "+").
void SplitRecord(const TChipView& v, RecordZones& r) {
    r.Z = ZoneParse();
    r.Z.HasPlus = v.BCount > 0;  // a "+" is followed by a number
    r.Front = v.A;
    r.Z.FrontCount = v.ACount;
    r.Z.Front = v.AMask;
    r.Back = v.B;
    r.Z.BackCount = v.BCount;
    r.Z.Back = v.BMask;
    const size_t frontEnd = static_cast<size_t>(3 * v.ACount - 1);
    r.BackAt = r.Z.HasPlus ? frontEnd + (v.Text[frontEnd] == ' ' ? 3 : 1) : 0;
}

// Steps through the k-of-n index combinations in the order the bet library
// expands compounds.
bool NextCombination(int* idx, int k, int n) {
    int i = k - 1;
    while (i >= 0 && idx[i] == n - k + i) --i;
    if (i < 0) return false;
    ++idx[i];
    for (int j = i + 1; j < k; ++j) idx[j] = idx[j - 1] + 1;
    return true;
}

// Matches records one by one into a part.
class RecordMatcher {
public:
    RecordMatcher(const DrawSpec& d, const GradeTable& grades, const TLotteryInfo& lot,
                  const std::atomic<bool>& stop)
        : m_d(d), m_lot(lot), m_stop(stop), m_grades(grades), m_twoZones(lot.HasZoneB && lot.BCount > 0) {}

    // A record as the record check read it.
    void Match(const TChipView& v, Part& part) {
        if (m_lot.ACount < 1) return;  // no single bet
        RecordZones r;
        SplitRecord(v, r);
        const ZoneParse& z = r.Z;
        // The zones are split at "+" alone, as every reader of bet records
        // splits them.
        if (!TVekResult::ContentOf(z.FrontCount, z.BackCount, z.HasPlus, m_lot.ACount, m_twoZones ? m_lot.BCount : 0)
                 .Compound) {
            Check(part, v.Text, z);
            return;
        }
        if (MatchCompound(v.Text, r, part)) return;
        // A compound of very many second-zone combinations: its single bets
        // are written out and checked one by one, as the bet library expands
        // them.
        TVekResult::ExpandCompound(v.Text, m_lot.ACount, m_twoZones ? m_lot.BCount : 0, [&](std::string_view one) {
            ZoneParse s;
            if (!ParseZones(one, s)) return;
            Check(part, one, s);
        });
    }

private:
    // One combination of the second zone: its numbers, its hits with a
    // second zone, and its text in m_backTexts.
    struct BackSet {
        uint64_t Bits = 0;
        int Hits = -1;
        uint32_t TextAt = 0, TextSize = 0;
    };

    void Check(Part& part, std::string_view bet, const ZoneParse& z) {
        ++part.Singles;
        int front = 0, back = 0;
        CountHits(m_d, z, m_lot, front, back);
        const int g = m_grades.Find(front, back);
        if (g >= 0) part.Win(bet, {}, g);
    }

    // A compound: each front combination's hits are counted once, each back
    // combination's once, and the grade of every pair is looked up; only a
    // winner's text is written, from the texts of its numbers in the record
    // (two-digit numbers one blank apart, " + " between the zones, whatever
    // the record's zone mark). The single bets come in the bet library's
    // order (front combinations, and for each the back ones), so they get the
    // numbers its expansion would give them. False (nothing done) for a
    // compound of too many back combinations.
    bool MatchCompound(std::string_view t, const RecordZones& r, Part& part) {
        const ZoneParse& z = r.Z;
        const int a = m_lot.ACount;
        const int b = m_twoZones ? m_lot.BCount : 0;
        const bool backSplits = z.HasPlus && b > 0 && z.BackCount != b;
        if (z.FrontCount < a) return true;  // no combination
        if (backSplits && z.BackCount < b) return true;
        // The back combinations depend on the second zone's text alone:
        // records that share it (a generated file's, as a rule) share them.
        const std::string_view backText = z.HasPlus ? t.substr(r.BackAt) : std::string_view();
        if (!m_backsMade || z.HasPlus != m_backsOfPlus || backText != m_backsOf) {
            if (backSplits && TShareFunc::CombinationCount(z.BackCount, b) > 4096) return false;
            MakeBackSets(t, r, b, backSplits);
            m_backsMade = true;
            m_backsOfPlus = z.HasPlus;
            m_backsOf.assign(backText);
        }
        const bool drawBack = m_d.Z.HasPlus;
        const std::string_view backTexts = m_backTexts;

        int idx[kMaxCodes];
        for (int i = 0; i < a; ++i) idx[i] = i;
        // The combination's text, with " + " when a back zone follows, is
        // written at its first winner.
        char head[3 * kMaxCodes + 3];
        const size_t headSize = static_cast<size_t>(3 * a - 1) + (m_backs.empty() ? 0 : 3);
        int64_t combination = 0;
        do {
            if ((++combination & 1023) == 0) {
                if (m_stop.load(std::memory_order_relaxed)) return true;
                part.Publish();
            }
            uint64_t bits = 0;
            for (int i = 0; i < a; ++i) bits |= Bit(r.Front[idx[i]]);
            const int exact = std::popcount(bits & m_d.Z.Front);
            const int front = exact + std::min(m_d.Z.FrontWild, std::max(a - exact, 0));
            bool written = false;
            auto win = [&](int g, std::string_view tail) {
                if (!written) {
                    for (int i = 0; i < a; ++i) {
                        std::memcpy(head + 3 * i, t.data() + 3 * idx[i], 2);
                        head[3 * i + 2] = ' ';
                    }
                    head[3 * a] = '+';
                    head[3 * a + 1] = ' ';
                    written = true;
                }
                part.Win(std::string_view(head, headSize), tail, g);
            };
            if (m_backs.empty()) {
                ++part.Singles;
                const int back = !drawBack ? -1 : (m_twoZones ? 0 : std::popcount(bits & m_d.Z.Back)) + m_d.Z.BackWild;
                const int g = m_grades.Find(front, back);
                if (g >= 0) win(g, {});
                continue;
            }
            for (const BackSet& s : m_backs) {
                ++part.Singles;
                const int back = m_twoZones || !drawBack
                                     ? s.Hits
                                     : std::popcount((bits | s.Bits) & m_d.Z.Back) + m_d.Z.BackWild;
                const int g = m_grades.Find(front, back);
                if (g >= 0) win(g, backTexts.substr(s.TextAt, s.TextSize));
            }
        } while (NextCombination(idx, a, z.FrontCount));
        return true;
    }

    // The back combinations of a compound with `b` numbers in its second
    // zone, each with its hits when the second zone is counted apart; the
    // whole second zone when it does not split (a second zone of a single
    // bet's count, or special numbers of the first zone's range).
    void MakeBackSets(std::string_view t, const RecordZones& r, int b, bool backSplits) {
        const ZoneParse& z = r.Z;
        m_backs.clear();
        m_backTexts.clear();
        if (backSplits) {
            int idx[kMaxCodes];
            for (int i = 0; i < b; ++i) idx[i] = i;
            do {
                BackSet& s = m_backs.emplace_back();
                s.TextAt = static_cast<uint32_t>(m_backTexts.size());
                for (int i = 0; i < b; ++i) {
                    s.Bits |= Bit(r.Back[idx[i]]);
                    if (i) m_backTexts += ' ';
                    m_backTexts.append(t.substr(r.BackAt + 3 * static_cast<size_t>(idx[i]), 2));
                }
                s.TextSize = static_cast<uint32_t>(m_backTexts.size()) - s.TextAt;
            } while (NextCombination(idx, b, z.BackCount));
        } else if (z.HasPlus) {
            BackSet& s = m_backs.emplace_back();
            for (int i = 0; i < z.BackCount; ++i) s.Bits |= Bit(r.Back[i]);
            m_backTexts = t.substr(r.BackAt);
            s.TextSize = static_cast<uint32_t>(m_backTexts.size());
        }
        for (BackSet& s : m_backs)
            if (m_d.Z.HasPlus && m_twoZones) s.Hits = std::popcount(s.Bits & m_d.Z.Back) + m_d.Z.BackWild;
    }

    const DrawSpec& m_d;
    const TLotteryInfo& m_lot;
    const std::atomic<bool>& m_stop;
    const GradeTable& m_grades;
    const bool m_twoZones;
    std::vector<BackSet> m_backs;
    std::string m_backTexts;
    // The second zone m_backs were made of.
    bool m_backsMade = false, m_backsOfPlus = false;
    std::string m_backsOf;
};

}  // namespace

bool TShotQuery::LoadGrades(TdmLottery& dm, int lotteryId, TArrWinMod& grades) {
    grades.clear();
    const int resultId = dm.GetResultID(lotteryId);
    if (resultId < 1) return false;
    auto st = dm.conShare().Prepare(
        "SELECT GradeName, GradeID, GradeMemo, ShotTypeA, GradeBouns FROM BonusGrade WHERE ResultID = ? "
        "ORDER BY GradeID");
    st.Bind(1, resultId);
    while (st.Step()) {
        TWinMod g;
        g.GradeName = Trim(st.Text(0));
        g.GradeID = static_cast<int32_t>(st.Int(1));
        g.GradeMemo = Trim(st.Text(2));
        g.ShotTypeA = Trim(st.Text(3));
        g.GradeBouns = st.Int(4);
        grades.push_back(std::move(g));
    }
    return true;
}

void TShotQuery::EnableGrades(TArrWinMod& grades, std::string_view selected, bool all) {
    for (TWinMod& g : grades) g.Enabled = all || g.GradeName == selected;
}

std::string TShotQuery::GetWinHitText(std::string_view draw, std::string_view bet, const TLotteryInfo& lottery) {
    const DrawSpec d = ParseDraw(draw);
    ZoneParse b;
    if (!ParseZones(bet, b)) throw ConversionError("对不起，投注格式错误：" + std::string(bet));
    int front = 0, back = 0;
    CountHits(d, b, lottery, front, back);
    return HitText(front, back);
}

std::string TShotQuery::CheckDraw(std::string_view draw, const TLotteryInfo& lottery) {
    DrawTokens t;
    if (!ReadDrawTokens(draw, t)) {
        // Nothing at all is no draw yet rather than a draw written wrongly.
        const bool blank = std::all_of(draw.begin(), draw.end(), IsDrawBlank);
        return blank ? std::string(kShotNoDraw) : DrawFormatError(draw);
    }
    // With no number given every bet would hit every position.
    const auto wild = [](std::string_view k) { return k == "**"; };
    if (std::all_of(t.Base.begin(), t.Base.end(), wild) && std::all_of(t.Special.begin(), t.Special.end(), wild))
        return std::string(kShotNoDraw);
    const bool oneZone = !(lottery.HasZoneB && lottery.BCount > 0);
    const std::vector<std::string_view>* parts[2] = {&t.Base, &t.Special};
    std::vector<std::string_view> seen[2];
    for (int p = 0; p < 2; ++p) {
        for (const std::string_view token : *parts[p]) {
            if (wild(token)) continue;
            const bool again = std::find(seen[p].begin(), seen[p].end(), token) != seen[p].end() ||
                               (p == 1 && oneZone && std::find(seen[0].begin(), seen[0].end(), token) != seen[0].end());
            if (again)
                return "对不起，开奖号码 " + std::string(token) + " 出现了不止一次，这不是一个可能的开奖结果，请重新输入！";
            seen[p].push_back(token);
        }
    }
    return {};
}

bool TShotQuery::MatchesPattern(std::string_view patterns, std::string_view hitText) {
    size_t pos = 0;
    while (pos <= patterns.size()) {
        size_t bar = patterns.find('|', pos);
        if (bar == std::string_view::npos) bar = patterns.size();
        if (Trim(patterns.substr(pos, bar - pos)) == hitText) return true;
        pos = bar + 1;
    }
    return false;
}

std::pair<const TShotQueryResult::Block*, size_t> TShotQueryResult::Locate(size_t i) const {
    const size_t b = static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
    return {&m_blocks[b], i - m_starts[b]};
}

TShotQueryRow TShotQueryResult::Row(size_t i) const {
    const TWinMod& g = GradeOf(i);
    return {ChipID(i), std::string(ChipStr(i)), g.GradeName, g.GradeID, g.GradeBouns};
}

std::vector<TShotQueryRow> TShotQueryResult::Rows() const {
    std::vector<TShotQueryRow> rows;
    rows.reserve(m_size);
    for (size_t i = 0; i < m_size; ++i) rows.push_back(Row(i));
    return rows;
}

std::vector<int64_t> TShotQueryResult::PerGrade() const {
    std::vector<int64_t> counts(Grades.size());
    for (const Block& b : m_blocks)
        for (const TShotWinner& w : b.Winners) ++counts[static_cast<size_t>(w.Grade)];
    return counts;
}

void TShotQueryResult::Add(int64_t chipId, std::string_view text, int grade) {
    if (m_blocks.empty()) AddBlock({});
    Block& b = m_blocks.back();
    b.Winners.push_back({chipId - b.ChipBase, static_cast<uint32_t>(b.Texts.size()), static_cast<uint16_t>(text.size()),
                         static_cast<int16_t>(grade)});
    b.Texts.append(text);
    ++m_size;
}

void TShotQueryResult::AddBlock(Block block) {
    if (!m_blocks.empty() && m_blocks.back().Winners.empty()) {
        m_blocks.pop_back();
        m_starts.pop_back();
    }
    m_starts.push_back(m_size);
    m_size += block.Winners.size();
    m_blocks.push_back(std::move(block));
}

TShotQueryResult TShotQuery::MatchBetFile(const std::string& betFile, std::string_view draw, const TArrWinMod& grades,
                                          const TLotteryInfo& lottery, IProgress* progress) {
    const DrawSpec d = ParseDraw(draw);
    // The matching below parses every record through the check of the
    // lottery and refuses the file at the first that is no bet.
    const std::unique_ptr<TChipFileView> view = TChipFileView::OpenParsedByReader(betFile, lottery);
    const TChipFileHeader& header = view->Header();

    TShotQueryResult result;
    result.Grades = grades;
    const auto records = static_cast<int64_t>(view->Count());
    // The bar counts records: a compound's single bets are not known before
    // it is read.
    if (progress) {
        progress->SetInfo("正在进行中奖查询，请稍等 ...");
        progress->SetMax(records);
        progress->SetPos(0);
    }

    // The file is read in chunks; the records of a chunk are matched in parts
    // on the shared pool (the next chunk once this one is matched) while
    // this thread takes the parts in order as they are done: the single bets
    // get their numbers in the file, and the cancel flag is polled at every
    // 200th single bet as a bet-by-bet query polls it, so a cancel keeps
    // exactly the winners found before it. A part's winners become a block
    // of the result as they are: on a virtual machine every page of fresh
    // memory costs, and copying a million winners would cost more than
    // finding them. Parts hold about kPartSingles single bets, judged by the
    // records matched so far; the first chunks are small, so that a file of
    // huge compounds is not cut into huge parts before that is known.
    constexpr int64_t kPartSingles = int64_t{1} << 15;
    const int threads = PassThreadCount(true, 0, static_cast<size_t>(records));
    const int64_t partsPerChunk = int64_t{8} * std::max(threads, 1);
    // A part holds at most 1 MiB of records.
    const int64_t maxPartRecords = std::max<int64_t>(1, (int64_t{1} << 20) / std::max(header.RecordSize, 1));
    // A bet has no more front hits than a single bet has numbers, nor more
    // back hits than the draw has numbers after "+".
    const GradeTable gradeTable(grades, lottery.ACount, d.Z.BackCount);
    struct Chunk {
        std::vector<Part> Parts;
        std::mutex Lock;
        std::condition_variable PartDone;
        std::future<void> Matched;
    };
    std::atomic<bool> stop{false};
    const TBetRecordCheck check(lottery);
    auto matchChunk = [&](Chunk& c) {
        TWorkPool::Shared().Run(c.Parts.size(), threads, [&](size_t p) {
            Part& part = c.Parts[p];
            auto finish = [&](bool failed) {
                {
                    const std::lock_guard lock(c.Lock);
                    part.Finished = true;
                    part.Failed = failed;
                }
                c.PartDone.notify_all();
            };
            try {
                // The records are read where the file is mapped, each parsed
                // once: the check's view of it is what is matched.
                RecordMatcher matcher(d, gradeTable, lottery, stop);
                part.Found.Winners.reserve(part.RoomWinners);
                part.Found.Texts.reserve(part.RoomText);
                Prefault(part.Found.Winners.data(), part.Found.Winners.capacity() * sizeof(TShotWinner));
                Prefault(part.Found.Texts.data(), part.Found.Texts.capacity());
                TChipView bet;
                for (int64_t r = part.Begin; r < part.End && !stop.load(std::memory_order_relaxed); ++r) {
                    const std::string_view raw = view->Raw(static_cast<size_t>(r));
                    if (!check.ToView(raw, bet)) {
                        part.Bad = r;
                        part.BadText = raw;
                        break;
                    }
                    matcher.Match(bet, part);
                    part.Publish();
                }
                part.WinnersFound = part.Found.Winners.size();
                part.TextFound = part.Found.Texts.size();
                // Room the records did not use goes back to this thread's
                // memory for the parts after, instead of staying with the
                // result.
                if (part.Found.Winners.capacity() > 2 * part.WinnersFound + 1024) part.Found.Winners.shrink_to_fit();
                if (part.Found.Texts.capacity() > 2 * part.TextFound + 16384) part.Found.Texts.shrink_to_fit();
            } catch (...) {
                finish(true);
                throw;
            }
            finish(false);
        });
    };

    int64_t next = 0, partRecords = 1, recordsDone = 0;
    double winnersPerRecord = 0, textPerWinner = 0;
    auto launch = [&]() -> std::unique_ptr<Chunk> {
        if (next >= records) return nullptr;
        auto c = std::make_unique<Chunk>();
        const int64_t last = std::min(records, next + partRecords * partsPerChunk);
        c->Parts = std::vector<Part>(static_cast<size_t>((last - next + partRecords - 1) / partRecords));
        for (Part& part : c->Parts) {
            part.Begin = next;
            part.End = next = std::min(last, next + partRecords);
            // An eighth more than the records before had, and some; no more
            // than a part's single bets, whatever the records before were.
            const double winners = std::min(
                static_cast<double>(part.End - part.Begin) * winnersPerRecord * 1.125 + 16, double{kPartSingles});
            part.RoomWinners = static_cast<size_t>(winners);
            part.RoomText = static_cast<size_t>(winners * textPerWinner);
        }
        c->Matched = std::async(std::launch::async, [&matchChunk, raw = c.get()] { matchChunk(*raw); });
        return c;
    };
    std::unique_ptr<Chunk> current, ahead;
    // Leaving early (a cancel, a damaged record, an error) stops the chunks
    // being matched and waits for them, before what they use goes away.
    struct StopChunks {
        std::atomic<bool>& Stop;
        std::unique_ptr<Chunk>& Current;
        std::unique_ptr<Chunk>& Ahead;
        ~StopChunks() {
            Stop = true;
            for (auto* c : {Current.get(), Ahead.get()})
                if (c && c->Matched.valid()) c->Matched.wait();
        }
    } stopChunks{stop, current, ahead};
    // Once every part of the current chunk is matched, the next chunk starts,
    // its parts as large as these records suggest (growing by steps).
    auto launchAhead = [&] {
        if (ahead || next >= records || current->Matched.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        int64_t singles = 0, matched = 0;
        size_t winners = 0, text = 0;
        for (const Part& part : current->Parts) {
            if (!part.Finished || part.Failed) return;  // the chunk ended by an error
            singles += part.Singles;
            matched += part.End - part.Begin;
            winners += part.WinnersFound;
            text += part.TextFound;
        }
        winnersPerRecord = static_cast<double>(winners) / static_cast<double>(std::max<int64_t>(matched, 1));
        textPerWinner = static_cast<double>(text) / static_cast<double>(std::max<size_t>(winners, 1));
        partRecords = std::clamp<int64_t>(kPartSingles * matched / std::max<int64_t>(singles, 1), 1,
                                          std::min<int64_t>(maxPartRecords, partRecords * 16));
        ahead = launch();
    };

    // Single bet i is polled before it is checked when i is a multiple of
    // 200; a cancel there leaves it counted, unchecked. The polls of a part
    // go along while it is matched, so a compound of millions of single bets
    // does not hold a cancel up.
    int64_t nextPoll = 200, cancelAt = -1;
    auto pollUpTo = [&](int64_t last) {
        if (!progress) return;
        for (; cancelAt < 0 && nextPoll <= last; nextPoll += 200) {
            progress->SetPos(recordsDone);
            if (progress->Cancelled()) cancelAt = nextPoll;
        }
    };
    current = launch();
    while (current) {
        for (Part& part : current->Parts) {
            const int64_t base = result.Checked;
            {
                std::unique_lock lock(current->Lock);
                while (!part.Finished && cancelAt < 0) {
                    current->PartDone.wait_for(lock, std::chrono::milliseconds(10));
                    lock.unlock();
                    pollUpTo(base + part.Done.load(std::memory_order_relaxed));
                    // A part never started: an error stopped the chunk.
                    if (current->Matched.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                        !part.Finished)
                        current->Matched.get();
                    launchAhead();
                    lock.lock();
                }
            }
            if (cancelAt >= 0) {
                // The part holds every winner before the cancel (it had
                // matched past it); it ends soon after being told to stop.
                stop = true;
                current->Matched.wait();
            } else if (part.Failed) {
                current->Matched.get();  // throws the part's exception
            }
            pollUpTo(base + part.Singles);
            part.Found.ChipBase = base;
            if (cancelAt >= 0) {
                auto& w = part.Found.Winners;
                w.erase(std::find_if(w.begin(), w.end(), [&](const TShotWinner& x) { return base + x.ChipID >= cancelAt; }),
                        w.end());
            }
            if (!part.Found.Winners.empty()) result.AddBlock(std::move(part.Found));
            if (cancelAt >= 0) {
                result.Checked = cancelAt;
                result.Cancelled = true;
                return result;
            }
            result.Checked = base + part.Singles;
            recordsDone += part.End - part.Begin;
            if (progress) progress->SetPos(recordsDone);
            if (part.Bad >= 0)
                throw FileError(BetRecordRefusal(lottery, part.Bad + 1, part.BadText, betFile));
            launchAhead();
        }
        current->Matched.wait();
        launchAhead();
        current->Matched.get();
        current = std::move(ahead);
    }
    if (progress) progress->SetPos(records);
    return result;
}

void TShotQuery::StoreResults(TdmLottery& dm, const TShotQueryResult& result) {
    SqliteDb& db = dm.conShare();
    SqliteTransaction tx(db);
    db.Prepare("DELETE FROM tmp_ShotQueryResult").Exec();
    // 5 parameters a row: 64 rows stay under the 999 an SQLite statement takes.
    constexpr size_t kRows = 64;
    const std::string insert = "INSERT INTO tmp_ShotQueryResult (ChipID, ChipStr, WinName, WinGrade, WinBonus) VALUES ";
    std::string many = insert;
    for (size_t k = 0; k < kRows; ++k) many += k ? ", (?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
    auto stMany = db.Prepare(many);
    auto stOne = db.Prepare(insert + "(?, ?, ?, ?, ?)");
    auto bind = [&](SqliteStmt& st, int at, size_t i) {
        const TWinMod& g = result.GradeOf(i);
        st.Bind(at + 1, result.ChipID(i))
            .Bind(at + 2, result.ChipStr(i))
            .Bind(at + 3, g.GradeName)
            .Bind(at + 4, g.GradeID)
            .Bind(at + 5, g.GradeBouns);
    };
    size_t i = 0;
    for (; result.Size() - i >= kRows; i += kRows) {
        for (size_t k = 0; k < kRows; ++k) bind(stMany, static_cast<int>(k * 5), i + k);
        stMany.Exec();
        stMany.Reset();
    }
    for (; i < result.Size(); ++i) {
        bind(stOne, 0, i);
        stOne.Exec();
        stOne.Reset();
    }
    tx.Commit();
}

std::string TShotQuery::SummaryMessage(TdmLottery& dm) {
    auto st = dm.conShare().Prepare(
        "SELECT WinName, Count(ChipID) AS nCount, Sum(WinBonus) AS nBonus FROM tmp_ShotQueryResult "
        "GROUP BY WinName ORDER BY Avg(WinGrade)");
    std::string lines;
    while (st.Step())
        lines += st.Text(0) + "  " + std::to_string(st.Int(1)) + " 个，共 " + std::to_string(st.Int(2)) + " 元\r\n";
    if (lines.empty()) return std::string(kShotNothingFound);
    return "本次查询结果如下：\r\n\r\n" + lines;
}

std::string TShotQuery::SummaryMessage(const TShotQueryResult& result) {
    // Grouped by prize name and ordered by the mean grade, as the work
    // table's summary query groups them.
    const std::vector<int64_t> perGrade = result.PerGrade();
    struct Line {
        std::string Name;
        int64_t Count = 0, Bonus = 0, GradeSum = 0;
    };
    std::vector<Line> lines;
    for (size_t g = 0; g < result.Grades.size(); ++g) {
        if (perGrade[g] == 0) continue;
        const TWinMod& m = result.Grades[g];
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.Name == m.GradeName; });
        if (it == lines.end()) it = lines.insert(lines.end(), Line{m.GradeName});
        it->Count += perGrade[g];
        it->Bonus += perGrade[g] * m.GradeBouns;
        it->GradeSum += perGrade[g] * m.GradeID;
    }
    // A cancelled query lists what it found, and says that the list stops
    // where the query did. The single bet at the cancel poll is counted in
    // Checked but was not looked at.
    const std::string cancelled =
        result.Cancelled ? "查询已被取消，只查询了前 " + std::to_string(std::max<int64_t>(result.Checked - 1, 0)) +
                               " 注，结果不完整！"
                         : std::string();
    if (lines.empty())
        return cancelled.empty() ? std::string(kShotNothingFound) : cancelled + "\r\n" + std::string(kShotNothingFound);
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        const double ma = static_cast<double>(a.GradeSum) / static_cast<double>(a.Count);
        const double mb = static_cast<double>(b.GradeSum) / static_cast<double>(b.Count);
        return ma != mb ? ma < mb : a.Name < b.Name;
    });
    std::string text = "本次查询结果如下：\r\n\r\n";
    for (const Line& l : lines)
        text += l.Name + "  " + std::to_string(l.Count) + " 个，共 " + std::to_string(l.Bonus) + " 元\r\n";
    if (!cancelled.empty()) text += "\r\n" + cancelled;
    return text;
}

std::string TShotQuery::RunQuery(TdmLottery& dm, const std::string& betFile, std::string_view draw,
                                 const TArrWinMod& grades, const TLotteryInfo& lottery, IProgress* progress,
                                 TShotQueryResult* result) {
    if (!FileExists(betFile)) return std::string(kShotNoBetFile);
    // Emptying the table when it is empty already would still write to the
    // database and make that durable, a good part of a small query.
    SqliteDb& db = dm.conShare();
    if (db.QueryInt("SELECT EXISTS (SELECT 1 FROM tmp_ShotQueryResult)").value_or(1) != 0)
        db.Prepare("DELETE FROM tmp_ShotQueryResult").Exec();
    TShotQueryResult r = MatchBetFile(betFile, draw, grades, lottery, progress);
    std::string message = SummaryMessage(r);
    if (result) *result = std::move(r);
    return message;
}

std::vector<TShotQueryRow> TShotQuery::LoadResults(TdmLottery& dm) {
    std::vector<TShotQueryRow> rows;
    auto st = dm.conShare().Prepare(
        "SELECT ChipID, ChipStr, WinName, WinGrade, WinBonus FROM tmp_ShotQueryResult ORDER BY ChipID");
    while (st.Step())
        rows.push_back({st.Int(0), st.Text(1), st.Text(2), static_cast<int32_t>(st.Int(3)), st.Int(4)});
    return rows;
}

namespace {

// Sorts `order` by a key of each winner, found once per winner.
template <typename Key>
void SortByKey(std::vector<size_t>& order, bool ascending, Key (*key)(const TShotQueryResult&, size_t),
               const TShotQueryResult& result) {
    std::vector<std::pair<Key, size_t>> keyed;
    keyed.reserve(order.size());
    for (const size_t i : order) keyed.emplace_back(key(result, i), i);
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    for (size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].second;
}

}  // namespace

void TShotQuery::SortResults(const TShotQueryResult& result, std::vector<size_t>& order, TResultField field,
                             bool ascending) {
    switch (field) {
    case TResultField::ChipID:
        SortByKey<int64_t>(order, ascending, [](const TShotQueryResult& r, size_t i) { return r.ChipID(i); }, result);
        break;
    case TResultField::ChipStr:
        SortByKey<std::string_view>(
            order, ascending, [](const TShotQueryResult& r, size_t i) { return r.ChipStr(i); }, result);
        break;
    case TResultField::WinName:
        SortByKey<int64_t>(
            order, ascending, [](const TShotQueryResult& r, size_t i) -> int64_t { return r.GradeOf(i).GradeID; },
            result);
        break;
    case TResultField::WinBonus:
        SortByKey<int64_t>(
            order, ascending, [](const TShotQueryResult& r, size_t i) { return r.GradeOf(i).GradeBouns; }, result);
        break;
    }
}

std::string TShotQuery::DrawOfIssue(TdmLottery& dm, int lotteryId, const std::string& issue) {
    TArrIssue draws;
    dm.LoadIssues(lotteryId, issue, issue, draws);
    for (const TLotIssueInfo& d : draws) {
        if (d.Issue != issue) continue;
        const std::string front = Trim(d.ResultA1);
        const std::string back = Trim(d.ResultA2);
        if (front.empty()) return {};
        return back.empty() ? front : front + " + " + back;
    }
    return {};
}

std::string TShotQuery::FormatResultText(const TShotQueryResult& result, const std::vector<size_t>& order) {
    std::string out;
    for (const size_t i : order) {
        const TWinMod& g = result.GradeOf(i);
        out += std::to_string(result.ChipID(i));
        out += '\x07';
        out += result.ChipStr(i);
        out += '\x07';
        out += g.GradeName;
        out += '\x07';
        out += std::to_string(g.GradeBouns);
        out += "\r\n";
    }
    return out;
}

bool TShotQuery::SaveResults(const std::string& path, const TShotQueryResult& result,
                             const std::vector<size_t>& order, std::string* error) {
    if (order.empty()) {
        if (error) *error = "对不起，查询结果为空！";
        return false;
    }
    try {
        WriteFileAtomic(path, FormatResultText(result, order));
        return true;
    } catch (const std::exception&) {
        if (error) *error = "保存文件失败！";
        return false;
    }
}

}  // namespace vek
