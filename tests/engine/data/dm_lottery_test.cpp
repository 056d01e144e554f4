#include "engine/data/dm_lottery.h"

#include <gtest/gtest.h>

#include "drawdb_test_util.h"
#include "engine/common/errors.h"
#include "engine/data/lottery_db.h"
#include "engine/data/sqlite_db.h"

using namespace vek;
using drawdb_test::ScratchDir;

namespace {

// A database with a handful of 双色球 draws and one announced issue.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(drawdb_test::MakeEmptyDb(dir));
        ASSERT_TRUE(dm->Connected()) << dm->OpenError();
        const struct {
            const char *issue, *end, *a1, *a2;
            int sale;
        } rows[] = {
            {"2024001", "2024-01-02 21:15:00", "03 11 16 28 30 33", "07", 100},
            {"2024002", "2024-01-04 21:15:00", "01 05 09 14 22 31", "12", 200},
            {"2024003", "2024-01-07 21:15:00", "02 08 10 19 25 32", "03", 300},
            {"2024004", "2024-01-09 21:15:00", "", "", 0},  // announced, no result yet
        };
        for (const auto& r : rows)
            ASSERT_TRUE(dm->ExecSQL("INSERT INTO LotteryIssue (LotteryID, Issue, EndTime, ResultA1, ResultA2, Sale) "
                                    "VALUES (1, ?, ?, ?, ?, ?)",
                                    {r.issue, r.end, r.a1, r.a2, r.sale}))
                << dm->LastError();
    }
    ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
};

}  // namespace

TEST_F(DataModule, IssueQueries) {
    EXPECT_EQ(dm->GetIssueList(1), "2024004\r\n2024003\r\n2024002\r\n2024001");
    EXPECT_EQ(dm->GetIssueList(2), "");
    EXPECT_EQ(dm->GetPrevIssue(1, "2024003"), "2024002");
    EXPECT_EQ(dm->GetPrevIssue(1, "2024001"), "");
    EXPECT_EQ(dm->GetNextIssue(1, "2024003"), "2024004");
    EXPECT_EQ(dm->GetNextIssue(1, "2024004"), "");
    EXPECT_EQ(dm->GetIssueEndTime(1, "2024002"), EncodeDate(2024, 1, 4) + (21 * 60 + 15) / 1440.0);
    EXPECT_EQ(dm->GetIssueEndTime(1, "2099001"), 0);

    // The current issue is the first that closes on or after the date.
    const struct {
        double date;
        const char* issue;
    } current[] = {
        {EncodeDate(2024, 1, 1), "2024001"},
        {EncodeDate(2024, 1, 4), "2024002"},
        {EncodeDate(2024, 1, 5), "2024003"},
        {EncodeDate(2024, 1, 9), "2024004"},
        {EncodeDate(2024, 1, 10), ""},
    };
    for (const auto& c : current) EXPECT_EQ(dm->GetCurrentIssue(1, c.date), c.issue) << c.date;
}

// Draws typed without changing the maintenance window's date all close on
// the same day: the newest of them, the first of the newest-first issue
// list, is the current issue, not the oldest.
TEST_F(DataModule, OfIssuesClosingTogetherTheNewestIsCurrent) {
    for (const char* issue : {"2024006", "2024005", "2024007"})
        ASSERT_TRUE(dm->ExecSQL("INSERT INTO LotteryIssue (LotteryID, Issue, EndTime, ResultA1) VALUES (1, ?, ?, ?)",
                                {issue, "2024-01-12 00:00:00", "01 02 03 04 05 06"}))
            << dm->LastError();
    EXPECT_EQ(dm->GetCurrentIssue(1, EncodeDate(2024, 1, 10)), "2024007");
    EXPECT_EQ(dm->GetCurrentIssue(1, EncodeDate(2024, 1, 12)), "2024007");
    EXPECT_EQ(dm->GetCurrentIssue(1, EncodeDate(2024, 1, 9)), "2024004");  // one closing earlier comes first
}

TEST_F(DataModule, DrawResults) {
    const struct {
        const char* issue;
        int skip;
        bool withB;
        const char* result;
    } cases[] = {
        {"2024003", 0, false, "02 08 10 19 25 32"},
        {"2024003", 0, true, "02 08 10 19 25 32 03"},
        {"2024003", 1, false, "01 05 09 14 22 31"},
        {"2024003", 2, true, "03 11 16 28 30 33 07"},
        {"2024001", 1, false, ""},  // before the first draw
        {"2024004", 0, true, ""},  // not drawn yet
        {"2024004", 1, false, "02 08 10 19 25 32"},
        {"2024009", 1, false, "02 08 10 19 25 32"},  // 2024004 is the newest at or below it
        {"2024003", -1, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dm->GetDrawResult(1, c.issue, c.skip, c.withB), c.result) << c.issue << " " << c.skip;
    EXPECT_EQ(dm->GetDrawResult(1, "2024009", 0, false), "");

    EXPECT_EQ(dm->GetAllDrawResults(1), "03 11 16 28 30 33\r\n01 05 09 14 22 31\r\n02 08 10 19 25 32");
    EXPECT_EQ(dm->GetLastDrawResult(1), "02 08 10 19 25 32");
    TLotteryInfo ssq;
    dm->GetLotteryInfo(1, ssq);
    dm->SetCurLottery(ssq);
    EXPECT_EQ(dm->GetDrawResultsBefore("2024003"), "01 05 09 14 22 31\r\n03 11 16 28 30 33");
    EXPECT_EQ(dm->GetDrawResultsBetween("2024002", "2024003"), "02 08 10 19 25 32\r\n01 05 09 14 22 31");
}

TEST_F(DataModule, LoadIssues) {
    TArrIssue issues;
    dm->LoadIssues(1, "2024002", "2024004", issues);
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].Issue, "2024004");
    EXPECT_EQ(issues[2].Issue, "2024002");
    EXPECT_EQ(issues[2].ResultA1, "01 05 09 14 22 31");
    EXPECT_EQ(issues[2].ResultA2, "12");
    EXPECT_EQ(issues[2].Sale, 200);
    EXPECT_EQ(issues[2].EndTime, dm->GetIssueEndTime(1, "2024002"));

    // From the end: a query ordered newest first gives the array oldest first.
    dm->LoadIssuesBySQL("SELECT Issue, Sale FROM LotteryIssue WHERE LotteryID = ? ORDER BY Issue DESC", {1}, true,
                        issues);
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0].Issue, "2024001");
    EXPECT_EQ(issues[3].Issue, "2024004");
    EXPECT_EQ(issues[0].Sale, 100);
    EXPECT_EQ(issues[0].ResultA1, "");  // a column the query did not select

    // 64-bit amounts are clamped to the record's 32-bit fields, not wrapped.
    dm->ExecSQL("UPDATE LotteryIssue SET Sale = 5000000000 WHERE Issue = '2024001'");
    dm->LoadIssues(1, "2024001", "2024001", issues);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Sale, 2147483647);

    EXPECT_THROW(dm->LoadIssuesBySQL("SELECT * FROM NoSuchTable", {}, false, issues), VekError);
}

TEST_F(DataModule, LotteryDefinitions) {
    TLotteryInfo info;
    dm->GetLotteryInfo(1, info);
    EXPECT_EQ(info.LotteryID, 1);
    EXPECT_EQ(info.LotteryName, "双色球");
    EXPECT_EQ(info.ACount, 6);
    EXPECT_TRUE(info.HasZoneB);
    EXPECT_EQ(info.ZoneB.RuleID, 2);
    EXPECT_EQ(info.BCount, 1);

    // A lottery without a second zone clears what the previous one left.
    dm->GetLotteryInfo(3, info);
    EXPECT_EQ(info.LotteryName, "七乐彩");
    EXPECT_FALSE(info.HasZoneB);
    EXPECT_EQ(info.BCount, 0);
    EXPECT_EQ(info.ZoneB.RuleID, 0);
    EXPECT_EQ(info.ZoneB.KjBaseCodeCount, 0);
    EXPECT_EQ(info.ZoneB.RuleName, "");

    // Id 0, a negative id or a missing row set the id and leave the rest.
    for (int id : {0, -5, 777}) {
        TLotteryInfo keep;
        dm->GetLotteryInfo(2, keep);
        dm->GetLotteryInfo(id, keep);
        EXPECT_EQ(keep.LotteryID, id);
        EXPECT_EQ(keep.LotteryName, "大乐透");
        EXPECT_EQ(keep.ZoneB.CodeMax, 12);
    }

    EXPECT_EQ(dm->GetResultID(1), 1);
    dm->ExecSQL("UPDATE LotteryInfo SET ResultID = 0 WHERE LotteryID = 4");
    EXPECT_EQ(dm->GetResultID(4), -1);
    EXPECT_EQ(dm->GetResultID(999), -1);
    EXPECT_EQ(dm->GetRuleIDA(2), 3);
    EXPECT_EQ(dm->GetRuleIDA(999), 0);
    EXPECT_EQ(dm->GetLotteryID("不存在"), 0);
    EXPECT_EQ(dm->GetLotteryName(999), "");
}

TEST_F(DataModule, StatementsTakeValuesOnlyAsParameters) {
    // A name with quotes and statement text is stored and found as it is.
    const std::string name = "O'Brien\"); DELETE FROM LotteryIssue; --";
    ASSERT_TRUE(dm->ExecSQL("INSERT INTO LotteryInfo (LotteryID, LotteryName, RuleIDA) VALUES (100001, ?, 1)",
                            {name}));
    EXPECT_EQ(dm->RowsAffected(), 1);
    EXPECT_EQ(dm->GetLotteryID(name), 100001);
    EXPECT_EQ(dm->GetLotteryName(100001), name);
    EXPECT_EQ(dm->QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1), 4);

    // Only the database's own tables can be cleared by name.
    EXPECT_FALSE(dm->ClearTable("LotteryIssue; DROP TABLE LotteryInfo"));
    EXPECT_FALSE(dm->ClearTable("sqlite_sequence"));
    EXPECT_EQ(dm->QueryInt("SELECT count(*) FROM LotteryInfo", {}, -1), 7);
    dm->ExecSQL("INSERT INTO tmp_ShotQueryResult (ChipID, ChipStr) VALUES (1, '01 02')");
    EXPECT_TRUE(dm->ClearTable("tmp_ShotQueryResult"));
    EXPECT_EQ(dm->QueryInt("SELECT count(*) FROM tmp_ShotQueryResult", {}, -1), 0);
}

TEST_F(DataModule, FailuresFallBackOrReachTheCaller) {
    EXPECT_FALSE(dm->ExecSQL("INSERT INTO NoSuchTable VALUES (1)"));
    EXPECT_NE(dm->LastError().find("NoSuchTable"), std::string::npos);
    EXPECT_EQ(dm->QueryInt("SELECT x FROM NoSuchTable", {}, -3), -3);
    EXPECT_EQ(dm->QueryString("SELECT x FROM NoSuchTable", {}, "d"), "d");
    EXPECT_EQ(dm->QueryFloat("SELECT NULL", {}, 2.5), 2.5);
    EXPECT_EQ(dm->QueryString("SELECT NULL", {}, "d"), "");
    EXPECT_EQ(dm->QueryString("SELECT 1 WHERE 0", {}, "d"), "d");
    EXPECT_THROW(dm->QueryJoin("SELECT x FROM NoSuchTable", {}, ",", false), VekError);
    EXPECT_EQ(dm->QueryJoin("SELECT ' a ' UNION ALL SELECT 'b '", {}, ",", true), "a,b");

    // Duplicates are refused by the key on lottery and issue.
    EXPECT_FALSE(dm->ExecSQL("INSERT INTO LotteryIssue (LotteryID, Issue) VALUES (1, '2024001')"));
}

TEST_F(DataModule, ChangeCountMovesOnOnlyWhenRowsMayHaveChanged) {
    // Reads leave it where it is.
    const int64_t first = dm->ChangeCount();
    EXPECT_EQ(dm->GetIssueList(1), "2024004\r\n2024003\r\n2024002\r\n2024001");
    EXPECT_EQ(dm->ChangeCount(), first);

    // A row written through the module, a statement that changes nothing.
    ASSERT_TRUE(dm->ExecSQL("UPDATE LotteryIssue SET Sale = 5 WHERE Issue = '2024001'"));
    const int64_t written = dm->ChangeCount();
    EXPECT_NE(written, first);
    ASSERT_TRUE(dm->ExecSQL("UPDATE LotteryIssue SET Sale = 5 WHERE Issue = '2099001'"));
    EXPECT_EQ(dm->ChangeCount(), written);

    // A commit by another connection to the same file.
    {
        TdmLottery other(dm->conShare().Path());
        ASSERT_TRUE(other.Connected());
        EXPECT_NE(other.ChangeCount(), written);  // never the number of another module
        ASSERT_TRUE(other.ExecSQL("DELETE FROM LotteryIssue WHERE Issue = '2024004'"));
    }
    const int64_t committed = dm->ChangeCount();
    EXPECT_NE(committed, written);
    EXPECT_EQ(dm->ChangeCount(), committed);

    // Inside a transaction every call moves on, and a rollback leaves it
    // moved on, as rows read in between may be gone.
    int64_t inside = 0;
    {
        SqliteTransaction tx(dm->conShare());
        ASSERT_TRUE(dm->ExecSQL("DELETE FROM LotteryIssue WHERE Issue = '2024003'"));
        inside = dm->ChangeCount();
        EXPECT_NE(inside, committed);
        EXPECT_NE(dm->ChangeCount(), inside);
    }
    const int64_t rolledBack = dm->ChangeCount();
    EXPECT_NE(rolledBack, inside);
    EXPECT_EQ(dm->ChangeCount(), rolledBack);
    EXPECT_EQ(dm->QueryInt("SELECT count(*) FROM LotteryIssue WHERE Issue = '2024003'", {}, -1), 1);

    // Reconnecting, even to the same file.
    const std::string path = dm->conShare().Path();
    dm->Disconnect();
    const int64_t closed = dm->ChangeCount();
    EXPECT_NE(closed, rolledBack);
    ASSERT_TRUE(dm->Connect(path));
    EXPECT_NE(dm->ChangeCount(), closed);
}
