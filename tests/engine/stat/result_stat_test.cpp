#include "engine/stat/result_stat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "engine/chip/chip_file.h"
#include "engine/common/progress.h"
#include "engine/stat/stat_html.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::Ssq;

std::vector<std::string_view> Views(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

TEST(ResultStat, DistributionOfAFeature) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
    TLotteryInfo lot = Ssq();
    lot.HasZoneB = false;
    lot.BCount = 0;
    TResultDistribution d;
    ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", "YYYYYY", lot, d));
    EXPECT_EQ(d.RecordCount, 2);
    ASSERT_EQ(d.Values.size(), 2u);
    EXPECT_EQ(d.Values[0], (std::pair<int64_t, int64_t>{21, 1}));
    EXPECT_EQ(d.Values[1], (std::pair<int64_t, int64_t>{22, 1}));
    const std::string rows = TResultStat::DistributionRows(d);
    EXPECT_NE(rows.find("<td align=\"center\">50.00</td><td align=\"center\">50.00</td>"
                        "<td align=\"center\">100.00</td>"),
              std::string::npos);
    EXPECT_NE(rows.find("结果注数"), std::string::npos);
    // No bet at all: no share of anything, not 100%.
    TResultDistribution none;
    none.Name = "号码和值";
    const std::string empty = TResultStat::DistributionRows(none);
    EXPECT_EQ(empty.find("100.00"), std::string::npos);
    EXPECT_NE(empty.find("<td align=\"center\">0.00</td>"), std::string::npos);
    const std::string page =
        TResultStat::DistributionPage("#caption#|#updatetime#|#content#|#caption#", d, "2026-12-16 10:00:00");
    EXPECT_EQ(page.rfind("号码和值|2026-12-16 10:00:00|<tr", 0), 0u);
    EXPECT_TRUE(page.ends_with("|号码和值"));

    // Values between the smallest and the largest that no bet takes show 0.
    stattest::WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 09"});
    ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", "YYYYYY", lot, d));
    EXPECT_EQ(d.Values.size(), 4u);
    EXPECT_EQ(d.Values[1].second, 0);

    // The mask chooses positions, across both zones.
    stattest::WriteBets(file, {"01 02 03 04 05 06 + 16"});
    ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", "NNNNNNY", Ssq(), d));
    EXPECT_EQ(d.Values.front().first, 16);
}

TEST(ResultStat, ValuesBeyondTheOldTableAreCounted) {
    // Seven numbers of 1..60 sum up to 399, far past 255.
    TLotteryInfo lot;
    lot.ACount = 7;
    lot.ZoneA = {1, "七选六十", 1, 60, 7, 7, 0, false, false};
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"54 55 56 57 58 59 60", "54 55 56 57 58 59 60", "01 55 56 57 58 59 60"});
    TResultDistribution d;
    ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", "YYYYYYY", lot, d));
    EXPECT_EQ(d.Values.front(), (std::pair<int64_t, int64_t>{346, 1}));
    EXPECT_EQ(d.Values.back(), (std::pair<int64_t, int64_t>{399, 2}));
}

TEST(ResultStat, CancelledDistributionLeavesNothing) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    std::vector<std::string> bets(70000, "01 02 03 04 05 06");
    stattest::WriteBets(file, bets);
    TResultDistribution d;
    std::string error = "untouched";
    CancelAtPollProgress progress(1);
    EXPECT_FALSE(TResultStat::Distribution(file, "号码和值", "YYYYYY", Ssq(), d, &error, &progress));
    EXPECT_EQ(progress.Polls(), 1);
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(d.Values.empty());
    EXPECT_EQ(d.RecordCount, 0);
}

TEST(ResultStat, DistributionOverManyRecordsCountsEachOnceAndNamesTheFirstBadOne) {
    // 200,000 bets in several steps and parts: every sum counted once; a
    // record far into the file that is no bet text is the one reported.
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    std::vector<std::string> bets;
    std::map<int64_t, int64_t> want;
    char buf[32];
    for (int i = 0; i < 200000; ++i) {
        const int a = 1 + i % 7, b = 8 + i % 11, c = 20 + i % 13;
        std::snprintf(buf, sizeof buf, "%02d %02d %02d", a, b, c);
        bets.emplace_back(buf);
        ++want[a + b + c];
    }
    TLotteryInfo lot = Ssq();
    lot.ACount = 3;
    lot.HasZoneB = false;
    lot.BCount = 0;
    stattest::WriteBets(file, bets);
    TResultDistribution d;
    ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", "YYY", lot, d));
    EXPECT_EQ(d.RecordCount, 200000);
    const std::map<int64_t, int64_t> got(d.Values.begin(), d.Values.end());
    EXPECT_EQ(got, want);

    bets[150000] = "01 0x 03";
    bets[180000] = "01 0y 03";
    stattest::WriteBets(file, bets);
    std::string error;
    EXPECT_FALSE(TResultStat::Distribution(file, "号码和值", "YYY", lot, d, &error));
    EXPECT_NE(error.find("第 150001 注"), std::string::npos) << error;
}

TEST(ResultStat, DistributionRefusals) {
    stattest::ScratchDir dir;
    TResultDistribution d;
    std::string error;
    EXPECT_FALSE(TResultStat::Distribution(dir.File("none.vek"), "号码和值", "YYYYYY", Ssq(), d, &error));
    EXPECT_EQ(error, kResultEmptyWarning);
    EXPECT_FALSE(TResultStat::Distribution(dir.File("none.vek"), "没有", "YYYYYY", Ssq(), d, &error));
}

TEST(ResultStat, SingleNumberCount) {
    const std::vector<std::string> bets = {"01 02 03 04 05 06", "01 02 03 04 05 07"};
    int64_t start = 0, end = 0;
    ASSERT_TRUE(TResultStat::ParseRange(true, "", "", 2, start, end));
    const TSingleCount c = TResultStat::CountSingles(Views(bets), start, end, Ssq());
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(c.Counts[n], 2) << n;
    EXPECT_EQ(c.Counts[6], 1);
    EXPECT_EQ(c.Counts[7], 1);
    EXPECT_EQ(c.TotalNum, 2);
    EXPECT_EQ(c.TotalMoney, 4);
    EXPECT_EQ(c.TotalDS, 2);
    EXPECT_EQ(c.TotalFS, 0);
}

TEST(ResultStat, SingleCountReadsZonesAndBetCountsPerEntry) {
    // A single and a compound of C(7,6) × 2 = 14 bets; the blue numbers are
    // not counted as red ones.
    const std::vector<std::string> bets = {"01 02 03 04 05 06 + 07", "01 02 03 04 05 06 08 + 09 10"};
    const TSingleCount c = TResultStat::CountSingles(Views(bets), 1, 2, Ssq());
    EXPECT_EQ(c.Counts[1], 2);
    EXPECT_EQ(c.Counts[7], 0);
    EXPECT_EQ(c.Counts[8], 1);
    EXPECT_EQ(c.Counts[9], 0);
    EXPECT_EQ(c.TotalDS, 1);
    EXPECT_EQ(c.TotalFS, 14);
    EXPECT_EQ(c.TotalNum, 15);
    EXPECT_EQ(c.TotalMoney, 30);
    // A record without "+" holds first-zone numbers only: seven of them are
    // a compound of seven bets, its 07 a red number.
    const std::vector<std::string> plain = {"01 02 03 04 05 06 07"};
    const TSingleCount p = TResultStat::CountSingles(Views(plain), 1, 1, Ssq());
    EXPECT_EQ(p.Counts[7], 1);
    EXPECT_EQ(p.TotalNum, 7);
    EXPECT_EQ(p.TotalFS, 7);
    EXPECT_EQ(p.TotalDS, 0);
}

TEST(ResultStat, RangeUsesTheRecordsTheFileHolds) {
    // A header that claims more bets than records must not stretch the range.
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
    {
        std::string bytes = stattest::ReadAll(file);
        TChipFileHeader h = TChipFileHeader::Decode(bytes.data());
        h.TotalBets = 500;
        h.Encode(bytes.data());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    const int64_t records = TChipRecords(LoadChipRecords(file, TLotteryInfo{})).Count();
    int64_t start = 0, end = 0;
    ASSERT_TRUE(TResultStat::ParseRange(false, "1", "100", records, start, end));
    EXPECT_EQ(end, 2);
    std::string error;
    struct Case {
        const char* a;
        const char* b;
    } bad[] = {{"x", "2"}, {"1", ""}, {"0", "2"}, {"3", "2"}, {"-1", "2"}};
    for (const Case& c : bad) {
        EXPECT_FALSE(TResultStat::ParseRange(false, c.a, c.b, records, start, end, &error)) << c.a << " " << c.b;
        EXPECT_EQ(error, kResultBadRange);
    }
}

TEST(ResultStat, CombinationCounts) {
    const std::vector<std::string> bets = {"01 02 03 04 05 06", "01 02 03 04 05 07"};
    const auto rows = TResultStat::CountCombinations(Views(bets), 2, false, Ssq());
    ASSERT_EQ(rows.size(), 528u);  // C(33, 2)
    EXPECT_EQ(rows[0].Codes, "01 02");
    EXPECT_EQ(rows[0].Count, 2);
    EXPECT_EQ(rows[0].Percent, "100.00");
    EXPECT_EQ(rows[0].No, 1);
    auto find = [&](const std::string& codes) {
        for (const auto& r : rows)
            if (r.Codes == codes) return r;
        return TCombCountRow{};
    };
    EXPECT_EQ(find("06 07").Count, 0);
    EXPECT_EQ(find("06 07").No, 32 + 31 + 30 + 29 + 28 + 1);  // its place in generator order
    EXPECT_EQ(find("05 06").Count, 1);
    EXPECT_EQ(find("05 06").Percent, "50.00");

    const auto shown = TResultStat::CountCombinations(Views(bets), 2, true, Ssq());
    EXPECT_EQ(shown.size(), 15u + 5u);  // C(6,2) plus the five pairs with 07
    const auto triples = TResultStat::CountCombinations(Views(bets), 3, true, Ssq());
    EXPECT_EQ(triples.front().Codes, "01 02 03");
    EXPECT_EQ(triples.size(), 20u + 10u);
    const auto singles = TResultStat::CountCombinations(Views(bets), 1, false, Ssq());
    EXPECT_EQ(singles.size(), 33u);
    EXPECT_EQ(singles.back().Count, 0);
    EXPECT_EQ(TResultStat::ExportCombinations({rows[0], rows[1]}), "01 02\r\n01 03\r\n");

    // Second-zone numbers are not first-zone numbers.
    const std::vector<std::string> blue = {"01 02 03 04 05 06 + 07"};
    EXPECT_EQ(TResultStat::CountCombinations(Views(blue), 1, true, Ssq()).size(), 6u);
}

TEST(ResultStat, CancelledCombinationRunKeepsItsRows) {
    const std::vector<std::string> bets = {"01 02 03 04 05 06"};
    CancelAtPollProgress progress(3);  // polled at combinations 2, 12, 22
    bool cancelled = false;
    const auto rows = TResultStat::CountCombinations(Views(bets), 2, false, Ssq(), &progress, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(rows.size(), 21u);
}

}  // namespace
}  // namespace vek
