#include "engine/stat/stat_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/common/paths.h"
#include "engine/stat/stat_engine.h"
#include "engine/stat/stat_html.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::History;
using stattest::Ssq;

// A small lottery keeps the golden pages readable: 4 of 1..10 and a special
// number drawn from the same zone.
TLotteryInfo Mini() {
    TLotteryInfo lot;
    lot.LotteryID = 9;
    lot.LotteryName = "十选四";
    lot.ACount = 4;
    lot.ZoneA = {9, "十选四", 1, 10, 4, 4, 1, true, false};
    return lot;
}

TStatHistory MiniHistory() {
    TStatHistory h = History(Mini(), {"2024001|01 02 03 07|05", "2024002|02 04 06 08|10", "2024003|03 04 05 09|01",
                                      "2024004|01 02 06 10|03", "2024005|02 03 04 08|07", "2024006||"});
    h.AssignMissRows(stattest::MissRowsOf(h));
    return h;
}

std::string Rows(int kind, const TStatHistory& h, const std::string& from = "2024002",
                 const std::string& to = "2024005") {
    TStatTableArgs args;
    args.FromIssue = from;
    args.ToIssue = to;
    return BuildStatTable(kind, h, args);
}

// The pages of a few kinds, poured into the shipped template, against the
// pages kept in the fixtures (VEK_UPDATE_GOLDEN=1 rewrites them).
TEST(StatTables, GoldenPages) {
    const TStatHistory h = MiniHistory();
    const std::string templ =
        LoadStatTemplate(ProgramFolder::ResourceDir() + "program/Soft/StatMod.htm", false);
    ASSERT_NE(templ.find("#content#"), std::string::npos);
    const std::pair<int, const char*> kinds[] = {{1, "号码个数统计"}, {4, "其他常规项目统计"}, {5, "开奖号码分布图"},
                                                 {6, "Quorva中奖号码分布图"}, {13, "同出号码统计表"},
                                                 {23, "除3余数表"}, {31, "号码跟随统计"}};
    for (const auto& [kind, title] : kinds) {
        const std::string page = FillStatTemplate(templ, title, Rows(kind, h));
        const std::string golden = std::string(VEK_FIXTURES) + "/stat/kind" + std::to_string(kind) + ".htm";
        if (std::getenv("VEK_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << page;
            continue;
        }
        EXPECT_EQ(page, stattest::ReadAll(golden)) << "kind " << kind;
    }
}

int Count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size())) ++n;
    return n;
}

TEST(StatTables, OneIssueWindowGivesOneRowAndTotalsAsAverages) {
    const TStatHistory h = MiniHistory();
    for (int kind : {1, 2, 3, 4, 5, 6, 10, 11, 23}) {
        const std::string rows = Rows(kind, h, "2024003", "2024003");
        EXPECT_EQ(Count(rows, ">2024003<"), 1) << kind;
        EXPECT_EQ(Count(rows, ">2024004<"), 0) << kind;
    }
    // Sum 21 of 03 04 05 09: the total 21 and the average 21.00.
    const std::string k3 = Rows(3, h, "2024003", "2024003");
    EXPECT_NE(k3.find("<font color=\"#000080\">21</font>"), std::string::npos);
    EXPECT_NE(k3.find("<font color=\"#000080\">21.00</font>"), std::string::npos);
    // No draw at all: headings and summary rows over zero draws.
    const std::string empty = Rows(3, h, "2024009", "2024001");
    EXPECT_EQ(Count(empty, "<tr"), 4);
    EXPECT_NE(empty.find("0.00"), std::string::npos);
}

TEST(StatTables, RemainderTable) {
    const TStatHistory h = History(Ssq(), {"2024001|03 07 12 20 25 31|09"});
    const std::string rows = Rows(23, h, "2024001", "2024001");
    EXPECT_NE(rows.find("余2"), std::string::npos);
    EXPECT_NE(rows.find(">03 07 12 20 25 31<"), std::string::npos);
    const std::string cells = "<td align=\"center\"><font color=\"#FF0000\">2</font></td>"
                              "<td align=\"center\"><font color=\"#FF0000\">3</font></td>"
                              "<td align=\"center\"><font color=\"#FF0000\">1</font></td>";
    EXPECT_NE(rows.find(cells), std::string::npos);
    EXPECT_TRUE(Rows(20, h).empty());  // no remainders modulo 0
}

// The counts of a summary row ("基码出号次数" or "特码出号次数") in column
// order; "-" for a cell spanning columns without a count.
std::vector<std::string> SummaryCells(const std::string& rows, const std::string& title) {
    std::vector<std::string> out;
    const size_t at = rows.find(">" + title + "<");
    if (at == std::string::npos) return out;
    const std::string row = rows.substr(at, rows.find("</tr>", at) - at);
    static const std::regex cell("<td( colspan=\"\\d+\")?[^>]*>(<font color=\"#[0-9A-F]+\">(\\d+)</font>|&nbsp;)</td>");
    for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[3].matched ? (*it)[3].str() : "-");
    return out;
}

TEST(StatTables, DistributionOfAThirtyThreeNumberZone) {
    const TStatHistory h = History(Ssq(), {"2024001|01 05 10 20 30 33|07", "2024002|02 05 11 21 31 32|05"});
    const std::string rows = Rows(5, h, "2024001", "2024002");
    EXPECT_NE(rows.find("<b>33</b>"), std::string::npos);
    EXPECT_EQ(rows.find("<b>34</b>"), std::string::npos);
    EXPECT_EQ(Count(rows, "●"), 12);
    // The blue balls have columns of their own: the blue 05 of the second
    // draw is counted although 05 is also one of its red balls.
    EXPECT_EQ(Count(rows, "★"), 2);
    EXPECT_NE(rows.find("<b><font color=\"#0000FF\">16</font></b>"), std::string::npos);
    EXPECT_EQ(rows.find("<b><font color=\"#0000FF\">17</font></b>"), std::string::npos);
    EXPECT_NE(rows.find(">01 05 10 20 30 33 07<"), std::string::npos);
    std::vector<std::string> blue(16, "0");
    blue[4] = blue[6] = "1";
    std::vector<std::string> special = {"-"};
    special.insert(special.end(), blue.begin(), blue.end());
    EXPECT_EQ(SummaryCells(rows, "特码出号次数"), special);
    const std::vector<std::string> base = SummaryCells(rows, "基码出号次数");
    ASSERT_EQ(base.size(), 34u);  // 01-33, then one cell under the blue balls
    EXPECT_EQ(base[4], "2");
    EXPECT_EQ(base[33], "-");

    // A lottery whose special number comes from the first zone marks it there.
    const std::string qlc = Rows(5, History(stattest::Qlc(), {"2024001|01 02 03 04 05 06 07|20"}), "2024001", "2024001");
    std::vector<std::string> sameZone(30, "0");
    sameZone[19] = "1";
    EXPECT_EQ(SummaryCells(qlc, "特码出号次数"), sameZone);
}

// The cells of an issue's row: each cell's text without its tags, and its
// background colour.
struct Cell {
    std::string Text, Bg;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << c.Text << "@" << c.Bg; }

std::vector<Cell> RowCells(const std::string& rows, const std::string& issue) {
    std::vector<Cell> out;
    const size_t at = rows.find("<tr><td align=\"center\">" + issue + "</td>");
    if (at == std::string::npos) return out;
    const std::string row = rows.substr(at, rows.find("</tr>", at) - at);
    static const std::regex cell("<td([^>]*)>(.*?)</td>");
    static const std::regex tag("<[^>]*>");
    static const std::regex bg("bgcolor=\"(#[0-9A-F]+)\"");
    for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator(); ++it) {
        std::smatch b;
        const std::string attrs = (*it)[1].str();
        out.push_back({std::regex_replace((*it)[2].str(), tag, ""),
                       std::regex_search(attrs, b, bg) ? b[1].str() : std::string()});
    }
    return out;
}

std::set<int> NumbersOf(const std::string& text) {
    std::set<int> out;
    std::istringstream in(text);
    for (std::string n; in >> n;) out.insert(std::stoi(n));
    return out;
}

// 大乐透: the back numbers 01-12 are counted by themselves, a back number
// equal to a front number of the same draw included.
TEST(StatTables, DistributionCountsTheSecondZoneOverItsOwnNumbers) {
    TStatHistory dlt = History(stattest::Dlt(), {"2024001|01 05 10 20 30|04 11", "2024002|04 10 11 20 35|10 12",
                                                 "2024003|02 03 07 09 12|04 07"});
    dlt.AssignMissRows(stattest::MissRowsOf(dlt));
    const std::string rows = Rows(5, dlt, "2024001", "2024003");
    EXPECT_EQ(Count(rows, "★"), 6);
    EXPECT_EQ(Count(rows, "●"), 15);
    std::vector<std::string> back = {"-", "0", "0", "0", "2", "0", "0", "1", "0", "0", "1", "1", "1"};
    EXPECT_EQ(SummaryCells(rows, "特码出号次数"), back);
    const std::vector<std::string> front = SummaryCells(rows, "基码出号次数");
    ASSERT_EQ(front.size(), 36u);
    EXPECT_EQ(front[9], "2");  // 10: a front number of the first two draws
    EXPECT_EQ(front[3], "1");  // 04: a front number once, a back number twice
    // Each draw row: 35 front cells and 12 back cells.
    const size_t second = rows.find(">2024002<");
    const std::string row = rows.substr(second, rows.find("</tr>", second) - second);
    EXPECT_EQ(Count(row, "<td"), 1 + 35 + 12);  // the draw text, then the numbers

    // Quorva中奖号码分布图 the same way: the back 10 of 2024002 in the back
    // numbers' own column, the front 10 still drawn in its own; a back
    // number not drawn shows its omission over the back numbers.
    const std::vector<Cell> cells = RowCells(Rows(6, dlt, "2024001", "2024003"), "2024002");
    ASSERT_EQ(cells.size(), 1 + 35 + 12 + 6u);
    EXPECT_EQ(cells[10], (Cell{"10", "#FF3300"}));  // drawn in 2024001 and 2024002
    EXPECT_EQ(cells[9], (Cell{"2", "#FFFFFF"}));    // 09: in neither draw so far
    std::vector<Cell> back6;
    for (const char* miss : {"2", "2", "2", "1", "2", "2", "2", "2", "2", "10", "1", "12"})
        back6.push_back({miss, "#FFFFFF"});
    back6[9].Bg = back6[11].Bg = "#0088FF";
    EXPECT_EQ(std::vector<Cell>(cells.begin() + 36, cells.begin() + 48), back6);
}

// 大乐透's shipped history, 2026077-2026106, as 开奖号码分布图 (5) and
// Quorva中奖号码分布图 (6) draw it: the front numbers in 01-35, the back
// numbers in 01-12 after them, each where the draw has it. Recounted from the
// draws: which numbers each draw holds, and for kind 6 the omissions of
// either zone (draws since the number was last drawn).
TEST(StatTables, DistributionsOfTheShippedSecondZone) {
    stattest::ScratchDir dir;
    TdmLottery dm(stattest::FullDb(dir));
    ASSERT_TRUE(dm.Connected()) << dm.OpenError();
    TLotteryInfo lot;
    dm.GetLotteryInfo(2, lot);
    ASSERT_EQ(lot.LotteryName, "大乐透");
    TStatHistory h;
    h.Load(dm, lot);
    h.LoadMissStats(dm);
    const std::string from = "2026077", to = "2026106";

    // The omissions after each draw of the window, from the first draw on.
    struct Expected {
        std::set<int> Front, Back;
        std::array<int, 36> FrontMiss{};
        std::array<int, 13> BackMiss{};
    };
    std::map<std::string, Expected> window;
    std::array<int, 36> frontMiss{};
    std::array<int, 13> backMiss{};
    int sameNumber = 0;  // draws with a back number that is a front number too
    for (const TStatDraw* d : h.AllResultDraws()) {
        const std::set<int> front = NumbersOf(d->ResultA1), back = NumbersOf(d->ResultA2);
        for (size_t n = 1; n <= 35; ++n) frontMiss[n] = front.count(static_cast<int>(n)) ? 0 : frontMiss[n] + 1;
        for (size_t n = 1; n <= 12; ++n) backMiss[n] = back.count(static_cast<int>(n)) ? 0 : backMiss[n] + 1;
        if (d->Issue < from || d->Issue > to) continue;
        window[d->Issue] = {front, back, frontMiss, backMiss};
        for (int n : back) sameNumber += static_cast<int>(front.count(n));
    }
    ASSERT_EQ(window.size(), 30u);
    // 10 in 2026087 and 2026093, 11 in 2026088, 09 in 2026090, 2026098 and
    // 2026101 (with 11), 04 in 2026095, 07 in 2026102.
    EXPECT_EQ(sameNumber, 9);

    const std::string five = Rows(5, h, from, to), six = Rows(6, h, from, to);
    for (const auto& [issue, e] : window) {
        SCOPED_TRACE(issue);
        std::vector<Cell> want5, want6;
        for (int n = 1; n <= 35; ++n) {
            const bool drawn = e.Front.count(n) != 0;
            want5.push_back({drawn ? "●" : "&nbsp;", ""});
            want6.push_back({drawn ? Code2(n) : std::to_string(e.FrontMiss[static_cast<size_t>(n)]), "#FFFFFF"});
        }
        for (int n = 1; n <= 12; ++n) {
            const bool drawn = e.Back.count(n) != 0;
            want5.push_back({drawn ? "★" : "&nbsp;", ""});
            want6.push_back({drawn ? Code2(n) : std::to_string(e.BackMiss[static_cast<size_t>(n)]),
                             drawn ? "#0088FF" : "#FFFFFF"});
        }
        std::vector<Cell> got5 = RowCells(five, issue), got6 = RowCells(six, issue);
        ASSERT_EQ(got5.size(), 2 + 47u);  // the issue, the draw text, the numbers
        ASSERT_EQ(got6.size(), 1 + 47 + 6u);  // the issue, the numbers, the data area
        got5.erase(got5.begin(), got5.begin() + 2);
        got6.erase(got6.begin());
        got6.resize(47);
        // A front number drawn has the colour of its runs; the run colours
        // are another test's.
        for (int n = 1; n <= 35; ++n) {
            Cell& c = got6[static_cast<size_t>(n - 1)];
            if (e.Front.count(n) && (c.Bg == "#FF3300" || c.Bg == "#AA0022" || c.Bg == "#FF33FF")) c.Bg = "#FFFFFF";
        }
        EXPECT_EQ(got5, want5);
        EXPECT_EQ(got6, want6);
    }
}

TEST(StatTables, MissDistributionColours) {
    const TStatHistory h = [] {
        TStatHistory x = History(Ssq(), {"2024001|05 11 20 22 25 28|01", "2024002|05 10 20 30 31 32|10",
                                         "2024003|01 05 12 13 14 15|02"});
        x.AssignMissRows(stattest::MissRowsOf(x));
        return x;
    }();
    const std::string rows = Rows(6, h, "2024001", "2024003");
    const size_t second = rows.find(">2024002<");
    const std::string row = rows.substr(second, rows.find("</tr>", second) - second);
    auto colour = [&](const std::string& n) {
        const size_t p = row.find("<b>" + n + "</b>");
        if (p == std::string::npos) return std::string("none");
        const size_t bg = row.rfind("bgcolor=\"", p);
        return row.substr(bg + 9, 7);
    };
    EXPECT_EQ(colour("30"), "#AA0022");  // a run of three within the draw
    EXPECT_EQ(colour("31"), "#AA0022");
    EXPECT_EQ(colour("32"), "#AA0022");
    EXPECT_EQ(colour("05"), "#FF33FF");  // drawn in three draws in a row
    EXPECT_EQ(colour("20"), "#FF3300");  // two in a row only
    EXPECT_EQ(colour("10"), "#FF3300");
    // The blue 10 in the blue balls' own column, after the red 10 it equals.
    const size_t blue = row.find("<b>10</b>", row.find("<b>10</b>") + 1);
    ASSERT_NE(blue, std::string::npos);
    EXPECT_EQ(row.substr(row.rfind("bgcolor=\"", blue) + 9, 7), "#0088FF");
    EXPECT_NE(row.find("<font color=\"#666666\">1</font>"), std::string::npos);  // a miss value
    EXPECT_NE(row.find("<td align=\"center\">128</td>"), std::string::npos);    // the sum
}

TEST(StatTables, CoOccurrence) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|01 02 03 10 11 12|07"});
    const std::string m = Rows(12, h, "2024001", "2024002");
    // Row 01: "/" on the diagonal, 2 with 02 and 03 (the largest, red),
    // zeros blue.
    const size_t r1 = m.find("<b>01</b></td>", m.find("</tr>"));
    const std::string row = m.substr(r1, m.find("</tr>", r1) - r1);
    EXPECT_NE(row.find("<td align=\"center\">/</td><td align=\"center\"><font color=\"#FF0000\">2</font>"),
              std::string::npos);
    EXPECT_EQ(Count(row, "#0000FF\">0<"), 33 - 1 - 8);  // 02 03 twice, 04 05 06 10 11 12 once
    EXPECT_NE(m.find("colspan=\"33\">两号码交叉点"), std::string::npos);

    // "同出": every other number exactly once per row.
    const std::string c = Rows(13, h, "2024001", "2024002");
    const size_t p = c.find("&nbsp;01</td>");
    const std::string row13 = c.substr(p, c.find("</tr>", p) - p);
    for (int n = 2; n <= 33; ++n) EXPECT_EQ(Count(row13, Code2(n) + " "), 1) << n;
    EXPECT_EQ(Count(row13, "01 "), 0);
}

TEST(StatTables, FollowCountsPastTheByteRange) {
    // 300 draws holding 33: the cell 33 → 33 counts 299 follows, and the
    // first draw looks up the draw before it in the database.
    std::vector<std::string> lines = {"2023999|01 02 03 04 05 33|01"};
    for (int i = 1; i <= 300; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "2024%03d|10 11 12 13 14 33|01", i);
        lines.push_back(buf);
    }
    const TStatHistory h = History(Ssq(), lines);
    const std::string rows = Rows(31, h, "2024001", "2024300");
    const size_t p = rows.find("bgcolor=\"#F3F3F3\">33</td>");
    ASSERT_NE(p, std::string::npos);
    const std::string row = rows.substr(p, rows.find("</tr>", p) - p);
    EXPECT_EQ(row.substr(row.rfind("<td")), "<td align=\"center\">300</td>");
    EXPECT_NE(rows.find("class=\"TableHead\""), std::string::npos);
    EXPECT_NE(rows.find("onclick=\"bgstyle(this);\""), std::string::npos);
}

TEST(StatTables, MatchTable) {
    struct Odd : IHtml {
        bool Match(const TByteArrayChip& codes, std::string& desc) override {
            desc = "首号<" + std::to_string(codes[0]) + ">";
            return codes[0] % 2 == 1;
        }
    } provider;
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|02 03 04 05 06 07|07",
                                           "2024003|03 04 05 06 07 08|07"});
    TArrStatRec points;
    TStatTableArgs args{"2024001", "2024003", "奇偶<测试>", &provider, &points};
    const std::string rows = BuildStatTable(30, h, args);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(points[0].Matched);
    EXPECT_FALSE(points[1].Matched);
    EXPECT_EQ(points[1].Desc, "首号<2>");
    EXPECT_NE(rows.find("首号&lt;2&gt;"), std::string::npos);  // the provider's text is escaped
    EXPECT_NE(rows.find("奇偶&lt;测试&gt;"), std::string::npos);
    EXPECT_NE(rows.find("共计:3个开奖结果, 其中有:2 个匹配, 匹配比率为:66.67%"), std::string::npos);
    EXPECT_TRUE(BuildStatTable(30, h, TStatTableArgs{"2024001", "2024003", "", nullptr, &points}).empty());
}

TEST(StatTables, NumbersOutsideTheModelNeverIndexPastATable) {
    // A damaged history row may hold 00 or numbers above 60.
    const TStatHistory h = [] {
        TStatHistory x = History(Ssq(), {"2024001|00 02 61 99 05 06|77", "2024002|00 02 61 99 05 33|00"});
        x.AssignMissRows(stattest::MissRowsOf(x));
        return x;
    }();
    for (int kind : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 23, 29, 31}) EXPECT_FALSE(Rows(kind, h, "2024001", "2024002").empty());
    const std::string follow = Rows(31, h, "2024001", "2024002");
    const size_t p = follow.find("bgcolor=\"#F3F3F3\">02</td>");
    ASSERT_NE(p, std::string::npos);
    const std::string row = follow.substr(p, follow.find("</tr>", p) - p);
    EXPECT_EQ(row.substr(row.rfind("<td")), "<td align=\"center\">1</td>");  // 02 → 33
    EXPECT_EQ(Count(Rows(5, h, "2024001", "2024002"), "●"), 6);  // 02 05 06 02 05 33
}

TEST(StatTables, DataTextIsEscaped) {
    const TStatHistory h = History(Ssq(), {"2024<b>|01 02 03 04 05 06|07"});
    const std::string rows = Rows(1, h, "2024", "2025");
    EXPECT_NE(rows.find("2024&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(rows.find("2024<b>"), std::string::npos);
}

TEST(StatEngine, KindsAndTitles) {
    const TStatHistory h = MiniHistory();
    TStatEngine e(h);
    EXPECT_FALSE(e.SelectStatKind(777));
    EXPECT_EQ(e.StatKind, 0);
    EXPECT_EQ(e.StatTitle, "常规统计");
    EXPECT_TRUE(e.SelectStatKind(27));
    EXPECT_EQ(e.StatTitle, "除7余数表");
    EXPECT_FALSE(e.SelectStatKind(0));  // window commands are no statistics

    e.FillIssueRange("2024006", 30);
    EXPECT_EQ(e.Window().ToIssue(), "2024005");
    EXPECT_EQ(e.Window().FromIssue(), "");
    const TStatView table = e.Refresh();
    EXPECT_FALSE(table.IsChart);
    EXPECT_EQ(e.IndicatorParam, "除7余数表");
    EXPECT_NE(table.Rows.find("余6"), std::string::npos);
    const std::string page = e.BuildPage("<h1>#caption#</h1><table>#content#</table>#caption#", table);
    EXPECT_EQ(page.rfind("<h1>除7余数表</h1><table><tr", 0), 0u);
    EXPECT_TRUE(page.ends_with("</table>除7余数表"));

    e.StatTitle = "号码和值";
    e.IndicatorArg = "";
    e.ChartMode = ChartTable;
    const TStatView chart = e.ShowStat(10021);
    EXPECT_TRUE(chart.IsChart);
    EXPECT_EQ(chart.Chart.StatPoints.size(), 5u);
    EXPECT_NE(chart.Rows.find(">除7余数表<"), std::string::npos);  // headed by the window's parameter

    EXPECT_TRUE(e.ShowStat(99).Rows.empty());  // a kind without a table
}

}  // namespace
}  // namespace vek
