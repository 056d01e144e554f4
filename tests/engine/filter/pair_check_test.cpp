#include "engine/filter/pair_check.h"

#include <gtest/gtest.h>

#include <random>

#include "batch_test_util.h"
#include "engine/chip/undo.h"
#include "engine/common/progress.h"
#include "engine/stat/stat_history.h"

namespace vek {
namespace {

using batchtest::Bytes;
using batchtest::ReadBets;
using batchtest::WriteBets;
using filtertest::ProgramDir;

const std::vector<std::string> kThree = {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 08 09"};

uint64_t Mask(std::initializer_list<int> nums) {
    uint64_t m = 0;
    for (int n : nums) m |= uint64_t{1} << n;
    return m;
}

TEST(PairCheck, ThreeBetExample) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    WriteBets(cur, kThree);
    std::vector<std::string> bets;
    std::vector<int32_t> counts;
    std::string error;
    ASSERT_TRUE(TPairCheck::PairStatistics(TLotteryInfo{}, cur, 5, nullptr, bets, counts, error)) << error;
    EXPECT_EQ(bets, kThree);
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 0}));

    // The same through the subset tables.
    const std::vector<uint64_t> masks = {Mask({1, 2, 3, 4, 5, 6}), Mask({1, 2, 3, 4, 5, 7}), Mask({1, 2, 3, 4, 8, 9})};
    std::vector<int32_t> fast;
    ASSERT_TRUE(TPairCheck::CountOverlapsBySubsets(masks, 4, 6, fast));
    // Overlaps 4, 5 and 6 per bet: (1, 1, 0), (1, 1, 0), (2, 0, 0).
    EXPECT_EQ(fast, (std::vector<int32_t>{1, 1, 0, 1, 1, 0, 2, 0, 0}));
}

TEST(PairCheck, QuickCheckKeepsTheBetsInRange) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    WriteBets(cur, kThree);
    TUnDoList undo(dir.Path().string(), cur);
    const std::string before = Bytes(cur);
    const TPairRunResult r = TPairCheck::RunQuick(TLotteryInfo{}, cur, 5, 1, 1, &undo, nullptr);
    ASSERT_EQ(r.State, TPairRunResult::Outcome::Done) << r.Msg;
    EXPECT_EQ(r.Kept, 2);
    EXPECT_EQ(r.Msg, "处理后总投注数为：2注");
    EXPECT_EQ(ReadBets(cur), (std::vector<std::string>{kThree[0], kThree[1]}));
    const TChipFileHeader h = batchtest::HeaderOf(cur);
    EXPECT_EQ(h.TotalBets, 2);
    EXPECT_EQ(h.RecordCount, 2);
    EXPECT_EQ(h.RecordSize, 17);
    undo.Undo();
    EXPECT_EQ(Bytes(cur), before);
}

TEST(PairCheck, CancelAtTheFirstPollLeavesTheBetFile) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    WriteBets(cur, kThree);
    TUnDoList undo(dir.Path().string(), cur);
    const std::string before = Bytes(cur);
    using Run = std::function<TPairRunResult(IProgress*)>;
    const Run runs[] = {
        [&](IProgress* p) { return TPairCheck::RunQuick(TLotteryInfo{}, cur, 5, 1, 1, &undo, p); },
        [&](IProgress* p) { return TPairCheck::RunGroup162(TLotteryInfo{}, cur, {"YYYYYY:1~1"}, {}, &undo, p); },
        [&](IProgress* p) { return TPairCheck::RunStandard150(TLotteryInfo{}, cur, {{5, 1, 1}}, {}, &undo, p); },
    };
    for (const Run& run : runs) {
        CancelAtPollProgress cancel(1);
        const TPairRunResult r = run(&cancel);
        EXPECT_EQ(r.State, TPairRunResult::Outcome::Cancelled);
        EXPECT_EQ(r.Kept, 3);  // the file still holds every bet
        EXPECT_EQ(Bytes(cur), before);
        EXPECT_FALSE(undo.CanUndo());
    }
}

TEST(PairCheck, StricterChecksOnTheExample) {
    struct Case {
        const char* what;
        std::function<TPairRunResult(const std::string&)> run;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"group 162, six Y: K' = 5",
         [](const std::string& f) {
             return TPairCheck::RunGroup162(TLotteryInfo{}, f, {"yyyyyy:1~1"}, {}, nullptr, nullptr);
         },
         {kThree[0], kThree[1]}},
        {"group 162, two conditions, both must hold",
         [](const std::string& f) {
             return TPairCheck::RunGroup162(TLotteryInfo{}, f, {"YYYYYY:1~1", "YYYYYnn:1~2"}, {}, nullptr, nullptr);
         },
         {kThree[0], kThree[1]}},
        {"group 162 with tolerance 1-1 keeps a bet with one violation",
         [](const std::string& f) {
             return TPairCheck::RunGroup162(TLotteryInfo{}, f, {"YYYYYY:1~1", "YYYYYnn:3~3"}, {true, 1, 1}, nullptr,
                                            nullptr);
         },
         {kThree[0], kThree[1]}},
        {"standard 150: share 5 with one, share 4 with one",
         [](const std::string& f) {
             return TPairCheck::RunStandard150(TLotteryInfo{}, f, {{5, 1, 1}, {4, 1, 1}}, {}, nullptr, nullptr);
         },
         {kThree[0], kThree[1]}},
        {"standard 150 with tolerance 0-1",
         [](const std::string& f) {
             return TPairCheck::RunStandard150(TLotteryInfo{}, f, {{5, 1, 1}, {4, 2, 2}}, {true, 0, 1}, nullptr,
                                               nullptr);
         },
         {kThree[0], kThree[1], kThree[2]}},
        {"standard 150 with tolerance 2-2: too few violations remove",
         [](const std::string& f) {
             return TPairCheck::RunStandard150(TLotteryInfo{}, f, {{5, 0, 0}, {4, 2, 2}}, {true, 2, 2}, nullptr,
                                               nullptr);
         },
         {kThree[0], kThree[1]}},
    };
    for (const Case& c : cases) {
        ProgramDir dir;
        const std::string cur = dir.File("~CurTZ.vek");
        WriteBets(cur, kThree);
        const TPairRunResult r = c.run(cur);
        ASSERT_EQ(r.State, TPairRunResult::Outcome::Done) << c.what << ": " << r.Msg;
        EXPECT_EQ(ReadBets(cur), c.kept) << c.what;
    }
}

TEST(PairCheck, GroupConditionsRefused) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    WriteBets(cur, kThree);
    const std::string before = Bytes(cur);
    EXPECT_EQ(TPairCheck::RunGroup162(TLotteryInfo{}, cur, {}, {}, nullptr, nullptr).Msg, "校验条件为空，请先设置校验条件！");
    const TPairRunResult bad = TPairCheck::RunGroup162(TLotteryInfo{}, cur, {"YYYYYY:1-1"}, {}, nullptr, nullptr);
    EXPECT_EQ(bad.State, TPairRunResult::Outcome::Refused);
    EXPECT_EQ(Bytes(cur), before);
}

TEST(PairCheck, OnlyTheFirstZoneIsCompared) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    // The second bet's 07 in the second zone is no first-zone number.
    WriteBets(cur, {"01 02 03 04 05 07 + 06", "01 02 03 04 05 06 + 07", "01 02 03 04 08 09 + 07"});
    std::vector<std::string> bets;
    std::vector<int32_t> counts;
    std::string error;
    ASSERT_TRUE(TPairCheck::PairStatistics(TLotteryInfo{}, cur, 5, nullptr, bets, counts, error));
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 0}));
}

// The subset-table count equals the pair-by-pair count on random sets: bets
// of 5 to 8 numbers out of 1..35, repeats included, for every window of s.
TEST(PairCheck, SubsetCountEqualsPairwiseCount) {
    std::mt19937_64 rng(20240613);
    for (int round = 0; round < 12; ++round) {
        const int n = 1 + static_cast<int>(rng() % 400);
        const int lo = 5 + round % 2, hi = 5 + round % 4;
        std::vector<uint64_t> masks;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && rng() % 10 == 0) {
                masks.push_back(masks[rng() % masks.size()]);  // the same bet twice
                continue;
            }
            const int size = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
            uint64_t m = 0;
            while (std::popcount(m) < size) m |= uint64_t{1} << (1 + rng() % 35);
            masks.push_back(m);
        }
        for (const auto& [sMin, sMax] : std::vector<std::pair<int, int>>{{0, 8}, {5, 5}, {3, 6}, {1, 1}, {7, 9}}) {
            std::vector<int32_t> fast, slow;
            ASSERT_TRUE(TPairCheck::CountOverlapsBySubsets(masks, sMin, sMax, fast));
            ASSERT_TRUE(TPairCheck::CountOverlapsPairwise(masks, sMin, sMax, slow));
            ASSERT_EQ(fast, slow) << "round " << round << " s " << sMin << ".." << sMax << " n " << n;
        }
    }
}

TEST(PairCheck, HistoryHits) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    WriteBets(cur, {"01 02 03 04 05 06", "01 02 03 10 11 12", "20 21 22 23 24 25", "01 02 03 04 05 07"});
    std::array<int64_t, 8> hits{};
    std::string error;
    ASSERT_TRUE(TPairCheck::HistoryHits(TLotteryInfo{}, cur, "01 02 03 04 05 06", 5, nullptr, hits, error));
    EXPECT_EQ(hits, (std::array<int64_t, 8>{1, 0, 0, 1, 0, 1, 1, 0}));

    TStatHistory h;
    h.Assign(TLotteryInfo{}, {{"2024001", "01 02 03 04 05 06", "07"}, {"2024002", "", ""}});
    EXPECT_EQ(TPairCheck::DrawOfIssue(h, "2024001"), "01 02 03 04 05 06");
    EXPECT_EQ(TPairCheck::DrawOfIssue(h, "2024002"), "");
    EXPECT_EQ(TPairCheck::DrawOfIssue(h, "2024009"), "");
}

TEST(PairCheck, Texts) {
    EXPECT_EQ(TPairCheck::ExplanationText(6),
              "在全部投注结果中，如果存在一等奖注（猜中6号码），则其对应的猜中6-1个号码的投注结果个数范围为：");
}

}  // namespace
}  // namespace vek
