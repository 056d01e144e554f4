#include "engine/filter/flt_validate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "batch_test_util.h"
#include "engine/common/progress.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/hot_code_filter.h"
#include "engine/stat/stat_history.h"

namespace vek {
namespace {

using batchtest::Bytes;
using batchtest::WriteBets;
using batchtest::WriteText;
using filtertest::ProgramDir;
using filtertest::SsqContext;

// Explains every bet with three condition lines, the second violated.
class ThreeLineFilter : public TFilter {
public:
    ThreeLineFilter() { Name = "三行<过滤>"; }
    int32_t Execute(const TChipView&) const override { return 1; }
    bool Prepare(const TFilterContext&) override { return ParseTolerance("E|0-1"); }
    void Debug(const TChipView& bet, bool showAll, TDebugResult& r) const override {
        const std::string first = std::to_string(bet.A[0]);
        if (showAll) r.Items.push_back({"D|YYnnnn:0-1", first, 0});
        r.Items.push_back({"K|a<b>&c", "2", 1});
        if (showAll) r.Items.push_back({"S|x", "9", 2});
        r.ErrCount = 1;
        r.OverCount = 1;
    }
};

class OneLineFilter : public TFilter {
public:
    OneLineFilter() { Name = "单行过滤"; }
    int32_t Execute(const TChipView&) const override { return 0; }
    bool Prepare(const TFilterContext&) override { return true; }
    void Debug(const TChipView&, bool showAll, TDebugResult& r) const override {
        if (showAll) r.Items.push_back({"号码和值:60-180", "21", 0});
    }
};

// A plug-in that answers with a message only.
class MessageFilter : public TFilter {
public:
    MessageFilter() { Name = "插件过滤"; }
    int32_t Execute(const TChipView&) const override { return 0; }
    bool Prepare(const TFilterContext&) override { return true; }
    void Debug(const TChipView&, bool, TDebugResult& r) const override {
        r.Message = "第一行\r\n第二行 <i>";
    }
};

// Explains nothing at all.
class SilentFilter : public TFilter {
public:
    SilentFilter() { Name = "无声过滤"; }
    int32_t Execute(const TChipView&) const override { return 0; }
    bool Prepare(const TFilterContext&) override { return prepares; }
    void Debug(const TChipView&, bool, TDebugResult&) const override {}
    bool prepares = true;
};

class TestSet : public TFilterFactoryBase {
public:
    TFilter* FindOrCreate(std::string_view) override { return nullptr; }
};

std::unique_ptr<TestSet> GoldenSet() {
    auto set = std::make_unique<TestSet>();
    set->Add(std::make_unique<ThreeLineFilter>());
    set->Add(std::make_unique<SilentFilter>());
    set->Add(std::make_unique<OneLineFilter>());
    set->Add(std::make_unique<MessageFilter>());
    return set;
}

TEST(FltValidate, ReportMatchesTheGoldenPage) {
    ProgramDir dir;
    auto set = GoldenSet();
    std::string result;
    const std::string report = dir.File("~FltCheck.htm");
    ASSERT_TRUE(TFltValidate::Validate({"01 02 03 04 05 06", "<07> 08"}, true, *set, SsqContext(), {}, nullptr,
                                       report, result));
    EXPECT_EQ(result, report);
    const std::string golden = std::string(VEK_FIXTURES) + "/filter/batch/flt_check_golden.htm";
    const std::string page = Bytes(report);
    EXPECT_EQ(page, Bytes(golden));
    if (page != Bytes(golden)) WriteText(::testing::TempDir() + "flt_check_actual.htm", page);
}

TEST(FltValidate, OnlyFailedLinesWithoutShowAll) {
    ProgramDir dir;
    auto set = std::make_unique<TestSet>();
    set->Add(std::make_unique<ThreeLineFilter>());
    set->Add(std::make_unique<OneLineFilter>());
    std::string result;
    const std::string report = dir.File("r.htm");
    ASSERT_TRUE(TFltValidate::Validate({"01 02 03 04 05 06"}, false, *set, SsqContext(), {}, nullptr, report, result));
    const std::string page = Bytes(report);
    // One row: the bet cell spans nothing, the filter's one failed line.
    EXPECT_NE(page.find("<tr align=\"center\"><td nowrap width=\"130\">01 02 03 04 05 06</td><td width=\"80\">三行&lt;过滤&gt;"
                        "</td><td width=\"180\">K|a&lt;b&gt;&amp;c</td>"),
              std::string::npos);
    EXPECT_EQ(page.find("单行过滤"), std::string::npos);
}

TEST(FltValidate, AnEmptySetGivesTheHeaderTableOnly) {
    ProgramDir dir;
    TestSet set;
    std::string result;
    ASSERT_TRUE(TFltValidate::Validate({"01 02 03 04 05 06"}, true, set, SsqContext(), {}, nullptr, dir.File("r.htm"),
                                       result));
    const std::string page = Bytes(dir.File("r.htm"));
    EXPECT_NE(page.find("<td width=\"40\">总容错</td></tr></table>\r\n</body></html>\r\n"), std::string::npos);
}

TEST(FltValidate, RefusedPreparationWritesNoReport) {
    ProgramDir dir;
    TestSet set;
    auto* f = static_cast<SilentFilter*>(set.Add(std::make_unique<SilentFilter>()));
    f->prepares = false;
    WriteText(dir.File("r.htm"), "old");
    std::string result = "x";
    std::vector<std::string> asked;
    EXPECT_FALSE(TFltValidate::Validate({"01 02 03 04 05 06"}, true, set, SsqContext(),
                                        [&](const std::string& q) {
                                            asked.push_back(q);
                                            return false;
                                        },
                                        nullptr, dir.File("r.htm"), result));
    EXPECT_EQ(result, "");
    EXPECT_EQ(asked, std::vector<std::string>{"无声过滤 过滤条件设置错误，忽略并继续吗？"});
    EXPECT_EQ(Bytes(dir.File("r.htm")), "old");
    EXPECT_EQ(TFltValidate::FailureText(result), "对不起，过滤校验失败！\r\n");
}

// A row that judges by past draws over a lottery without draws: validation
// refuses with the reason, naming the row, and keeps the old report.
TEST(FltValidate, ARowWithoutPastDrawsIsRefusedByName) {
    ProgramDir dir;
    TestSet set;
    set.Add(std::make_unique<THotCodeFilter>())->CondText = "LWR:20;RH:0-0";
    WriteText(dir.File("r.htm"), "old");
    const TDrawHistory none;
    TFilterContext ctx = SsqContext();
    ctx.History = &none;
    ctx.Issue = "2024001";
    std::string result;
    int asked = 0;
    EXPECT_FALSE(TFltValidate::Validate({"01 02 03 04 05 06"}, true, set, ctx,
                                        [&](const std::string&) { return ++asked > 0; }, nullptr,
                                        dir.File("r.htm"), result));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Bytes(dir.File("r.htm")), "old");
    EXPECT_EQ(TFltValidate::FailureText(result),
              "对不起，过滤校验失败！\r\n历史数据不存在：当前彩票还没有开奖数据，无法按“冷温热号过滤”过滤！\r\n"
              "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。");
}

TEST(FltValidate, CancelShowsTheBetsDoneSoFar) {
    ProgramDir dir;
    TestSet set;
    set.Add(std::make_unique<OneLineFilter>());
    std::vector<std::string> bets;
    for (int i = 1; i <= 25; ++i) bets.push_back((i < 10 ? "0" : "") + std::to_string(i) + " 30 31 32 33 29");
    CancelAtPollProgress cancel(2);  // polled at bets 0 and 20
    std::string result;
    ASSERT_TRUE(TFltValidate::Validate(bets, true, set, SsqContext(), {}, &cancel, dir.File("r.htm"), result));
    const std::string page = Bytes(dir.File("r.htm"));
    EXPECT_NE(page.find(">20 30 31"), std::string::npos);
    EXPECT_EQ(page.find(">21 30 31"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
}

// Explains a bet by its first number, so every bet has its own lines; one
// that is not thread-safe makes the run explain bet after bet on one thread.
class FirstNumberFilter : public TFilter {
public:
    explicit FirstNumberFilter(bool threadSafe) : m_threadSafe(threadSafe) { Name = "首号过滤"; }
    int32_t Execute(const TChipView&) const override { return 0; }
    bool Prepare(const TFilterContext&) override { return true; }
    bool IsThreadSafe() const override { return m_threadSafe; }
    void Debug(const TChipView& bet, bool, TDebugResult& r) const override {
        if (bet.A[0] % 3 != 0) r.Items.push_back({"首号:" + std::to_string(bet.A[0]), "1", bet.A[0] % 2});
    }

private:
    bool m_threadSafe;
};

TEST(FltValidate, ManyBetsGiveTheSamePageOnOneThreadOrOnSeveral) {
    // Several steps of bets, some of them silent and one that is no bet text:
    // the page explained on the pool is the one of a bet-by-bet run, also when
    // it is cancelled half-way.
    std::vector<std::string> bets;
    char buf[32];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(buf, sizeof buf, "%02d 20 21 22 23 %02d", 1 + i % 19, 24 + i % 9);
        bets.emplace_back(buf);
    }
    bets[1777] = "01 0x 03";
    ProgramDir dir;
    for (int cancelAt : {0, 70}) {
        std::string pages[2];
        for (int safe = 0; safe < 2; ++safe) {
            TestSet set;
            set.Add(std::make_unique<FirstNumberFilter>(safe == 1));
            CancelAtPollProgress cancel(cancelAt);
            std::string result;
            ASSERT_TRUE(TFltValidate::Validate(bets, true, set, SsqContext(), {}, cancelAt ? &cancel : nullptr,
                                               dir.File("r.htm"), result));
            pages[safe] = Bytes(dir.File("r.htm"));
        }
        EXPECT_EQ(pages[0].size(), pages[1].size()) << cancelAt;
        EXPECT_TRUE(pages[0] == pages[1]) << cancelAt;
        EXPECT_EQ(pages[0].find(">01 0x 03") == std::string::npos, cancelAt != 0) << cancelAt;
    }
}

TLotteryInfo Lottery(int aCount) {
    TLotteryInfo lot = SsqContext().Lottery;
    lot.ACount = aCount;
    return lot;
}

TEST(FltValidateSources, SingleBetBox) {
    EXPECT_EQ(TFltValidate::SingleChipMaxLength(Lottery(6)), 17);
    EXPECT_EQ(TFltValidate::SingleChipMaxLength(Lottery(7)), 20);
    struct Case {
        int a;
        const char* box;
        const char* bet;
    };
    const Case cases[] = {
        {6, "01 02 03 04 05 06", "01 02 03 04 05 06"},
        {6, " 01 02 03 04 05 06 ", "01 02 03 04 05 06"},
        {6, "01 02 03 04 05", ""},
        {7, "01 02 03 04 05 06 07", "01 02 03 04 05 06 07"},
        {7, "01 02 03 04 05 06", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TFltValidate::GetSingleChip(c.box, Lottery(c.a)), c.bet) << c.box;

    EXPECT_EQ(TFltValidate::InitialSingleChip("03 04", Lottery(6)), "01 02 03 04 05 06");
    EXPECT_EQ(TFltValidate::InitialSingleChip("11 12 13 14 15 16 17", Lottery(6)), "11 12 13 14 15 16");
    EXPECT_EQ(TFltValidate::InitialSingleChip("", Lottery(7)), "01 02 03 04 05 06 07");
    EXPECT_EQ(TFltValidate::CutToSingleChip("01 02 03 04 05 06 + 07", Lottery(6)), "01 02 03 04 05 06");
}

TEST(FltValidateSources, RequestsAndTheirNotices) {
    ProgramDir dir;
    TValidateRequest req;
    req.Lottery = Lottery(6);
    req.CurTZFile = dir.File("~CurTZ.vek");
    req.FltTZFile = dir.File("~FltTZ.vek");
    TStrArrayChip chips;
    bool showAll = false;
    TValidateNotice notice;

    req.Kind = TValidateKind::SingleBet;
    req.SingleBet = "01 02 03";
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Kind, TValidateNotice::Box::Warning);
    EXPECT_EQ(notice.Text, "请录入完整的单式投注结果后执行单注校验！");
    EXPECT_TRUE(notice.FocusSingleBet);

    req.SingleBet = "01 02 03 04 05 06";
    req.ShowAllTicked = false;
    EXPECT_TRUE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(chips, TStrArrayChip{"01 02 03 04 05 06"});
    EXPECT_FALSE(showAll);

    req.Kind = TValidateKind::BetFile;
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Kind, TValidateNotice::Box::Information);
    EXPECT_EQ(notice.Text, "投注结果为空，请先进行投注操作！");
    WriteBets(req.CurTZFile, {"01 02 03 04 05 06", "02 03 04 05 06 07"});
    EXPECT_TRUE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(chips.size(), 2u);
    EXPECT_TRUE(showAll);

    req.Kind = TValidateKind::RemovedBets;
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Text, "过滤结果为空，请先进行投注和过滤操作！");

    // A damaged bet file is a warning with the reason, never an empty report.
    WriteText(req.FltTZFile, "short");
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Kind, TValidateNotice::Box::Warning);
    EXPECT_FALSE(notice.Text.empty());
}

TEST(FltValidateSources, HistoryRangeSkipsIssuesWithoutResult) {
    TStatHistory h;
    h.Assign(Lottery(6), {{"2024001", "01 02 03 04 05 06", ""},
                          {"2024002", "", ""},
                          {"2024003", "03 04 05 06 07 08", ""},
                          {"2024004", "09 10 11 12 13 14", ""}});
    EXPECT_EQ(TFltValidate::LoadHistoryDraws(h, "2024001", "2024003"),
              (TStrArrayChip{"01 02 03 04 05 06", "03 04 05 06 07 08"}));
    TValidateRequest req;
    req.Kind = TValidateKind::History;
    req.History = &h;
    req.FromIssue = "2024002";
    req.ToIssue = "2024004";
    TStrArrayChip chips;
    bool showAll = false;
    TValidateNotice notice;
    EXPECT_TRUE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(chips, (TStrArrayChip{"03 04 05 06 07 08", "09 10 11 12 13 14"}));

    // A range whose start lies after its end, or one without draws: said.
    req.FromIssue = "2024004";
    req.ToIssue = "2024003";
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Kind, TValidateNotice::Box::Warning);
    EXPECT_EQ(notice.Text, "起始期号 2024004 大于结束期号 2024003，请重新选择期号范围！");
    EXPECT_TRUE(chips.empty());
    req.FromIssue = req.ToIssue = "2024002";
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Text, "第2024002期到第2024002期之间没有开奖数据，无法校验！");
}

TEST(FltValidateSources, HistoryOfALotteryWithoutDrawsSaysWhereDrawsComeFrom) {
    // The lotteries that ship without draws: no issue to name, so the message
    // says there is no history yet and how to get it, never "第期到第期".
    const std::string noHistory = "历史数据不存在：当前彩票还没有开奖数据，无法校验！\r\n"
                                  "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。";
    TStatHistory empty;
    empty.Assign(Lottery(5), {});
    TStatHistory onlyIssues;  // the current issue stored, no result yet
    onlyIssues.Assign(Lottery(5), {{"2024001", "", ""}});
    const struct {
        const char* Name;
        const TStatHistory* History;
        const char *From, *To;
    } cases[] = {
        {"no draw, empty issue lists", &empty, "", ""},
        {"no history at all", nullptr, "", ""},
        {"an issue without a result", &onlyIssues, "2024001", "2024001"},
    };
    for (const auto& c : cases) {
        TValidateRequest req;
        req.Kind = TValidateKind::History;
        req.History = c.History;
        req.FromIssue = c.From;
        req.ToIssue = c.To;
        TStrArrayChip chips;
        bool showAll = false;
        TValidateNotice notice;
        EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice)) << c.Name;
        EXPECT_EQ(notice.Kind, TValidateNotice::Box::Information) << c.Name;
        EXPECT_EQ(notice.Text, noHistory) << c.Name;
    }
}

TEST(FltValidateSources, ASingleBetNamesItsBadNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"01 02 03 04 05 06", ""},
        {"06 05 04 03 02 01", ""},  // the order is the report's business
        {"01 02 03 04 05 33", ""},
        {"01 02 03 04 05 34", "号码 34 超出了号码范围 01-33，请重新录入！"},
        {"99 98 97 96 95 94", "号码 99 超出了号码范围 01-33，请重新录入！"},
        {"00 02 03 04 05 06", "号码 00 超出了号码范围 01-33，请重新录入！"},
        {"01 02 03 03 05 06", "号码 03 重复出现，请重新录入！"},
        {"01 02 03 04 05 x6", "“01 02 03 04 05 x6”格式错误：“x6”不是两位数字的号码，号码之间用一个空格分隔！"},
        {"01,02 03 04 05 06", "“01,02 03 04 05 06”格式错误：“01”不是两位数字的号码，号码之间用一个空格分隔！"},
    };
    for (const auto& [bet, fault] : cases) EXPECT_EQ(TFltValidate::SingleChipFault(bet, Lottery(6)), fault) << bet;

    TValidateRequest req;
    req.Lottery = Lottery(6);
    req.Kind = TValidateKind::SingleBet;
    req.SingleBet = "01 02 03 04 05 34";
    TStrArrayChip chips;
    bool showAll = false;
    TValidateNotice notice;
    EXPECT_FALSE(TFltValidate::GatherBets(req, chips, showAll, notice));
    EXPECT_EQ(notice.Kind, TValidateNotice::Box::Warning);
    EXPECT_EQ(notice.Text, "号码 34 超出了号码范围 01-33，请重新录入！");
    EXPECT_TRUE(notice.FocusSingleBet);
    EXPECT_TRUE(chips.empty());
}

// Says which issue it was asked at.
class IssueFilter : public TFilter {
public:
    IssueFilter() { Name = "期号过滤"; }
    int32_t Execute(const TChipView&) const override { return 0; }
    bool Prepare(const TFilterContext&) override { return true; }
    void Debug(const TChipView&, bool, TDebugResult& r) const override { r.Items.push_back({"line", "now", 0}); }
    void DebugAtIssue(const TChipView&, std::string_view issue, bool, TDebugResult& r) const override {
        r.Items.push_back({"line", std::string(issue), 0});
    }
};

TEST(FltValidate, PastDrawsAreExplainedAsOfTheirIssue) {
    ProgramDir dir;
    TStatHistory h;
    h.Assign(Lottery(6), {{"2024001", "01 02 03 04 05 06", ""}, {"2024002", "03 04 05 06 07 08", ""}});
    TValidateRequest req;
    req.Kind = TValidateKind::History;
    req.History = &h;
    req.FromIssue = "2024001";
    req.ToIssue = "2024002";
    TStrArrayChip chips;
    std::vector<std::string> issues;
    bool showAll = false;
    TValidateNotice notice;
    ASSERT_TRUE(TFltValidate::GatherBets(req, chips, showAll, notice, &issues));
    EXPECT_EQ(issues, (std::vector<std::string>{"2024001", "2024002"}));
    TestSet set;
    set.Add(std::make_unique<IssueFilter>());
    std::string result;
    ASSERT_TRUE(TFltValidate::Validate(chips, showAll, set, SsqContext(), {}, nullptr, dir.File("r.htm"), result,
                                       &issues));
    const std::string page = Bytes(dir.File("r.htm"));
    EXPECT_NE(page.find("<td width=\"60\">2024001</td>"), std::string::npos);
    EXPECT_NE(page.find("<td width=\"60\">2024002</td>"), std::string::npos);
    EXPECT_EQ(page.find(">now<"), std::string::npos);
}

// Removes a bet at issue "2024002" only; removes every bet when asked
// without an issue.
class RemovesAtIssueFilter : public TFilter {
public:
    RemovesAtIssueFilter() { Name = "期号滤除"; }
    int32_t Execute(const TChipView&) const override { return 1; }
    int32_t ExecuteAtIssue(const TChipView&, std::string_view issue) const override {
        return issue == "2024002" ? 2 : 0;
    }
    bool Prepare(const TFilterContext&) override { return true; }
    void Debug(const TChipView&, bool, TDebugResult&) const override {}
};

TEST(FltValidate, CountKeptJudgesEachDrawAtItsIssue) {
    const TStrArrayChip chips{"01 02 03 04 05 06", "03 04 05 06 07 08", "09 10 11 12 13 14", "not a bet"};
    const std::vector<std::string> issues{"2024001", "2024002", "2024003", "2024004"};
    TestSet set;
    set.Add(std::make_unique<RemovesAtIssueFilter>());
    struct Case {
        const char* what;
        bool useTolerance;
        bool tolerant;
        int32_t totalMin, totalMax;
        std::vector<std::string> issues;
        int64_t kept;
    };
    const Case cases[] = {
        {"each at its issue", false, false, 0, 0, issues, 2},
        {"without issues every bet is judged as it is", false, false, 0, 0, {}, 0},
        {"a count inside the total tolerance keeps", false, true, 0, 2, issues, 3},
        {"a total minimum removes the bets below it", false, true, 1, 2, issues, 1},
        {"own tolerance maps the count to 1", true, true, 0, 1, issues, 3},
    };
    for (const Case& c : cases) {
        TFilter* f = set.GetFilter(0);
        f->UseTolerance = c.useTolerance;
        f->TotalTolerant = c.tolerant;
        set.SetTotalTolerance(true, c.totalMin, c.totalMax);
        EXPECT_EQ(TFltValidate::CountKept(chips, c.issues, set), c.kept) << c.what;
    }
}

TEST(FltValidate, LineBreaksOfMessages) {
    EXPECT_EQ(HtmlEscapeLines("a\r\nb\nc\rd<e>"), "a<br>b<br>c<br>d&lt;e&gt;");
}

}  // namespace
}  // namespace vek
