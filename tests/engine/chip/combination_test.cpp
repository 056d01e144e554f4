// Combinations (plain, banker range, group range), the counts behind them and
// the N-guarantee reduction of a bet file.

#include "engine/chip/combination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bet_file_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/progress.h"

namespace vek {
namespace {

using test::ScratchDir;

// "\r\n01\r\n02…" for the numbers 1..n: the code list every caller passes.
std::string CodeLines(int n) {
    std::string out;
    // The break comes before each number, so the text opens with an empty line: CodeLines(3) has
    // four lines for three items, one more than the item count, as SetCodes requires.
    for (int i = 1; i <= n; ++i) out += "\r\n" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return out;
}

// Generate has to run first, because WriteToList turns the combinations it collected into texts. A
// refusal (-1) fails the expectation but does not stop the test.
std::vector<std::string> Texts(TCombination& c, TCombMode mode) {
    EXPECT_GE(c.Generate(mode), 0);
    std::vector<std::string> out;
    c.WriteToList(out);
    return out;
}

// Every k-combination of 1..n (as index vectors) in lexicographic order.
std::vector<std::vector<uint8_t>> AllCombinations(int n, int k) {
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> cur;
    // cur holds the ascending prefix, and each level tries only numbers above the last one, which
    // gives lexicographic order without repeats: n=3, k=2 yields 1 2, 1 3, 2 3. The lambda
    // receives itself as self because it cannot name itself.
    auto rec = [&](auto&& self, int from) -> void {
        if (static_cast<int>(cur.size()) == k) {
            out.push_back(cur);
            return;
        }
        for (int i = from; i <= n; ++i) {
            cur.push_back(static_cast<uint8_t>(i));
            self(self, i + 1);
            cur.pop_back();
        }
    };
    rec(rec, 1);
    return out;
}

int Hits(const std::vector<uint8_t>& comb, const std::vector<uint8_t>& members) {
    // Each member adds 0 or 1, since the comparison binds tighter than the addition. A number
    // listed twice in members would count twice, so the lists passed in hold distinct numbers.
    int h = 0;
    for (uint8_t m : members) h += std::count(comb.begin(), comb.end(), m) > 0;
    return h;
}

TEST(CombinationCount, KnownValuesAndNoOverflow) {
    // C(64, 32) fits int64_t, but its last step, C(63, 31) * 64 / 32, does not if multiplied
    // before dividing. C(200, 100) does not fit at all and must come back as the maximum.
    const struct {
        int n, k, m;
        int64_t want;
    } cases[] = {
        {33, 6, 0, 1'107'568},
        {7, 7, 0, 1},
        {5, 3, 0, 10},
        {35, 7, 0, 6'724'520},
        {10, 6, 2, 70},  // C(8, 4): two numbers fixed in every bet
        {5, 6, 0, 0},
        {60, 6, 0, 50'063'860},
        {64, 32, 0, 1'832'624'140'942'590'534},
        {200, 100, 0, std::numeric_limits<int64_t>::max()},  // saturates, never wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCombination::CombinationCount(c.n, c.k, c.m), c.want) << c.n << " " << c.k << " " << c.m;
}

TEST(Combination, PlainModeIsLexicographic) {
    // The arguments are the number of items, the number of bankers and the size of a combination.
    TCombination c(5, 0, 3);
    ASSERT_TRUE(c.SetCodes(CodeLines(5)));
    const auto texts = Texts(c, TCombMode::Plain);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(c.Count, 10);
    EXPECT_EQ(texts.front(), "01 02 03");
    EXPECT_EQ(texts.back(), "03 04 05");
    // Sorting by text equals sorting by number only because every code has two digits.
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    // Results holds item positions counted from 1, not texts. With CodeLines, position and number
    // are the same, which the tests below rely on when they compare Results with numbers.
    EXPECT_EQ(c.Results.front(), (TByteArray{1, 2, 3}));
}

TEST(Combination, CodeListNeedsMoreLinesThanItems) {
    TCombination c(3, 0, 2);
    // Three lines for three items are refused: the first line is empty, so only two codes are
    // there.
    EXPECT_FALSE(c.SetCodes("\r\n01\r\n02"));
    EXPECT_TRUE(c.SetCodes("\r\n01\r\n02\r\n03"));
}

TEST(Combination, SuffixFollowsEveryText) {
    TCombination c(3, 0, 2);
    c.SetCodes(CodeLines(3));
    c.SetSuffix(" + 07");
    EXPECT_EQ(Texts(c, TCombMode::Plain), (std::vector<std::string>{"01 02 + 07", "01 03 + 07", "02 03 + 07"}));
}

TEST(Combination, BankerRange) {
    const struct {
        const char* bankers;
        int min, max;
        size_t want;
    } cases[] = {
        {"03", 1, 1, 20},     // C(6, 3): every combination with 03
        {"03", 0, 0, 15},     // C(6, 4): every one without it
        {"03 05", 2, 2, 10},  // C(5, 2)
        {"03 05", 1, 2, 30},  // C(7,4) - C(5,4)
        {"", 0, 0, 35},       // no bankers: all of them
    };
    for (const auto& tc : cases) {
        // Two digits per code and one space between codes: "03 05" has 5 characters, (5 + 1) / 3 =
        // 2, and the empty text gives 1 / 3 = 0.
        const int count = (static_cast<int>(std::string(tc.bankers).size()) + 1) / 3;
        TCombination c(7, count, 4);
        c.SetCodes(CodeLines(7));
        ASSERT_TRUE(c.SetBankers(tc.bankers));
        c.SetBankerHitRange(tc.min, tc.max);
        const auto texts = Texts(c, TCombMode::BankerRange);
        EXPECT_EQ(texts.size(), tc.want) << tc.bankers << " " << tc.min << "-" << tc.max;
        // The count worked out without enumerating must equal the number of combinations the
        // enumeration really produced.
        EXPECT_EQ(c.KeptCount(TCombMode::BankerRange), static_cast<int64_t>(tc.want));
    }
}

TEST(Combination, BankerOutsideTheListKeepsNothingAtTheDefaultRange) {
    TCombination c(7, 2, 4);
    c.SetCodes(CodeLines(7));
    EXPECT_FALSE(c.SetBankers("03 09"));
    // The refused list must not fall back to "no bankers", which would keep all C(7, 4) = 35
    // combinations. Generate still succeeds here; it just keeps none.
    EXPECT_TRUE(Texts(c, TCombMode::BankerRange).empty());
}

TEST(Combination, GroupRangeKeepsOneOrTwoOfTheGroup) {
    TCombination c(7, 0, 3);
    c.SetCodes(CodeLines(7));
    // Of the C(7, 3) = 35 combinations, four hold none of the group and one holds all three
    // numbers, so 30 remain.
    ASSERT_TRUE(c.SetGroups("01 02 03:1-2"));
    const auto texts = Texts(c, TCombMode::GroupRange);
    // C(3,1)C(4,2) + C(3,2)C(4,1)
    EXPECT_EQ(texts.size(), 30u);
    for (const TByteArray& r : c.Results) {
        const int h = Hits(r, {1, 2, 3});
        EXPECT_TRUE(h == 1 || h == 2);
    }
}

TEST(Combination, GroupMaximumIsReadFromTwoCharacters) {
    TCombination c(7, 0, 3);
    c.SetCodes(CodeLines(7));
    // Only "23" is read after the hyphen and the "4" is dropped. The maximum is stored as read,
    // although the group has just three numbers.
    ASSERT_TRUE(c.SetGroups("01 02 03:1-234"));
    ASSERT_EQ(c.Groups().size(), 1u);
    EXPECT_EQ(c.Groups()[0].Min, 1);
    EXPECT_EQ(c.Groups()[0].Max, 23);
    EXPECT_EQ(c.Groups()[0].Count, 3);
}

TEST(Combination, GroupTextThatDoesNotReadKeepsNoGroup) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"", false},
        {"01 02:1-2", true},
        {"01 02:1-2;", true},                // a trailing separator adds nothing
        {"01 02:1-2;04 05:0-1", true},
        {"01 02:1-2;04 09:0-1", false},      // 09 is not a picked number
        {"01 09:1-2;04 05:0-1", false},      // the first group fails: no half set either
        {"01 02:1", false},                  // no maximum
        {"01 02", false},                    // no range at all
        {"01 02:a-2", false},
        {"1 2:1-2", false},                  // not two-digit numbers
    };
    for (const auto& tc : cases) {
        TCombination c(8, 0, 3);
        c.SetCodes(CodeLines(8));
        EXPECT_EQ(c.SetGroups(tc.text), tc.ok) << tc.text;
        if (!tc.ok) {
            // A group that read correctly is dropped too when a later one fails, so a caller never
            // works with only part of the text.
            EXPECT_TRUE(c.Groups().empty()) << tc.text;
        }
    }
}

// The cut-short enumeration must keep exactly what testing every complete
// combination keeps, in the same order, and the computed count must agree.
std::string CodeText(const std::vector<uint8_t>& m) {
    std::string t;
    for (size_t i = 0; i < m.size(); ++i) t += (i ? " " : "") + std::string(m[i] < 10 ? "0" : "") + std::to_string(m[i]);
    return t;
}

TEST(Combination, PrunedEnumerationMatchesTheFullTest) {
    // The seed is fixed and the draws use plain remainders of mt19937, whose sequence the standard
    // defines, so the rounds are the same on every platform.
    std::mt19937 rng(20240607);
    for (int round = 0; round < 300; ++round) {
        const int n = 4 + static_cast<int>(rng() % 10);
        const int k = 1 + static_cast<int>(rng() % std::min(n, 6));
        const bool banker = rng() % 2 == 0;
        const int groups = banker ? 1 : 1 + static_cast<int>(rng() % 3);
        std::vector<std::vector<uint8_t>> members;
        std::vector<std::pair<int, int>> ranges;
        std::string text;
        bool shared = false;
        // Indexed by the number itself, so slot 0 stays unused. A number that already has an owner
        // when a later group claims it marks the groups as overlapping.
        std::vector<int> owner(static_cast<size_t>(n) + 1, -1);
        for (int g = 0; g < groups; ++g) {
            std::vector<uint8_t> m;
            for (int i = 1; i <= n; ++i)
                if (rng() % 3 == 0) m.push_back(static_cast<uint8_t>(i));
            for (uint8_t i : m) {
                if (owner[i] >= 0) shared = true;
                owner[i] = g;
            }
            // The range may lie beyond what the group or k allows, such as 3-6 for a group of two,
            // so rounds that keep nothing are covered as well.
            const int lo = static_cast<int>(rng() % 4);
            const int hi = lo + static_cast<int>(rng() % 4);
            members.push_back(m);
            ranges.emplace_back(lo, hi);
            if (!text.empty()) text += ';';
            // A group can come out empty; its text is then like ":0-2", and SetGroups is expected
            // to accept it.
            text += CodeText(m) + ":" + std::to_string(lo) + "-" + std::to_string(hi);
        }
        const TCombMode mode = banker ? TCombMode::BankerRange : TCombMode::GroupRange;
        TCombination c(n, banker ? static_cast<int>(members[0].size()) : 0, k);
        c.SetCodes(CodeLines(n));
        if (banker) {
            ASSERT_TRUE(c.SetBankers(CodeText(members[0])));
            c.SetBankerHitRange(ranges[0].first, ranges[0].second);
            // Hits is 0 for an empty list, so without this a drawn range such as 2-4 would make
            // the reference reject everything.
            if (members[0].empty()) ranges[0] = {0, k};  // no bankers: every combination
        } else {
            ASSERT_TRUE(c.SetGroups(text)) << text;
        }
        std::vector<std::vector<uint8_t>> want;
        for (const auto& comb : AllCombinations(n, k)) {
            bool keep = true;
            for (size_t g = 0; g < members.size(); ++g) {
                const int h = Hits(comb, members[g]);
                keep = keep && h >= ranges[g].first && h <= ranges[g].second;
            }
            if (keep) want.push_back(comb);
        }
        ASSERT_GE(c.Generate(mode), 0);
        EXPECT_EQ(c.Results, want) << "n=" << n << " k=" << k << " " << text;
        const int64_t counted = c.KeptCount(mode);
        // A number in two groups counts toward both, so the choices per group can no longer be
        // multiplied as in C(3,1)C(4,2). KeptCount answers -1 then, while the enumeration above
        // must still be exact.
        if (shared)
            EXPECT_EQ(counted, -1);
        else
            EXPECT_EQ(counted, static_cast<int64_t>(want.size())) << text;
    }
}

TEST(Combination, StreamsBlocksAndStopsWhenAsked) {
    TCombination c(33, 0, 6);
    c.SetCodes(CodeLines(33));
    int64_t seen = 0;
    uint64_t checksum = 0;
    EXPECT_EQ(c.Generate(TCombMode::Plain,
                         [&](const uint8_t* idx, size_t count) {
                             // A block is a flat array of count combinations with six positions
                             // each. The checksum also pins the base: positions 1..33 add up to
                             // 561, while 0..32 would give 528.
                             for (size_t i = 0; i < count * 6; ++i) checksum += idx[i];
                             seen += static_cast<int64_t>(count);
                             return true;
                         }),
              1'107'568);
    EXPECT_EQ(seen, 1'107'568);
    // Every index appears in C(32, 5) of the combinations.
    EXPECT_EQ(checksum, uint64_t{201'376} * (33 * 34 / 2));

    int64_t blocks = 0;
    // Returning false from the second block must end the run: a third call would make blocks 3.
    const int64_t kept = c.Generate(TCombMode::Plain, [&](const uint8_t*, size_t) { return ++blocks < 2; });
    EXPECT_EQ(blocks, 2);
    EXPECT_LT(kept, 1'107'568);
}

TEST(Combination, SixtyFourItemsFitTheSets) {
    TCombination c(64, 1, 2);
    c.SetCodes(CodeLines(64));
    ASSERT_TRUE(c.SetBankers("64"));
    // No hit range is set, and the single banker is required: only the 63 pairs containing 64 are
    // kept out of C(64, 2) = 2016. Item 64 is the highest one, where an off-by-one in a 64-bit set
    // would show.
    ASSERT_EQ(c.Generate(TCombMode::BankerRange), 63);
    EXPECT_EQ(c.Results.back(), (TByteArray{63, 64}));
}

TEST(Combination, CollectingRefusesHugeSets) {
    TCombination c(60, 0, 6);
    c.SetCodes(CodeLines(60));
    // Without a callback the combinations would have to be held in Results, so the call refuses up
    // front. KeptBound still tells how many there would be.
    EXPECT_EQ(c.Generate(TCombMode::Plain), -1);
    EXPECT_TRUE(c.Results.empty());
    EXPECT_EQ(c.KeptBound(TCombMode::Plain), 50'063'860);
}

// ---------------------------------------------------------------------------
// The reduction

std::vector<std::string> ReadBets(const std::string& file) {
    std::vector<std::string> out;
    const TChipRecords r = LoadChipRecords(file, TLotteryInfo{});
    for (size_t i = 0; i < r.Count(); ++i) out.emplace_back(r.Text(i));
    return out;
}

void WriteBets(const std::string& file, const std::vector<std::string>& bets) {
    SaveChipRecords(file, TChipRecords::FromLines(bets));
}

// The reduction as written out: one full comparison pass per bound.
std::vector<std::string> ReferenceShrink(const TVekResult& lib, const std::vector<std::string>& bets, int n) {
    // Each pass compares one pivot with the bets still open, removes those within n misses, and
    // looks for a next pivot farther away than limit. bets must not be empty, because the first
    // one is the first pivot and sets the starting limit.
    std::vector<char> removed(bets.size(), 0), used(bets.size(), 0);
    size_t pivot = 0;
    int limit = TVekResult::GetCodeCount(bets[0]);
    do {
        used[pivot] = 1;
        bool found = false;
        size_t next = pivot;
        for (size_t i = 0; i < bets.size(); ++i) {
            // The pivot is already marked used; otherwise it would miss 0 numbers of itself and be
            // removed. Bets that have been pivots stay for good.
            if (removed[i] || used[i]) continue;
            const int m = lib.CountMisses(bets[pivot], bets[i]);
            if (m <= n) {
                removed[i] = 1;
            } else if (m > limit) {
                // Later matches overwrite earlier ones, so the last bet beyond the limit becomes
                // the next pivot. The order of pivots decides which bets survive, so this choice
                // matters to the result.
                next = i;
                found = true;
            }
        }
        // Without a new pivot the same one is compared again under a lower limit. Such a pass
        // removes nothing new; these are the passes a shortcut can skip.
        if (found)
            pivot = next;
        else
            --limit;
    } while (limit >= n);
    // At limit == n every bet still open is beyond the limit and becomes a pivot, so the loop ends
    // only when each bet has been removed or used.
    std::vector<std::string> kept;
    for (size_t i = 0; i < bets.size(); ++i)
        if (!removed[i]) kept.push_back(bets[i]);
    return kept;
}

std::vector<std::string> RandomBets(std::mt19937& rng, int count, int codeMax, int size) {
    std::vector<std::string> out;
    std::vector<int> pool(static_cast<size_t>(codeMax));
    for (int i = 0; i < codeMax; ++i) pool[static_cast<size_t>(i)] = i + 1;
    for (int b = 0; b < count; ++b) {
        // The pool stays shuffled between bets and the first size entries are the pick, so a bet
        // has no repeated number, though whole bets may repeat. std::shuffle may differ between
        // standard libraries, so tests should not expect particular bets.
        std::shuffle(pool.begin(), pool.end(), rng);
        std::vector<uint8_t> pick(pool.begin(), pool.begin() + size);
        std::sort(pick.begin(), pick.end());
        out.push_back(TVekResult::BytesToCodes(pick));
    }
    return out;
}

TEST(ShrinkResultFile, BetsFarApartAreAllKept) {
    ScratchDir dir;
    const std::string f = dir.File("cur.vek");
    // The closest pair is the first two, which share 01 to 04 and miss two numbers, one more than
    // the bound of 1.
    const std::vector<std::string> bets = {"01 02 03 04 05 06", "01 02 03 04 07 08", "01 02 03 09 10 11",
                                           "12 13 14 15 16 17"};
    WriteBets(f, bets);
    const TVekResult lib(test::Lotto6of33());
    EXPECT_EQ(TCombination::ShrinkResultFile(lib, f, 1), 4);
    EXPECT_EQ(ReadBets(f), bets);
}

TEST(ShrinkResultFile, DuplicatesAndNearBetsGo) {
    ScratchDir dir;
    const std::string f = dir.File("cur.vek");
    WriteBets(f, {"01 02 03 04 05 06", "01 02 03 04 05 06", "01 02 03 04 05 07", "20 21 22 23 24 25"});
    const TVekResult lib(test::Lotto6of33());
    // From the first bet the others miss 0, 1 and 6 numbers: the first two of these go, the last
    // stays.
    EXPECT_EQ(TCombination::ShrinkResultFile(lib, f, 1), 2);
    EXPECT_EQ(ReadBets(f), (std::vector<std::string>{"01 02 03 04 05 06", "20 21 22 23 24 25"}));
    TChipFileHeader h;
    LoadChipRecords(f, TLotteryInfo{}, &h);
    EXPECT_EQ(h.TotalBets, 2);
    EXPECT_EQ(h.RecordCount, 2);
    // Six two-digit numbers and five spaces make 17 characters.
    EXPECT_EQ(h.RecordSize, 17);
}

// Whatever the bets, every removed bet misses at most N numbers of some kept
// bet, the kept bets keep their order, and the shortcut over passes that only
// lower the bound gives what the pass-by-pass reduction gives.
TEST(ShrinkResultFile, EveryRemovedBetIsCoveredByAKeptOne) {
    std::mt19937 rng(7);
    const TVekResult lib(test::Lotto6of33());
    ScratchDir dir;
    for (int round = 0; round < 12; ++round) {
        const int n = 1 + round % 4;
        const auto bets = RandomBets(rng, 150 + round * 20, 12 + round, 6);
        const std::string f = dir.File("r" + std::to_string(round) + ".vek");
        WriteBets(f, bets);
        const int kept = TCombination::ShrinkResultFile(lib, f, n);
        const auto result = ReadBets(f);
        ASSERT_EQ(kept, static_cast<int>(result.size()));
        EXPECT_EQ(result, ReferenceShrink(lib, bets, n)) << "round " << round;
        // at points to the next kept bet expected. A bet that matches it is consumed; any other
        // must have been removed, including a second copy of a kept bet, which is covered with 0
        // misses.
        size_t at = 0;
        for (const std::string& b : bets) {
            if (at < result.size() && result[at] == b) {
                ++at;
                continue;
            }
            const bool covered = std::any_of(result.begin(), result.end(),
                                             [&](const std::string& k) { return lib.CountMisses(k, b) <= n; });
            EXPECT_TRUE(covered) << b << " N=" << n;
        }
        EXPECT_EQ(at, result.size()) << "kept bets out of order";
    }
}

TEST(ShrinkResultFile, SecondZoneNumbersCountAsMisses) {
    ScratchDir dir;
    const std::string f = dir.File("cur.vek");
    WriteBets(f, {"01 02 03 04 05 06 + 07", "01 02 03 04 05 06 + 08", "01 02 03 04 05 09 + 08"});
    const TVekResult lib(test::Lotto6Plus1());
    // The second bet misses only its second-zone number, the third two numbers.
    EXPECT_EQ(TCombination::ShrinkResultFile(lib, f, 1), 2);
    // The third bet is only one number away from the second, but a removed bet never becomes a
    // pivot and so removes nothing itself.
    EXPECT_EQ(ReadBets(f), (std::vector<std::string>{"01 02 03 04 05 06 + 07", "01 02 03 04 05 09 + 08"}));
}

TEST(ShrinkResultFile, CancelAndEmptyFileLeaveTheFileAlone) {
    ScratchDir dir;
    const TVekResult lib(test::Lotto6of33());
    const std::string f = dir.File("cur.vek");
    std::mt19937 rng(3);
    WriteBets(f, RandomBets(rng, 500, 20, 6));
    const std::string before = test::ReadAllBytes(f);
    CancelAtPollProgress cancel(1);
    EXPECT_EQ(TCombination::ShrinkResultFile(lib, f, 1, &cancel), -1);
    EXPECT_EQ(test::ReadAllBytes(f), before);

    const std::string empty = dir.File("empty.vek");
    test::WriteRawBetFile(empty, 0, 0, 17, {});
    const std::string emptyBefore = test::ReadAllBytes(empty);
    // An empty file gives -1 just like a cancelled run, so the return value alone does not tell
    // the two apart.
    EXPECT_EQ(TCombination::ShrinkResultFile(lib, empty, 1), -1);
    EXPECT_EQ(test::ReadAllBytes(empty), emptyBefore);
}

TEST(ShrinkResultFile, ProgressShowsTheReduction) {
    ScratchDir dir;
    const TVekResult lib(test::Lotto6of33());
    const std::string f = dir.File("cur.vek");
    std::mt19937 rng(5);
    WriteBets(f, RandomBets(rng, 301, 20, 6));
    AtomicProgress progress;
    EXPECT_GT(TCombination::ShrinkResultFile(lib, f, 2, &progress), 0);
    // The progress scale is 100, not the 301 bets.
    EXPECT_EQ(progress.Max(), 100);
    EXPECT_EQ(progress.Info(), "正在处理投注结果，请稍等 ...");
}

TEST(ShrinkResultFile, ARecordThatIsNoBetIsReportedAndNothingChanges) {
    ScratchDir dir;
    const TVekResult lib(test::Lotto6of33());
    const std::string f = dir.File("cur.vek");
    // The bad record has the full 17 characters, so its length gives nothing away and only a check
    // of the text can find it.
    test::WriteRawBetFile(f, 2, 2, 17, {"01 02 03 04 05 06", "01 02 0x 04 05 06"});
    const std::string before = test::ReadAllBytes(f);
    // Refused where the file is read, naming the record.
    try {
        TCombination::ShrinkResultFile(lib, f, 1);
        ADD_FAILURE() << "no refusal";
    } catch (const VekError& e) {
        EXPECT_NE(std::string(e.what()).find("第 2 注投注格式错误：01 02 0x 04 05 06"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadAllBytes(f), before);
}

}  // namespace
}  // namespace vek
