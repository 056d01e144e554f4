#include "engine/data/lottery_db.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../common/created_names_test_util.h"
#include "../common/durable_log.h"
#include "drawdb_test_util.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"

using namespace vek;
using drawdb_test::ScratchDir;

TEST(DrawDateTime, FormatAndParse) {
    // Day 0 is 1899-12-30, as the date-time values always counted.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2024, 7, 25), 45498);
    EXPECT_EQ(FormatDateTime(45498.5), "2024-07-25 12:00:00");
    EXPECT_EQ(FormatDate(45498.99), "2024-07-25");
    EXPECT_EQ(FormatDateTime(0), "");
    // Rounded to the second, never shown as 24:00:00.
    EXPECT_EQ(FormatDateTime(45498 + 86399.6 / 86400), "2024-07-26 00:00:00");

    const struct {
        const char* text;
        const char* fixed;  // "" = refused
    } cases[] = {
        {"2024-07-25", "2024-07-25 00:00:00"},
        {"2024-07-25 21:15", "2024-07-25 21:15:00"},
        {"2024-07-25 21:15:30", "2024-07-25 21:15:30"},
        {"2024-07-25T21:15:30+08:00", "2024-07-25 21:15:30"},
        {"2024-07-25T21:15:30.250Z", "2024-07-25 21:15:30"},
        {"2024/07/25", "2024-07-25 00:00:00"},
        {" 2024-02-29 ", "2024-02-29 00:00:00"},
        {"2023-02-29", ""},
        {"2024-13-01", ""},
        {"2024-7-25", ""},
        {"2024-07-25 24:00:00", ""},
        {"2024-07-25x", ""},
        {"0", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeDateTime(c.text), c.fixed) << c.text;
}

TEST(DrawDatabase, TableNamesAreTheOnlyOnesAccepted) {
    EXPECT_TRUE(TLotteryDb::IsTableName("LotteryIssue"));
    EXPECT_TRUE(TLotteryDb::IsTableName("tmp_ShotQueryResult"));
    EXPECT_FALSE(TLotteryDb::IsTableName("tmp_ShotQueryResult; DROP TABLE LotteryIssue"));
    EXPECT_FALSE(TLotteryDb::IsTableName("sqlite_master"));
    EXPECT_FALSE(TLotteryDb::IsTableName(""));
}

TEST(DrawDatabase, ShipsTheRealHistories) {
    ScratchDir dir;
    TdmLottery dm(drawdb_test::MakeFullDb(dir));
    ASSERT_TRUE(dm.Connected()) << dm.OpenError();
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = 1", {}, -1),
              drawdb_test::ShippedDraws("ssq.txt"));
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = 2", {}, -1),
              drawdb_test::ShippedDraws("dlt.txt"));
    EXPECT_GE(drawdb_test::ShippedDraws("ssq.txt"), 3180);

    // 双色球 2024085: sales, a pool beyond 32 bits, the first three grades.
    auto st = dm.conShare().Prepare(
        "SELECT EndTime, ResultA1, ResultA2, Sale, Pool, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3 "
        "FROM LotteryIssue WHERE LotteryID = 1 AND Issue = '2024085'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), "2024-07-25 00:00:00");
    EXPECT_EQ(st.Text(1), "01 05 15 21 23 27");
    EXPECT_EQ(st.Text(2), "15");
    EXPECT_EQ(st.Int(3), 345948072);
    EXPECT_EQ(st.Int(4), 2483142282);
    EXPECT_EQ(st.Int(5), 5);
    EXPECT_EQ(st.Int(6), 9820923);
    EXPECT_EQ(st.Int(7), 106);
    EXPECT_EQ(st.Int(8), 284252);
    EXPECT_EQ(st.Int(9), 679);
    EXPECT_EQ(st.Int(10), 3000);

    // 大乐透 issues carry the four-digit year like every other issue.
    EXPECT_EQ(dm.GetIssueList(2).substr(0, 7), drawdb_test::ShippedLastIssue("dlt.txt"));
    EXPECT_EQ(dm.GetDrawResult(2, "2007001", 0, true), "22 24 29 31 35 04 11");
    EXPECT_EQ(dm.GetPrevIssue(2, "2008001"), "2007093");
    EXPECT_EQ(dm.QueryInt("SELECT Count1 * 10000000 + Bonus1 FROM LotteryIssue WHERE LotteryID = 2 AND "
                          "Issue = '2007001'",
                          {}, -1),
              2 * 10000000 + 5000000);
}

TEST(DrawDatabase, ImportingThePublishedHistoryAgainChangesNothing) {
    ScratchDir dir;
    const std::string path = drawdb_test::MakeFullDb(dir);
    SqliteDb db;
    db.Open(path, false);
    auto digest = [&] {
        auto st = db.Prepare(
            "SELECT count(*), total(length(Issue || EndTime || ResultA1 || ResultA2)), total(Sale), total(Pool), "
            "total(Count1 + Bonus1 + Count2 + Bonus2 + Count3 + Bonus3) FROM LotteryIssue");
        st.Step();
        std::string s;
        for (int c = 0; c < 5; ++c) s += st.Text(c) + "|";
        return s;
    };
    const std::string before = digest();
    EXPECT_EQ(TLotteryDb::ImportPublishedHistory(db, 1, ReadTextFile(VEK_SHARED_DATA "/draws/ssq.txt"), 6), 3180);
    EXPECT_EQ(TLotteryDb::ImportPublishedHistory(db, 2, ReadTextFile(VEK_SHARED_DATA "/draws/dlt.txt"), 7), 2601);
    EXPECT_EQ(digest(), before);
}

TEST(DrawDatabase, AMalformedHistoryLineStoresNothingAndNamesTheLine) {
    ScratchDir dir;
    SqliteDb db;
    db.Open(drawdb_test::MakeEmptyDb(dir), false);
    const std::string good = "2003001 2003-02-23 10 11 12 13 26 28 11 26 28 11 13 10 12 0 0\n";
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"2003002 2003-02-30 04 09 19 20 21 26 12 09 04 26 21 19 20 0 0\n", "date"},
        {"2003002 2003-02-27 04 09 19 20 21 34 12 09 04 26 21 19 20 0 0\n", "numbers"},
        {"2003002 2003-02-27 04 09 19 20 21 26 17 09 04 26 21 19 20 0 0\n", "special"},
        {"2003002 2003-02-27 04 09 19 20 21 26 12 09 04 26 21 19 0\n", "too few"},
        {"2003002 2003-02-27 04 09 19 20 21 26 12 09 04 26 21 19 20 0 x\n", "amount"},
        {"20030x2 2003-02-27 04 09 19 20 21 26 12 09 04 26 21 19 20 0 0\n", "issue"},
    };
    for (const auto& c : cases) {
        try {
            TLotteryDb::ImportPublishedHistory(db, 1, good + c.line, 6);
            ADD_FAILURE() << c.why;
        } catch (const VekError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
        EXPECT_EQ(db.QueryInt("SELECT count(*) FROM LotteryIssue"), 0) << c.why;
    }
}

TEST(DrawDatabase, ABrokenResourceLeavesNoDatabaseBehind) {
    ScratchDir dir;
    const std::string res = dir / "res";
    drawdb_test::fs::create_directories(res);
    drawdb_test::fs::copy_file(drawdb_test::DbResources() + "schema.sql", res + "/schema.sql");
    drawdb_test::fs::copy_file(drawdb_test::DbResources() + "lotteries.sql", res + "/lotteries.sql");
    drawdb_test::WriteAll(res + "/ssq.txt", "2003001 2003-02-23 10 11 12 13 26 28 99\n");
    EXPECT_THROW(TLotteryDb::CreateDatabase(dir / "Data/vek.db", res), VekError);
    EXPECT_FALSE(drawdb_test::fs::exists(dir / "Data/vek.db"));
    EXPECT_TRUE(drawdb_test::fs::is_empty(dir / "Data"));  // nor its temporary
}

// The database is built under a temporary name the sweep knows: one left by
// a crash is removed by the next write into the folder.
TEST(DrawDatabase, TheDatabaseBeingBuiltIsATemporaryTheSweepKnows) {
    ScratchDir dir;
    drawdb_test::fs::create_directories(dir / "Data");
    const std::vector<std::string> created = vek::testing::NamesCreatedDuring(
        dir / "Data", [&] { TLotteryDb::CreateDatabase(dir / "Data/vek.db", drawdb_test::DbResources()); });
    ASSERT_FALSE(created.empty());
    for (const std::string& name : created)
        EXPECT_TRUE(vek::testing::SweptIfLeftByADeadProcess(dir / "Data", name)) << name;
    EXPECT_TRUE(drawdb_test::fs::exists(dir / "Data/vek.db"));
}

// The build puts the database it made from the sources beside them; a new
// program folder gets a copy of it, on the disk before it takes the name.
TEST(DrawDatabase, ANewDatabaseIsACopyOfTheShippedOneSyncedBeforeItsRename) {
    ScratchDir dir;
    const std::string shipped = drawdb_test::DbResources() + TLotteryDb::kShippedDatabase;
    ASSERT_TRUE(drawdb_test::fs::exists(shipped));
    vek::test::DurableLog log;
    TLotteryDb::CreateDatabase(dir / "Data/vek.db", drawdb_test::DbResources());
    EXPECT_EQ(drawdb_test::ReadAll(dir / "Data/vek.db"), drawdb_test::ReadAll(shipped));
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"sync vek.db", "rename vek.db", "folder"}));
}

TEST(DrawDatabase, TheModuleBuildsAMissingDatabaseOnFirstOpen) {
    ScratchDir dir;
    const std::string path = dir / "Data/vek.db";
    {
        TdmLottery dm(path, drawdb_test::DbResources());
        ASSERT_TRUE(dm.Connected()) << dm.OpenError();
        EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1),
                  drawdb_test::ShippedDraws("ssq.txt") + drawdb_test::ShippedDraws("dlt.txt"));
        dm.ExecSQL("DELETE FROM LotteryIssue WHERE LotteryID = 2");
    }
    // A later start keeps what the user has.
    TdmLottery dm(path, drawdb_test::DbResources());
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1), drawdb_test::ShippedDraws("ssq.txt"));
}

TEST(DrawDatabase, AFileThatIsNoDrawDatabaseIsReportedNotUsed) {
    ScratchDir dir;
    drawdb_test::WriteAll(dir / "vek.db", "this is not a database");
    TdmLottery dm(dir / "vek.db", drawdb_test::DbResources());
    EXPECT_FALSE(dm.Connected());
    EXPECT_FALSE(dm.OpenError().empty());
    EXPECT_EQ(dm.QueryInt("SELECT 1", {}, -7), -7);
    EXPECT_EQ(drawdb_test::ReadAll(dir / "vek.db"), "this is not a database");
}

TEST(DrawDatabase, TheProgramFolderGetsItsDatabaseOnFirstStart) {
    ScratchDir dir;
    ProgramFolder::Set(dir.str());
    TdmLottery dm;
    ASSERT_TRUE(dm.Connected()) << dm.OpenError();
    EXPECT_TRUE(drawdb_test::fs::exists(dir / "Data/vek.db"));
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue WHERE LotteryID = 1", {}, -1),
              drawdb_test::ShippedDraws("ssq.txt"));
}
