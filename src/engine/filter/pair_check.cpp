#include "engine/filter/pair_check.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/chip/chip_base.h"
#include "engine/chip/patterns.h"
#include "engine/chip/undo.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/filter/bet_table.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/filter_text.h"
#include "engine/stat/stat_history.h"

namespace vek {

namespace {

// Binomials up to 64 over 64; C(64, 32) still fits 64 bits.
struct Binomials {
    int64_t c[65][65] = {};
    Binomials() {
        for (int n = 0; n <= 64; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k <= n - 1 ? c[n - 1][k] : 0);
        }
    }
};
const Binomials& Binom() {
    static const Binomials b;
    return b;
}

// Counts of number subsets: open addressing over 64-bit masks. The empty
// set is never stored, so 0 marks a free slot.
class SubsetTable {
public:
    explicit SubsetTable(uint64_t expected) {
        uint64_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        m_keys.assign(cap, 0);
        m_counts.assign(cap, 0);
        m_mask = cap - 1;
        m_shift = 64 - std::countr_zero(cap);
    }
    void Add(uint64_t key) { ++m_counts[Slot(key)]; }
    int64_t Count(uint64_t key) const {
        size_t i = Hash(key);
        while (m_keys[i] != 0) {
            if (m_keys[i] == key) return m_counts[i];
            i = (i + 1) & m_mask;
        }
        return 0;
    }

private:
    size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask; }
    size_t Slot(uint64_t key) {
        size_t i = Hash(key);
        while (m_keys[i] != 0 && m_keys[i] != key) i = (i + 1) & m_mask;
        m_keys[i] = key;
        return i;
    }
    std::vector<uint64_t> m_keys;
    std::vector<int32_t> m_counts;
    uint64_t m_mask = 0;
    int m_shift = 0;
};

// Calls f(subset) for every t-subset of the set `mask` (its m bits given in
// `bits`).
template <class F>
void ForEachSubset(const uint64_t* bits, int m, int t, F&& f) {
    if (t > m || t <= 0) return;
    int idx[64];
    for (int i = 0; i < t; ++i) idx[i] = i;
    while (true) {
        uint64_t sub = 0;
        for (int i = 0; i < t; ++i) sub |= bits[idx[i]];
        f(sub);
        int i = t - 1;
        while (i >= 0 && idx[i] == m - t + i) --i;
        if (i < 0) return;
        ++idx[i];
        for (int j = i + 1; j < t; ++j) idx[j] = idx[j - 1] + 1;
    }
}

int Bits(uint64_t mask, uint64_t* out) {
    int m = 0;
    while (mask) {
        out[m++] = mask & (~mask + 1);
        mask &= mask - 1;
    }
    return m;
}

// The bets of the file; an absent file holds none.
bool LoadTable(const std::string& file, const TLotteryInfo& lottery, TBetTable& table, std::string& error) {
    if (IsFolder(file)) {
        error = FolderNotFileText(file);
        return false;
    }
    if (!FileExists(file)) return true;
    try {
        table.LoadFile(file, lottery);
    } catch (const VekError& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::vector<uint64_t> MasksOf(const TBetTable& table) {
    std::vector<uint64_t> m(table.Count());
    for (size_t i = 0; i < m.size(); ++i) m[i] = table.AMask(i);
    return m;
}

// Polls the progress as a bar over `bets` positions; the statistics poll
// without a cancel.
TPairCheck::TPairCheck::TPoll MakePoll(IProgress& prog, int64_t bets, bool cancellable) {
    return [&prog, bets, cancellable](int64_t done, int64_t total) {
        prog.SetPos(total > 0 ? done * bets / total : 0);
        return !(cancellable && prog.Cancelled());
    };
}

void StartProgress(IProgress& prog, int64_t bets, const std::string& info) {
    prog.SetMax(bets);
    prog.SetInfo(info);
    prog.SetPos(0);
}

// Replaces the bet file by the kept bets: header words of the old file (no
// compounds), counts of the kept bets; snapshot first, then the rename.
int64_t RewriteKept(const std::string& file, const TLotteryInfo& lottery, const TBetTable& table,
                    const std::vector<uint8_t>& keep, TUnDoList* undo) {
    TBetFileWriter out(file, nullptr, std::numeric_limits<int64_t>::max());
    TChipFileHeader h = table.Header();
    h.CompoundCount = 0;
    out.SetHeaderTemplate(h);
    for (size_t i = 0; i < table.Count(); ++i)
        if (keep[i] && !out.Add(table.Text(i))) throw FileError("对不起，写入投注结果失败：" + file);
    out.Finish();
    if (undo) undo->SaveSnapshot(lottery);
    out.Commit();
    return out.Count();
}

TPairRunResult Finish(const std::string& file, const TLotteryInfo& lottery, const TBetTable& table,
                      const std::vector<uint8_t>& keep, TUnDoList* undo) {
    TPairRunResult r;
    r.Before = static_cast<int64_t>(table.Count());
    try {
        r.Kept = RewriteKept(file, lottery, table, keep, undo);
        r.State = TPairRunResult::Outcome::Done;
        r.Msg = TPairCheck::DoneText(r.Kept);
    } catch (const VekError& e) {
        r.State = TPairRunResult::Outcome::Failed;
        r.Kept = r.Before;
        r.Msg = e.what();
    }
    return r;
}

TPairRunResult Cancelled(const TBetTable& table) {
    TPairRunResult r;
    r.State = TPairRunResult::Outcome::Cancelled;
    r.Before = r.Kept = static_cast<int64_t>(table.Count());
    r.Msg = TPairCheck::DoneText(r.Kept);
    return r;
}

TPairRunResult FailedLoad(const std::string& error) {
    TPairRunResult r;
    r.State = TPairRunResult::Outcome::Failed;
    r.Msg = error;
    return r;
}

}  // namespace

// ---------------------------------------------------------------- counting

bool TPairCheck::CountOverlapsPairwise(const std::vector<uint64_t>& masks, int sMin, int sMax,
                                       std::vector<int32_t>& out, const TPoll& poll, int every) {
    const size_t n = masks.size();
    const int w = std::max(sMax - sMin + 1, 0);
    out.assign(n * static_cast<size_t>(w), 0);
    if (w == 0) return true;
    for (size_t i = 0; i < n; ++i) {
        if (poll && every > 0 && i % static_cast<size_t>(every) == 0 &&
            !poll(static_cast<int64_t>(i), static_cast<int64_t>(n)))
            return false;
        for (size_t j = i + 1; j < n; ++j) {
            const int s = std::popcount(masks[i] & masks[j]);
            if (s < sMin || s > sMax) continue;
            ++out[i * static_cast<size_t>(w) + static_cast<size_t>(s - sMin)];
            ++out[j * static_cast<size_t>(w) + static_cast<size_t>(s - sMin)];
        }
    }
    return true;
}

bool TPairCheck::CountOverlaps(const std::vector<uint64_t>& masks, int sMin, int sMax, std::vector<int32_t>& out,
                               const TPoll& poll, int every) {
    const size_t n = masks.size();
    const auto& C = Binom().c;
    const int tFrom = std::max(sMin, 1);
    double subsetWork = 0;
    for (uint64_t m : masks) {
        const int k = std::popcount(m);
        for (int t = tFrom; t <= k; ++t) subsetWork += 2.0 * static_cast<double>(C[k][t]);
    }
    const double pairWork = n > 0 ? 0.5 * static_cast<double>(n) * static_cast<double>(n - 1) : 0.0;
    if (subsetWork >= pairWork) return CountOverlapsPairwise(masks, sMin, sMax, out, poll, every);
    return CountOverlapsBySubsets(masks, sMin, sMax, out, poll, every);
}

bool TPairCheck::CountOverlapsBySubsets(const std::vector<uint64_t>& masks, int sMin, int sMax,
                                        std::vector<int32_t>& out, const TPoll& poll, int every) {
    const size_t n = masks.size();
    sMin = std::max(sMin, 0);
    const int w = std::max(sMax - sMin + 1, 0);
    out.assign(n * static_cast<size_t>(w), 0);
    if (w == 0 || n == 0) return true;

    // Inclusion–exclusion reaches from s up to the largest bet.
    int maxSize = 0;
    uint64_t all = 0;
    for (uint64_t m : masks) {
        maxSize = std::max(maxSize, std::popcount(m));
        all |= m;
    }
    const int universe = std::popcount(all);
    const int tFrom = std::max(sMin, 1);
    const auto& C = Binom().c;
    std::vector<int64_t> acc(n * static_cast<size_t>(w), 0);
    // N_0 = n − 1: every other bet shares the empty set.
    if (sMin == 0)
        for (size_t i = 0; i < n; ++i) acc[i * static_cast<size_t>(w)] = static_cast<int64_t>(n) - 1;

    const int passes = std::max(maxSize - tFrom + 1, 0) * 2;
    const int64_t total = static_cast<int64_t>(n) * std::max(passes, 1);
    int64_t done = 0;
    uint64_t bits[64];
    for (int t = tFrom; t <= maxSize; ++t) {
        uint64_t expected = 0;
        for (uint64_t m : masks) expected += static_cast<uint64_t>(C[std::popcount(m)][t]);
        expected = std::min<uint64_t>(expected, static_cast<uint64_t>(C[universe][t]));
        SubsetTable table(expected);
        for (size_t i = 0; i < n; ++i, ++done) {
            if (poll && every > 0 && i % static_cast<size_t>(every) == 0 && !poll(done, total)) return false;
            const int m = Bits(masks[i], bits);
            ForEachSubset(bits, m, t, [&](uint64_t sub) { table.Add(sub); });
        }
        for (size_t i = 0; i < n; ++i, ++done) {
            if (poll && every > 0 && i % static_cast<size_t>(every) == 0 && !poll(done, total)) return false;
            const int m = Bits(masks[i], bits);
            if (m < t) continue;
            // Sum over the bet's t-subsets of the other bets holding each:
            // the sum over the other bets of C(shared, t).
            int64_t nt = 0;
            ForEachSubset(bits, m, t, [&](uint64_t sub) { nt += table.Count(sub) - 1; });
            int64_t* row = &acc[i * static_cast<size_t>(w)];
            for (int s = sMin; s <= std::min(t, sMax); ++s) {
                const int64_t term = C[t][s] * nt;
                row[s - sMin] += ((t - s) & 1) ? -term : term;
            }
        }
    }
    for (size_t i = 0; i < acc.size(); ++i) out[i] = static_cast<int32_t>(acc[i]);
    return true;
}

// ---------------------------------------------------------------- checks

bool TPairCheck::PairStatistics(const TLotteryInfo& lottery, const std::string& curTZFile, int k, IProgress* progress,
                                std::vector<std::string>& bets, std::vector<int32_t>& counts, std::string& error) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    bets.clear();
    counts.clear();
    TBetTable table;
    if (!LoadTable(curTZFile, lottery, table, error)) return false;
    const auto n = static_cast<int64_t>(table.Count());
    StartProgress(prog, n, "正在进行" + std::to_string(k) + "码统计处理，请稍等 ...");
    CountOverlaps(MasksOf(table), k, k, counts, MakePoll(prog, n, false));
    bets.reserve(table.Count());
    for (size_t i = 0; i < table.Count(); ++i) bets.emplace_back(table.Text(i));
    return true;
}

TPairRunResult TPairCheck::RunQuick(const TLotteryInfo& lottery, const std::string& curTZFile, int k, int32_t lo,
                                    int32_t hi, TUnDoList* undo, IProgress* progress) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    TBetTable table;
    std::string error;
    if (!LoadTable(curTZFile, lottery, table, error)) return FailedLoad(error);
    const auto n = static_cast<int64_t>(table.Count());
    StartProgress(prog, n, "正在进行" + std::to_string(k) + "码校验处理，请稍等 ...");
    std::vector<int32_t> counts;
    if (!CountOverlaps(MasksOf(table), k, k, counts, MakePoll(prog, n, true))) return Cancelled(table);
    if (n == 0) {
        TPairRunResult r;
        r.State = TPairRunResult::Outcome::Done;
        r.Msg = DoneText(0);
        return r;
    }
    std::vector<uint8_t> keep(table.Count());
    for (size_t i = 0; i < keep.size(); ++i) keep[i] = counts[i] >= lo && counts[i] <= hi;
    return Finish(curTZFile, lottery, table, keep, undo);
}

TPairRunResult TPairCheck::RunGroup162(const TLotteryInfo& lottery, const std::string& curTZFile,
                                       const std::vector<std::string>& conditions, const TPairTolerance& tolerance,
                                       TUnDoList* undo, IProgress* progress) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    if (conditions.empty()) {
        TPairRunResult r;
        r.Msg = "校验条件为空，请先设置校验条件！";
        return r;
    }
    struct Cond {
        int k;
        int32_t min, max;
    };
    std::vector<Cond> conds;
    for (const std::string& raw : conditions) {
        std::string line = Trim(raw);
        for (char& c : line)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::string_view mask = filtertext::Before(line, ':');
        const std::string_view range = filtertext::After(line, ':');
        Cond c{};
        std::array<uint8_t, 7> flags{};
        c.k = TLotFunc::MaskToFlags(mask, flags) - 1;
        if (range.find('~') == std::string_view::npos || !filtertext::ToInt(filtertext::Before(range, '~'), c.min) ||
            !filtertext::ToInt(filtertext::After(range, '~'), c.max)) {
            TPairRunResult r;
            r.Msg = "对不起，校验条件设置错误：" + raw;
            return r;
        }
        conds.push_back(c);
    }

    TBetTable table;
    std::string error;
    if (!LoadTable(curTZFile, lottery, table, error)) return FailedLoad(error);
    const auto n = static_cast<int64_t>(table.Count());
    const auto total = n * static_cast<int64_t>(conds.size());
    StartProgress(prog, total, "正在进行150注校验处理，请稍等 ...");
    const std::vector<uint64_t> masks = MasksOf(table);
    std::vector<int32_t> violations(table.Count(), 0), counts;
    for (size_t ci = 0; ci < conds.size(); ++ci) {
        const Cond& c = conds[ci];
        const int64_t base = static_cast<int64_t>(ci) * n;
        const TPoll poll = [&](int64_t done, int64_t all) {
            prog.SetPos(base + (all > 0 ? done * n / all : 0));
            return !prog.Cancelled();
        };
        if (c.k < 0) {
            counts.assign(table.Count(), 0);  // no bet shares a negative count
            if (!poll(0, 1)) return Cancelled(table);
        } else if (!CountOverlaps(masks, c.k, c.k, counts, poll)) {
            return Cancelled(table);
        }
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] < c.min || counts[i] > c.max) ++violations[i];
    }
    std::vector<uint8_t> keep(table.Count());
    for (size_t i = 0; i < keep.size(); ++i)
        keep[i] = violations[i] == 0 ||
                  (tolerance.Enabled && violations[i] >= tolerance.Min && violations[i] <= tolerance.Max);
    if (n == 0) {
        TPairRunResult r;
        r.State = TPairRunResult::Outcome::Done;
        r.Msg = DoneText(0);
        return r;
    }
    return Finish(curTZFile, lottery, table, keep, undo);
}

TPairRunResult TPairCheck::RunStandard150(const TLotteryInfo& lottery, const std::string& curTZFile,
                                          const std::vector<TPairRule>& rules, const TPairTolerance& tolerance,
                                          TUnDoList* undo, IProgress* progress) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    TBetTable table;
    std::string error;
    if (!LoadTable(curTZFile, lottery, table, error)) return FailedLoad(error);
    const auto n = static_cast<int64_t>(table.Count());
    StartProgress(prog, n, "正在进行150注校验处理，请稍等 ...");
    int lo = 64, hi = -1;
    for (const TPairRule& r : rules) {
        lo = std::min(lo, r.K);
        hi = std::max(hi, r.K);
    }
    std::vector<int32_t> hist;
    const int w = hi >= lo ? hi - lo + 1 : 0;
    if (w > 0 && !CountOverlaps(MasksOf(table), lo, hi, hist, MakePoll(prog, n, true), 50)) return Cancelled(table);
    std::vector<uint8_t> keep(table.Count(), 1);
    for (size_t i = 0; i < keep.size(); ++i) {
        int32_t v = 0;
        for (const TPairRule& r : rules) {
            const int32_t h = hist[i * static_cast<size_t>(w) + static_cast<size_t>(r.K - lo)];
            if (h < r.Min || h > r.Max) ++v;
        }
        const bool removed = tolerance.Enabled ? (v > tolerance.Max || v < tolerance.Min) : v > 0;
        keep[i] = !removed;
    }
    if (n == 0) {
        TPairRunResult r;
        r.State = TPairRunResult::Outcome::Done;
        r.Msg = DoneText(0);
        return r;
    }
    return Finish(curTZFile, lottery, table, keep, undo);
}

bool TPairCheck::HistoryHits(const TLotteryInfo& lottery, const std::string& curTZFile, std::string_view draw, int k,
                             IProgress* progress, std::array<int64_t, 8>& counters, std::string& error) {
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    counters.fill(0);
    TBetTable table;
    if (!LoadTable(curTZFile, lottery, table, error)) return false;
    TChipView d;
    BetTextToView(draw, d);
    const auto n = static_cast<int64_t>(table.Count());
    StartProgress(prog, n, "正在进行" + std::to_string(k) + "码统计处理，请稍等 ...");
    for (size_t i = 0; i < table.Count(); ++i) {
        if (i % 200 == 0) prog.SetPos(static_cast<int64_t>(i));
        const int hits = std::popcount(table.AMask(i) & d.AMask);
        if (hits <= 7) ++counters[static_cast<size_t>(hits)];
    }
    return true;
}

std::string TPairCheck::DrawOfIssue(const TStatHistory& history, std::string_view issue) {
    for (const TStatDraw* d : history.WindowDraws(issue, issue)) return Trim(d->ResultA1);
    return {};
}

std::string TPairCheck::ExplanationText(int a) {
    const std::string n = std::to_string(a);
    return "在全部投注结果中，如果存在一等奖注（猜中" + n + "号码），则其对应的猜中" + n + "-1个号码的投注结果个数范围为：";
}

}  // namespace vek
