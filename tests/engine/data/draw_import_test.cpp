#include "engine/data/draw_import.h"

#include <gtest/gtest.h>

#include "drawdb_test_util.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"

using namespace vek;
using drawdb_test::ScratchDir;

namespace {

TLotteryInfo Ssq() {
    TLotteryInfo l;
    l.LotteryID = 1;
    l.ZoneA = {1, "红球", 1, 33, 6, 6, 1, true, false};
    l.HasZoneB = true;
    l.ZoneB = {2, "蓝球", 1, 16, 1, 1, 0, false, false};
    return l;
}

TLotteryInfo Dlt() {
    TLotteryInfo l;
    l.LotteryID = 2;
    l.ZoneA = {3, "前区", 1, 35, 5, 5, 2, true, false};
    l.HasZoneB = true;
    l.ZoneB = {4, "后区", 1, 12, 2, 2, 0, false, false};
    return l;
}

TLotteryInfo Qlc() {
    TLotteryInfo l;
    l.LotteryID = 3;
    l.ZoneA = {5, "七乐彩", 1, 30, 7, 7, 1, true, false};
    return l;
}

TLotteryInfo Pick5() {
    TLotteryInfo l;
    l.LotteryID = 4;
    l.ZoneA = {6, "22选5", 1, 22, 5, 5, 0, false, false};
    return l;
}

}  // namespace

TEST(DrawResult, SplitAndChecked) {
    const struct {
        TLotteryInfo lot;
        const char* text;
        bool ok;
        const char* a1;
        const char* a2;
    } cases[] = {
        {Ssq(), "01 02 03 04 05 06+07", true, "01 02 03 04 05 06", "07"},
        {Ssq(), "  06 05 04 03 02 01 + 16 ", true, "01 02 03 04 05 06", "16"},  // trimmed, put in order
        {Ssq(), "1 2 3 4 5 6+7", true, "01 02 03 04 05 06", "07"},
        {Ssq(), "", true, "", ""},  // no result yet
        {Ssq(), "01 02 03 04 05 06", false, "", ""},  // the special number is missing
        {Ssq(), "01 02 03 04 05 06+17", false, "", ""},  // beyond the second zone
        {Ssq(), "01 02 03 04 05 34+07", false, "", ""},
        {Ssq(), "01 02 03 04 05+07", false, "", ""},  // five base numbers
        {Ssq(), "01 01 03 04 05 06+07", false, "", ""},  // a number twice
        {Ssq(), "01 02 03 04 05 0a+07", false, "", ""},
        {Ssq(), "+07", false, "", ""},
        {Dlt(), "04 11 16 17 23+05 10", true, "04 11 16 17 23", "05 10"},  // a second zone of two
        {Dlt(), "04 11 16 17 23+10 05", true, "04 11 16 17 23", "05 10"},
        {Dlt(), "04 11 16 17 23+05", false, "", ""},
        {Dlt(), "04 11 16 17 23+05 13", false, "", ""},
        {Qlc(), "02 05 09 12 18 23 30+14", true, "02 05 09 12 18 23 30", "14"},
        {Pick5(), "02 05 09 12 18", true, "02 05 09 12 18", ""},
        {Pick5(), "02 05 09 12 18+03", false, "", ""},  // the game draws no special number
        {TLotteryInfo{}, "01 02 03+04 05", true, "01 02 03", "04 05"},  // undefined lottery: the model's limits
        {TLotteryInfo{}, "01 02 61", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string a1 = "x", a2 = "x";
        EXPECT_EQ(SplitDrawResult(c.text, c.lot, a1, a2), c.ok) << c.text;
        EXPECT_EQ(a1, c.a1) << c.text;
        EXPECT_EQ(a2, c.a2) << c.text;
    }
}

TEST(DrawReply, ValuesOfEveryType) {
    const TLotteryInfo lot = Ssq();
    const std::string normal =
        R"([{"i":"2024001","c":"03 11 16 28 30 33+07","d":"2024-01-02T21:15:00+08:00","s":345678900,)"
        R"("l":[{"c":5,"f":8000000},{"c":120,"f":200000},{"c":1500,"f":3000},{"c":9,"f":9}]}])";
    TDrawReply r = ParseDrawReply(normal, lot);
    ASSERT_EQ(r.kind, TDrawReply::Kind::Array);
    ASSERT_EQ(r.rows.size(), 1u);
    const TDrawRow& d = r.rows[0];
    EXPECT_EQ(d.Issue, "2024001");
    EXPECT_EQ(d.ResultA1, "03 11 16 28 30 33");
    EXPECT_EQ(d.ResultA2, "07");
    EXPECT_EQ(d.EndTime, "2024-01-02 21:15:00");
    EXPECT_EQ(d.Sale, 345678900);
    EXPECT_EQ(d.Count1, 5);
    EXPECT_EQ(d.Bonus1, 8000000);
    EXPECT_EQ(d.Count2, 120);
    EXPECT_EQ(d.Bonus2, 200000);
    EXPECT_EQ(d.Count3, 1500);
    EXPECT_EQ(d.Bonus3, 3000);  // the fourth grade is not kept

    // Wrong types read as 0 or the empty text; a date alone is midnight.
    r = ParseDrawReply(R"([{"i":"2024002","c":"01 02 03 04 05 06+01","d":"2024-01-04","s":"123",)"
                       R"("l":[{"c":"2","f":1.5},{"c":3}]},)"
                       R"({"i":"2024003","c":"01 02 03 04 05 06+01","d":20240106,"s":5e8,"l":{"c":1}}])",
                       lot);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].EndTime, "2024-01-04 00:00:00");
    EXPECT_EQ(r.rows[0].Sale, 0);
    EXPECT_EQ(r.rows[0].Count1, 0);
    EXPECT_EQ(r.rows[0].Bonus1, 0);
    EXPECT_EQ(r.rows[0].Count2, 3);
    EXPECT_EQ(r.rows[0].Bonus2, 0);
    EXPECT_EQ(r.rows[1].EndTime, "");
    EXPECT_EQ(r.rows[1].Sale, 500000000);  // a whole amount written as a float
    EXPECT_EQ(r.rows[1].Count1, 0);

    // Elements without an issue, with a broken result or of the wrong type are left out.
    r = ParseDrawReply(R"([{"c":"01 02 03 04 05 06+01"},{"i":7,"c":"01 02 03 04 05 06+01"},)"
                       R"({"i":"2024004","c":"01 02 03 04 05+01"},5,null,)"
                       R"({"i":"2024005"}])",
                       lot);
    EXPECT_EQ(r.elements, 6);
    EXPECT_EQ(r.rejected, 5);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].Issue, "2024005");
    EXPECT_EQ(r.rows[0].ResultA1, "");  // announced, not drawn yet

    const struct {
        const char* body;
        TDrawReply::Kind kind;
    } kinds[] = {
        {"", TDrawReply::Kind::NoJson},
        {"   ", TDrawReply::Kind::NoJson},
        {"null", TDrawReply::Kind::NoJson},
        {"<html><body>502 Bad Gateway</body></html>", TDrawReply::Kind::NoJson},
        {"[{\"i\":\"2024001\"", TDrawReply::Kind::NoJson},  // cut off
        {"{\"error\":\"busy\"}", TDrawReply::Kind::NotArray},
        {"42", TDrawReply::Kind::NotArray},
        {"[]", TDrawReply::Kind::Array},
    };
    for (const auto& k : kinds) EXPECT_EQ(ParseDrawReply(k.body, lot).kind, k.kind) << k.body;
}

TEST(DrawFeed, AddressesAndMarks) {
    const struct {
        const char* base;
        const char* code;
        const char* part;
        const char* url;  // "" = refused
    } urls[] = {
        {"https://kj.example.com", "ssq", "2024", "https://kj.example.com/kj/ssq/2024"},
        {"https://kj.example.com/", "ssq", "2024", "https://kj.example.com/kj/ssq/2024"},
        {"http://127.0.0.1:8080", "dlt", "2024 085", "http://127.0.0.1:8080/kj/dlt/2024%20085"},
        {"https://kj.example.com", "ssq", "a&b=c#d", "https://kj.example.com/kj/ssq/a%26b%3Dc%23d"},
        {"https://kj.example.com", "双色球", "2024", "https://kj.example.com/kj/%E5%8F%8C%E8%89%B2%E7%90%83/2024"},
        {"https://kj.example.com", "ssq", "../../admin", ""},
        {"https://kj.example.com", "ssq", "2024/..", ""},
        {"https://kj.example.com", "ssq", "2024?x=1", ""},
        {"https://kj.example.com", "s/q", "2024", ""},
        {"https://kj.example.com", "..", "2024", ""},
        {"https://kj.example.com", "ssq", "a\\b", ""},
        {"https://kj.example.com", "ssq", "a\nb", ""},
        {"https://kj.example.com", "", "2024", ""},
        {"https://kj.example.com", "ssq", "", ""},
        {"ftp://kj.example.com", "ssq", "2024", ""},
        {"", "ssq", "2024", ""},
    };
    for (const auto& u : urls) EXPECT_EQ(DrawFeedUrl(u.base, u.code, u.part), u.url) << u.code << " " << u.part;

    const struct {
        const char* etag;
        const char* mark;
    } marks[] = {
        {"\"2024085\"", "2024085"},
        {"W/\"2024085\"", "2024085"},
        {"2024085", "2024085"},
        {"  \"abc-1\"  ", "abc-1"},
        {"\"\"", ""},
        {"", ""},
        {"\"../x\"", ""},
        {"\"a/b\"", ""},
        {"\"a?b\"", ""},
    };
    for (const auto& m : marks) EXPECT_EQ(DrawMarkFromETag(m.etag), m.mark) << m.etag;
}

TEST(DrawImport, UpsertsOnLotteryAndIssue) {
    ScratchDir dir;
    TdmLottery dm(drawdb_test::MakeEmptyDb(dir));
    ASSERT_TRUE(dm.Connected());
    const std::string reply =
        R"([{"i":"2024001","c":"03 11 16 28 30 33+07","d":"2024-01-02T21:15:00","s":100,"l":[{"c":1,"f":2}]},)"
        R"({"i":"2024002","c":"01 05 09 14 22 31+12","d":"2024-01-04T21:15:00","s":200}])";
    EXPECT_TRUE(dm.ImportDraws(1, reply));
    EXPECT_TRUE(dm.ImportDraws(1, reply));  // written again, still one row per issue
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1), 2);
    // One line = one grade: grades 2 and 3 stay 0.
    EXPECT_EQ(dm.QueryString("SELECT Count1||','||Bonus1||','||Count2||','||Bonus2||','||Count3||','||Bonus3 "
                             "FROM LotteryIssue WHERE Issue = '2024001'",
                             {}, ""),
              "1,2,0,0,0,0");

    // A correction of a stored draw updates it; a row announced without a
    // closing time is updated too, not doubled.
    dm.ExecSQL("INSERT INTO LotteryIssue (LotteryID, Issue) VALUES (1, '2024003')");
    EXPECT_TRUE(dm.ImportDraws(1, R"([{"i":"2024002","c":"01 05 09 14 22 32+12","s":201},)"
                                  R"({"i":"2024003","c":"02 05 09 14 22 32+01","d":"2024-01-06 21:15:00"}])"));
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1), 3);
    EXPECT_EQ(dm.GetDrawResult(1, "2024002", 0, true), "01 05 09 14 22 32 12");
    EXPECT_EQ(dm.QueryString("SELECT EndTime FROM LotteryIssue WHERE Issue = '2024002'", {}, ""),
              "2024-01-04 21:15:00");  // kept: the correction brought no time
    EXPECT_EQ(dm.QueryInt("SELECT Sale FROM LotteryIssue WHERE Issue = '2024002'", {}, -1), 201);
    EXPECT_EQ(dm.GetDrawResult(1, "2024003", 0, false), "02 05 09 14 22 32");

    // The same issue of another lottery is another draw.
    EXPECT_TRUE(dm.ImportDraws(3, R"([{"i":"2024001","c":"02 05 09 12 18 23 30+14"}])"));
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue WHERE Issue = '2024001'", {}, -1), 2);
    EXPECT_EQ(dm.GetDrawResult(1, "2024001", 0, true), "03 11 16 28 30 33 07");

    // Nothing to write is no success; neither is a lottery that is not defined.
    EXPECT_FALSE(dm.ImportDraws(1, "[]"));
    EXPECT_FALSE(dm.ImportDraws(0, R"([{"i":"2024001","c":"01 02 03 04 05 06+01"}])"));
    EXPECT_FALSE(dm.ImportDraws(555, R"([{"i":"2024001","c":"01 02 03 04 05 06+01"}])"));
    EXPECT_FALSE(dm.ImportDraws(1, R"([{"i":"2024009","c":"01 02"}])"));
    EXPECT_FALSE(dm.ImportDraws(1, R"({"i":"2024009"})"));
    EXPECT_FALSE(dm.ImportDraws(1, "not json"));
    EXPECT_EQ(dm.QueryInt("SELECT count(*) FROM LotteryIssue", {}, -1), 4);

    // A sale beyond 32 bits is kept whole.
    EXPECT_TRUE(dm.ImportDraws(1, R"([{"i":"2024010","c":"01 02 03 04 05 06+01","s":5000000000}])"));
    EXPECT_EQ(dm.QueryInt("SELECT Sale FROM LotteryIssue WHERE Issue = '2024010'", {}, -1), 5000000000);
}

TEST(DrawImport, AFailingStatementSkipsOnlyItsRow) {
    ScratchDir dir;
    TdmLottery dm(drawdb_test::MakeEmptyDb(dir));
    // A trigger stands in for a row the database refuses.
    ASSERT_TRUE(dm.ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON LotteryIssue WHEN NEW.Issue = '2024002' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    std::vector<TDrawRow> rows(3);
    rows[0].Issue = "2024001";
    rows[1].Issue = "2024002";
    rows[2].Issue = "2024003";
    EXPECT_EQ(dm.ImportDraws(1, rows), 2);
    EXPECT_EQ(dm.GetIssueList(1), "2024003\r\n2024001");
    rows.erase(rows.begin());
    rows.erase(rows.begin() + 1);
    EXPECT_EQ(dm.ImportDraws(1, rows), 0);
}

// Rows written again as they are stored are told apart from new and changed
// ones; an empty date or result in a row keeps the stored one, so it changes
// nothing either.
TEST(DrawImport, CountsNewChangedAndUnchangedRows) {
    ScratchDir dir;
    TdmLottery dm(drawdb_test::MakeEmptyDb(dir));
    std::vector<TDrawRow> rows(2);
    rows[0].Issue = "2024001";
    rows[0].ResultA1 = "01 02 03 04 05 06";
    rows[0].ResultA2 = "07";
    rows[0].EndTime = "2024-01-02 21:15:00";
    rows[0].Sale = 1000;
    rows[1].Issue = "2024002";
    rows[1].Pool = 5000;
    TDrawImportCounts counts;
    EXPECT_EQ(dm.ImportDraws(1, rows, &counts), 2);
    EXPECT_EQ(counts.Inserted, 2);
    EXPECT_EQ(counts.Changed(), 2);

    EXPECT_EQ(dm.ImportDraws(1, rows, &counts), 2);
    EXPECT_EQ(counts.Unchanged, 2);
    EXPECT_EQ(counts.Changed(), 0);

    std::vector<TDrawRow> again = rows;
    again[0].ResultA1.clear();
    again[0].ResultA2.clear();
    again[0].EndTime.clear();
    again[1].Pool = -1;  // leaves the stored pool
    EXPECT_EQ(dm.ImportDraws(1, again, &counts), 2);
    EXPECT_EQ(counts.Unchanged, 2);

    rows[0].Sale = 2000;
    rows[1].ResultA1 = "03 09 15 17 22 30";
    rows[1].ResultA2 = "11";
    EXPECT_EQ(dm.ImportDraws(1, rows, &counts), 2);
    EXPECT_EQ(counts.Updated, 2);
    EXPECT_EQ(counts.Inserted, 0);
    EXPECT_EQ(counts.Unchanged, 0);
    EXPECT_EQ(dm.QueryInt("SELECT Sale FROM LotteryIssue WHERE Issue = '2024001'", {}, -1), 2000);
    EXPECT_EQ(dm.GetDrawResult(1, "2024002", 0, true), "03 09 15 17 22 30 11");
}
