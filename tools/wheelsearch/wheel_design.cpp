/*
 * Searches for small families of k-point blocks on n points such that every p-subset meets some
 * block in at least q points, and reads, writes and checks tables of such blocks. A point set is a
 * bit mask, with bit i standing for point i + 1 in text, and many tables hold 2^n entries indexed
 * by mask, so each extra point doubles them. GreedyDesign builds a first cover; ShrinkDesign then
 * takes out one block at a time and anneals the rest until the cover is whole again. For symmetric
 * designs, ParseGenerators feeds GroupElements, whose permutations let OrbitDesign and
 * FixedSizeDesign choose whole orbits of blocks instead of single ones. VerifyDesign checks a
 * result by a different route from the one the searches use.
 */
#include "wheel_design.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace vek::wheels {
namespace {

// The "中p保q" settings the shrinking modes offer (七乐彩 and 36选7 draw eight
// numbers from one zone, counting the special number).
constexpr int kShrinkSettings[][2] = {
    {8, 8}, {8, 7}, {8, 6}, {8, 5}, {7, 7}, {7, 6}, {7, 5}, {7, 4}, {6, 6}, {6, 5}, {6, 4}, {5, 5},
    {5, 4}, {5, 3}, {4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 2},
};

// Lists the set bits from lowest to highest, because m & (m - 1) clears the lowest one each time.
// Callers pass an array of 32 entries, and the return value says how many of them are filled.
int Points(Mask m, int* out) {
    int c = 0;
    while (m) {
        out[c++] = std::countr_zero(m);
        m &= m - 1;
    }
    return c;
}

// Every r-subset of pts[0..m) as a mask, appended to `out`.
void AppendSubsets(const int* pts, int m, int r, std::vector<Mask>& out) {
    // An impossible size appends nothing, while r = 0 passes this test and appends one empty mask.
    // Callers that join an inner and an outer subset depend on that: when no outer points are
    // wanted, the outer list must still hold one element for the double loop to run.
    if (r < 0 || r > m) return;
    int idx[kMaxPoints + 1];
    for (int i = 0; i < r; ++i) idx[i] = i;
    while (true) {
        Mask s = 0;
        for (int i = 0; i < r; ++i) s |= Mask{1} << pts[idx[i]];
        out.push_back(s);
        // Finds the rightmost index that can still grow; index i has reached its end at m - r + i.
        // With m = 4 and r = 2 the pairs run 01, 02, 03, 12, 13, 23: after 03 the second index is
        // at its end, so the first moves to 1 and the second restarts right behind it.
        int i = r - 1;
        while (i >= 0 && idx[i] == m - r + i) --i;
        if (i < 0) break;
        ++idx[i];
        for (int j = i + 1; j < r; ++j) idx[j] = idx[j - 1] + 1;
    }
}

std::vector<Mask> SubsetsOf(Mask set, int r) {
    int pts[32];
    int m = Points(set, pts);
    std::vector<Mask> out;
    AppendSubsets(pts, m, r, out);
    return out;
}

// Next mask with the same number of bits (Gosper).
Mask NextSameWeight(Mask v) {
    // v must not be zero, as the shift count comes from its lowest set bit. For v = 6 (0110), t is
    // 7, t + 1 is 8, and the second term is 7 shifted right by 2, which is 1, so the next mask is
    // 9 (1001).
    Mask t = v | (v - 1);
    return (t + 1) | (((~t & (t + 1)) - 1) >> (std::countr_zero(v) + 1));
}

// Calls f for each r-subset in rising order of mask value, with no way for f to stop the walk. The
// size 0 is handled apart because the step to the next mask needs a set bit. n has to stay below
// the bit width of Mask for the limit to be representable.
template <typename F>
void ForEachSubsetOfSize(int n, int r, F&& f) {
    if (r > n) return;
    if (r == 0) {
        f(Mask{0});
        return;
    }
    const Mask limit = Mask{1} << n;
    for (Mask v = (Mask{1} << r) - 1; v < limit; v = NextSameWeight(v)) f(v);
}

// The test for 32 avoids shifting a 32-bit one by its full width, which the language leaves
// undefined.
Mask FullMask(int n) { return n >= 32 ? ~Mask{0} : (Mask{1} << n) - 1; }

// Every effective-p-set that meets `block` in at least q points.
template <typename F>
void ForEachCovered(const DesignSpec& shape, Mask block, F&& f) {
    // Splits the p-sets by j, the number of points they share with the block: j from inside and p
    // - j from outside. The splits do not overlap, so f sees each covered p-set exactly once,
    // which the cover counters rely on. The block must have exactly k points. With n = 6, k = 3, p
    // = 3 and q = 2 that makes 3 * 3 sets for j = 2 and 1 for j = 3, 10 in all.
    const int p = shape.EffectiveP();
    const Mask rest = FullMask(shape.n) & ~block;
    std::vector<Mask> inner, outer;
    for (int j = shape.q; j <= std::min(shape.k, p); ++j) {
        if (p - j > shape.n - shape.k) continue;
        inner.clear();
        outer.clear();
        inner = SubsetsOf(block, j);
        outer = SubsetsOf(rest, p - j);
        for (Mask a : inner)
            for (Mask c : outer) f(a | c);
    }
}

// Counts the p-sets ForEachCovered would visit for one block without listing them. No test for too
// few outside points is needed here, because Binomial gives 0 in that case. The result is the same
// for every k-point block.
uint64_t CoveredPerBlock(const DesignSpec& shape) {
    const int p = shape.EffectiveP();
    uint64_t total = 0;
    for (int j = shape.q; j <= std::min(shape.k, p); ++j)
        total += Binomial(shape.k, j) * Binomial(shape.n - shape.k, p - j);
    return total;
}

// The set must hold at least one point, or there is nothing to index.
Mask RandomPoint(Mask set, Rng& rng) {
    int pts[32];
    int m = Points(set, pts);
    return Mask{1} << pts[rng.Below(static_cast<uint32_t>(m))];
}

// Picks `r` random points of `set`.
Mask RandomSubset(Mask set, int r, Rng& rng) {
    int pts[32];
    int m = Points(set, pts);
    Mask out = 0;
    // A partial Fisher-Yates shuffle: each step swaps a random remaining point into place i, so no
    // point is drawn twice. If the set has fewer than r points all of them are returned, and a
    // caller that needs exactly r must check the size of the result.
    for (int i = 0; i < r && i < m; ++i) {
        int j = i + static_cast<int>(rng.Below(static_cast<uint32_t>(m - i)));
        std::swap(pts[i], pts[j]);
        out |= Mask{1} << pts[i];
    }
    return out;
}

// The set of p-sets not yet covered, with O(1) insert and erase.
class UncoveredSet {
public:
    void Reset(int n) {
        // Allocates one position for each of the 2^n masks, whatever their weight, so a mask can
        // serve directly as an index.
        m_pos.assign(size_t{1} << n, -1);
        m_items.clear();
    }
    // The mask must not be in the set already; a second insert would leave a stale copy in
    // m_items. Callers ensure this by inserting only when a cover count drops to zero.
    void Insert(Mask m) {
        m_pos[m] = static_cast<int32_t>(m_items.size());
        m_items.push_back(m);
    }
    void Erase(Mask m) {
        // Moves the last item into the gap instead of shifting the rest, so the order of items
        // changes with each erase. The mask must be present. Its position is cleared last, so that
        // erasing the last item itself also ends with -1.
        int32_t i = m_pos[m];
        Mask last = m_items.back();
        m_items[static_cast<size_t>(i)] = last;
        m_pos[last] = i;
        m_items.pop_back();
        m_pos[m] = -1;
    }
    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    Mask At(size_t i) const { return m_items[i]; }
    const std::vector<Mask>& Items() const { return m_items; }

private:
    // Index of each mask in m_items, or -1 when the mask is absent. The two vectors must change
    // together.
    std::vector<int32_t> m_pos;
    std::vector<Mask> m_items;
};

// Keeps, for every p-set, how many blocks meet it in >= q points, and moves
// one point of one block at a time. A move changes only the p-sets that meet
// the block in exactly q points through the point that leaves (they may lose
// it) or through the point that comes in (they may gain it); both families
// are x or y joined with the same (q-1)-subset of the remaining block and the
// same (p-q)-subset outside it, so one loop prices and applies a move.
class Annealer {
public:
    Annealer(const DesignSpec& shape, uint64_t seed)
        : m_spec(shape), m_p(shape.EffectiveP()), m_rng(seed) {}

    // Replaces the whole state except the random generator, so one annealer can be loaded again
    // and again. The blocks need not cover everything: p-sets whose count stays zero go into the
    // uncovered set, and its size is the cost that Anneal brings down.
    void Load(const std::vector<Mask>& blocks) {
        m_blocks = blocks;
        m_count.assign(size_t{1} << m_spec.n, 0);
        for (Mask b : m_blocks) ForEachCovered(m_spec, b, [&](Mask s) { ++m_count[s]; });
        m_uncovered.Reset(m_spec.n);
        ForEachSubsetOfSize(m_spec.n, m_p, [&](Mask s) {
            if (m_count[s] == 0) m_uncovered.Insert(s);
        });
    }

    size_t Cost() const { return m_uncovered.Size(); }
    const std::vector<Mask>& Blocks() const { return m_blocks; }

    // Drops the block whose loss uncovers the fewest p-sets.
    void RemoveLeastUseful() {
        size_t best = 0;
        uint64_t bestLoss = UINT64_MAX;
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            // A block's loss is the number of p-sets with a count of exactly 1 among those it
            // covers, since they have no other block to fall back on. A loss of 0 means the block
            // can go without opening any gap.
            uint64_t loss = 0;
            ForEachCovered(m_spec, m_blocks[i], [&](Mask s) { loss += m_count[s] == 1; });
            // Ties are broken at random so repeated shrinking explores.
            if (loss < bestLoss || (loss == bestLoss && m_rng.Below(2) == 0)) {
                bestLoss = loss;
                best = i;
            }
        }
        // The block is copied first because its slot is overwritten by the last one. The counts
        // are then lowered from the copy, and each p-set that reaches zero becomes uncovered.
        Mask b = m_blocks[best];
        m_blocks[best] = m_blocks.back();
        m_blocks.pop_back();
        ForEachCovered(m_spec, b, [&](Mask s) {
            if (--m_count[s] == 0) m_uncovered.Insert(s);
        });
    }

    // Runs `moves` annealing moves from t0 down to t1 (geometric). Stops early
    // when every p-set is covered (true) or at the deadline.
    template <typename Clock>
    bool Anneal(int64_t moves, double t0, double t1, typename Clock::time_point deadline,
                int64_t* done) {
        if (m_uncovered.Empty()) return true;
        // The factor that takes the temperature from t0 to t1 in exactly `moves` steps. From 0.8
        // to 0.2 in 2 moves it is 0.5, so the moves run at 0.4 and 0.2.
        const double ratio = std::pow(t1 / t0, 1.0 / static_cast<double>(std::max<int64_t>(moves, 1)));
        double temperature = t0;
        // exp(-d / T) for small d, refreshed when T moves on.
        for (int64_t i = 0; i < moves; ++i) {
            // The clock is read once in 1024 moves to keep it out of the hot loop, so a run can
            // overshoot the deadline by up to that many moves.
            if ((i & 1023) == 0 && Clock::now() > deadline) {
                *done += i;
                return false;
            }
            temperature *= ratio;
            Move(temperature);
            if (m_uncovered.Empty()) {
                *done += i + 1;
                return true;
            }
        }
        *done += moves;
        // A failed run keeps its blocks as they are. The next call goes on from this arrangement,
        // only with the temperature back at its start.
        return false;
    }

private:
    void Move(double temperature) {
        const int q = m_spec.q;
        // Starting from a random uncovered p-set aims the move at a gap. The set is not empty
        // here, because Anneal stops as soon as nothing is uncovered.
        const Mask target = m_uncovered.At(m_rng.Below(static_cast<uint32_t>(m_uncovered.Size())));
        // A block one point short of covering the target is the natural one
        // to move; any block will do when none is that close.
        m_near.resize(m_blocks.size() + 1);
        uint32_t seen = 0;
        for (uint32_t i = 0; i < m_blocks.size(); ++i) {
            m_near[seen] = i;  // branch-free: kept only when the test holds
            seen += std::popcount(m_blocks[i] & target) == q - 1;
        }
        const size_t chosen = seen ? m_near[m_rng.Below(seen)]
                                   : m_rng.Below(static_cast<uint32_t>(m_blocks.size()));
        const Mask block = m_blocks[chosen];
        // Both picks have something to draw from: an uncovered target shares fewer than q points
        // with every block, and both k and p are at least q. Taking x from outside the target and
        // y from inside it raises the overlap by one, so a block that held q - 1 target points
        // covers the target after the move.
        const Mask x = RandomPoint(block & ~target, m_rng);
        const Mask y = RandomPoint(target & ~block, m_rng);

        // The two lists are built once and serve both for pricing and for applying the move. With
        // n = 6, k = 3, p = 3 and q = 2 there are 2 inner and 2 outer choices, so 4 sets may be
        // lost and 4 gained, against 10 covered by the whole block.
        m_inner.clear();
        m_outer.clear();
        {
            int pts[32];
            int m = Points(block & ~x, pts);
            AppendSubsets(pts, m, q - 1, m_inner);
            m = Points(FullMask(m_spec.n) & ~block & ~y, pts);
            AppendSubsets(pts, m, m_p - q, m_outer);
        }
        int64_t delta = 0;
        for (Mask a : m_inner)
            for (Mask c : m_outer) {
                // A set joined with x is lost when this block was its last cover, and one joined
                // with y is gained when it had none. No set belongs to both families, so the sum
                // is the exact change in the number of uncovered p-sets.
                const Mask rest = a | c;
                delta += m_count[rest | x] == 1;
                delta -= m_count[rest | y] == 0;
            }
        // Moves that do not raise the cost are always taken. A worse one passes with probability
        // exp(-delta / T): a loss of 2 at temperature 1 is accepted about 13.5% of the time.
        // Nothing has been changed up to this point, so rejecting needs no undo.
        if (delta > 0 && m_rng.Unit() >= std::exp(-static_cast<double>(delta) / temperature)) return;

        for (Mask a : m_inner)
            for (Mask c : m_outer) {
                const Mask rest = a | c;
                // The counts and the uncovered set change in the same step, which keeps the rule
                // that a p-set is listed exactly when its count is zero.
                if (--m_count[rest | x] == 0) m_uncovered.Insert(rest | x);
                if (m_count[rest | y]++ == 0) m_uncovered.Erase(rest | y);
            }
        m_blocks[chosen] = (block & ~x) | y;
    }

    DesignSpec m_spec;
    int m_p;
    Rng m_rng;
    std::vector<Mask> m_blocks;
    // Number of blocks covering each p-set, indexed by mask; entries for masks of another weight
    // stay zero and are not listed as uncovered.
    std::vector<uint16_t> m_count;
    UncoveredSet m_uncovered;
    // Work space for Move, refilled on each call. As members they keep their memory from one move
    // to the next.
    std::vector<Mask> m_inner, m_outer;
    std::vector<uint32_t> m_near;
};

}  // namespace

bool DesignSpec::Valid() const {
    // The limit on n bounds the tables of 2^n entries used throughout. q may exceed neither k nor
    // the effective p, since no block could then meet a p-set in q points.
    return n >= 1 && n <= kMaxPoints && k >= 1 && k <= n && q >= 1 && q <= p && q <= k &&
           q <= EffectiveP();
}

std::string DesignSpec::Section() const { return "S" + std::to_string(k); }

// The letter S stands before p here but before k in Section, so both parts are needed to tell
// designs apart. For n = 12, k = 6, p = 6 and q = 5 the path is S6/C12S6E5.txt.
std::string DesignSpec::Key() const {
    return "C" + std::to_string(n) + "S" + std::to_string(p) + "E" + std::to_string(q);
}

std::string DesignSpec::RelativePath() const { return Section() + "/" + Key() + ".txt"; }

bool ParseRelativePath(std::string_view rel, DesignSpec& shape) {
    int k = 0, n = 0, p = 0, q = 0;
    char tail[8] = {};
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string s(rel);
    if (std::sscanf(s.c_str(), "S%d/C%dS%dE%d%7s", &k, &n, &p, &q, tail) != 5) return false;
    if (std::string_view(tail) != ".txt") return false;
    DesignSpec d{n, k, p, q};
    // sscanf accepts leading zeros, signs and spaces, so the path is rebuilt from the numbers and
    // must match the input exactly; S06/C12S6E5.txt is refused here. The output parameter is
    // written only after all checks pass.
    if (d.RelativePath() != rel || !d.Valid()) return false;
    shape = d;
    return true;
}

std::vector<DesignSpec> ShippedSpecs() {
    std::vector<DesignSpec> out;
    // Drops combinations that are impossible, such as q = 8 with k = 5, and those already listed,
    // keeping the order of first appearance.
    auto addOnce = [&](const DesignSpec& d) {
        if (!d.Valid()) return;
        for (const auto& e : out)
            if (e.k == d.k && e.n == d.n && e.p == d.p && e.q == d.q) return;
        out.push_back(d);
    };
    for (int k = 5; k <= 10; ++k)
        for (int n = k + 1; n <= kMaxPoints; ++n)
            for (const auto& pq : kShrinkSettings) addOnce({n, k, pq[0], pq[1]});
    // With b bankers (1 or 2) a wheel of k - b numbers for 中(p-b)保(q-b) is
    // looked up and the bankers are added to every row.
    for (int k = 5; k <= 10; ++k)
        for (int b = 1; b <= 2; ++b)
            for (const auto& pq : kShrinkSettings) {
                // Different inputs can lead to the same design: k = 6 with one banker and the
                // setting 6, 5 becomes k = 5, p = 5, q = 4, which the first loop has added
                // already. Settings whose q falls to zero are skipped, because the bankers alone
                // then meet the guarantee.
                const int kk = k - b, p = pq[0] - b, q = pq[1] - b;
                if (q < 1) continue;
                for (int n = kk + 1; n <= kMaxPoints; ++n) addOnce({n, kk, p, q});
            }
    return out;
}

uint64_t Binomial(int n, int r) {
    if (r < 0 || n < 0 || r > n) return 0;
    uint64_t c = 1;
    // Each division is exact, because after step i the value is itself a binomial, C(n - r + i,
    // i). For C(5, 2) it goes 1, 4, 10. Multiplying before dividing is what keeps it whole.
    for (int i = 1; i <= r; ++i) c = c * static_cast<uint64_t>(n - r + i) / static_cast<uint64_t>(i);
    return c;
}

uint64_t Rng::Next() {
    // SplitMix64: the state moves on by a fixed step and the result is a scrambled copy of it. The
    // same starting state gives the same sequence, which makes the random choices of a search
    // repeatable for a given seed.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string FormatTable(const std::vector<Mask>& blocks) {
    std::vector<std::string> rows;
    rows.reserve(blocks.size());
    for (Mask b : blocks) {
        std::string row;
        int pts[32];
        int m = Points(b, pts);
        for (int i = 0; i < m; ++i) {
            // Points are written from 1 and with two digits each, so the block of points 0, 4 and
            // 11 becomes 010512.
            int v = pts[i] + 1;
            row += static_cast<char>('0' + v / 10);
            row += static_cast<char>('0' + v % 10);
        }
        rows.push_back(std::move(row));
    }
    // With a fixed width per point, text order is also numeric order, and the same blocks give the
    // same text in whatever order a search found them.
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

bool ParseTable(std::string_view text, const DesignSpec& shape, std::vector<Mask>& blocks,
                std::string* error) {
    // The result is cleared first and filled row by row, so after a failure it holds the rows read
    // before the bad one. Text without any rows succeeds with an empty list.
    blocks.clear();
    size_t line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted before they are skipped, so the row number in an error matches
        // the line in the text.
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        auto fail = [&](const char* why) {
            if (error) *error = "row " + std::to_string(line) + " \"" + std::string(row) + "\": " + why;
            return false;
        };
        // This check also makes reading characters in pairs below stay inside the row. Together
        // with the test for repeated points it ensures that an accepted block has exactly k
        // points. The points of a row may come in any order.
        if (row.size() != static_cast<size_t>(2 * shape.k)) return fail("wrong length");
        Mask b = 0;
        for (size_t i = 0; i < row.size(); i += 2) {
            char hi = row[i], lo = row[i + 1];
            if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return fail("not a two-digit index");
            int v = (hi - '0') * 10 + (lo - '0');
            if (v < 1 || v > shape.n) return fail("index out of range");
            Mask bit = Mask{1} << (v - 1);
            if (b & bit) return fail("repeated index");
            b |= bit;
        }
        blocks.push_back(b);
    }
    return true;
}

bool VerifyDesign(const DesignSpec& shape, const std::vector<Mask>& blocks, std::string* error) {
    if (!shape.Valid()) {
        if (error) *error = "invalid design parameters";
        return false;
    }
    const Mask full = FullMask(shape.n);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Apart from the block size this rejects bits beyond point n, which would index past the
        // end of the table below.
        if (std::popcount(blocks[i]) != shape.k || (blocks[i] & ~full)) {
            if (error) *error = "block " + std::to_string(i + 1) + " is not a k-subset of the n points";
            return false;
        }
    }
    // A p-set meets some block in >= q points exactly when one of its
    // q-subsets lies inside a block: mark the q-subsets of every block, then
    // look the q-subsets of each p-set up.
    std::vector<uint8_t> inBlock(size_t{1} << shape.n, 0);
    for (Mask b : blocks)
        for (Mask s : SubsetsOf(b, shape.q)) inBlock[s] = 1;
    const int p = shape.EffectiveP();
    bool ok = true;
    ForEachSubsetOfSize(shape.n, p, [&](Mask set) {
        // The walk over the p-sets cannot be stopped, so the remaining calls return at once after
        // a failure. The error therefore names the first uncovered set in mask order.
        if (!ok) return;
        for (Mask s : SubsetsOf(set, shape.q))
            if (inBlock[s]) return;
        ok = false;
        if (error) {
            std::string text;
            for (int i = 0; i < shape.n; ++i)
                if (set & (Mask{1} << i)) text += (text.empty() ? "" : " ") + std::to_string(i + 1);
            *error = "the " + std::to_string(p) + "-set {" + text + "} meets no block in " +
                     std::to_string(shape.q) + " points";
        }
    });
    return ok;
}

int64_t LowerBound(const DesignSpec& shape) {
    const int p = shape.EffectiveP();
    const uint64_t all = Binomial(shape.n, p);
    const uint64_t per = CoveredPerBlock(shape);
    // A counting bound: all p-sets divided by those one block can cover, rounded up. With n = 6, k
    // = 3, p = 3 and q = 2 that is 20 / 10 = 2.
    int64_t bound = static_cast<int64_t>((all + per - 1) / per);
    if (p == shape.q) {
        // Schönheim: ceil(n/k * ceil((n-1)/(k-1) * ... ceil((n-t+1)/(k-t+1)))).
        int64_t s = 1;
        // Works from the innermost fraction outwards, rounding up at each level. For n = 6, k = 3
        // and p = q = 2 it gives ceil(5 / 2) = 3 and then ceil(6 * 3 / 3) = 6, where the counting
        // bound gives only 5. It applies when a p-set has to lie wholly inside a block, hence the
        // test for p equal to q.
        for (int i = p - 1; i >= 0; --i) {
            const int64_t num = static_cast<int64_t>(shape.n - i) * s;
            const int64_t den = shape.k - i;
            s = (num + den - 1) / den;
        }
        bound = std::max(bound, s);
    }
    // A bound of at least 1 also matters to ShrinkDesign, which removes a block only while it has
    // more than the bound and so never anneals an empty list.
    return std::max<int64_t>(bound, 1);
}

std::vector<Mask> GreedyDesign(const DesignSpec& shape, uint64_t seed, int candidates) {
    Rng rng(seed);
    const int p = shape.EffectiveP();
    const uint64_t perBlock = CoveredPerBlock(shape);
    std::vector<uint8_t> covered(size_t{1} << shape.n, 0);
    UncoveredSet uncovered;
    uncovered.Reset(shape.n);
    ForEachSubsetOfSize(shape.n, p, [&](Mask s) { uncovered.Insert(s); });
    const Mask full = FullMask(shape.n);

    // Counts the uncovered p-sets a candidate would cover, by whichever walk is shorter: over the
    // uncovered list once it is smaller than one block's coverage, otherwise over the block's own
    // p-sets. Both give the same number.
    auto gain = [&](Mask b) -> uint64_t {
        uint64_t g = 0;
        if (uncovered.Size() < perBlock) {
            for (Mask s : uncovered.Items()) g += std::popcount(s & b) >= shape.q;
        } else {
            ForEachCovered(shape, b, [&](Mask s) { g += covered[s] == 0; });
        }
        return g;
    };

    std::vector<Mask> blocks;
    // Each candidate holds at least q points of an uncovered p-set, so its gain is at least 1 and
    // every round makes progress. This needs `candidates` to be 1 or more; otherwise no block is
    // picked and the loop would not end.
    while (!uncovered.Empty()) {
        Mask best = 0;
        uint64_t bestGain = 0;
        for (int c = 0; c < candidates; ++c) {
            // Aim at an uncovered p-set: take between q and all of its points
            // (as many as fit), fill the block with other points at random.
            const Mask target = uncovered.At(rng.Below(static_cast<uint32_t>(uncovered.Size())));
            const int most = std::min(p, shape.k);
            const int take = shape.q + static_cast<int>(rng.Below(static_cast<uint32_t>(most - shape.q + 1)));
            Mask b = RandomSubset(target, take, rng);
            b |= RandomSubset(full & ~target, shape.k - take, rng);
            // There may be too few points outside the target. With n = 7, p = 6, k = 6 and take =
            // 4, two more are wanted but only one lies outside, so the last point is drawn from
            // those not yet in the block, target points included.
            if (std::popcount(b) != shape.k) b |= RandomSubset(full & ~b, shape.k - std::popcount(b), rng);
            const uint64_t g = gain(b);
            if (g > bestGain) {
                bestGain = g;
                best = b;
            }
        }
        blocks.push_back(best);
        ForEachCovered(shape, best, [&](Mask s) {
            if (!covered[s]) {
                covered[s] = 1;
                uncovered.Erase(s);
            }
        });
    }
    return blocks;
}

std::vector<Mask> ShrinkDesign(const DesignSpec& shape, std::vector<Mask> start,
                               const SearchOptions& options, SearchStats* stats) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000.0));
    const int64_t bound = LowerBound(shape);
    std::vector<Mask> best = std::move(start);
    // A design already at the lower bound cannot get smaller, so it is returned before any tables
    // are built, and `stats` is left untouched.
    if (static_cast<int64_t>(best.size()) <= bound) return best;

    Annealer annealer(shape, options.seed);
    annealer.Load(best);
    if (annealer.Cost() != 0) throw std::runtime_error("start design does not cover");
    SearchStats local;
    // A separate generator for random starts, seeded differently from the annealer's so that the
    // two do not draw the same sequence.
    Rng rng(options.seed ^ 0x5DEECE66Dull);
    // At the top of each pass `best` is a complete cover, and the pass tries to find one with a
    // block fewer. Without random starts the annealer still holds that same cover, so removing one
    // block from it is enough to begin.
    while (static_cast<int64_t>(best.size()) > bound && Clock::now() < deadline) {
        if (options.randomStart) {
            // One block fewer, all placed at random: escapes the neighbourhood
            // of the design found so far.
            std::vector<Mask> blocks(best.size() - 1);
            for (Mask& b : blocks) b = RandomSubset(FullMask(shape.n), shape.k, rng);
            annealer.Load(blocks);
        } else {
            annealer.RemoveLeastUseful();
        }
        ++local.sizesTried;
        int64_t moves = options.firstMoves;
        bool found = false;
        // Each failed run is followed by one twice as long that starts hot again: 1000, 2000, 4000
        // moves and so on. Longer runs cool more slowly, and the cap keeps the doubling from
        // overflowing.
        while (Clock::now() < deadline) {
            if (annealer.Anneal<Clock>(moves, options.startTemperature, options.endTemperature, deadline,
                                       &local.moves)) {
                found = true;
                break;
            }
            moves = std::min<int64_t>(moves * 2, int64_t{1} << 40);
        }
        // Only the deadline leads here without a cover. `best` has not been touched in this pass,
        // so the last complete design is returned.
        if (!found) break;
        best = annealer.Blocks();
        if (options.verbose) {
            std::fprintf(stderr, "%s %s: %zu blocks (%lld moves)\n", shape.Section().c_str(),
                         shape.Key().c_str(), best.size(), static_cast<long long>(local.moves));
        }
    }
    if (stats) *stats = local;
    return best;
}

// Maps each point i of the set to g[i]. As g is a permutation, the image has as many points as the
// set. The cycle (1 2 3) sends points 1 and 2 to points 2 and 3.
Mask Apply(const Permutation& g, Mask m) {
    Mask out = 0;
    while (m) {
        out |= Mask{1} << g[static_cast<size_t>(std::countr_zero(m))];
        m &= m - 1;
    }
    return out;
}

bool ParseGenerators(std::string_view text, int n, std::vector<Permutation>& generators,
                     std::string* error) {
    // Reads permutations in cycle notation, with points from 1 and ";" between generators: "(1 2
    // 3)(4 5);(1 4)" gives two. Points that are not named stay fixed, because g starts as the
    // identity. After an error the list may already hold earlier generators.
    generators.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Permutation g(static_cast<size_t>(n));
    auto reset = [&] {
        for (int i = 0; i < n; ++i) g[static_cast<size_t>(i)] = i;
    };
    reset();
    std::vector<int> cycle;
    bool inCycle = false, any = false;
    std::vector<bool> moved(static_cast<size_t>(n), false);
    size_t i = 0;
    auto finishGenerator = [&] {
        // A part without any cycle is skipped, so a trailing ";" adds no generator, while "()"
        // does add the identity.
        if (any) generators.push_back(g);
        reset();
        std::fill(moved.begin(), moved.end(), false);
        any = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '(') {
            if (inCycle) return fail("nested \"(\"");
            inCycle = true;
            cycle.clear();
            ++i;
        } else if (c == ')') {
            if (!inCycle) return fail("\")\" without \"(\"");
            inCycle = false;
            // The modulo closes the cycle by sending its last point to the first; (1 2 3) sets 0
            // to 1, 1 to 2 and 2 to 0. The `moved` flags catch a point used twice, whether in two
            // cycles or within one, which would otherwise leave g no longer a permutation.
            for (size_t j = 0; j < cycle.size(); ++j) {
                const int a = cycle[j], b = cycle[(j + 1) % cycle.size()];
                if (moved[static_cast<size_t>(a)]) return fail("point " + std::to_string(a + 1) + " in two cycles");
                moved[static_cast<size_t>(a)] = true;
                g[static_cast<size_t>(a)] = b;
            }
            any = true;
            ++i;
        } else if (c >= '0' && c <= '9') {
            if (!inCycle) return fail("a point outside a cycle");
            int v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
            if (v < 1 || v > n) return fail("point " + std::to_string(v) + " outside 1.." + std::to_string(n));
            cycle.push_back(v - 1);
        } else if (c == ';') {
            if (inCycle) return fail("\";\" inside a cycle");
            finishGenerator();
            ++i;
        } else if (c == ',' || c == ' ') {
            ++i;
        } else {
            return fail(std::string("unexpected character \"") + c + "\"");
        }
    }
    if (inCycle) return fail("unclosed \"(\"");
    finishGenerator();
    return true;
}

std::vector<Permutation> GroupElements(const std::vector<Permutation>& generators, int n, size_t limit) {
    Permutation id(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) id[static_cast<size_t>(i)] = i;
    std::vector<Permutation> elements{id};
    std::map<Permutation, bool> seen{{id, true}};
    // Builds the group breadth first: each known element is combined with every generator, and new
    // results join the end of the list that is being walked. Inverses need no step of their own,
    // since in a finite group they are powers. The walk goes by index because appending can move
    // the vector's storage.
    for (size_t at = 0; at < elements.size(); ++at) {
        for (const auto& gen : generators) {
            Permutation h(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                h[static_cast<size_t>(i)] = gen[static_cast<size_t>(elements[at][static_cast<size_t>(i)])];
            if (seen.emplace(h, true).second) {
                elements.push_back(std::move(h));
                // An empty result means the group is larger than the limit; otherwise the list
                // holds at least the identity.
                if (elements.size() > limit) return {};
            }
        }
    }
    return elements;
}

namespace {

// The orbits of the r-subsets of the n points under a group: each subset's
// orbit (indexed by its mask) and every orbit's members.
struct SubsetOrbits {
    // Orbit number for each mask, and -1 for masks that do not have r points.
    std::vector<int32_t> of;
    std::vector<std::vector<Mask>> members;
};

SubsetOrbits OrbitsOfSubsets(int n, int r, const std::vector<Permutation>& group) {
    SubsetOrbits orbits;
    orbits.of.assign(size_t{1} << n, -1);
    // Subsets come in rising order, and the first one not yet assigned opens a new orbit made of
    // its images under the group. `group` has to be the full element list and not just the
    // generators, or an orbit would be split. Several elements can give the same image, so it is
    // stored only the first time. Rotating 3 points puts all three pairs in one orbit.
    ForEachSubsetOfSize(n, r, [&](Mask s) {
        if (orbits.of[s] >= 0) return;
        const int32_t id = static_cast<int32_t>(orbits.members.size());
        auto& members = orbits.members.emplace_back();
        for (const auto& g : group) {
            const Mask t = Apply(g, s);
            if (orbits.of[t] < 0) {
                orbits.of[t] = id;
                members.push_back(t);
            }
        }
    });
    return orbits;
}

}  // namespace

std::vector<Mask> OrbitDesign(const DesignSpec& shape, const std::vector<Permutation>& group,
                              const SearchOptions& options, OrbitStats* stats) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000.0));
    const int n = shape.n;
    const int p = shape.EffectiveP();
    Rng rng(options.seed);

    // Orbits of k-sets (with their members, to expand a result) and of p-sets.
    SubsetOrbits blockOrbits = OrbitsOfSubsets(n, shape.k, group);
    SubsetOrbits setOrbits = OrbitsOfSubsets(n, p, group);
    const auto& members = blockOrbits.members;
    std::vector<uint32_t> setSize;
    for (const auto& m : setOrbits.members) setSize.push_back(static_cast<uint32_t>(m.size()));
    // Only the sizes of the p-set orbits are needed from here on, so the member lists, which can
    // be large, are freed early.
    setOrbits.members = {};
    const size_t kCount = members.size(), pCount = setSize.size();
    if (stats) {
        stats->blockOrbits = kCount;
        stats->setOrbits = pCount;
    }

    // Which set orbits each block orbit covers (from its first member: the
    // design is invariant, so one member tells for the whole orbit).
    std::vector<std::vector<uint32_t>> covers(kCount), coveredBy(pCount);
    std::vector<uint32_t> weight(kCount);
    {
        // Remembers the last block orbit that reached each set orbit. Comparing with j removes
        // repeats without clearing the array for every block orbit.
        std::vector<uint32_t> mark(pCount, UINT32_MAX);
        for (size_t j = 0; j < kCount; ++j) {
            weight[j] = static_cast<uint32_t>(members[j].size());
            ForEachCovered(shape, members[j][0], [&](Mask s) {
                const uint32_t o = static_cast<uint32_t>(setOrbits.of[s]);
                if (mark[o] != j) {
                    mark[o] = static_cast<uint32_t>(j);
                    covers[j].push_back(o);
                    coveredBy[o].push_back(static_cast<uint32_t>(j));
                }
            });
        }
    }
    blockOrbits.of = {};
    setOrbits.of = {};

    // State: chosen block orbits, cover counts per set orbit, uncovered list.
    std::vector<uint32_t> count(pCount, 0);
    std::vector<int32_t> uncoveredPos(pCount, -1), chosenPos(kCount, -1);
    std::vector<uint32_t> uncovered, chosen;
    for (uint32_t o = 0; o < pCount; ++o) {
        uncoveredPos[o] = static_cast<int32_t>(uncovered.size());
        uncovered.push_back(o);
    }
    // A double, but it holds whole numbers small enough to be exact, so adding and subtracting
    // orbit sizes over many moves causes no drift.
    double uncoveredSets = 0;  // p-sets in uncovered orbits
    int64_t blocks = 0;
    for (uint32_t o = 0; o < pCount; ++o) uncoveredSets += setSize[o];

    // Removes by moving the last entry into the gap, as in UncoveredSet, with the positions kept
    // in a separate array. v must be in the list.
    auto eraseFrom = [](std::vector<uint32_t>& list, std::vector<int32_t>& pos, uint32_t v) {
        const int32_t i = pos[v];
        const uint32_t last = list.back();
        list[static_cast<size_t>(i)] = last;
        pos[last] = i;
        list.pop_back();
        pos[v] = -1;
    };
    auto insertInto = [](std::vector<uint32_t>& list, std::vector<int32_t>& pos, uint32_t v) {
        pos[v] = static_cast<int32_t>(list.size());
        list.push_back(v);
    };
    // Must not be called for an orbit that is already chosen, since `chosen` would then list it
    // twice. `remove` undoes it exactly in counts and totals, though the order of the lists may
    // differ afterwards.
    auto add = [&](uint32_t j) {
        for (uint32_t o : covers[j])
            if (count[o]++ == 0) {
                eraseFrom(uncovered, uncoveredPos, o);
                uncoveredSets -= setSize[o];
            }
        insertInto(chosen, chosenPos, j);
        blocks += weight[j];
    };
    auto remove = [&](uint32_t j) {
        for (uint32_t o : covers[j])
            if (--count[o] == 0) {
                insertInto(uncovered, uncoveredPos, o);
                uncoveredSets += setSize[o];
            }
        eraseFrom(chosen, chosenPos, j);
        blocks -= weight[j];
    };

    double avgSetSize = 0;
    for (uint32_t z : setSize) avgSetSize += z;
    avgSetSize /= static_cast<double>(std::max<size_t>(pCount, 1));

    // Greedy start: the orbit that covers the most uncovered p-sets per block.
    while (!uncovered.empty()) {
        uint32_t best = 0;
        double bestRate = -1;
        for (uint32_t j = 0; j < kCount; ++j) {
            if (chosenPos[j] >= 0) continue;
            double gain = 0;
            for (uint32_t o : covers[j])
                if (count[o] == 0) gain += setSize[o];
            // Dividing by the orbit's size compares gain per block: 12 new p-sets from 2 blocks
            // rate 6 and beat 30 from 6 blocks, which rate 5. The tiny random term settles ties.
            const double rate = gain / weight[j] + rng.Unit() * 1e-9;
            if (rate > bestRate) {
                bestRate = rate;
                best = j;
            }
        }
        add(best);
    }
    std::vector<uint32_t> bestChosen = chosen;
    int64_t moves = 0;

    // Then as with single blocks: drop the least useful orbit and anneal
    // swaps (an orbit out, one covering a random uncovered p-orbit in, never
    // a larger orbit for a smaller one) until everything is covered again.
    // (Letting swaps use the room left by the dropped orbit was tried: it
    // wanders and finds clearly larger designs.)
    while (Clock::now() < deadline && !chosen.empty()) {
        // Least useful: fewest p-sets only it covers, per block.
        uint32_t drop = chosen[0];
        double dropLoss = 1e300;
        for (uint32_t j : chosen) {
            double loss = 0;
            for (uint32_t o : covers[j])
                if (count[o] == 1) loss += setSize[o];
            loss = loss / weight[j] + rng.Unit() * 1e-6;
            if (loss < dropLoss) {
                dropLoss = loss;
                drop = j;
            }
        }
        // After the drop at least one orbit must be left for the swaps to take out.
        if (chosen.size() < 2) break;
        remove(drop);
        int64_t runMoves = std::max<int64_t>(options.firstMoves, 1000);
        bool found = uncovered.empty();  // the orbit was not needed at all
        while (!found && Clock::now() < deadline) {
            const double ratio =
                std::pow(options.endTemperature / options.startTemperature, 1.0 / static_cast<double>(runMoves));
            double temperature = options.startTemperature;
            for (int64_t i = 0; i < runMoves; ++i, ++moves) {
                // This leaves only the inner loop; the outer condition then sees the passed
                // deadline and ends the search.
                if ((i & 1023) == 0 && Clock::now() > deadline) break;
                temperature *= ratio;
                const uint32_t o = uncovered[rng.Below(static_cast<uint32_t>(uncovered.size()))];
                const auto& cands = coveredBy[o];
                // The incoming orbit cannot be among the chosen ones, because it covers an orbit
                // that is still uncovered. So it also differs from `out`, and adding it first is
                // allowed.
                const uint32_t in = cands[rng.Below(static_cast<uint32_t>(cands.size()))];
                uint32_t out = chosen[rng.Below(static_cast<uint32_t>(chosen.size()))];
                // Together with dropping an orbit on each pass, this means the total number of
                // blocks does not rise above that of the last complete design.
                if (weight[out] < weight[in]) continue;
                const double before = uncoveredSets;
                add(in);
                remove(out);
                // Cost in p-sets, scaled to one orbit's share so the
                // temperature means the same for every group.
                const double delta = (uncoveredSets - before) / avgSetSize;
                if (delta > 0 && rng.Unit() >= std::exp(-delta / temperature)) {
                    // The swap was carried out in order to price it, so a rejected one is reversed
                    // here.
                    add(out);
                    remove(in);
                    continue;
                }
                if (uncovered.empty()) {
                    found = true;
                    break;
                }
            }
            runMoves = std::min<int64_t>(runMoves * 2, int64_t{1} << 40);
        }
        if (!found) break;
        // Updated only when everything is covered, so the result is a full cover even when time
        // runs out in the middle of a pass.
        bestChosen = chosen;
        if (options.verbose)
            std::fprintf(stderr, "%s %s: invariant design of %lld blocks\n", shape.Section().c_str(),
                         shape.Key().c_str(), static_cast<long long>(blocks));
    }
    if (stats) stats->moves = moves;

    std::vector<Mask> out;
    // Orbits are disjoint, so writing out the members of the chosen ones gives no block twice.
    for (uint32_t j : bestChosen)
        out.insert(out.end(), members[j].begin(), members[j].end());
    return out;
}

std::vector<Mask> FixedSizeDesign(const DesignSpec& shape, const std::vector<Permutation>& group,
                                  const FixedSizeOptions& options) {
    using Clock = std::chrono::steady_clock;
    // The cap keeps the time within a 64-bit count of nanoseconds: 1e9 seconds are 1e18 of them.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(std::min(options.seconds, 1e9) * 1000.0));
    const int n = shape.n, q = shape.q;
    Rng rng(options.seed);

    // Orbits of k-sets with their members, and for each orbit the p-sets its
    // rows meet in >= q points (with repeats: one entry per row).
    const SubsetOrbits blockOrbits = OrbitsOfSubsets(n, shape.k, group);
    const auto& orbitOf = blockOrbits.of;
    const auto& members = blockOrbits.members;
    const size_t orbitCount = members.size();
    std::map<size_t, std::vector<uint32_t>> bySize;
    for (uint32_t o = 0; o < orbitCount; ++o) bySize[members[o].size()].push_back(o);
    std::vector<std::vector<Mask>> coverage(orbitCount);  // filled when an orbit is first used
    auto coverOf = [&](uint32_t o) -> const std::vector<Mask>& {
        // An empty list means the orbit has not been computed yet. The outer vector is not resized
        // afterwards, so the returned reference stays good while other orbits are filled in.
        auto& c = coverage[o];
        if (c.empty())
            for (Mask b : members[o]) ForEachCovered(shape, b, [&](Mask s) { c.push_back(s); });
        return c;
    };

    std::vector<uint16_t> count(size_t{1} << n, 0);
    UncoveredSet uncovered;
    uncovered.Reset(n);
    const int p = shape.EffectiveP();
    ForEachSubsetOfSize(n, p, [&](Mask s) { uncovered.Insert(s); });
    const size_t setOrbits = OrbitsOfSubsets(n, p, group).members.size();
    // Deltas are in p-sets; the temperature is per p-set orbit, the same for
    // every group.
    const double scale = static_cast<double>(uncovered.Size()) / static_cast<double>(std::max<size_t>(setOrbits, 1));

    // Chosen orbits by slot, and for each (q-1)-set the slots whose rows hold
    // it: a row one point short of an uncovered p-set holds exactly one of
    // that set's (q-1)-subsets, so those lists find the rows worth moving.
    std::vector<uint32_t> slots;
    std::vector<uint8_t> chosen(orbitCount, 0);
    // A slot appears once for each of its rows that holds the set, so a random draw from a list
    // favours slots with more such rows.
    std::vector<std::vector<uint32_t>> holding(size_t{1} << n);
    std::vector<std::vector<Mask>> heldSets(orbitCount);  // each orbit's rows' (q-1)-sets
    auto heldBy = [&](uint32_t o) -> const std::vector<Mask>& {
        auto& h = heldSets[o];
        if (h.empty())
            for (Mask b : members[o]) {
                int pts[32];
                AppendSubsets(pts, Points(b, pts), q - 1, h);
            }
        return h;
    };
    auto link = [&](uint32_t slot) {
        for (Mask s : heldBy(slots[slot])) holding[s].push_back(slot);
    };
    auto unlink = [&](uint32_t slot) {
        // Must run while the slot still names the old orbit, because the lists to clean are found
        // through it. Exactly one entry is removed for each one link added.
        for (Mask s : heldBy(slots[slot])) {
            auto& v = holding[s];
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] == slot) {
                    v[i] = v.back();
                    v.pop_back();
                    break;
                }
        }
    };
    auto add = [&](uint32_t o) {
        for (Mask s : coverOf(o))
            if (count[s]++ == 0) uncovered.Erase(s);
    };
    auto remove = [&](uint32_t o) {
        for (Mask s : coverOf(o))
            if (--count[s] == 0) uncovered.Insert(s);
    };

    // Start: the start rows' orbits of each requested size (at random when
    // there are more), then random orbits of that size.
    std::map<size_t, std::vector<uint32_t>> startBySize;
    for (Mask b : options.start) {
        // Start rows beyond point n or without exactly k points are ignored; the range test comes
        // first because the second one uses the row as an index. Rows of the same orbit count
        // once.
        if (b >= (Mask{1} << n) || orbitOf[b] < 0) continue;
        const uint32_t o = static_cast<uint32_t>(orbitOf[b]);
        auto& v = startBySize[members[o].size()];
        if (std::find(v.begin(), v.end(), o) == v.end()) v.push_back(o);
    }
    for (const auto& [size, how] : options.orbitCounts) {
        auto& pool = bySize[static_cast<size_t>(size)];
        // There is no solution with more orbits of a size than exist. A size that does not occur
        // has an empty pool, so asking for it ends here too.
        if (how < 0 || static_cast<size_t>(how) > pool.size()) return {};
        auto& fromStart = startBySize[static_cast<size_t>(size)];
        for (size_t i = fromStart.size(); i > 1; --i)
            std::swap(fromStart[i - 1], fromStart[rng.Below(static_cast<uint32_t>(i))]);
        for (int i = 0; i < how; ++i) {
            uint32_t o;
            if (static_cast<size_t>(i) < fromStart.size()) {
                o = fromStart[static_cast<size_t>(i)];
            } else {
                // Draws again until it finds an orbit not in use. The check above that the pool is
                // large enough makes sure one is left.
                do o = pool[rng.Below(static_cast<uint32_t>(pool.size()))];
                while (chosen[o]);
            }
            chosen[o] = 1;
            slots.push_back(o);
            add(o);
            link(static_cast<uint32_t>(slots.size() - 1));
        }
    }
    if (slots.empty()) return {};

    const double ratio = std::pow(options.endTemperature / options.startTemperature,
                                  1.0 / static_cast<double>(std::max<int64_t>(options.moves, 1)));
    double temperature = options.startTemperature;
    size_t best = uncovered.Size();
    std::vector<Mask> keys;
    for (int64_t i = 0; i < options.moves && !uncovered.Empty(); ++i) {
        temperature *= ratio;
        if ((i & 0xFFFF) == 0) {
            if (Clock::now() > deadline) break;
            if (options.verbose && (i & 0xFFFFFF) == 0 && i)
                std::fprintf(stderr, "%lld moves, T %.3f, %zu p-sets open (best %zu)\n",
                             static_cast<long long>(i), temperature, uncovered.Size(), best);
        }
        const Mask target = uncovered.At(rng.Below(static_cast<uint32_t>(uncovered.Size())));
        uint32_t slot;
        uint32_t incoming;
        // With the trivial group each orbit is a single row, and the one-point moves are used
        // throughout.
        if (group.size() > 1 && rng.Below(16) == 0) {
            // Now and then an orbit for any other of its size: leaves a basin
            // the one-point moves cannot.
            slot = rng.Below(static_cast<uint32_t>(slots.size()));
            const auto& pool = bySize[members[slots[slot]].size()];
            incoming = pool[rng.Below(static_cast<uint32_t>(pool.size()))];
        } else {
            keys.clear();
            int pts[32];
            AppendSubsets(pts, Points(target, pts), q - 1, keys);
            uint32_t total = 0;
            for (Mask s : keys) total += static_cast<uint32_t>(holding[s].size());
            if (total == 0) continue;
            uint32_t r = rng.Below(total);
            // Treats the lists as one long row and finds entry r. With lengths 2, 0 and 3 and r =
            // 3, the first list takes off 2, the empty one nothing, and entry 1 of the third list
            // is chosen.
            size_t j = 0;
            while (r >= holding[keys[j]].size()) r -= static_cast<uint32_t>(holding[keys[j++]].size());
            slot = holding[keys[j]][r];
            Mask block = 0;
            // Finds the row in the orbit that led to this slot. Since the target is uncovered, a
            // row holding q - 1 of its points holds no more than that, so one exchanged point
            // makes it cover the target.
            for (Mask b : members[slots[slot]])
                if (std::popcount(b & keys[j]) == q - 1 && std::popcount(b & target) == q - 1) {
                    block = b;
                    break;
                }
            if (!block) continue;
            const Mask moved = (block & ~RandomPoint(block & ~target, rng)) | RandomPoint(target & ~block, rng);
            incoming = static_cast<uint32_t>(orbitOf[moved]);
            // A swap between orbits of different length would change the number of rows, which the
            // requested counts fix.
            if (members[incoming].size() != members[slots[slot]].size()) continue;
        }
        // This also skips the case where the changed row falls back into its own orbit.
        if (chosen[incoming]) continue;
        const uint32_t outgoing = slots[slot];
        const size_t before = uncovered.Size();
        remove(outgoing);
        add(incoming);
        const double delta =
            (static_cast<double>(uncovered.Size()) - static_cast<double>(before)) / scale;
        if (delta > 0 && rng.Unit() >= std::exp(-delta / temperature)) {
            remove(incoming);
            add(outgoing);
            continue;
        }
        // The `holding` lists are updated only for accepted swaps, as pricing does not read them.
        // The order matters: unlink needs the old orbit in the slot and link the new one.
        unlink(slot);
        slots[slot] = incoming;
        link(slot);
        chosen[outgoing] = 0;
        chosen[incoming] = 1;
        best = std::min(best, uncovered.Size());
    }
    // Only a complete cover is returned; running out of moves or time gives an empty list, as does
    // a request that cannot be met.
    if (!uncovered.Empty()) return {};
    std::vector<Mask> out;
    for (uint32_t o : slots) out.insert(out.end(), members[o].begin(), members[o].end());
    return out;
}

}  // namespace vek::wheels
