#include "engine/stat/shot_query.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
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

DrawSpec ParseDraw(std::string_view draw) {
    DrawSpec d;
    if (!ParseZones(draw, d.Z) || d.Z.FrontCount == 0)
        throw ConversionError("对不起，开奖号码格式错误：" + std::string(draw));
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

// The grade of each (front, back) pair, found once.
class GradeCache {
public:
    explicit GradeCache(const TArrWinMod& grades) : m_grades(grades) { m_cell.fill(kUnknown); }
    int Find(int front, int back) {
        if (front < 0 || front >= kSide || back < -1 || back >= kSide - 1) return Lookup(front, back);
        int16_t& c = m_cell[static_cast<size_t>(front * kSide + back + 1)];
        if (c == kUnknown) c = static_cast<int16_t>(Lookup(front, back));
        return c;
    }

private:
    static constexpr int kSide = 130;
    static constexpr int16_t kUnknown = -2;
    int Lookup(int front, int back) const {
        const std::string hit = HitText(front, back);
        for (size_t g = 0; g < m_grades.size(); ++g)
            if (m_grades[g].Enabled && TShotQuery::MatchesPattern(m_grades[g].ShotTypeA, hit))
                return static_cast<int>(g);
        return -1;
    }
    const TArrWinMod& m_grades;
    std::array<int16_t, kSide * kSide> m_cell{};
};

std::string_view TrimRecord(std::string_view r) {
    size_t b = 0, e = r.size();
    while (b < e && (r[b] == ' ' || r[b] == '\0' || r[b] == '\r' || r[b] == '\n' || r[b] == '\t')) ++b;
    while (e > b && (r[e - 1] == ' ' || r[e - 1] == '\0' || r[e - 1] == '\r' || r[e - 1] == '\n' || r[e - 1] == '\t'))
        --e;
    return r.substr(b, e - b);
}

uint64_t Bit(int v) { return v < 64 ? uint64_t{1} << v : 0; }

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
    int64_t Bad = -1;  // the record that is no bet text, or -1
    std::string BadText;

    void Publish() { Done.store(Singles, std::memory_order_relaxed); }

    void Win(std::string_view text, int grade) {
        Found.Winners.push_back({Singles, static_cast<uint32_t>(Found.Texts.size()),
                                 static_cast<uint16_t>(text.size()), static_cast<int16_t>(grade)});
        Found.Texts.append(text);
    }
};

// A record written the way the program writes bets: two-digit numbers, one
// blank between them, " + " between the zones. Its numbers' texts are then
// found at fixed places, so a compound's single bets can be listed without
// writing them out.
struct PlainRecord {
    static constexpr int kMax = 128;
    int FrontCount = 0, BackCount = 0;
    bool HasPlus = false;
    uint8_t Front[kMax], Back[kMax];
    uint16_t FrontAt[kMax], BackAt[kMax];  // places of the numbers' texts
    size_t BackTextAt = 0;                  // the second zone's text
};

bool ReadPlainRecord(std::string_view t, PlainRecord& r) {
    r.FrontCount = r.BackCount = 0;
    r.HasPlus = false;
    const size_t n = t.size();
    if (n == 0 || n > 60000) return false;
    size_t i = 0;
    for (;;) {
        if (i + 2 > n || t[i] < '0' || t[i] > '9' || t[i + 1] < '0' || t[i + 1] > '9') return false;
        const auto v = static_cast<uint8_t>((t[i] - '0') * 10 + (t[i + 1] - '0'));
        if (r.HasPlus) {
            if (r.BackCount == PlainRecord::kMax) return false;
            r.BackAt[r.BackCount] = static_cast<uint16_t>(i);
            r.Back[r.BackCount++] = v;
        } else {
            if (r.FrontCount == PlainRecord::kMax) return false;
            r.FrontAt[r.FrontCount] = static_cast<uint16_t>(i);
            r.Front[r.FrontCount++] = v;
        }
        i += 2;
        if (i == n) return true;
        if (t[i] != ' ') return false;
        ++i;
        if (!r.HasPlus && i + 1 < n && t[i] == '+' && t[i + 1] == ' ') {
            r.HasPlus = true;
            i += 2;
            r.BackTextAt = i;
        }
    }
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

// Reads runs of records of a bet file from any thread.
class RecordReader {
public:
    explicit RecordReader(const TChipFileView& view) : m_view(view) {}

    // Records [first, first + count) of the view.
    void Read(int64_t first, int64_t count, std::string& buffer) const {
        const auto size = static_cast<size_t>(m_view.RecordSize());
        buffer.assign(m_view.Records() + static_cast<size_t>(first) * size, static_cast<size_t>(count) * size);
    }

private:
    const TChipFileView& m_view;
};

// Matches records one by one into a part.
class RecordMatcher {
public:
    RecordMatcher(const DrawSpec& d, const TArrWinMod& grades, const TLotteryInfo& lot, const std::atomic<bool>& stop)
        : m_d(d), m_lot(lot), m_stop(stop), m_cache(grades), m_twoZones(lot.HasZoneB && lot.BCount > 0) {}

    // False for a record that is no bet text.
    bool Match(std::string_view text, Part& part) {
        if (text.empty()) return true;
        ZoneParse z;
        if (!ParseZones(text, z)) return false;
        // The zones are split at "+" alone, as every reader of bet records splits them.
        if (!TVekResult::ContentOf(z.FrontCount, z.BackCount, z.HasPlus, m_lot.ACount, m_twoZones ? m_lot.BCount : 0)
                 .Compound) {
            Check(part, text, z);
            return true;
        }
        if (MatchPlainCompound(text, part)) return true;
        // Any other compound: its single bets are written out and checked one
        // by one, as the bet library expands them.
        TVekResult::ExpandCompound(text, m_lot.ACount, m_twoZones ? m_lot.BCount : 0, [&](std::string_view one) {
            ZoneParse s;
            if (!ParseZones(one, s)) return;
            Check(part, one, s);
        });
        return true;
    }

private:
    struct BackSet {
        uint64_t Bits = 0;
        int Hits = -1;  // with a second zone; else counted with the front
        std::string Text;
    };

    void Check(Part& part, std::string_view bet, const ZoneParse& z) {
        ++part.Singles;
        int front = 0, back = 0;
        CountHits(m_d, z, m_lot, front, back);
        const int g = m_cache.Find(front, back);
        if (g >= 0) part.Win(bet, g);
    }

    // A compound in the program's own form: each front combination's hits
    // are counted once, each back combination's once, and the grade of every
    // pair is looked up; only a winner's text is written. The single bets
    // come in the bet library's order (front combinations, and for each the
    // back ones), so they get the numbers its expansion would give them.
    // False (nothing done) for a record of another form.
    bool MatchPlainCompound(std::string_view t, Part& part) {
        PlainRecord& r = m_rec;
        if (!ReadPlainRecord(t, r)) return false;
        const int a = m_lot.ACount;
        const int b = m_twoZones ? m_lot.BCount : 0;
        const bool backSplits = r.HasPlus && b > 0 && r.BackCount != b;
        if (a < 1) return true;                                   // no single bet
        if (r.FrontCount == a && !backSplits) return false;       // the record itself
        if (r.FrontCount < a) return true;                        // no combination
        m_backs.clear();
        if (backSplits) {
            if (r.BackCount < b) return true;
            if (TShareFunc::CombinationCount(r.BackCount, b) > 4096) return false;
            int idx[PlainRecord::kMax];
            for (int i = 0; i < b; ++i) idx[i] = i;
            do {
                BackSet s;
                for (int i = 0; i < b; ++i) {
                    s.Bits |= Bit(r.Back[idx[i]]);
                    if (i) s.Text += ' ';
                    s.Text.append(t.substr(r.BackAt[idx[i]], 2));
                }
                m_backs.push_back(std::move(s));
            } while (NextCombination(idx, b, r.BackCount));
        } else if (r.HasPlus) {
            BackSet s;
            for (int i = 0; i < r.BackCount; ++i) s.Bits |= Bit(r.Back[i]);
            s.Text = t.substr(r.BackTextAt);
            m_backs.push_back(std::move(s));
        }
        const bool drawBack = m_d.Z.HasPlus;
        for (BackSet& s : m_backs)
            if (drawBack && m_twoZones) s.Hits = std::popcount(s.Bits & m_d.Z.Back) + m_d.Z.BackWild;

        int idx[PlainRecord::kMax];
        for (int i = 0; i < a; ++i) idx[i] = i;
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
            bool written = false;  // the combination's text in m_front
            auto win = [&](int g, const BackSet* s) {
                if (!written) {
                    m_front.clear();
                    for (int i = 0; i < a; ++i) {
                        if (i) m_front += ' ';
                        m_front.append(t.substr(r.FrontAt[idx[i]], 2));
                    }
                    written = true;
                }
                if (!s) {
                    part.Win(m_front, g);
                    return;
                }
                m_single.assign(m_front);
                m_single += " + ";
                m_single += s->Text;
                part.Win(m_single, g);
            };
            if (m_backs.empty()) {
                ++part.Singles;
                const int back = !drawBack ? -1 : (m_twoZones ? 0 : std::popcount(bits & m_d.Z.Back)) + m_d.Z.BackWild;
                const int g = m_cache.Find(front, back);
                if (g >= 0) win(g, nullptr);
                continue;
            }
            for (const BackSet& s : m_backs) {
                ++part.Singles;
                const int back = m_twoZones || !drawBack
                                     ? s.Hits
                                     : std::popcount((bits | s.Bits) & m_d.Z.Back) + m_d.Z.BackWild;
                const int g = m_cache.Find(front, back);
                if (g >= 0) win(g, &s);
            }
        } while (NextCombination(idx, a, r.FrontCount));
        return true;
    }

    const DrawSpec& m_d;
    const TLotteryInfo& m_lot;
    const std::atomic<bool>& m_stop;
    GradeCache m_cache;
    const bool m_twoZones;
    PlainRecord m_rec;
    std::vector<BackSet> m_backs;
    std::string m_front, m_single;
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
    const size_t plus = draw.find('+');
    const std::string_view parts[2] = {draw.substr(0, plus),
                                       plus == std::string_view::npos ? std::string_view() : draw.substr(plus + 1)};
    const bool oneZone = !(lottery.HasZoneB && lottery.BCount > 0);
    std::vector<std::string> seen[2];
    for (int p = 0; p < 2; ++p) {
        size_t pos = 0;
        const std::string_view s = parts[p];
        while (pos < s.size()) {
            while (pos < s.size() && s[pos] == ' ') ++pos;
            size_t end = pos;
            while (end < s.size() && s[end] != ' ') ++end;
            const std::string token(s.substr(pos, end - pos));
            pos = end;
            if (token.empty() || token == "**") continue;
            const bool again = std::find(seen[p].begin(), seen[p].end(), token) != seen[p].end() ||
                               (p == 1 && oneZone && std::find(seen[0].begin(), seen[0].end(), token) != seen[0].end());
            if (again) return "对不起，开奖号码 " + token + " 出现了不止一次，这不是一个可能的开奖结果，请重新输入！";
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
    // A part's records are read in one piece of at most 1 MiB.
    const int64_t maxPartRecords = std::max<int64_t>(1, (int64_t{1} << 20) / std::max(header.RecordSize, 1));
    const RecordReader reader(*view);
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
                // Each thread reads into the same memory every time: fresh
                // pages are dear.
                thread_local std::string buffer;
                reader.Read(part.Begin, part.End - part.Begin, buffer);
                RecordMatcher matcher(d, grades, lottery, stop);
                const size_t size = static_cast<size_t>(header.RecordSize);
                for (int64_t r = part.Begin; r < part.End && !stop.load(std::memory_order_relaxed); ++r) {
                    const std::string_view raw =
                        std::string_view(buffer).substr(static_cast<size_t>(r - part.Begin) * size, size);
                    if (!check.IsBet(raw) || !matcher.Match(TrimRecord(raw), part)) {
                        part.Bad = r;
                        part.BadText = raw;
                        break;
                    }
                    part.Publish();
                }
            } catch (...) {
                finish(true);
                throw;
            }
            finish(false);
        });
    };

    int64_t next = 0, partRecords = 1, recordsDone = 0;
    auto launch = [&]() -> std::unique_ptr<Chunk> {
        if (next >= records) return nullptr;
        auto c = std::make_unique<Chunk>();
        const int64_t last = std::min(records, next + partRecords * partsPerChunk);
        c->Parts = std::vector<Part>(static_cast<size_t>((last - next + partRecords - 1) / partRecords));
        for (Part& part : c->Parts) {
            part.Begin = next;
            part.End = next = std::min(last, next + partRecords);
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
        for (const Part& part : current->Parts) {
            if (!part.Finished || part.Failed) return;  // the chunk ended by an error
            singles += part.Singles;
            matched += part.End - part.Begin;
        }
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
    dm.conShare().Prepare("DELETE FROM tmp_ShotQueryResult").Exec();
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
