// Plug-in filters through the real loader: the sample plug-ins built with the
// project are loaded with dlopen and judge, explain and edit bets; broken
// plug-ins are refused with a message and never let bets through; filters of
// one plug-in keep their own conditions; plans naming a plug-in reload it.

#include "engine/filter/dll_filter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter_callbacks.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/plugin_host.h"
#include "filter_test_util.h"

namespace vek {
namespace {

using filtertest::ProgramDir;
using filtertest::SsqContext;
using filtertest::View;

std::string Plugin(const std::string& name) { return std::string(VEK_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

// A host whose answers the test sets, recording what the plug-in asked.
class FakeHost : public IPluginHost {
public:
    TLotteryInfo LotteryInfo() const override { return lottery; }
    std::string CurIssue() const override { return issue; }
    std::string PrevIssue(int32_t id, const std::string& is) const override {
        return "prev(" + std::to_string(id) + "," + is + ")";
    }
    std::string KjResult(int32_t id, const std::string& is) const override {
        return "kj(" + std::to_string(id) + "," + is + ")";
    }
    std::string CurKjResult() const override { return "03 09 14 20 27 31"; }
    int32_t DefaultIssues() const override { return 50; }

    TDialogAnswer ShowHelp(int32_t context) override {
        helpShown = context;
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer PickDraw(std::string& draw) override {
        draw = "01 02 03 04 05 06";
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer ErrAssistant(TFilter& filter, const std::string&, int32_t, int32_t& min, int32_t& max) override {
        errFilter = &filter;
        min = 1;
        max = 2;
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer BatFltSetDialog(const TBatFltSet& in, TBatFltSet& out) override {
        out = in;
        out.Draws.push_back("13 14 15 16 17 18");
        out.OverlayRate = in.OverlayRate + 1;
        out.IssueMax = in.IssueMax + "!";
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer FltAssistantHtml(IHtml& cb, const std::string&, const std::string&, int32_t& min,
                                   int32_t& max) override {
        std::string desc;
        const bool big = cb.Match({1, 2, 30}, desc);
        matchDesc = desc;
        min = big ? 1 : 0;
        max = 0;
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer FltAssistantHelp(IHelp& cb, const std::string&, const std::string&, int32_t& min,
                                   int32_t& max) override {
        min = cb.GetValue({1, 2, 3});
        max = 0;
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer FltAssistant(const std::string&, const std::string& param, int32_t, int32_t& min,
                               int32_t& max) override {
        assistantParam = param;
        if (!assistantAnswer) return TDialogAnswer::Cancelled;
        min = rangeMin;
        max = rangeMax;
        return TDialogAnswer::Confirmed;
    }
    TDialogAnswer HisCondDialog(IHisCond& cond, const std::string&, int32_t, const std::string& indicators,
                                const std::string&, int32_t, std::string& lines) override {
        lines = cond.FixedPosCond("01 02", "YY");
        try {
            cond.SeqCombCond("01 02", 1, 2);
        } catch (const VekError& e) {
            seqError = e.what();
        }
        lines += "|" + indicators;
        return TDialogAnswer::Confirmed;
    }

    TLotteryInfo lottery;
    std::string issue = "2024011";
    int32_t helpShown = 0;
    TFilter* errFilter = nullptr;
    std::string matchDesc;
    std::string assistantParam;
    std::string seqError;
    bool assistantAnswer = true;
    int32_t rangeMin = 0;
    int32_t rangeMax = 0;
};

std::unique_ptr<TDllFilter> Load(const std::string& plugin, std::shared_ptr<IPluginHost> host = nullptr,
                                 const std::string& name = "plug") {
    return std::make_unique<TDllFilter>(name, Plugin(plugin), std::move(host));
}

std::unique_ptr<TDllFilter> SumRange(const std::string& cond) {
    auto f = Load("sum_range");
    f->CondText = cond;
    EXPECT_TRUE(f->ResetAndPrepare(SsqContext())) << cond;
    return f;
}

// The value of `key` in the probe's "key=value;" report.
std::string Field(const std::string& report, const std::string& key) {
    const std::string marker = key + "=";
    size_t p = 0;
    while ((p = report.find(marker, p)) != std::string::npos) {
        if (p == 0 || report[p - 1] == ';') break;
        ++p;
    }
    if (p == std::string::npos) return "<missing " + key + ">";
    p += marker.size();
    return report.substr(p, report.find(';', p) - p);
}

// --- judging ------------------------------------------------------------------

TEST(DllFilter, JudgesBetsByItsOwnCondition) {
    auto f = SumRange("K|90-120\r\nD|100-105");
    struct Case {
        const char* bet;
        int32_t count;
    };
    const Case cases[] = {
        {"01 02 03 04 05 06", 1},       // sum 21: outside the kept range
        {"10 15 16 20 21 22", 1},       // sum 104: inside the removed range
        {"10 15 16 20 21 30", 0},       // sum 112
        {"05 10 15 20 25 33", 0},       // sum 108
        {"01 02 03 04 05 06 + 33", 1},  // the second zone is not summed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f->Execute(View(c.bet)), c.count) << c.bet;
        EXPECT_EQ(f->ExecuteChecked(View(c.bet)), c.count > 0 ? 1 : 0) << c.bet;
    }
    // Two violated lines count two; the set still sees one violation.
    auto two = SumRange("K|90-120\r\nK|95-130");
    EXPECT_EQ(two->Execute(View("01 02 03 04 05 06")), 2);
    EXPECT_EQ(two->ExecuteChecked(View("01 02 03 04 05 06")), 1);
    EXPECT_TRUE(f->IsThreadSafe());
}

TEST(DllFilter, ABetWithoutTextReachesThePluginAsBetText) {
    auto host = std::make_shared<FakeHost>();
    auto f = Load("host_probe", host);
    TChipView v;
    const uint8_t nums[] = {1, 2, 30, 4};
    v.Assign(nums, 4, 3);  // numbers only, as a caller that never had the text
    TDebugResult r;
    f->Debug(v, false, r);
    EXPECT_EQ(Field(r.Message, "bet"), "01 02 30 + 04");
}

TEST(DllFilter, ConditionsThatDoNotParseFailToPrepare) {
    auto f = Load("sum_range");
    for (const char* bad : {"", "K|9-", "X|1-2", "120-90", "D|1-2\r\nabc"}) {
        f->CondText = bad;
        EXPECT_FALSE(f->ResetAndPrepare(SsqContext())) << bad;
    }
    f->CondText = "90-120\n\nD|1-2";  // lone LF and empty lines are fine
    EXPECT_TRUE(f->ResetAndPrepare(SsqContext()));
}

TEST(DllFilter, JudgingOnSeveralThreadsGivesTheSameCounts) {
    auto f = SumRange("K|80-130\r\nD|100-102");
    std::vector<std::string> bets;  // sums from 21 to 183 in steps of 6
    for (int a = 1; a <= 28; ++a) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d %02d %02d %02d %02d %02d", a, a + 1, a + 2, a + 3, a + 4, a + 5);
        bets.emplace_back(buf);
    }
    std::vector<int32_t> expected;
    for (const auto& b : bets) expected.push_back(f->Execute(View(b)));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                for (size_t i = 0; i < bets.size(); ++i)
                    if (f->Execute(View(bets[i])) != expected[i]) ++mismatches;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// --- explaining -----------------------------------------------------------------

TEST(DllFilter, RecordExplanationIsPreferredOverText) {
    // sum_range exports both forms; only the record one may be called.
    auto f = SumRange("K|90-120\r\nD|100-105");
    f->Name = "sumrange和值范围";
    TDebugResult r;
    f->DebugChip(View("10 15 16 20 21 22"), true, r);
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].Condition, "K|90-120");
    EXPECT_EQ(r.Items[0].Value, "和值=104");
    EXPECT_EQ(r.Items[0].State, 0);
    EXPECT_EQ(r.Items[1].Condition, "D|100-105");
    EXPECT_EQ(r.Items[1].State, 1);
    EXPECT_EQ(r.ErrCount, 1);
    EXPECT_TRUE(r.Message.empty());
    // The host completes what the plug-in left to it.
    EXPECT_EQ(r.FilterName, "sumrange和值范围");
    EXPECT_EQ(r.TotalErr, 1);
    EXPECT_EQ(r.RangeText, "本容(无)<br>超容(无)");

    TDebugResult onlyBad;
    f->DebugChip(View("10 15 16 20 21 22"), false, onlyBad);
    ASSERT_EQ(onlyBad.Items.size(), 1u);
    EXPECT_EQ(onlyBad.Items[0].Condition, "D|100-105");
}

TEST(DllFilter, TextExplanationBecomesTheMessage) {
    auto host = std::make_shared<FakeHost>();
    auto f = Load("host_probe", host);
    TDebugResult r;
    f->DebugChip(View("01 02 03 04 05 06"), false, r);
    EXPECT_TRUE(r.Items.empty());
    EXPECT_EQ(Field(r.Message, "bet"), "01 02 03 04 05 06");
}

// --- a plug-in with only what is required ----------------------------------------

TEST(DllFilter, APluginWithOnlyExecuteWorks) {
    auto f = Load("bare_filter");
    EXPECT_EQ(f->Execute(View("01 05 09 13 17 21")), 1);  // holds 1
    EXPECT_EQ(f->Execute(View("02 05 09 13 17 21")), 0);
    f->CondText = "anything";
    EXPECT_TRUE(f->ResetAndPrepare(SsqContext()));  // no prepare: always ready
    EXPECT_FALSE(f->Edit());                        // no dialog
    EXPECT_EQ(f->CondText, "anything");
    TDebugResult r;
    f->Debug(View("01 05 09 13 17 21"), true, r);
    // Its debug_text lies beyond the table's struct_size and is not called.
    EXPECT_TRUE(r.Items.empty());
    EXPECT_TRUE(r.Message.empty());
    EXPECT_FALSE(f->IsThreadSafe());  // not declared
}

// --- plug-ins that cannot be used ----------------------------------------------

TEST(DllFilter, FilesThatAreNoUsableFilterPluginAreRefused) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("text.so"), "this is not a library\n");
    // A plug-in copied only in part: loading one ended the program with a
    // bus error when the loader touched a segment past the end of the file.
    const std::string whole = ReadFileBytes(Plugin("sum_range"));
    WriteFileAtomic(dir.File("half.so"), whole.substr(0, whole.size() / 2));
    WriteFileAtomic(dir.File("first_page.so"), whole.substr(0, 4096));
    WriteFileAtomic(dir.File("header_only.so"), whole.substr(0, 100));
    // The sample built for another processor (ELF machine 3, i386): the
    // loader skips such a file as if it were not there ("No such file").
    std::string foreign = whole;
    foreign[18] = 3;
    foreign[19] = 0;
    WriteFileAtomic(dir.File("foreign.so"), foreign);
    std::filesystem::create_directories(dir.File("folder.so"));
    struct Case {
        std::string path;
        const char* head;
        const char* why;
    };
    const Case cases[] = {
        // The loader's own words ("invalid ELF header") mean nothing to a
        // user: the reason is told in theirs.
        {dir.File("text.so"), "过滤插件没有成功装入!\r\n", "该文件不是插件程序库（.so）文件。"},
        {dir.File("missing.so"), "过滤插件没有成功装入!\r\n", "插件文件不存在或无法打开。"},
        {dir.File("foreign.so"), "过滤插件没有成功装入!\r\n", "该插件是为其他系统或处理器编译的，不能在本机使用。"},
        {dir.File("folder.so"), "过滤插件没有成功装入!\r\n", "插件路径是一个文件夹，不是插件文件。"},
        {dir.File("half.so"), "过滤插件没有成功装入!\r\n", "插件文件不完整"},
        {dir.File("first_page.so"), "过滤插件没有成功装入!\r\n", "插件文件不完整"},
        {dir.File("header_only.so"), "过滤插件没有成功装入!\r\n", "插件文件不完整"},
        {"sum_range.so", "过滤插件没有成功装入!\r\n", "路径"},  // a bare name is never searched for
        {Plugin("no_entry"), "定位应用入口函数失败!\r\n", "vek_plugin_entry"},
        {Plugin("future_abi"), "定位应用入口函数失败!\r\n", "接口版本 99"},
        {Plugin("no_execute"), "定位应用入口函数失败!\r\n", "execute"},
        {Plugin("bet_sorter"), "定位应用入口函数失败!\r\n", "不是过滤插件"},
    };
    for (const Case& c : cases) {
        try {
            TDllFilter f("x", c.path);
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const PluginError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(std::string(c.head) + c.path, 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
            EXPECT_EQ(what.find("ELF"), std::string::npos) << what;
            EXPECT_EQ(what.find("shared object"), std::string::npos) << what;
        }
    }
}

TEST(DllFilter, AnUnusablePluginIsReportedAndIgnoredWhenTheUserGoesOn) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("vek.ini"), "[过滤插件]\r\n"
                                         "NoExecute=1&_&a&_&" + Plugin("no_execute") + "\r\n"
                                         "broken=1.0\r\n"
                                         "SumRange和值范围=1.0&_&b&_&" + Plugin("sum_range") + "\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    std::vector<std::string> reports;
    SetPluginReportHook([&](const std::string& m) { reports.push_back(m); });
    InstallDllFilterMaker();

    TFilterFactory set;
    set.SetPluginIni(&ini);
    TFilter* noExec = set.FindOrCreate("NoExecute");
    TFilter* broken = set.FindOrCreate("broken");
    TFilter* good = set.FindOrCreate("SumRange和值范围");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("execute"), std::string::npos);
    for (TFilter* bad : {noExec, broken}) {
        auto* placeholder = dynamic_cast<TPlaceholderFilter*>(bad);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->Prepare(SsqContext()));
    }
    // The library that does not load counts no violation (the user was told
    // and is asked by every pass); a registration that names no library is
    // an unknown condition and still removes every bet.
    EXPECT_EQ(noExec->Execute(View("10 15 16 20 21 30")), 0);
    EXPECT_EQ(broken->Execute(View("10 15 16 20 21 30")), HardReject);
    TDebugResult why;
    noExec->Debug(View("10 15 16 20 21 30"), true, why);
    EXPECT_EQ(why.ErrCount, 0);
    EXPECT_NE(why.Message.find("execute"), std::string::npos);
    EXPECT_NE(dynamic_cast<TPlaceholderFilter*>(noExec)->Reason().find("execute"), std::string::npos);
    // The broken lines before it did not stop the good registration.
    ASSERT_NE(dynamic_cast<TDllFilter*>(good), nullptr);
    good->CondText = "K|90-120";
    EXPECT_TRUE(good->ResetAndPrepare(SsqContext()));
    EXPECT_EQ(good->Execute(View("10 15 16 20 21 30")), 0);

    // Asked to go on without the plug-in that did not load, the set ignores
    // it: the bets the good filter keeps stay.
    TFilterFactory pluginsOnly;
    pluginsOnly.SetPluginIni(&ini);
    pluginsOnly.FindOrCreate("NoExecute");
    TFilter* again = pluginsOnly.FindOrCreate("SumRange和值范围");
    again->CondText = "K|90-120";
    std::vector<std::string> asked;
    EXPECT_TRUE(pluginsOnly.PrepareAll(SsqContext(), [&](const std::string& q) {
        asked.push_back(q);
        return true;
    }));
    // Asked by the name as the plug-in spells it.
    EXPECT_EQ(asked, std::vector<std::string>{"NoExecute 过滤条件设置错误，忽略并继续吗？"});
    EXPECT_FALSE(pluginsOnly.IsChipRejected(View("10 15 16 20 21 30")));
    EXPECT_TRUE(pluginsOnly.IsChipRejected(View("01 02 03 04 05 06")));
    // The unknown condition still removes every bet.
    EXPECT_TRUE(set.PrepareAll(SsqContext(), [](const std::string&) { return true; }));
    EXPECT_TRUE(set.IsChipRejected(View("10 15 16 20 21 30")));

    SetPluginReportHook(nullptr);
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
}

// --- instances -------------------------------------------------------------------

TEST(DllFilter, FiltersOfOnePluginKeepTheirOwnConditions) {
    auto keep = SumRange("K|90-120");
    auto remove = SumRange("D|90-120");
    const TChipView inside = View("10 15 16 20 21 22");   // 104
    const TChipView outside = View("01 02 03 04 05 06");  // 21
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(keep->Execute(inside), 0);
        EXPECT_EQ(remove->Execute(inside), 1);
        EXPECT_EQ(keep->Execute(outside), 1);
        EXPECT_EQ(remove->Execute(outside), 0);
    }
    // Editing one hands its condition to its own instance only.
    auto host = std::make_shared<FakeHost>();
    host->rangeMin = 20;
    host->rangeMax = 30;
    auto edited = Load("sum_range", host);
    edited->CondText = "K|90-120";
    ASSERT_TRUE(edited->Edit());
    EXPECT_EQ(edited->CondText, "K|20-30");
    EXPECT_EQ(keep->Execute(inside), 0);
    EXPECT_EQ(remove->Execute(inside), 1);
}

TEST(DllFilter, EachInstanceAsksItsOwnHost) {
    auto first = std::make_shared<FakeHost>();
    auto second = std::make_shared<FakeHost>();
    first->issue = "2024001";
    second->issue = "2024002";
    auto a = Load("host_probe", first);
    auto b = Load("host_probe", second);
    TDebugResult ra;
    TDebugResult rb;
    a->Debug(View("01 02 03 04 05 06"), false, ra);
    b->Debug(View("01 02 03 04 05 06"), false, rb);
    EXPECT_EQ(Field(ra.Message, "issue"), "2024001");
    EXPECT_EQ(Field(rb.Message, "issue"), "2024002");
}

// --- editing -----------------------------------------------------------------------

TEST(DllFilter, EditRunsThePluginsDialog) {
    auto host = std::make_shared<FakeHost>();
    host->rangeMin = 95;
    host->rangeMax = 115;
    auto f = Load("sum_range", host);
    f->CondText = "K|1-2";
    EXPECT_TRUE(f->Edit());
    EXPECT_EQ(f->CondText, "K|95-115");
    EXPECT_EQ(host->assistantParam, "号码和值:YYYYYYY");

    host->assistantAnswer = false;  // the user cancels
    EXPECT_FALSE(f->Edit());
    EXPECT_EQ(f->CondText, "K|95-115");

    // Without windows the plug-in's dialog cannot open.
    auto plain = Load("sum_range");
    plain->CondText = "K|1-2";
    EXPECT_FALSE(plain->Edit());
    EXPECT_EQ(plain->CondText, "K|1-2");
}

// --- host services -------------------------------------------------------------------

TEST(DllFilter, DataServicesReachThePlugin) {
    auto host = std::make_shared<FakeHost>();
    host->lottery.LotteryID = 7;
    host->lottery.LotteryName = "双色球";
    host->lottery.ZoneA.CodeMax = 33;
    host->lottery.ZoneA.CodeCount = 6;
    auto f = Load("host_probe", host);
    f->CondText = "cond";
    TFilterContext ctx = SsqContext();
    ctx.Lottery.LotteryName = "大乐透";
    ctx.Lottery.ZoneA.CodeMax = 35;
    ctx.Lottery.ZoneA.CodeCount = 5;
    ASSERT_TRUE(f->ResetAndPrepare(ctx));
    TDebugResult r;
    f->Debug(View("01 02 03 04 05 06"), false, r);
    const std::string& m = r.Message;
    const std::pair<const char*, const char*> expected[] = {
        {"lot", "大乐透/35/5"},  // preparing hands over the run's lottery
        {"flag", "1"},
        {"id", "7"},
        {"issue", "2024011"},
        {"prev0", "prev(7,2024011)"},  // lottery 0 and no issue: the current ones
        {"prev", "prev(7,2024010)"},
        {"kj", "kj(7,2024010)"},
        {"curkj", "03 09 14 20 27 31"},
        {"issues", "50"},
        {"hasinfo", "1"},
        {"name", "双色球"},
        {"max", "33"},
        {"count", "6"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Field(m, key), value) << key << " in " << m;
}

TEST(DllFilter, DialogServicesReturnRangesAndTexts) {
    auto host = std::make_shared<FakeHost>();
    host->lottery.LotteryName = "七乐彩";
    host->lottery.ZoneA.CodeMax = 30;
    host->lottery.ZoneA.CodeCount = 7;
    host->rangeMin = 4;
    host->rangeMax = 9;
    auto f = Load("host_probe", host);
    f->CondText = "before";
    ASSERT_TRUE(f->Edit());
    const std::string& m = f->CondText;
    const std::pair<const char*, const char*> expected[] = {
        {"lot", "七乐彩/30/7"},  // editing hands over the host's current lottery
        {"given", "before"},
        {"help", "1"},
        {"pick", "1"},
        {"draw", "01 02 03 04 05 06"},
        {"err", "1"},
        {"errmin", "1"},
        {"errmax", "2"},
        {"asst", "1"},
        {"asstmin", "4"},
        {"asstmax", "9"},
        {"value", "1"},
        {"valuemin", "6"},  // the plug-in's callback summed 1 + 2 + 3
        {"match", "1"},
        {"matchmin", "1"},  // 30 is big for the plug-in's callback
        {"his", "1"},
        {"lines", "D|01 02|YY|和值,奇数"},
        {"bat", "1"},
        {"batdraws", "3"},
        {"batfirst", "01 02 03 04 05 06"},
        {"batrate", "9001"},
        {"batmax", "2024009!"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Field(m, key), value) << key << " in " << m;
    EXPECT_EQ(host->helpShown, 7);
    EXPECT_EQ(host->errFilter, f.get());  // the assistant runs on the plug-in's own filter
    EXPECT_EQ(host->matchDesc, "大号");
    EXPECT_EQ(host->seqError, "该过滤条件不支持该生成方式!");  // a callback the plug-in lacks
}

TEST(DllFilter, WithoutWindowsEveryDialogIsUnavailable) {
    auto f = Load("host_probe");  // the default host
    ASSERT_TRUE(f->Edit());
    const std::string& m = f->CondText;
    for (const char* key : {"help", "pick", "err", "asst", "value", "match", "his", "bat"})
        EXPECT_EQ(Field(m, key), "-1") << key << " in " << m;
    EXPECT_EQ(Field(m, "draw"), "");
    EXPECT_EQ(Field(m, "errmin"), "-1");  // ranges untouched
    EXPECT_EQ(Field(m, "batdraws"), "<missing batdraws>");
}

TEST(DllFilter, AHostThatThrowsNeverReachesThePlugin) {
    class ThrowingHost : public FakeHost {
    public:
        std::string CurIssue() const override { throw VekError("数据库未连接"); }
        TDialogAnswer PickDraw(std::string&) override { throw std::runtime_error("form failed"); }
    };
    auto f = Load("host_probe", std::make_shared<ThrowingHost>());
    TDebugResult r;
    f->Debug(View("01 02 03 04 05 06"), false, r);
    EXPECT_EQ(Field(r.Message, "issue"), "");
    ASSERT_TRUE(f->Edit());
    EXPECT_EQ(Field(f->CondText, "pick"), "-1");
}

// --- plans -----------------------------------------------------------------------------

TEST(DllFilter, APlanWithAPluginFilterSavesAndReloads) {
    ProgramDir dir;
    // The registration keeps the plug-in's own capitals and a path relative
    // to the program folder.
    std::filesystem::create_directories(dir.File("Com"));
    std::filesystem::copy_file(Plugin("sum_range"), dir.File("Com/sum_range.so"));
    WriteFileAtomic(dir.File("vek.ini"), "[过滤插件]\r\nSumRange和值范围=1.0&_&Quorva Lotto&_&Com\\sum_range.so\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    InstallDllFilterMaker();

    TFilterFactory set;
    set.SetPluginIni(&ini);
    TFilter* f = set.FindOrAddDll("SumRange和值范围", dir.File("Com/sum_range.so"));
    ASSERT_NE(dynamic_cast<TDllFilter*>(f), nullptr);
    EXPECT_EQ(f->Name, "SumRange和值范围");
    f->CondText = "K|90-120\r\nD|100-105";
    f->TotalTolerant = true;
    set.SetTotalTolerance(true, 0, 1);
    const std::string plan = dir.File("plan.chp");
    set.SaveToFile(plan);

    TFilterFactory loaded;
    loaded.SetPluginIni(&ini);
    loaded.LoadFromFile(plan);
    ASSERT_EQ(loaded.GetCount(), 1);
    auto* back = dynamic_cast<TDllFilter*>(loaded.GetFilter(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, "SumRange和值范围");
    EXPECT_EQ(back->CondText, "K|90-120\r\nD|100-105");
    EXPECT_TRUE(back->TotalTolerant);
    EXPECT_EQ(std::filesystem::path(back->DllPath), std::filesystem::path(dir.File("Com/sum_range.so")));
    ASSERT_TRUE(loaded.PrepareAll(SsqContext(), nullptr));
    ASSERT_TRUE(set.PrepareAll(SsqContext(), nullptr));
    for (const char* bet : {"01 02 03 04 05 06", "10 15 16 20 21 22", "10 15 16 20 21 30"})
        EXPECT_EQ(loaded.IsChipRejected(View(bet)), set.IsChipRejected(View(bet))) << bet;
    EXPECT_FALSE(loaded.IsChipRejected(View("10 15 16 20 21 30")));
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
}

}  // namespace
}  // namespace vek
