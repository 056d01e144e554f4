#pragma once
// Lotto designs for the wheel tables: blocks of k points out of n such that
// every p-subset of the n points meets some block in at least q points. With
// p = q this is a covering design. Points are 0..n-1 and a block or subset is
// a bit mask, so n is at most 20 here (mask-indexed tables of 2^n entries).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek::wheels {

using Mask = uint32_t;
constexpr int kMaxPoints = 20;

struct DesignSpec {
    int n = 0;  // picked numbers
    int k = 0;  // numbers per bet
    int p = 0;  // numbers hit among the picked ones
    int q = 0;  // numbers guaranteed in one bet

    // A draw cannot hit more numbers than were picked, so "p hits" among n < p
    // picks is read as "all n picks hit".
    int EffectiveP() const { return p < n ? p : n; }
    bool Valid() const;
    // "S6" and "C12S5E5": where the table lives in the configuration store.
    std::string Section() const;
    std::string Key() const;
    // "S6/C12S5E5.txt" under the tables' folder.
    std::string RelativePath() const;
};

// Reads "S6/C12S5E5.txt" back into its shape; false for any other name.
bool ParseRelativePath(std::string_view rel, DesignSpec& shape);

// Every table the program ships: bet sizes 5..10, picked counts k+1..20, and
// each "中p保q" the wheel modes offer with q <= k; then the tables
// the same settings need with one or two bankers (k-b numbers, 中(p-b)保(q-b)).
std::vector<DesignSpec> ShippedSpecs();

// Rows of 1-based two-digit indexes, one row per line ("\n"), sorted.
std::string FormatTable(const std::vector<Mask>& blocks);
// Parses the stored text (LF or CR LF line ends). On a malformed row returns
// false with a message naming the row.
bool ParseTable(std::string_view text, const DesignSpec& shape, std::vector<Mask>& blocks,
                std::string* error);

// Exhaustive check: every block has k points in range and every p-subset
// meets a block in >= q points. On failure names a row or an uncovered set.
bool VerifyDesign(const DesignSpec& shape, const std::vector<Mask>& blocks, std::string* error);

// A lower bound on the block count (Schönheim for coverings; trivial bounds
// otherwise). A design of this size cannot be shrunk further.
int64_t LowerBound(const DesignSpec& shape);

uint64_t Binomial(int n, int r);

// Small fast generator (splitmix64); deterministic for a seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next();
    // Uniform in [0, bound).
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>((Next() >> 32) * bound >> 32); }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t m_state;
};

// Greedy start: block by block, the best of a sample of candidate blocks
// (each aimed at a still uncovered p-set) by the number of p-sets it newly
// covers, until everything is covered.
std::vector<Mask> GreedyDesign(const DesignSpec& shape, uint64_t seed, int candidates = 256);

struct SearchOptions {
    double seconds = 10.0;       // wall-clock budget for shrinking
    uint64_t seed = 1;
    int64_t firstMoves = 20000;  // moves of the first annealing run per size
    double startTemperature = 1.0;
    double endTemperature = 0.05;
    bool verbose = false;
    bool randomStart = false;    // each smaller size starts from random blocks
};

struct SearchStats {
    int64_t moves = 0;
    int sizesTried = 0;
};

// Shrinks a valid design: drops its least useful block and anneals the rest
// until every p-set is covered again, repeatedly, until the budget is spent or
// the lower bound is reached. Returns the smallest valid design seen (the
// start when nothing smaller was found).
std::vector<Mask> ShrinkDesign(const DesignSpec& shape, std::vector<Mask> start,
                               const SearchOptions& options, SearchStats* stats = nullptr);

}  // namespace vek::wheels

namespace vek::wheels {

// A permutation of the n points: image[i] is where point i goes.
using Permutation = std::vector<int>;

// Generators in cycle notation, 1-based, generators separated by ";":
// "(1,2,3,4,5,6,7)(8,9,10,11,12,13,14)" or "(1 2)(3 4);(1 3)(2 4)".
bool ParseGenerators(std::string_view text, int n, std::vector<Permutation>& generators,
                     std::string* error);
// Every element of the group the generators make (at most `limit` of them;
// an empty result when the group is larger).
std::vector<Permutation> GroupElements(const std::vector<Permutation>& generators, int n,
                                       size_t limit = 100000);
Mask Apply(const Permutation& g, Mask m);

struct OrbitStats {
    size_t blockOrbits = 0, setOrbits = 0;
    int64_t moves = 0;
};

// Searches only designs that the group maps onto themselves: a design is a
// union of orbits of k-sets, and it covers a whole orbit of p-sets or none of
// it. That shrinks the search to a set cover over orbits, solved like the
// block search one level up (greedy, then drop an orbit and anneal swaps).
// Returns the smallest covering union found, as blocks.
std::vector<Mask> OrbitDesign(const DesignSpec& shape, const std::vector<Permutation>& group,
                              const SearchOptions& options, OrbitStats* stats = nullptr);

// A fixed number of rows, annealed until every p-set is met: the classic
// search for one target size, stronger than shrinking row by row when the
// target is far below what shrinking reaches. With a group, the rows are a
// union of orbits with a fixed count of orbits of each size ("21:26,7:5" is
// 26 orbits of 21 rows and 5 of 7), and a move swaps one point of one row for
// the whole orbit, so the search stays among the designs the group keeps.
struct FixedSizeOptions {
    std::vector<std::pair<int, int>> orbitCounts;  // {orbit size, how many}
    std::vector<Mask> start;   // rows to start from (their orbits); random orbits fill up
    int64_t moves = 100000000;
    double startTemperature = 0.4;  // in uncovered p-sets per p-set orbit
    double endTemperature = 0.1;
    double seconds = 1e9;
    uint64_t seed = 1;
    bool verbose = false;
};

// Returns the rows when every p-set is met, else an empty vector (also when
// the group has too few orbits of a requested size).
std::vector<Mask> FixedSizeDesign(const DesignSpec& shape, const std::vector<Permutation>& group,
                                  const FixedSizeOptions& options);

}  // namespace vek::wheels
