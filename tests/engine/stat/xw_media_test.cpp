#include "engine/stat/xw_media.h"

#include <gtest/gtest.h>

#include "engine/common/ext_ini_file.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/stat/stat_history.h"
#include "stat_test_util.h"

namespace vek {
namespace {

TEST(XwMedia, MatchNumAndTemplateValues) {
    EXPECT_EQ(TXwMedia::MatchNum("01 05 09 13 21", "05 09 10 21 28 33"), 3);
    EXPECT_EQ(TXwMedia::MatchNum("", "05 09 10 21 28 33"), 0);
    EXPECT_EQ(TXwMedia::TemplateValue(2, 5), "2-5@_@1-6");
    EXPECT_EQ(TXwMedia::TemplateValue(0, 13), "0-13@_@0-13");
    EXPECT_EQ(TXwMedia::TemplateValue(1, 12), "1-12@_@0-13");
}

class MediaDb : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(stattest::FullDb(dir));
        ASSERT_TRUE(dm->Connected());
        // Two known draws of 双色球 and one issue without a draw yet.
        ASSERT_TRUE(dm->ExecSQL("INSERT OR REPLACE INTO LotteryIssue (LotteryID, Issue, ResultA1, ResultA2, Bonus2) "
                                "VALUES (1, '2099001', '05 09 10 21 28 33', '07', 200000), "
                                "(1, '2099002', '01 02 03 04 05 06', '08', 300000), (1, '2099003', NULL, NULL, 0)"));
        Tip("2099001", "甲报", "01 05 09 13 21", 10);   // 3 hits
        Tip("2099002", "甲报", "01 02 03 10 11", 20);   // 3 hits
        Tip("2099001", "乙网", "11 12 13 14 15", 5);    // 0 hits
        Tip("2099002", "乙网", "01 12 13 14 15", 7);    // 1 hit
        Tip("2099003", "甲报", "01 02 03 04 05", 9);    // no draw yet
    }
    void Tip(const std::string& issue, const std::string& media, const std::string& tip, int count) {
        ASSERT_TRUE(dm->ExecSQL("INSERT INTO FL_MediaCommend (LotteryID, Issue, MediaName, Commend, FsCount) "
                                "VALUES (1, ?, ?, ?, ?)",
                                {issue, media, tip, count}));
    }
    int64_t Match(const std::string& issue, const std::string& media) {
        return dm->QueryInt("SELECT coalesce(MatchNum, -1) FROM FL_MediaCommend WHERE LotteryID = 1 AND Issue = ? "
                            "AND MediaName = ?",
                            {issue, media}, -2);
    }

    stattest::ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
};

TEST_F(MediaDb, MatchNumsAreComputedForNullAndZeroCounts) {
    AtomicProgress progress;
    EXPECT_EQ(TXwMedia::UpdateMatchNums(*dm, 1, &progress), 4);
    EXPECT_EQ(progress.Max(), 5);
    EXPECT_EQ(progress.Info(), kMediaProgressText);
    EXPECT_EQ(Match("2099001", "甲报"), 3);
    EXPECT_EQ(Match("2099001", "乙网"), 0);
    EXPECT_EQ(Match("2099003", "甲报"), -1);  // no draw yet: still null

    // A count above 0 stays; the tip that hit nothing is counted again to 0.
    ASSERT_TRUE(dm->ExecSQL("UPDATE FL_MediaCommend SET MatchNum = 5 WHERE Issue = '2099001' AND MediaName = '甲报'"));
    EXPECT_EQ(TXwMedia::UpdateMatchNums(*dm, 1), 1);
    EXPECT_EQ(Match("2099001", "甲报"), 5);
    EXPECT_EQ(Match("2099001", "乙网"), 0);
    // An edited tip (its count set to 0 by the draw maintenance) gets its new count.
    ASSERT_TRUE(dm->ExecSQL("UPDATE FL_MediaCommend SET Commend = '01 02 03 04 11', MatchNum = 0 "
                            "WHERE Issue = '2099002' AND MediaName = '甲报'"));
    EXPECT_EQ(TXwMedia::UpdateMatchNums(*dm, 1), 2);
    EXPECT_EQ(Match("2099002", "甲报"), 4);
    // "高级" counts every tip again.
    EXPECT_EQ(TXwMedia::RecalcMatchNums(*dm, 1), 4);
    EXPECT_EQ(Match("2099001", "甲报"), 3);

    EXPECT_EQ(TXwMedia::GetMediaNames(*dm, 1), "乙网\r\n甲报\r\n");
}

TEST_F(MediaDb, DrawThatDoesNotReadGetsNoCount) {
    // 2099002 typed in wrongly: its tips keep no count (not the hits of the
    // numbers that happen to read), and the draw is listed once.
    ASSERT_TRUE(dm->ExecSQL("UPDATE LotteryIssue SET ResultA1 = '01 0x 03 04 05 06' WHERE Issue = '2099002'"));
    ASSERT_TRUE(dm->ExecSQL("UPDATE FL_MediaCommend SET MatchNum = 0 WHERE Issue = '2099002' AND MediaName = '乙网'"));
    std::vector<TIssueText> damaged;
    EXPECT_EQ(TXwMedia::UpdateMatchNums(*dm, 1, nullptr, &damaged), 2);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].Issue, "2099002");
    EXPECT_EQ(damaged[0].Result, "01 0x 03 04 05 06");
    EXPECT_EQ(Match("2099001", "甲报"), 3);
    EXPECT_EQ(Match("2099002", "甲报"), -1);
    EXPECT_EQ(Match("2099002", "乙网"), -1);  // a 0 "to be counted" is not left as a count either
    // The views leave it out rather than show a count of it.
    EXPECT_TRUE(TXwMedia::MediaTips(*dm, 1, "甲报", "2099002", "2099002", 0, false).empty());
    EXPECT_FALSE(TXwMedia::IssueTips(*dm, 1, "2099002", 0, false)[0].MatchNum.has_value());

    damaged.clear();
    EXPECT_EQ(TXwMedia::RecalcMatchNums(*dm, 1, nullptr, &damaged), 2);
    EXPECT_EQ(damaged.size(), 1u);
}

TEST_F(MediaDb, ViewsAndSummary) {
    TXwMedia::UpdateMatchNums(*dm, 1);
    const auto tips = TXwMedia::IssueTips(*dm, 1, "2099001", 1, true);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].MediaName, "甲报");
    EXPECT_EQ(*tips[0].MatchNum, 3);

    const auto media = TXwMedia::MediaTips(*dm, 1, "乙网", "2099001", "2099009", 0, false);
    ASSERT_EQ(media.size(), 1u);  // the tip with 0 hits is left out
    EXPECT_EQ(media[0].Result, "01 02 03 04 05 06");
    EXPECT_EQ(media[0].Bonus2, 300000);
    std::string hits, bonus;
    TXwMedia::MediaRanges(TXwMedia::MediaTips(*dm, 1, "甲报", "2099001", "2099009", 0, false), hits, bonus);
    EXPECT_EQ(hits, "3 - 3");
    EXPECT_EQ(bonus, "200000 - 300000");

    TMediaSummaryFilter f;
    f.Issues = std::pair<std::string, std::string>("2099001", "2099009");
    f.SortColumn = 1;
    const auto sum = TXwMedia::Summary(*dm, 1, f);
    ASSERT_EQ(sum.size(), 2u);
    EXPECT_EQ(sum[0].MediaName, "甲报");
    EXPECT_EQ(sum[0].MtTimes, 2);
    EXPECT_DOUBLE_EQ(sum[0].CountAvg, 15.0);
    EXPECT_EQ(sum[0].ShotMin, 3);
    EXPECT_EQ(sum[1].ShotMax, 1);

    f.Times = std::pair<int64_t, int64_t>(2, 100);  // media with fewer tips disappear
    EXPECT_EQ(TXwMedia::Summary(*dm, 1, f).size(), 1u);
    f.Times.reset();
    f.Bonus2 = std::pair<int64_t, int64_t>(250000, 5000000);
    EXPECT_EQ(TXwMedia::Summary(*dm, 1, f).size(), 2u);
    f.CountAvg = std::pair<double, double>(10, 9999);
    const auto avg = TXwMedia::Summary(*dm, 1, f);
    ASSERT_EQ(avg.size(), 1u);
    EXPECT_EQ(avg[0].MediaName, "甲报");
}

TEST(XwMedia, TemplateFile) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("XWMTSet.mtm");
    const std::vector<TMediaSummary> rows = {
        {"甲报", 2, 15, 2, 5}, {"", 1, 1, 0, 1}, {"乙=网", 1, 1, 0, 1}, {"丙网", 3, 1, 0, 13}};
    ASSERT_TRUE(TXwMedia::SaveTemplate(file, "我的模板", rows));
    EXPECT_TRUE(TXwMedia::TemplateExists(file, "我的模板"));
    EXPECT_FALSE(TXwMedia::TemplateExists(file, "别的"));
    const std::string text = stattest::ReadAll(file);
    EXPECT_EQ(text, "[我的模板]\r\n甲报=2-5@_@1-6\r\n丙网=0-13@_@0-13\r\n");

    // Saving under the same name replaces the section.
    ASSERT_TRUE(TXwMedia::SaveTemplate(file, "我的模板", {{"丁刊", 1, 1, 4, 4}}));
    TExtIniFile ini(file);
    EXPECT_EQ(ini.ReadString("我的模板", "丁刊", ""), "4-4@_@3-5");
    EXPECT_EQ(ini.ReadString("我的模板", "甲报", "none"), "none");

    std::string error;
    EXPECT_FALSE(TXwMedia::SaveTemplate(file, "坏\r\n[名]", rows, &error));
    EXPECT_FALSE(TXwMedia::SaveTemplate(file, "  ", rows, &error));
}

}  // namespace
}  // namespace vek
