#include "engine/filter/media_rows.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../stat/stat_test_util.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/filter/sup_mt_filter.h"
#include "engine/stat/xw_media.h"
#include "filter_test_util.h"
#include "ssq_draws.h"

namespace vek {
namespace {

using filtertest::MediaRow;


const TVekResult& Ssq() {
    static const TVekResult codec(stattest::Ssq());
    return codec;
}

TEST(MediaRows, CheckStopsAtTheFirstInvalidRow) {
    const std::string head(kMediaCheckHead);
    const TMediaRow good = MediaRow(true, "甲报", "01 02 03 04 05 06 07");
    struct Case {
        const char* what;
        std::vector<TMediaRow> rows;
        int row;
        std::string message;
    };
    const Case cases[] = {
        {"empty list", {}, -1, ""},
        {"valid rows", {good, MediaRow(true, "乙网", "02 03 04 05 06 07 08")}, -1, ""},
        {"a letter", {good, MediaRow(true, "乙网", "01 0a 05")}, 1, head + "01 0a 05: 包含非法字符：a "},
        {"descending", {MediaRow(true, "乙网", "01 03 02"), good}, 0, head + "01 03 02: 号码未按从小到大顺序排列！"},
        {"above the zone", {MediaRow(true, "乙网", "01 02 34")}, 0, head + "01 02 34: 包含大于33的号码！"},
        {"below 01", {MediaRow(true, "乙网", "00 02 04")}, 0, head + "00 02 04: 包含小于01的号码！"},
        {"empty prediction (a template import)", {MediaRow(true, "乙网", "")}, 0,
         head + ": 投注复式格式错误或包含非法字符！ "},
        {"both zones are bet text", {MediaRow(true, "乙网", "01 02 03 04 05 06 + 07")}, -1, ""},
        {"duplicate: the first of the two", {MediaRow(true, "x", "01 02 03"), good, good}, 1,
         head + std::string(kMediaDuplicateRow)},
        {"differing only in the tick", {good, MediaRow(false, "甲报", "01 02 03 04 05 06 07")}, -1, ""},
        {"used row with a range that does not read", {good, MediaRow(true, "乙网", "01 02 03", "3-")}, 1,
         head + std::string(kMediaBadRange)},
        {"tolerance without a dash", {MediaRow(true, "乙网", "01 02 03", "3-5", "16")}, 0,
         head + std::string(kMediaBadRange)},
        // No count lies in a range whose minimum is above its maximum.
        {"reversed match range", {good, MediaRow(true, "乙网", "01 02 03", "5-3")}, 1,
         head + "出错原因：最小范围值不能大于最大范围值，请重新设置！"},
        {"reversed tolerance range", {MediaRow(true, "乙网", "01 02 03", "3-5", "6-1"), good}, 0,
         head + "出错原因：最小范围值不能大于最大范围值，请重新设置！"},
        {"a range of one count", {MediaRow(true, "乙网", "01 02 03", "3-3", "0-0")}, -1, ""},
        {"an unused reversed row", {MediaRow(false, "乙网", "01 02 03", "5-3", "6-1")}, -1, ""},
        {"a medium that would split the condition", {MediaRow(false, "甲;乙", "01 02 03")}, 0,
         head + std::string(kMediaBadMedium)},
        {"unused rows are never read by the filter", {MediaRow(false, "乙网", "01 02 03", "x", "")}, -1, ""},
    };
    for (const Case& c : cases) {
        const TMediaRowCheck check = CheckMediaRows(c.rows, Ssq());
        EXPECT_EQ(check.Row, c.row) << c.what;
        EXPECT_EQ(check.Message, c.message) << c.what;
        EXPECT_EQ(check.Ok(), c.row < 0) << c.what;
    }
}

TEST(MediaRows, CheckedRowsPrepareAsAFilter) {
    // What passes the check, the filter can use.
    const std::vector<TMediaRow> rows = {MediaRow(true, "甲报", "01 02 03 04 05 06 07"),
                                         MediaRow(true, "乙网", "01 02 03 04 05 06 + 07", "0-13", "0-13", "删除")};
    ASSERT_TRUE(CheckMediaRows(rows, Ssq()).Ok());
    TMediaCondition cond;
    cond.Rows = rows;
    TSupMTFilter f;
    f.CondText = MediaConditionText(cond);
    EXPECT_TRUE(f.Prepare(TFilterContext{}));
    EXPECT_EQ(f.Rows.size(), 2u);
}

TEST(MediaRows, RangeSteps) {
    const struct {
        const char* range;
        int step;
        const char* want;
    } cases[] = {
        {"3-5", 1, "4-5"},    {"3-5", 2, "2-5"},    {"3-5", 3, "3-6"},  {"3-5", 4, "3-4"},
        {"0-13", 2, "0-13"},  // 下限减1 keeps 0
        {"0-13", 3, "0-13"},  // 上限加1 keeps 13
        {"5-5", 1, "6-5"},    // the minimum may pass the maximum
        {"3-100", 4, "3-13"},  // three digits read, then lowered to 13
        {"2-20", 3, "2-13"},  {"-1", 1, "-1"},      // does not read: kept
        {"3-5", 7, "3-5"},
    };
    for (const auto& c : cases) EXPECT_EQ(StepMediaRange(c.range, c.step), c.want) << c.range << " " << c.step;

    TMediaRow r = MediaRow(true, "甲报", "01 02", "3-5", "1-6");
    StepMediaRow(r, 21);
    StepMediaRow(r, 34);
    StepMediaRow(r, 44);  // no such range
    EXPECT_EQ(r.MatchRange, "4-5");
    EXPECT_EQ(r.TolRange, "1-5");
}

TEST(MediaRows, RangesAreWrittenAsTheFilterReadsThem) {
    const struct {
        const char* range;
        const char* want;
    } cases[] = {{"3-100", "3-10"}, {"1-123", "1-12"}, {"03-05", "3-5"}, {"3-5", "3-5"},
                 {"0-13", "0-13"},  {"x-5", "x-5"},    {"35", "35"},     {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(MediaRangeAsRead(c.range), c.want) << c.range;
}

TEST(MediaRows, EditorsWriteOneEndOfARange) {
    EXPECT_EQ(WithRangeMin("3-5", 2), "2-5");
    EXPECT_EQ(WithRangeMin("3-123", 1), "1-12");  // at most two characters after the "-"
    EXPECT_EQ(WithRangeMax("3-5", 9), "3-9");
    EXPECT_EQ(WithRangeMax("10-12", 13), "10-13");
    int lo = -1, hi = -1;
    EXPECT_TRUE(ReadMediaRange("3-15", lo, hi));
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 15);
    EXPECT_TRUE(ReadMediaRange("3-100", lo, hi));
    EXPECT_EQ(hi, 10);
    EXPECT_FALSE(ReadMediaRange("x-1", lo, hi));
    EXPECT_FALSE(ReadMediaRange("3", lo, hi));
}

TEST(MediaRows, SortsKeepEqualKeysInOrder) {
    std::vector<TMediaRow> rows = {MediaRow(true, "北京晚报", "01 02 03 04 05 06 07 08"),  // 28 bets
                                   MediaRow(true, "彩民周刊", "01 02 03 04 05 06"),        // 1
                                   MediaRow(true, "北京晚报", "01 02 03 04 05 06 07"),     // 7
                                   MediaRow(true, "a", "02 03 04 05 06 07")};              // 1
    SortMediaRows(rows, kMediaSortByBetCount, Ssq());
    std::vector<std::string> preds;
    for (const TMediaRow& r : rows) preds.push_back(r.Medium + ":" + std::to_string(Ssq().GetBetCount(r.Prediction)));
    EXPECT_EQ(preds, (std::vector<std::string>{"彩民周刊:1", "a:1", "北京晚报:7", "北京晚报:28"}));

    SortMediaRows(rows, kMediaSortByMedium, Ssq());
    std::vector<std::string> order;
    for (const TMediaRow& r : rows) order.push_back(r.Medium + ":" + r.Prediction.substr(r.Prediction.size() - 2));
    // ASCII first, then the GBK order (北 before 彩); the two 北京晚报 keep their order.
    EXPECT_EQ(order, (std::vector<std::string>{"a:07", "北京晚报:07", "北京晚报:08", "彩民周刊:06"}));
}

class MediaRowsDb : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(stattest::FullDb(dir));
        ASSERT_TRUE(dm->Connected());
    }
    stattest::ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
    const TMediaRow pattern = MediaRow(true, "", "", "2-4", "0-5", "删除");
};

TEST_F(MediaRowsDb, SavedRowsLoadBackAndReachTheMediaStatistics) {
    const std::vector<TMediaRow> rows = {
        MediaRow(true, "足彩310", "01 05 09 12 17 22 28"),
        MediaRow(false, "彩民周刊", "03 04 05 06 07 08"),  // unticked rows are saved too
        MediaRow(true, "坏数据", "01 0a"),                 // not bet text: skipped
        MediaRow(true, "  ", "01 02 03 04 05 06"),          // no medium: skipped
        MediaRow(true, "足彩310", "02 03 04 05 06 07"),    // the issue has it already: skipped
        MediaRow(true, "O'Brien; DROP TABLE x", "10 11 12 13 14 15"),  // stored as it is
    };
    EXPECT_EQ(SaveIssueMediaRows(*dm, 1, "2099001", rows, Ssq()), 3);

    const std::vector<TMediaRow> back = LoadIssueMediaRows(*dm, 1, "2099001", pattern);
    ASSERT_EQ(back.size(), 3u);
    // Ordered by medium; ranges and action from the editors, every row used.
    EXPECT_EQ(MediaRowText(back[0]), "Y|O'Brien; DROP TABLE x|10 11 12 13 14 15|2-4|0-5|删除|");
    EXPECT_EQ(MediaRowText(back[1]), "Y|彩民周刊|03 04 05 06 07 08|2-4|0-5|删除|");
    EXPECT_EQ(MediaRowText(back[2]), "Y|足彩310|01 05 09 12 17 22 28|2-4|0-5|删除|");
    EXPECT_TRUE(LoadIssueMediaRows(*dm, 1, "2099002", pattern).empty());
    EXPECT_TRUE(LoadIssueMediaRows(*dm, 2, "2099001", pattern).empty());

    // The statistics read the bet count and compute the hits once the draw is known.
    ASSERT_TRUE(dm->ExecSQL("INSERT OR REPLACE INTO LotteryIssue (LotteryID, Issue, ResultA1, ResultA2) "
                            "VALUES (1, '2099001', '01 05 09 10 11 12', '07')"));
    EXPECT_EQ(TXwMedia::UpdateMatchNums(*dm, 1), 3);
    const std::vector<TIssueTip> tips = TXwMedia::IssueTips(*dm, 1, "2099001", 0, false);
    ASSERT_EQ(tips.size(), 3u);
    for (const TIssueTip& t : tips) {
        if (t.MediaName != "足彩310") continue;
        EXPECT_EQ(t.FsCount, 7);
        EXPECT_EQ(t.MatchNum.value_or(-1), 4);
    }
}

TEST_F(MediaRowsDb, RowsFromTheShippedHistory) {
    const std::vector<TMediaRow> rows = MediaRowsFromDraws(*dm, 1, pattern);
    const int64_t known = dm->QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = 1 AND ResultA1 <> ''", {}, -1);
    ASSERT_EQ(static_cast<int64_t>(rows.size()), known);
    ASSERT_GT(rows.size(), 3000u);
    // The oldest issues of the shared 双色球 history, in issue order.
    const std::vector<std::string> draws = filtertest::SsqDraws(2);
    EXPECT_EQ(MediaRowText(rows[0]), "Y|2003001|" + draws[0] + "|2-4|0-5|删除|");
    EXPECT_EQ(MediaRowText(rows[1]), "Y|2003002|" + draws[1] + "|2-4|0-5|删除|");
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_LT(rows[i - 1].Medium, rows[i].Medium);
    EXPECT_TRUE(CheckMediaRows(rows, Ssq()).Ok());
    // A draw without a result yet makes no row.
    ASSERT_TRUE(dm->ExecSQL("INSERT OR REPLACE INTO LotteryIssue (LotteryID, Issue, ResultA1) VALUES (1, '2099001', ' ')"));
    EXPECT_EQ(MediaRowsFromDraws(*dm, 1, pattern).size(), rows.size());
}

TEST(MediaRows, RowsFromABetFile) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"01 02 03 04 05 06", "02 03 04 05 06 07"});
    TMediaRow pattern = MediaRow(true, "", "", "1-2", "3-4", "保留");
    const std::vector<TMediaRow> rows = MediaRowsFromBetFile(Ssq(), file, pattern);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(MediaRowText(rows[1]), "Y|投注结果|02 03 04 05 06 07|1-2|3-4|保留|");

    std::ofstream(dir.File("bad.vek"), std::ios::binary) << "not a bet file";
    EXPECT_THROW(MediaRowsFromBetFile(Ssq(), dir.File("bad.vek"), pattern), FileError);
}

}  // namespace
}  // namespace vek
