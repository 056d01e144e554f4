// The help pages tell the truth: every text a page quotes is one the program
// has, every issue a page names is a shipped draw, and the figures of the
// worked examples are what the program computes from the shipped draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/stat/flt_assistant.h"
#include "engine/stat/shot_query.h"
#include "engine/stat/stat_engine.h"
#include "engine/stat/stat_history.h"
#include "../stat/stat_test_util.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/tol_assistant.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs of blanks, tabs and line ends become one blank: a page's HTML shows
// them so, and a message's line breaks are no part of its words.
std::string CollapseSpace(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The program's texts: the string literals of its sources (adjacent ones
// joined, escapes decoded, comments skipped) and the names of the shipped
// lotteries, one a line with blanks collapsed; `lines` receives each line
// of each text as it was written.
std::string ProgramTexts(std::vector<std::string>& lines) {
    // The sources lie two folders above the test fixtures.
    const fs::path root = fs::path(VEK_FIXTURES).parent_path().parent_path();
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string code = ReadText(entry.path());
        std::string literal;
        bool inLiteral = false;  // a literal (or a run of adjacent ones) is being read
        for (size_t i = 0; i < code.size(); ++i) {
            const char c = code[i];
            if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
                i = code.find('\n', i);
                if (i == std::string::npos) break;
                continue;
            }
            if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
                i = code.find("*/", i + 2);
                if (i == std::string::npos) break;
                ++i;
                continue;
            }
            if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
                // A character literal ('"', '\'').
                i += code[i + 1] == '\\' ? 3 : 2;
                continue;
            }
            if (c == '"') {
                if (i > 0 && code[i - 1] == 'R') {  // raw strings hold no messages here
                    i = code.find(")\"", i);
                    if (i == std::string::npos) break;
                    ++i;
                    continue;
                }
                inLiteral = true;
                for (++i; i < code.size() && code[i] != '"'; ++i) {
                    if (code[i] == '\\' && i + 1 < code.size()) {
                        const char e = code[++i];
                        literal += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                    } else {
                        literal += code[i];
                    }
                }
                continue;
            }
            if (inLiteral && !std::isspace(static_cast<unsigned char>(c))) {
                all += CollapseSpace(literal) + '\n';
                std::istringstream parts(literal);
                for (std::string part; std::getline(parts, part);) lines.push_back(part);
                literal.clear();
                inLiteral = false;
            }
        }
    }
    // The lottery names come from the shipped lottery definitions.
    const std::string sql = ReadText(root / "resources/db/lotteries.sql");
    const std::regex quoted("'([^']*)'");
    for (std::sregex_iterator it(sql.begin(), sql.end(), quoted), end; it != end; ++it) {
        all += (*it)[1].str() + '\n';
        lines.push_back((*it)[1].str());
    }
    return all;
}

std::vector<std::string>& ProgramLines() {
    static std::vector<std::string> lines;
    return lines;
}

const std::string& Program() {
    static const std::string texts = ProgramTexts(ProgramLines());
    return texts;
}

struct THelpPage {
    std::string Name;  // the file name
    std::string Text;  // the body as a reader sees it; "<br>" is a line end
};

std::string Unescape(std::string text) {
    for (const auto& [entity, plain] : std::vector<std::pair<std::string, std::string>>{
             {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + plain.size()))
            text.replace(at, entity.size(), plain);
    }
    return text;
}

std::vector<THelpPage> HelpPages() {
    std::vector<THelpPage> pages;
    for (const auto& entry : fs::directory_iterator(ProgramFolder::ResourceDir() + "help")) {
        if (entry.path().extension() != ".html") continue;
        std::string html = ReadText(entry.path());
        const size_t body = html.find("<body>");
        if (body != std::string::npos) html.erase(0, body);
        html = std::regex_replace(html, std::regex("<br>"), "\n");
        html = std::regex_replace(html, std::regex("<[^>]*>"), "");
        pages.push_back({entry.path().filename().string(), Unescape(html)});
    }
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return pages;
}

const THelpPage& Page(const std::string& name) {
    static const std::vector<THelpPage> pages = HelpPages();
    for (const THelpPage& p : pages)
        if (p.Name == name) return p;
    static const THelpPage none;
    ADD_FAILURE() << "no help page " << name;
    return none;
}

// The texts a page quotes (“…”, quotes inside quotes kept in the outer one).
std::vector<std::string> Quotes(const std::string& text) {
    static const std::string open = "“", close = "”";
    std::vector<std::string> quotes;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, open.size(), open) == 0) {
            if (depth++ == 0) start = i + open.size();
            i += open.size();
        } else if (text.compare(i, close.size(), close) == 0) {
            if (depth > 0 && --depth == 0) quotes.push_back(text.substr(start, i - start));
            i += close.size();
        } else {
            ++i;
        }
    }
    return quotes;
}

// The fixed parts of a quoted text: a message quoted with stand-ins for what
// varies ("…", "n" and "m" for counts, "（文件名）", "[彩票名称]") and a menu
// path ("文件 → 选择彩票") are checked part by part.
std::vector<std::string> FixedParts(const std::string& quote) {
    static const std::regex standIn(
        "…|\\.\\.\\.$| → |\n|（[^）]*）|\\[[^\\]]*\\]|(^| )[nm]( |$)");
    std::vector<std::string> parts;
    for (std::sregex_token_iterator it(quote.begin(), quote.end(), standIn, -1), end; it != end; ++it) {
        const std::string part = CollapseSpace(*it);
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Whether `text` is a program text filled in: a text with "%1" … "%9" where
// the program puts a count or a name.
bool FillsATemplate(const std::string& text) {
    static const std::vector<std::vector<std::string>> templates = [] {
        std::vector<std::vector<std::string>> out;
        std::istringstream lines(Program());
        const std::regex arg("%[1-9]");
        for (std::string line; std::getline(lines, line);) {
            if (!std::regex_search(line, arg)) continue;
            std::vector<std::string> pieces;
            for (std::sregex_token_iterator it(line.begin(), line.end(), arg, -1), end; it != end; ++it)
                pieces.push_back(*it);
            out.push_back(std::move(pieces));
        }
        return out;
    }();
    for (const std::vector<std::string>& pieces : templates) {
        if (pieces.size() < 2 || pieces.front().empty() || text.rfind(pieces.front(), 0) != 0) continue;
        size_t at = pieces.front().size();
        bool fits = true;
        for (size_t i = 1; i < pieces.size() && fits; ++i) {
            const size_t next = pieces[i].empty() ? text.size() : text.find(pieces[i], at + 1);
            fits = next != std::string::npos && next > at;
            at = next + pieces[i].size();
        }
        if (fits && at == text.size()) return true;
    }
    return false;
}

// The program's texts one line at a time as a control shows them: without a
// mnemonic ("(&H)", "&") and a label's closing colon. A short quote (a
// button's or a choice's caption) must be one of these, not just a piece of
// a longer text.
const std::set<std::string>& WholeTexts() {
    static const std::set<std::string> texts = [] {
        std::set<std::string> out;
        Program();  // reads the lines
        const std::regex mnemonic("\\(&[A-Za-z]\\)|&");
        for (std::string line : ProgramLines()) {
            line = std::regex_replace(line, mnemonic, "");
            for (const std::string colon : {"：", ":"})
                if (line.size() > colon.size() && line.compare(line.size() - colon.size(), colon.size(), colon) == 0)
                    line.erase(line.size() - colon.size());
            out.insert(CollapseSpace(line));
        }
        // The question box's own buttons, in Qt's Chinese translation.
        out.insert({"是", "否"});
        return out;
    }();
    return texts;
}

size_t CharCount(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A fixed part of a program text.
bool IsProgramPart(const std::string& text) {
    const std::string plain = CollapseSpace(text);
    return Program().find(plain) != std::string::npos || FillsATemplate(plain);
}

bool IsProgramText(const std::string& text) {
    const std::string plain = CollapseSpace(text);
    return CharCount(plain) <= 4 ? WholeTexts().count(plain) > 0 : IsProgramPart(plain);
}

TEST(HelpPages, QuoteOnlyTheProgramsOwnTexts) {
    const fs::path dir = ProgramFolder::ResourceDir() + "help";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    ASSERT_TRUE(IsProgramText("对不起，请正确设置条件参数！"));  // the sources were read
    size_t quotes = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".html") continue;
        const THelpPage& page = Page(entry.path().filename().string());
        for (const std::string& quote : Quotes(page.Text)) {
            ++quotes;
            if (IsProgramText(quote)) continue;
            const std::vector<std::string> parts = FixedParts(quote);
            if (parts.size() == 1 && parts.front() == CollapseSpace(quote)) {
                ADD_FAILURE() << page.Name << ": “" << quote << "”";
                continue;
            }
            for (const std::string& part : parts)
                EXPECT_TRUE(IsProgramPart(part)) << page.Name << ": “" << quote << "” (“" << part << "”)";
        }
    }
    EXPECT_GT(quotes, 0u);
}

// The shipped draw database, read once.
struct TShipped {
    stattest::ScratchDir Dir;
    TdmLottery Dm{stattest::FullDb(Dir)};
    std::map<int, TStatHistory> Histories;
    const TStatHistory& History(int lotteryId) {
        auto it = Histories.find(lotteryId);
        if (it == Histories.end()) {
            TLotteryInfo lot;
            Dm.GetLotteryInfo(lotteryId, lot);
            it = Histories.emplace(lotteryId, TStatHistory()).first;
            it->second.Load(Dm, lot);
        }
        return it->second;
    }
};
TShipped& Shipped() {
    static TShipped shipped;
    return shipped;
}

constexpr int kSsq = 1;
constexpr int kDlt = 2;

// The issue after the newest shipped draw of 双色球: where the program's
// windows start when the history is as shipped.
std::string NextSsqIssue() {
    const std::vector<std::string> issues = Shipped().History(kSsq).IssueList();  // newest first
    return std::to_string(std::stoll(issues.front()) + 1);
}

TEST(HelpPages, NamedIssuesAreShippedDraws) {
    std::set<std::string> issues;
    for (int id : {kSsq, kDlt})
        for (const std::string& issue : Shipped().History(id).IssueList()) issues.insert(issue);
    // Pages that add a draw name the issue the program would add next.
    const std::set<std::pair<std::string, std::string>> newDraws = {{"604.html", NextSsqIssue()}};
    const std::regex issue("(^|[^0-9])(20[0-9]{5})(?![0-9])");
    for (const auto& entry : fs::directory_iterator(ProgramFolder::ResourceDir() + "help")) {
        if (entry.path().extension() != ".html") continue;
        const THelpPage& page = Page(entry.path().filename().string());
        for (std::sregex_iterator it(page.Text.begin(), page.Text.end(), issue), end; it != end; ++it) {
            const std::string named = (*it)[2].str();
            EXPECT_TRUE(issues.count(named) || newDraws.count({page.Name, named})) << page.Name << ": " << named;
        }
    }
}

// The issue window of the statistics windows that ends at the newest draw.
struct TWindowCase {
    const char* Page;
    int Draws;
};

TEST(HelpPages, IssueRangesAreTheNewestDraws) {
    const TWindowCase cases[] = {{"3033.html", 30}, {"3028.html", 50}, {"3031.html", 50}, {"2001.html", 100}};
    for (const TWindowCase& c : cases) {
        TStatEngine engine(Shipped().History(kSsq));
        engine.FillIssueRange(NextSsqIssue(), c.Draws);
        const std::string range = "从 " + engine.Window().FromIssue() + " 到 " + engine.Window().ToIssue();
        EXPECT_NE(Page(c.Page).Text.find(range), std::string::npos) << c.Page << " should name " << range;
    }
}

// 过滤助手 over 号码和值 from 常用过滤: the smallest and largest sum of the
// window, as the assistant labels them.
TEST(HelpPages, FilterAssistantFigures) {
    TStatEngine engine(Shipped().History(kSsq));
    engine.FillIssueRange(NextSsqIssue(), 30);
    SetIndicator(engine, "常用过滤", "号码和值");
    const TStatView view = engine.ShowStat(engine.StatKind);
    ASSERT_TRUE(view.IsChart);
    const TFltAssistantLabels labels = FormatAssistantLabels(view.Chart);
    const std::string& text = Page("3033.html").Text;
    EXPECT_NE(text.find("最小值 " + labels.FltMin + "、最大值 " + labels.FltMax), std::string::npos)
        << "the assistant shows " << labels.FltMin << " / " << labels.FltMax;
    EXPECT_NE(text.find("该行范围变为 " + labels.FltMin + "–" + labels.FltMax), std::string::npos);
}

// 开奖数据分析: 直方图 is named only on a chart, and the bars the page names
// are the chart's counts over its window.
TEST(HelpPages, DrawAnalysisHistogram) {
    const std::string& text = Page("3028.html").Text;
    // Each sentence that has the reader press 直方图 names a chart item.
    std::set<std::string> charts, tables;
    for (const TStatAction& a : kStatActions) {
        if (a.Caption.empty()) continue;
        (a.Tag >= 10000 ? charts : tables).insert(std::string(a.Caption));
    }
    int histogramSentences = 0;
    std::string sentence;
    std::istringstream in(std::regex_replace(text, std::regex("。"), "\n"));
    while (std::getline(in, sentence)) {
        if (sentence.find("“直方图”") == std::string::npos) continue;
        ++histogramSentences;
        const std::vector<std::string> quotes = Quotes(sentence);
        EXPECT_TRUE(std::any_of(quotes.begin(), quotes.end(), [&](const std::string& q) { return charts.count(q); }))
            << "no chart named: " << sentence;
        for (const std::string& q : quotes) {
            EXPECT_FALSE(tables.count(q)) << "“" << q << "” is a table: " << sentence;
            if (q == "奇号个数走势图") {
                // The chart over the newest 50 draws: how many draws had each count.
                TStatEngine engine(Shipped().History(kSsq));
                engine.FillIssueRange(NextSsqIssue(), 50);
                ASSERT_TRUE(engine.SelectStatKind(10001)) << q;
                const TStatView view = engine.ShowStat(engine.StatKind);
                ASSERT_TRUE(view.IsChart);
                std::map<int, int> bars;
                for (const TStatRec& p : view.Chart.StatPoints) ++bars[p.Value];
                std::vector<std::pair<int, int>> byHeight(bars.begin(), bars.end());
                std::stable_sort(byHeight.begin(), byHeight.end(),
                                 [](const auto& a, const auto& b) { return a.second > b.second; });
                ASSERT_GE(byHeight.size(), 3u);
                const auto bar = [](const std::pair<int, int>& b) {
                    return std::to_string(b.first) + " 个（" + std::to_string(b.second) + " 期）";
                };
                EXPECT_NE(text.find("奇号个数为 " + std::to_string(byHeight[0].first) + " 的一柱最高（" +
                                    std::to_string(byHeight[0].second) + " 期）"),
                          std::string::npos);
                EXPECT_NE(text.find("其次是 " + bar(byHeight[1]) + "和 " + bar(byHeight[2])), std::string::npos);
            }
        }
    }
    EXPECT_GT(histogramSentences, 0);
}

// A message a page names for a situation is the one the program gives there.
TEST(HelpPages, MessagesOfTheirSituations) {
    const struct {
        const char* Page;
        std::string Message;
        const char* Situation;
    } cases[] = {
        {"3025.html", std::string(kShotNothingFound), "没有中奖的投注"},
    };
    for (const auto& c : cases) {
        const std::string entry = "“" + c.Message + "”：" + c.Situation;
        EXPECT_NE(Page(c.Page).Text.find(entry), std::string::npos) << c.Page << " should say " << entry;
    }
}

// 中奖查询's example names the numbers of its draw.
TEST(HelpPages, WinQueryDraw) {
    const std::string& text = Page("3025.html").Text;
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(text, m, std::regex("第 (20[0-9]{5}) 期（开奖号码 ([0-9 +]+)）"));
        return m;
    }();
    ASSERT_FALSE(found.empty());
    const std::string issue = found[1].str();
    const TStatHistory& history = Shipped().History(kSsq);
    bool seen = false;
    for (const TStatDraw& draw : history.Draws()) {
        if (draw.Issue != issue) continue;
        seen = true;
        EXPECT_EQ(found[2].str(), draw.ResultA1 + " + " + draw.ResultA2) << issue;
    }
    EXPECT_TRUE(seen) << issue;
}


// 容错助手 over 和值奇偶过滤 with the three lines of the worked example:
// how many of them each draw of the window broke.
TEST(HelpPages, ToleranceAssistantFigures) {
    const TStatHistory& history = Shipped().History(kSsq);
    TStatEngine engine(history);
    engine.FillIssueRange(NextSsqIssue(), 50);
    TFilterFactory set;
    TFilter* filter = set.FindOrCreate("和值奇偶过滤");
    ASSERT_NE(filter, nullptr);
    const std::string& text = Page("3031.html").Text;
    std::vector<std::string> lines;
    const std::regex line("[KD]\\|[YNn]+:[^:]+?:(奇数|偶数)");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) lines.push_back(it->str());
    ASSERT_EQ(lines.size(), 3u) << text;
    filter->CondText = "E|0-0";
    for (const std::string& l : lines) filter->CondText += "\r\n" + l;
    TFilterContext ctx;
    ctx.Lottery = history.Lottery();
    ctx.Issue = NextSsqIssue();
    ASSERT_TRUE(filter->ResetAndPrepare(ctx));
    TFltErrAssistant assistant;
    assistant.SetFilter(*filter, ctx);
    assistant.Compute(history.WindowDraws(engine.Window().FromIssue(), engine.Window().ToIssue()));
    ASSERT_EQ(assistant.IssueVals().size(), 50u);
    const std::string figures =
        "最小值 " + std::to_string(assistant.ValueMin()) + "、最大值 " + std::to_string(assistant.ValueMax());
    EXPECT_NE(text.find(figures), std::string::npos) << "the assistant shows " << figures;
    const std::string returned =
        "本级容错填入 " + std::to_string(assistant.ValueMin()) + " 和 " + std::to_string(assistant.ValueMax());
    EXPECT_NE(text.find(returned), std::string::npos) << returned;
}

}  // namespace
}  // namespace vek
