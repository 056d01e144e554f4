#include "engine/stat/shot_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/data/sqlite_db.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::Dlt;
using stattest::Qlc;
using stattest::Ssq;

std::string Codes(std::vector<int> nums) {
    std::sort(nums.begin(), nums.end());
    std::string s;
    for (int n : nums) {
        if (!s.empty()) s += ' ';
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", n);
        s += buf;
    }
    return s;
}

// A lottery drawing three back numbers, as a user may define one.
TLotteryInfo ThreeBack() {
    TLotteryInfo lot = Dlt();
    lot.LotteryID = 100001;
    lot.BCount = 3;
    lot.ZoneA.KjSpecCodeCount = 3;
    lot.ZoneB.CodeCount = lot.ZoneB.KjBaseCodeCount = 3;
    return lot;
}

std::vector<int> Numbers(std::string_view text) {
    std::vector<int> out;
    for (uint8_t n : TVekResult::CodesToBytes(text)) out.push_back(n);
    return out;
}

TEST(ShotQuery, HitTextCountsEachZoneAgainstItsOwnZone) {
    struct Case {
        TLotteryInfo lot;
        const char* draw;
        const char* bet;
        const char* hit;
    } cases[] = {
        {Ssq(), "01 02 03 04 05 06 + 07", "01 02 03 04 05 08 + 07", "5+1"},
        {Ssq(), "01 02 03 04 05 06 + 07", "01 02 03 04 05 07 + 08", "5+0"},  // a red 07 is no blue hit
        {Ssq(), "01 02 03 04 05 06 + 05", "01 02 03 04 09 10 + 06", "4+0"},  // nor is a blue 06 a red hit
        {Ssq(), "01 02 03 04 05 06 + 07", "01 02 03 04 05 06 07", "6+0"},    // seven first-zone numbers, no second zone
        {Ssq(), "01 02 03 04 05 06 + **", "10 11 12 13 14 15 + 16", "0+1"},  // "**" hits every bet
        {Ssq(), "01 ** 03 04 05 06 + 07", "01 02 03 04 05 33 + 01", "5+0"},  // "**" takes one more number
        {Ssq(), "01 02 03 04 05 06", "01 02 03 04 05 06 + 07", "6"},        // no part after "+"
        {Dlt(), "01 02 03 04 05 + 06 07", "01 02 03 04 05 + 06 07", "5+2"},
        {Dlt(), "01 02 03 04 05 + 06 07", "01 02 03 04 05 + 07 11", "5+1"},
        {Dlt(), "01 02 03 04 05 + 06 07", "10 11 12 13 14 + 06 07", "0+2"},
        {Dlt(), "01 02 03 04 05 + 06 07", "01 02 03 06 07 + 01 02", "3+0"},
        {Dlt(), "01 02 03 04 05 + ** **", "01 02 03 06 07 + 01 02", "3+2"},
        {Qlc(), "01 02 03 04 05 06 07 + 08", "01 02 03 04 05 06 08", "6+1"},  // the special from the same zone
        {Qlc(), "01 02 03 04 05 06 07 + 08", "01 02 03 04 05 06 07", "7+0"},
        // The draw entry puts " + " before each special position.
        {Dlt(), "02 05 07 14 22 + 04 + 10", "02 05 07 14 22 + 04 10", "5+2"},
        {Dlt(), "02 05 07 14 22 + 04 + 10", "02 05 07 14 23 + 10 12", "4+1"},
        {Dlt(), "02 05 07 14 22 + 04 + 10", "01 03 04 10 11 + 01 02", "0+0"},  // front 04 and 10 are no back hits
        {Dlt(), "01 02 03 04 05 + ** + 07", "01 02 03 06 07 + 01 02", "3+1"},
        {Dlt(), "01 02 03 04 05+06+07", "01 02 03 04 05 + 06 07", "5+2"},
        {ThreeBack(), "01 02 03 04 05 + 06 + 07 + 08", "01 02 03 04 05 + 06 08 09", "5+2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TShotQuery::GetWinHitText(c.draw, c.bet, c.lot), c.hit) << c.draw << " / " << c.bet;
    for (const char* draw : {"01 0x 03", "", "01 02 03 04 05 + + 06", "01 02 03 04 05 + 06 +", "+ 06 07",
                             "01 02 03 04 05 ++ 06", "01 02 03 04 05 + 06 + + 07", "01 02 03 04 05 + 06 7"})
        EXPECT_THROW(TShotQuery::GetWinHitText(draw, "01 02 03 04 05 + 06 07", Dlt()), ConversionError) << draw;
}

TEST(ShotQuery, ImpossibleDrawsAreNamed) {
    const struct {
        TLotteryInfo Lot;
        const char* Draw;
        const char* Repeated;  // empty: a possible draw
    } cases[] = {
        {Ssq(), "01 02 03 04 05 06 + 07", ""},
        {Ssq(), "05 05 05 05 06 07 + 01", "05"},
        {Ssq(), "01 02 03 04 05 06 + 06", ""},  // the blue ball is a zone of its own
        {Ssq(), "** ** 03 04 05 06 + **", ""},  // any number, as often as wanted
        {Dlt(), "01 02 03 04 05 + 07 07", "07"},
        {Qlc(), "01 02 03 04 05 06 07 + 07", "07"},  // the special comes from the same numbers
        {Qlc(), "01 02 03 04 05 06 07 + 08", ""},
        // Special numbers each after its own "+", as the draw entry writes them.
        {Dlt(), "02 05 07 14 22 + 04 + 10", ""},
        {Dlt(), "01 02 03 04 10 + 04 + 10", ""},  // the back zone is a zone of its own
        {Dlt(), "01 02 03 04 05 + 07 + 07", "07"},
        {Dlt(), "** ** ** ** 05 + ** + **", ""},  // one number given is enough
        {Dlt(), "** ** ** ** ** + ** + 11", ""},
        {ThreeBack(), "01 02 03 04 05 + 06 + 07 + 06", "06"},
    };
    for (const auto& c : cases) {
        const std::string why = TShotQuery::CheckDraw(c.Draw, c.Lot);
        if (*c.Repeated == 0) {
            EXPECT_EQ(why, "") << c.Draw;
        } else {
            EXPECT_NE(why.find(std::string(" ") + c.Repeated + " "), std::string::npos) << c.Draw << " " << why;
        }
    }
    // No number at all: every bet would hit every position.
    for (const char* draw : {"** ** ** ** ** + ** + **", "** ** ** ** **", "", "   "})
        EXPECT_EQ(TShotQuery::CheckDraw(draw, Dlt()), kShotNoDraw) << draw;
    EXPECT_EQ(TShotQuery::CheckDraw("** ** ** ** ** ** + **", Ssq()), kShotNoDraw);
    EXPECT_EQ(kShotNoDraw, "对不起，还没有开奖号码，请先选择开奖期号或输入开奖号码！");
    // A text that is no draw is named as such before anything is read.
    for (const char* draw : {"01 02 03 04 05 + + 06", "01 02 03 04 05 + 06 +", "01 0x 03 04 05 + 06 + 07"})
        EXPECT_EQ(TShotQuery::CheckDraw(draw, Dlt()), std::string("对不起，开奖号码格式错误：") + draw);
}

TEST(ShotQuery, PatternsMatchWholeAlternatives) {
    struct Case {
        const char* patterns;
        const char* hit;
        bool match;
    } cases[] = {
        {"5+1|6+0", "5+1", true},  {"5+1|6+0", "6+0", true},   {"11+1", "1+1", false},
        {"2+1|1+1|0+1", "1+1", true}, {"3+0 | 2+1", "2+1", true}, {"5+2", "5+1", false},
        {"5", "5", true},          {"", "0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TShotQuery::MatchesPattern(c.patterns, c.hit), c.match) << c.patterns;
}

// Bets built to hit each grade of the real latest draws classify as that
// grade; bets whose hits no grade holds are not listed.
class RealDraws : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(stattest::FullDb(dir));
        ASSERT_TRUE(dm->Connected()) << dm->OpenError();
    }

    // Numbers of 1..max not in `used`, the first `count` of them.
    static std::vector<int> Others(const std::vector<int>& used, int max, int count) {
        std::vector<int> out;
        for (int n = 1; n <= max && static_cast<int>(out.size()) < count; ++n)
            if (std::find(used.begin(), used.end(), n) == used.end()) out.push_back(n);
        return out;
    }

    // For every (front hits, back hits) pair the lottery allows, one bet.
    void Check(int lotteryId, const std::map<std::string, std::string>& expectedGrade) {
        TLotteryInfo lot;
        dm->GetLotteryInfo(lotteryId, lot);
        const std::string issue = dm->QueryString(
            "SELECT max(Issue) FROM LotteryIssue WHERE LotteryID = ? AND trim(coalesce(ResultA1, '')) <> ''",
            {lotteryId}, "");
        const std::string a1 = Trim(dm->QueryString("SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND Issue = ?",
                                                    {lotteryId, issue}, ""));
        const std::string a2 = Trim(dm->QueryString("SELECT ResultA2 FROM LotteryIssue WHERE LotteryID = ? AND Issue = ?",
                                                    {lotteryId, issue}, ""));
        ASSERT_FALSE(a1.empty());
        const std::string draw = a1 + " + " + a2;
        const std::vector<int> front = Numbers(a1), back = Numbers(a2);
        const std::vector<int> frontMiss = Others(front, lot.ZoneA.CodeMax, lot.ACount);
        const std::vector<int> backMiss = Others(back, lot.ZoneB.CodeMax, lot.BCount);

        std::vector<std::string> bets, hits;
        for (int h = 0; h <= lot.ACount; ++h) {
            for (int b = 0; b <= lot.BCount; ++b) {
                std::vector<int> f(front.begin(), front.begin() + h);
                f.insert(f.end(), frontMiss.begin(), frontMiss.begin() + (lot.ACount - h));
                std::vector<int> bk(back.begin(), back.begin() + b);
                bk.insert(bk.end(), backMiss.begin(), backMiss.begin() + (lot.BCount - b));
                bets.push_back(Codes(f) + " + " + Codes(bk));
                hits.push_back(std::to_string(h) + "+" + std::to_string(b));
            }
        }
        const std::string file = dir.File("bets.vek");
        stattest::WriteBets(file, bets);
        const std::string before = stattest::ReadAll(file);

        TArrWinMod grades;
        ASSERT_TRUE(TShotQuery::LoadGrades(*dm, lotteryId, grades));
        TShotQueryResult result;
        const std::string message = TShotQuery::RunQuery(*dm, file, draw, grades, lot, nullptr, &result);
        EXPECT_EQ(stattest::ReadAll(file), before);  // the bet file is never rewritten
        // The draw as the draw entry writes it, " + " before each special
        // number, finds the same winners.
        std::string entry = a1;
        for (const int n : back) entry += " + " + Codes({n});
        EXPECT_EQ(TShotQuery::CheckDraw(entry, lot), "");
        TShotQueryResult fromEntry;
        EXPECT_EQ(TShotQuery::RunQuery(*dm, file, entry, grades, lot, nullptr, &fromEntry), message);
        EXPECT_EQ(fromEntry.Rows().size(), result.Rows().size());

        const std::vector<TShotQueryRow> rows = result.Rows();
        std::map<int64_t, std::string> found;
        for (const TShotQueryRow& r : rows) found[r.ChipID] = r.WinName;
        for (size_t i = 0; i < bets.size(); ++i) {
            const auto want = expectedGrade.find(hits[i]);
            const auto got = found.find(static_cast<int64_t>(i + 1));
            if (want == expectedGrade.end()) {
                EXPECT_EQ(got, found.end()) << hits[i] << " " << bets[i];
            } else {
                ASSERT_NE(got, found.end()) << hits[i] << " " << bets[i];
                EXPECT_EQ(got->second, want->second) << hits[i] << " " << bets[i];
            }
            EXPECT_EQ(TShotQuery::GetWinHitText(draw, bets[i], lot), hits[i]);
        }
        EXPECT_EQ(message.rfind("本次查询结果如下：\r\n\r\n一等奖  1 个，共 0 元\r\n", 0), 0u) << message;
    }

    stattest::ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
};

TEST_F(RealDraws, Ssq) {
    Check(1, {{"6+1", "一等奖"}, {"6+0", "二等奖"}, {"5+1", "三等奖"}, {"5+0", "四等奖"}, {"4+1", "四等奖"},
              {"4+0", "五等奖"}, {"3+1", "五等奖"}, {"2+1", "六等奖"}, {"1+1", "六等奖"}, {"0+1", "六等奖"}});
}

TEST_F(RealDraws, Dlt) {
    Check(2, {{"5+2", "一等奖"}, {"5+1", "二等奖"}, {"5+0", "三等奖"}, {"4+2", "四等奖"}, {"4+1", "五等奖"},
              {"3+2", "六等奖"}, {"4+0", "七等奖"}, {"3+1", "八等奖"}, {"2+2", "八等奖"}, {"3+0", "九等奖"},
              {"2+1", "九等奖"}, {"1+2", "九等奖"}, {"0+2", "九等奖"}});
}

// Every stored draw of every lottery drawing two or more special numbers,
// written as the draw entry writes it, reads with all its numbers.
TEST_F(RealDraws, EveryDrawWithSeveralSpecialNumbersReadsAsTheEntryWritesIt) {
    std::vector<int> lotteries;
    {
        auto st = dm->conShare().Prepare(
            "SELECT i.LotteryID FROM LotteryInfo i JOIN LotteryRule r ON r.RuleID = i.RuleIDA "
            "WHERE r.KjSpecCodeCount >= 2 ORDER BY i.LotteryID");
        while (st.Step()) lotteries.push_back(static_cast<int>(st.Int(0)));
    }
    ASSERT_NE(std::find(lotteries.begin(), lotteries.end(), 2), lotteries.end());  // 大乐透
    for (const int id : lotteries) {
        TLotteryInfo lot;
        dm->GetLotteryInfo(id, lot);
        TArrIssue draws;
        dm->LoadIssues(id, "0", "9999999", draws);
        int read = 0;
        for (const TLotIssueInfo& d : draws) {
            const std::string a1 = Trim(d.ResultA1), a2 = Trim(d.ResultA2);
            if (a1.empty()) continue;
            const std::vector<int> special = Numbers(a2);
            ASSERT_EQ(static_cast<int>(special.size()), lot.ZoneA.KjSpecCodeCount) << d.Issue;
            std::string entry = a1;
            for (const int n : special) entry += " + " + Codes({n});
            ASSERT_EQ(TShotQuery::CheckDraw(entry, lot), "") << entry;
            const std::string all =
                std::to_string(lot.ZoneA.KjBaseCodeCount) + "+" + std::to_string(lot.ZoneA.KjSpecCodeCount);
            ASSERT_EQ(TShotQuery::GetWinHitText(entry, a1 + " + " + a2, lot), all) << entry;
            ++read;
        }
        EXPECT_GT(read, 2000) << id;
    }
}

TEST_F(RealDraws, OneGradeSummaryAndSavedText) {
    TLotteryInfo lot;
    dm->GetLotteryInfo(1, lot);
    TArrWinMod grades;
    ASSERT_TRUE(TShotQuery::LoadGrades(*dm, 1, grades));
    ASSERT_EQ(grades.size(), 6u);
    EXPECT_EQ(grades[3].ShotTypeA, "5+0|4+1");
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"01 02 03 04 05 06 + 07", "01 02 03 04 05 09 + 07", "01 02 03 04 05 09 + 08",
                               "10 11 12 13 14 15 + 07", "01 02 03 04 10 11 + 07"});
    const std::string draw = "01 02 03 04 05 06 + 07";

    TShotQuery::EnableGrades(grades, "六等奖", false);
    EXPECT_EQ(TShotQuery::RunQuery(*dm, file, draw, grades, lot), "本次查询结果如下：\r\n\r\n六等奖  1 个，共 5 元\r\n");

    TShotQuery::EnableGrades(grades, kShotAllGrades, true);
    TShotQueryResult result;
    const std::string message = TShotQuery::RunQuery(*dm, file, draw, grades, lot, nullptr, &result);
    EXPECT_EQ(message,
              "本次查询结果如下：\r\n\r\n一等奖  1 个，共 0 元\r\n三等奖  1 个，共 3000 元\r\n"
              "四等奖  2 个，共 400 元\r\n六等奖  1 个，共 5 元\r\n");
    // The query leaves the work table empty; stored there, the winners give
    // the summary made in memory, and come back as they were.
    EXPECT_TRUE(TShotQuery::LoadResults(*dm).empty());
    TShotQuery::StoreResults(*dm, result);
    EXPECT_EQ(TShotQuery::SummaryMessage(*dm), message);
    const std::vector<TShotQueryRow> rows = TShotQuery::LoadResults(*dm);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_EQ(result.Size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TShotQueryRow mem = result.Row(i);
        EXPECT_EQ(std::tie(mem.ChipID, mem.ChipStr, mem.WinName, mem.WinGrade, mem.WinBonus),
                  std::tie(rows[i].ChipID, rows[i].ChipStr, rows[i].WinName, rows[i].WinGrade, rows[i].WinBonus));
    }
    EXPECT_EQ(TShotQuery::FormatResultText(result, {1}), "2\x07" "01 02 03 04 05 09 + 07\x07三等奖\x07" "3000\r\n");

    std::string error;
    EXPECT_FALSE(TShotQuery::SaveResults(dir.File("none.txt"), result, {}, &error));
    EXPECT_EQ(error, "对不起，查询结果为空！");
    const std::vector<size_t> order = {4, 0, 1, 2, 3};
    EXPECT_TRUE(TShotQuery::SaveResults(dir.File("out.txt"), result, order, &error));
    const std::string saved = stattest::ReadAll(dir.File("out.txt"));
    EXPECT_EQ(saved, TShotQuery::FormatResultText(result, order));
    EXPECT_EQ(saved.rfind("5\x07", 0), 0u);  // in the order given
    EXPECT_FALSE(TShotQuery::SaveResults(dir.File("no/such/folder/out.txt"), result, order, &error));
    EXPECT_EQ(error, "保存文件失败！");

    // No hit at all.
    EXPECT_EQ(TShotQuery::RunQuery(*dm, file, "20 21 22 23 24 25 + 16", grades, lot), kShotNothingFound);
    EXPECT_TRUE(TShotQuery::LoadResults(*dm).empty());
    EXPECT_EQ(TShotQuery::RunQuery(*dm, dir.File("missing.vek"), draw, grades, lot), kShotNoBetFile);
}

TEST_F(RealDraws, DrawOfAnIssueHasItsSpecialNumbersAfterPlus) {
    const std::string issue = dm->QueryString(
        "SELECT max(Issue) FROM LotteryIssue WHERE LotteryID = 1 AND trim(coalesce(ResultA1, '')) <> ''", {}, "");
    const std::string a1 = Trim(dm->QueryString("SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = 1 AND Issue = ?",
                                                {issue}, ""));
    const std::string a2 = Trim(dm->QueryString("SELECT ResultA2 FROM LotteryIssue WHERE LotteryID = 1 AND Issue = ?",
                                                {issue}, ""));
    EXPECT_EQ(TShotQuery::DrawOfIssue(*dm, 1, issue), a1 + " + " + a2);
    EXPECT_EQ(TShotQuery::DrawOfIssue(*dm, 1, "1999001"), "");
    ASSERT_TRUE(dm->ExecSQL("UPDATE LotteryIssue SET ResultA2 = '' WHERE LotteryID = 1 AND Issue = ?", {issue}));
    EXPECT_EQ(TShotQuery::DrawOfIssue(*dm, 1, issue), a1);
}

TEST_F(RealDraws, LotteryWithoutPrizeGroup) {
    ASSERT_TRUE(dm->ExecSQL("UPDATE LotteryInfo SET ResultID = 0 WHERE LotteryID = 4"));
    TArrWinMod grades;
    EXPECT_FALSE(TShotQuery::LoadGrades(*dm, 4, grades));
    EXPECT_TRUE(grades.empty());
}

TEST(ShotQuery, ResultsSortByTheClickedField) {
    TShotQueryResult result;
    result.Grades = {{"二等奖", 2, "6+0", "", 0, true}, {"四等奖", 4, "5+0", "", 200, true},
                     {"五等奖", 5, "4+0", "", 10, true}};
    result.Add(3, "03 04 05 06 07 08", 2);
    result.Add(1, "01 02 03 04 05 06", 1);
    result.Add(2, "02 03 04 05 06 07", 2);
    result.Add(4, "01 02 03 04 05 09", 0);
    const struct {
        TShotQuery::TResultField field;
        bool ascending;
        std::vector<int64_t> order;
    } cases[] = {
        {TShotQuery::TResultField::ChipID, true, {1, 2, 3, 4}},
        {TShotQuery::TResultField::ChipID, false, {4, 3, 2, 1}},
        {TShotQuery::TResultField::ChipStr, true, {1, 4, 2, 3}},
        {TShotQuery::TResultField::WinName, true, {4, 1, 3, 2}},  // by grade; equal grades keep their order
        {TShotQuery::TResultField::WinBonus, false, {1, 3, 2, 4}},
    };
    for (const auto& c : cases) {
        std::vector<size_t> order = {0, 1, 2, 3};
        TShotQuery::SortResults(result, order, c.field, c.ascending);
        std::vector<int64_t> ids;
        for (const size_t i : order) ids.push_back(result.ChipID(i));
        EXPECT_EQ(ids, c.order) << static_cast<int>(c.field) << " " << c.ascending;
    }
}

TEST(ShotQuery, CompoundsAreExpandedInMemoryAndNumberedAsSingles) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    // The compound stands for C(7,6) x 2 = 14 single bets, then one single.
    stattest::WriteBets(file, {"01 02 03 04 05 06 07 + 08 09", "01 02 03 04 05 06 + 09"});
    const std::string before = stattest::ReadAll(file);
    TArrWinMod grades = {{"一等奖", 1, "6+1", "", 0, true}, {"二等奖", 2, "6+0", "", 0, true}};
    const TShotQueryResult r = TShotQuery::MatchBetFile(file, "01 02 03 04 05 06 + 09", grades, Ssq());
    EXPECT_EQ(r.Checked, 15);
    const std::vector<TShotQueryRow> rows = r.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].ChipStr, "01 02 03 04 05 06 + 08");
    EXPECT_EQ(rows[0].WinName, "二等奖");
    EXPECT_EQ(rows[1].ChipStr, "01 02 03 04 05 06 + 09");
    EXPECT_EQ(rows[1].WinName, "一等奖");
    EXPECT_EQ(rows[2].ChipID, 15);
    EXPECT_EQ(stattest::ReadAll(file), before);
}

// Every winner of a small file of compounds, written out: the single bets'
// numbers and texts follow the bet library's expansion (front combinations,
// for each the back ones), whatever work the query shares between them.
TEST(ShotQuery, TheWinnersOfCompoundsWithBothZonesAreTheirSingleBets) {
    struct Winner {
        int64_t id;
        const char* text;
        const char* grade;
    };
    struct Case {
        const char* name;
        TLotteryInfo lot;
        TArrWinMod grades;
        std::vector<std::string> bets;
        const char* draw;
        int64_t singles;
        std::vector<Winner> winners;
    };
    const TArrWinMod ssqGrades = {{"一等奖", 1, "6+1", "", 5000000, true}, {"二等奖", 2, "6+0", "", 0, true},
                                  {"三等奖", 3, "5+1", "", 3000, true},    {"四等奖", 4, "5+0|4+1", "", 200, true},
                                  {"五等奖", 5, "4+0|3+1", "", 10, true},  {"六等奖", 6, "2+1|1+1|0+1", "", 5, true}};
    const TArrWinMod dltGrades = {{"一等奖", 1, "5+2", "", 0, true},      {"二等奖", 2, "5+1", "", 0, true},
                                  {"三等奖", 3, "5+0", "", 10000, true},  {"四等奖", 4, "4+2", "", 3000, true},
                                  {"五等奖", 5, "4+1|3+2", "", 300, true}, {"六等奖", 6, "4+0|3+1|2+2", "", 15, true},
                                  {"七等奖", 7, "3+0|2+1|1+2|0+2", "", 5, true}};
    const Case cases[] = {
        {"ssq",
         Ssq(),
         ssqGrades,
         {"01 02 03 04 05 06 07 + 08 09",      // 7 x 2 single bets, every one a winner
          "01 02 03 04 05 06 + 07 08 09",      // 3, the second zone split
          "10 11 12 13 14 15 16 + 09 10",      // 7 x 2, the ones with 09 win
          "10 11 12 13 14 15 16 + 09 10",      // the same second zone again
          "02 04 06 08 10 12 + 01",            // 3+0: none
          "01 03 05 07 09 11 + 09"},
         "01 02 03 04 05 06 + 09",
         47,
         {{1, "01 02 03 04 05 06 + 08", "二等奖"},  {2, "01 02 03 04 05 06 + 09", "一等奖"},
          {3, "01 02 03 04 05 07 + 08", "四等奖"},  {4, "01 02 03 04 05 07 + 09", "三等奖"},
          {5, "01 02 03 04 06 07 + 08", "四等奖"},  {6, "01 02 03 04 06 07 + 09", "三等奖"},
          {7, "01 02 03 05 06 07 + 08", "四等奖"},  {8, "01 02 03 05 06 07 + 09", "三等奖"},
          {9, "01 02 04 05 06 07 + 08", "四等奖"},  {10, "01 02 04 05 06 07 + 09", "三等奖"},
          {11, "01 03 04 05 06 07 + 08", "四等奖"}, {12, "01 03 04 05 06 07 + 09", "三等奖"},
          {13, "02 03 04 05 06 07 + 08", "四等奖"}, {14, "02 03 04 05 06 07 + 09", "三等奖"},
          {15, "01 02 03 04 05 06 + 07", "二等奖"}, {16, "01 02 03 04 05 06 + 08", "二等奖"},
          {17, "01 02 03 04 05 06 + 09", "一等奖"}, {18, "10 11 12 13 14 15 + 09", "六等奖"},
          {20, "10 11 12 13 14 16 + 09", "六等奖"}, {22, "10 11 12 13 15 16 + 09", "六等奖"},
          {24, "10 11 12 14 15 16 + 09", "六等奖"}, {26, "10 11 13 14 15 16 + 09", "六等奖"},
          {28, "10 12 13 14 15 16 + 09", "六等奖"}, {30, "11 12 13 14 15 16 + 09", "六等奖"},
          {32, "10 11 12 13 14 15 + 09", "六等奖"}, {34, "10 11 12 13 14 16 + 09", "六等奖"},
          {36, "10 11 12 13 15 16 + 09", "六等奖"}, {38, "10 11 12 14 15 16 + 09", "六等奖"},
          {40, "10 11 13 14 15 16 + 09", "六等奖"}, {42, "10 12 13 14 15 16 + 09", "六等奖"},
          {44, "11 12 13 14 15 16 + 09", "六等奖"}, {47, "01 03 05 07 09 11 + 09", "五等奖"}}},
        {"dlt",
         Dlt(),
         dltGrades,
         {"01 02 03 04 05 06 + 01 02 03", "10 11 12 13 14 + 01 02", "01 02 03 11 12 + 04 05 06"},
         "01 02 03 04 05 + 01 02",
         6 * 3 + 1 + 3,
         {{1, "01 02 03 04 05 + 01 02", "一等奖"}, {2, "01 02 03 04 05 + 01 03", "二等奖"},
          {3, "01 02 03 04 05 + 02 03", "二等奖"}, {4, "01 02 03 04 06 + 01 02", "四等奖"},
          {5, "01 02 03 04 06 + 01 03", "五等奖"}, {6, "01 02 03 04 06 + 02 03", "五等奖"},
          {7, "01 02 03 05 06 + 01 02", "四等奖"}, {8, "01 02 03 05 06 + 01 03", "五等奖"},
          {9, "01 02 03 05 06 + 02 03", "五等奖"}, {10, "01 02 04 05 06 + 01 02", "四等奖"},
          {11, "01 02 04 05 06 + 01 03", "五等奖"}, {12, "01 02 04 05 06 + 02 03", "五等奖"},
          {13, "01 03 04 05 06 + 01 02", "四等奖"}, {14, "01 03 04 05 06 + 01 03", "五等奖"},
          {15, "01 03 04 05 06 + 02 03", "五等奖"}, {16, "02 03 04 05 06 + 01 02", "四等奖"},
          {17, "02 03 04 05 06 + 01 03", "五等奖"}, {18, "02 03 04 05 06 + 02 03", "五等奖"},
          {19, "10 11 12 13 14 + 01 02", "七等奖"}, {20, "01 02 03 11 12 + 04 05", "七等奖"},
          {21, "01 02 03 11 12 + 04 06", "七等奖"}, {22, "01 02 03 11 12 + 05 06", "七等奖"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stattest::ScratchDir dir;
        const std::string file = dir.File("bets.vek");
        stattest::WriteBets(file, c.bets);
        const TShotQueryResult r = TShotQuery::MatchBetFile(file, c.draw, c.grades, c.lot);
        EXPECT_EQ(r.Checked, c.singles);
        const std::vector<Winner>& want = c.winners;
        const std::vector<TShotQueryRow> got = r.Rows();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ChipID, want[i].id) << i;
            EXPECT_EQ(got[i].ChipStr, want[i].text) << i;
            EXPECT_EQ(got[i].WinName, want[i].grade) << i;
        }
    }
}

TEST(ShotQuery, CancelKeepsTheRowsFoundSoFar) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    std::vector<std::string> bets(1000, "01 02 03 04 05 06 + 07");
    stattest::WriteBets(file, bets);
    TArrWinMod grades = {{"一等奖", 1, "6+1", "", 0, true}};
    CancelAtPollProgress progress(2);  // polled at bet 200 and 400
    const TShotQueryResult r = TShotQuery::MatchBetFile(file, "01 02 03 04 05 06 + 07", grades, Ssq(), &progress);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Size(), 399u);
    EXPECT_EQ(progress.Polls(), 2);
    // The summary lists what was found and says where the query stopped.
    EXPECT_EQ(TShotQuery::SummaryMessage(r), "本次查询结果如下：\r\n\r\n一等奖  399 个，共 0 元\r\n\r\n"
                                             "查询已被取消，只查询了前 399 注，结果不完整！");
}

TEST(ShotQuery, ALargeFileNumbersItsWinnersInFileOrderAndACancelKeepsThoseBeforeIt) {
    // 150,000 records, every thousandth a compound of seven single bets: the
    // winners keep their single-bet numbers however the file is split up,
    // and a cancel at the 300th poll (single bet 60,000) keeps exactly the
    // winners before it.
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    std::vector<std::string> bets;
    std::vector<int64_t> want;
    int64_t singles = 0;
    for (int i = 0; i < 150000; ++i) {
        if (i % 1000 == 999) {
            bets.push_back("01 02 03 04 05 06 07 + 07");  // its first single bet wins
            want.push_back(singles + 1);
            singles += 7;
        } else if (i % 3 == 0) {
            bets.push_back("01 02 03 04 05 06 + 07");
            want.push_back(++singles);
        } else {
            bets.push_back("01 02 03 04 05 08 + 07");
            ++singles;
        }
    }
    stattest::WriteBets(file, bets);
    TArrWinMod grades = {{"一等奖", 1, "6+1", "", 0, true}};
    const std::string draw = "01 02 03 04 05 06 + 07";

    TShotQueryResult r = TShotQuery::MatchBetFile(file, draw, grades, Ssq());
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Checked, singles);
    std::vector<int64_t> got;
    for (size_t i = 0; i < r.Size(); ++i) got.push_back(r.ChipID(i));
    EXPECT_EQ(got, want);

    CancelAtPollProgress progress(300);
    r = TShotQuery::MatchBetFile(file, draw, grades, Ssq(), &progress);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Checked, 60000);
    EXPECT_EQ(progress.Polls(), 300);
    got.clear();
    for (size_t i = 0; i < r.Size(); ++i) got.push_back(r.ChipID(i));
    std::vector<int64_t> before;
    for (const int64_t id : want)
        if (id < 60000) before.push_back(id);
    EXPECT_EQ(got, before);
}

TEST(ShotQuery, ACancelInsideAHugeCompoundKeepsTheWinnersBeforeIt) {
    // One record of C(20,6) x 16 = 620,160 single bets, then a single one:
    // the cancel polls go on inside the compound, at the same bets as for
    // the single bets written out.
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    std::vector<int> front(20), back(16);
    for (int i = 0; i < 20; ++i) front[static_cast<size_t>(i)] = i + 1;
    for (int i = 0; i < 16; ++i) back[static_cast<size_t>(i)] = i + 1;
    stattest::WriteBets(file, {Codes(front) + " + " + Codes(back), "01 02 03 04 05 06 + 07"});
    const TArrWinMod grades = {{"一等奖", 1, "6+1", "", 0, true}, {"二等奖", 2, "6+0|5+1", "", 0, true},
                               {"三等奖", 3, "5+0|4+1", "", 0, true}};
    const std::string draw = "01 02 03 04 05 06 + 07";
    const TShotQueryResult all = TShotQuery::MatchBetFile(file, draw, grades, Ssq());
    EXPECT_EQ(all.Checked, 620161);
    ASSERT_GT(all.Size(), 1000u);
    EXPECT_EQ(all.ChipID(all.Size() - 1), 620161);

    for (const int poll : {1, 300, 3000}) {
        CancelAtPollProgress progress(poll);
        const TShotQueryResult r = TShotQuery::MatchBetFile(file, draw, grades, Ssq(), &progress);
        const int64_t at = int64_t{200} * poll;
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Checked, at);
        EXPECT_EQ(progress.Polls(), poll);
        std::vector<TShotQueryRow> want;
        for (size_t i = 0; i < all.Size() && all.ChipID(i) < at; ++i) want.push_back(all.Row(i));
        const std::vector<TShotQueryRow> got = r.Rows();
        ASSERT_EQ(got.size(), want.size()) << poll;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ChipID, want[i].ChipID);
            EXPECT_EQ(got[i].ChipStr, want[i].ChipStr);
        }
    }
}

// The winners of a file of mixed records, against the winners found by
// expanding every record into its single bets through the bet library and
// classifying each by its hit text: the same bets, numbers, texts and grades
// for draws with and without wildcards, for both zones split, for a second
// zone of two, for a special number from the first zone, for records written
// loosely, and with one grade chosen.
TEST(ShotQuery, WinnersAreThoseOfEverySingleBetClassifiedByItsHitText) {
    struct Case {
        const char* name;
        TLotteryInfo lot;
        TArrWinMod grades;
        std::vector<std::string> draws;
    };
    const TArrWinMod ssqGrades = {{"一等奖", 1, "6+1", "", 5000000, true}, {"二等奖", 2, "6+0", "", 0, true},
                                  {"三等奖", 3, "5+1", "", 3000, true},    {"四等奖", 4, "5+0|4+1", "", 200, true},
                                  {"五等奖", 5, "4+0|3+1", "", 10, true},  {"六等奖", 6, "2+1|1+1|0+1", "", 5, true},
                                  {"前区奖", 7, "6|5|4", "", 1, true}};
    const Case cases[] = {
        {"ssq", Ssq(), ssqGrades,
         {"03 07 11 15 19 23 + 05", "** 07 11 15 19 23 + 05", "03 07 11 15 19 23 + **", "03 07 11 15 19 23"}},
        {"dlt", Dlt(),
         {{"一等奖", 1, "5+2", "", 0, true},
          {"二等奖", 2, "5+1", "", 0, true},
          {"三等奖", 3, "5+0", "", 10000, true},
          {"四等奖", 4, "4+2", "", 3000, true},
          {"五等奖", 5, "4+1|3+2", "", 300, true},
          {"六等奖", 6, "4+0|3+1|2+2", "", 15, true},
          {"七等奖", 7, "3+0|2+1|1+2|0+2", "", 5, true}},
         {"02 06 10 14 18 + 03 07", "02 06 10 14 18 + ** 07"}},
        {"qlc", Qlc(),
         {{"一等奖", 1, "7+0", "", 0, true},
          {"二等奖", 2, "6+1", "", 0, true},
          {"三等奖", 3, "6+0", "", 0, true},
          {"四等奖", 4, "5+1", "", 200, true},
          {"五等奖", 5, "5+0", "", 50, true},
          {"六等奖", 6, "4+1", "", 10, true},
          {"七等奖", 7, "4+0", "", 5, true}},
         {"01 04 07 10 13 16 19 + 22", "01 04 07 10 13 16 ** + 05"}},
    };
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    auto pick = [&](int count, int max) {
        std::vector<int> all;
        for (int i = 1; i <= max; ++i) all.push_back(i);
        for (int i = 0; i < count; ++i) std::swap(all[static_cast<size_t>(i)], all[static_cast<size_t>(i + next(max - i))]);
        return std::vector<int>(all.begin(), all.begin() + count);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLotteryInfo& lot = c.lot;
        const bool twoZones = lot.HasZoneB && lot.BCount > 0;
        // Numbers drawn from a small range so that compounds hit often.
        const int frontMax = 20, backMax = 8;
        std::vector<std::string> bets;
        for (int i = 0; i < 1500; ++i) {
            const int kind = next(10);
            const int front = lot.ACount + (kind < 3 ? 0 : next(4));
            std::string bet = Codes(pick(front, frontMax));
            if (twoZones) {
                const int back = lot.BCount + (kind < 5 ? 0 : next(3));
                if (kind == 9) {
                    // Both zones, no "+": read as more first-zone numbers,
                    // so none may repeat one of the first zone.
                    std::vector<int> more = pick(lot.BCount, backMax);
                    for (int& n : more) n += frontMax;
                    bet += " " + Codes(more);
                }
                else if (kind != 8) bet += " + " + Codes(pick(back, backMax));
            } else if (kind >= 7) {
                bet += " + " + Codes(pick(1, frontMax));
            }
            if (kind == 9 && !twoZones) bet = "  " + bet + "  ";
            if (i % 97 == 5 && bet.find(" + ") != std::string::npos) bet.replace(bet.find(" + "), 3, "+");
            bets.push_back(bet);
        }
        stattest::ScratchDir dir;
        const std::string file = dir.File("bets.vek");
        stattest::WriteBets(file, bets);

        for (int chosen = -1; chosen < 2; ++chosen) {
            TArrWinMod grades = c.grades;
            if (chosen >= 0) TShotQuery::EnableGrades(grades, grades[static_cast<size_t>(chosen) * 3].GradeName, false);
            for (const std::string& draw : c.draws) {
                SCOPED_TRACE(draw + " grade " + std::to_string(chosen));
                std::vector<TShotQueryRow> want;
                int64_t single = 0;
                auto classify = [&](std::string_view one) {
                    ++single;
                    const std::string hit = TShotQuery::GetWinHitText(draw, one, lot);
                    for (const TWinMod& g : grades)
                        if (g.Enabled && TShotQuery::MatchesPattern(g.ShotTypeA, hit)) {
                            want.push_back({single, std::string(one), g.GradeName, g.GradeID, g.GradeBouns});
                            break;
                        }
                };
                for (const std::string& raw : bets)
                    TVekResult::ExpandCompound(Trim(raw), lot.ACount, twoZones ? lot.BCount : 0, classify);
                if (chosen < 0) {
                    ASSERT_GT(want.size(), 100u);
                }

                const TShotQueryResult r = TShotQuery::MatchBetFile(file, draw, grades, lot);
                EXPECT_FALSE(r.Cancelled);
                EXPECT_EQ(r.Checked, single);
                const std::vector<TShotQueryRow> got = r.Rows();
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].ChipID, want[i].ChipID) << i;
                    EXPECT_EQ(got[i].ChipStr, want[i].ChipStr) << i;
                    EXPECT_EQ(got[i].WinName, want[i].WinName) << i;
                    EXPECT_EQ(got[i].WinGrade, want[i].WinGrade) << i;
                    EXPECT_EQ(got[i].WinBonus, want[i].WinBonus) << i;
                    if (::testing::Test::HasFailure()) break;
                }
            }
        }
    }
}

TEST(ShotQuery, DamagedBetFileIsReported) {
    stattest::ScratchDir dir;
    const std::string file = dir.File("bets.vek");
    stattest::WriteBets(file, {"01 02 03 04 05 06 + 07", "01 02 xx 04 05 06 + 07"});
    TArrWinMod grades = {{"一等奖", 1, "6+1", "", 0, true}};
    EXPECT_THROW(TShotQuery::MatchBetFile(file, "01 02 03 04 05 06 + 07", grades, Ssq()), FileError);
    EXPECT_THROW(TShotQuery::MatchBetFile(dir.File("missing.vek"), "01 02 03 04 05 06 + 07", grades, Ssq()),
                 FileError);
}

}  // namespace
}  // namespace vek
