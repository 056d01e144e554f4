// Plans: both parts in one file, byte-identical round trips, saves that fail
// or are refused leaving the old plan, plans that cannot be applied changing
// nothing; and the mode pages' settings texts that the bet part carries.
// Beside them, every reader of a file the user hands the program (plans and
// the other kinds) refusing a file it may not read in words the user can act
// on.

#include "engine/main/plan.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "../data/drawdb_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/vek_chip.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_text.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/media_file.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"
#include "engine/stat/xw_media.h"
#include "plan_test_util.h"

namespace vek {
namespace {

using namespace maintest;

void FillPlan(Window& w) {
    w.panel.Issue = "2024085";
    w.panel.Codes = "01 02 03 04 05 06 07 08 09 10";
    w.panel.Modes.Page = 1;
    w.panel.Modes.Shrink = TShrinkRadio::FSSS;
    w.panel.Modes.FSSS = "中6保5";
    w.panel.Modes.FSSSCount = "复8式";
    w.panel.Modes.JDSS = true;
    w.panel.Modes.JDSSCodes = "05";
    w.area.CommCondition = "号码和值:60-120;AC值:6-16;";
    w.area.CommTolNames = "AC值|";
    *w.area.SupRow(3) = {true, "K|80-110", true};
    *w.area.SupRow(22) = {true, "E|0-1\r\nK|YYYYYY:1-3", false};
    w.area.TotalChecked = false;
    w.area.TotalMin = 2;
    w.area.TotalMax = 5;
}

TEST(Plan, SaveLoadSaveGivesTheSameBytes) {
    ProgramDir dir;
    const std::string file = dir.File("方案.chp");
    Window a(dir);
    FillPlan(a);
    std::string error;
    ASSERT_TRUE(TPlanFile::SavePlan(file, a.target, &error)) << error;
    const std::string first = Bytes(file);
    for (const char* line : {"[投注]\r\n", "彩票期号=2024085\r\n", "投注方式=复式缩水\r\n", "投注设置=中6保5:复8式:05\r\n",
                             "复式保留=nnnnnnnnnnnnnn\r\n", "投注类型=0\r\n", "[过滤]\r\n", "号码和值过滤=K|80-110\r\n",
                             "总容错=N|2-5\r\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;

    Window b(dir);
    ASSERT_TRUE(TPlanFile::LoadPlan(file, b.target, &error)) << error;
    EXPECT_EQ(b.panel.Issue, a.panel.Issue);
    EXPECT_EQ(b.panel.Codes, a.panel.Codes);
    EXPECT_EQ(b.panel.Modes, a.panel.Modes);
    // The tolerance boxes count only while the total tolerance is on.
    a.area.SupRow(3)->Tolerant = false;
    EXPECT_EQ(b.area, a.area);

    const std::string again = dir.File("again.chp");
    ASSERT_TRUE(TPlanFile::SavePlan(again, b.target, &error)) << error;
    EXPECT_EQ(Bytes(again), first);
}

TEST(Plan, ARefusedOrFailedSaveLeavesTheOldPlan) {
    ProgramDir dir;
    const std::string file = dir.File("old.chp");
    Window w(dir);
    FillPlan(w);
    ASSERT_TRUE(TPlanFile::SavePlan(file, w.target));
    const std::string old = Bytes(file);

    // 分组叠加 without groups is refused by the generator's check.
    w.panel.Modes.Page = 0;
    w.panel.Modes.Banker = TBankerRadio::FZDJ;
    w.panel.Modes.FZDJ = "  ";
    std::string error;
    EXPECT_FALSE(TPlanFile::SavePlan(file, w.target, &error));
    EXPECT_EQ(error, "对不起，过滤条件设置错误或不完整！");
    EXPECT_EQ(Bytes(file), old);
    EXPECT_FALSE(TPlanFile::SaveChipPlan(file, w.target));
    EXPECT_EQ(Bytes(file), old);

    // A target that cannot be replaced (a folder of that name).
    FillPlan(w);
    std::filesystem::create_directories(dir.File("folder.chp"));
    EXPECT_FALSE(TPlanFile::SavePlan(dir.File("folder.chp"), w.target, &error));
    EXPECT_FALSE(TPlanFile::SavePlan(dir.File("missing/x.chp"), w.target, &error));
    // Nothing of the attempts is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(Plan, APlanThatCannotBeAppliedChangesNothing) {
    ProgramDir dir;
    const std::string file = dir.File("bad.chp");
    // 复式缩水 without its count part.
    WriteText(file,
              "[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 03 04 05 06 07\r\n投注方式=复式缩水\r\n投注设置=中7保6\r\n"
              "[过滤]\r\n号码和值过滤=K|80-110\r\n");
    Window w(dir);
    FillPlan(w);
    const TChipPanel panel = w.panel;
    const TFilterArea area = w.area;
    const std::string mode = w.chip.Mode, compound = w.chip.Compound;
    EXPECT_FALSE(TPlanFile::LoadPlan(file, w.target));
    EXPECT_EQ(w.panel, panel);
    EXPECT_EQ(w.area, area);
    EXPECT_EQ(w.chip.Mode, mode);
    EXPECT_EQ(w.chip.Compound, compound);
    EXPECT_FALSE(TPlanFile::LoadPlan(dir.File("none.chp"), w.target));
    EXPECT_EQ(w.panel, panel);
}

TEST(Plan, AnEmptyFilterPartLoadsWithEveryRowOff) {
    ProgramDir dir;
    const std::string file = dir.File("nofilter.chp");
    Window a(dir);
    a.panel.Codes = "01 02 03 04 05 06 07";
    ASSERT_TRUE(TPlanFile::SavePlan(file, a.target));
    EXPECT_NE(Bytes(file).find("高级过滤=\r\n"), std::string::npos);

    Window b(dir);
    FillPlan(b);
    ASSERT_TRUE(TPlanFile::LoadPlan(file, b.target));
    for (int r = 1; r <= kSupRowCount; ++r) {
        EXPECT_FALSE(b.area.SupRow(r)->Checked) << r;
        EXPECT_TRUE(b.area.SupRow(r)->Condition.empty() || !b.area.SupRow(r)->Checked) << r;
    }
    EXPECT_TRUE(b.area.CommCondition.empty());
    EXPECT_EQ(b.panel.Codes, "01 02 03 04 05 06 07");
}

TEST(Plan, PartsReadAndWriteOnlyTheirSections) {
    ProgramDir dir;
    Window a(dir);
    FillPlan(a);
    const std::string chipFile = dir.File("chip.chp");
    const std::string fltFile = dir.File("flt.chp");
    ASSERT_TRUE(TPlanFile::SaveChipPlan(chipFile, a.target));
    ASSERT_TRUE(TPlanFile::SaveFilterPlan(fltFile, a.target));
    EXPECT_EQ(Bytes(chipFile).find("[过滤]"), std::string::npos);
    EXPECT_EQ(Bytes(fltFile).find("[投注]"), std::string::npos);

    Window b(dir);
    const TFilterArea emptyArea = b.area;
    ASSERT_TRUE(TPlanFile::LoadChipPlan(chipFile, b.target));
    EXPECT_EQ(b.panel.Modes, a.panel.Modes);
    EXPECT_EQ(b.area, emptyArea);
    ASSERT_TRUE(TPlanFile::LoadFilterPlan(fltFile, b.target));
    EXPECT_EQ(b.area.CommCondition, a.area.CommCondition);

    // With no part the file is empty; a refused bet part is left out.
    const std::string parts = dir.File("parts.txt");
    ASSERT_TRUE(TPlanFile::SavePlanParts(parts, a.target, false, false));
    EXPECT_EQ(FileSize(parts), 0);
    a.panel.Modes.Page = 2;
    a.panel.Modes.Immit = TImmitRadio::Cold;
    a.panel.Modes.CoolImmit = "";
    ASSERT_TRUE(TPlanFile::SavePlanParts(parts, a.target, true, true));
    EXPECT_EQ(Bytes(parts).find("[投注]"), std::string::npos);
    EXPECT_NE(Bytes(parts).find("[过滤]"), std::string::npos);

    EXPECT_EQ(TPlanFile::ProposedName("2024085", "双色球", false), "2024085双色球投注方案");
    EXPECT_EQ(TPlanFile::ProposedName("2024085", "双色球", true), "2024085双色球过滤方案");
}

TEST(Plan, TheLastPlanFollowsAutoLoadProj) {
    ProgramDir dir;
    const std::string last = dir.File("LastProj.tmp");
    Window a(dir);
    FillPlan(a);
    {
        WriteText(dir.File("vek.ini"), "[SYSTEM]\r\nAutoLoadProj=0\r\n");
        TExtIniFile ini(dir.File("vek.ini"));
        EXPECT_FALSE(TPlanFile::SaveLastPlan(ini, last, a.target));
        EXPECT_FALSE(FileExists(last));
        ASSERT_TRUE(TPlanFile::SavePlan(last, a.target));
        Window b(dir);
        EXPECT_FALSE(TPlanFile::LoadLastPlan(ini, last, b.target));
        EXPECT_TRUE(b.panel.Codes.empty());
    }
    std::filesystem::remove(last);
    {
        TExtIniFile ini(dir.File("none.ini"));  // the key's default is on
        Window b(dir);
        EXPECT_FALSE(TPlanFile::LoadLastPlan(ini, last, b.target)) << "no last plan yet";
        ASSERT_TRUE(TPlanFile::SaveLastPlan(ini, last, a.target));
        ASSERT_TRUE(TPlanFile::LoadLastPlan(ini, last, b.target));
        EXPECT_EQ(b.panel.Codes, a.panel.Codes);
    }
}

// The last plan is written anew at every close: one the start cannot load
// whole loads what it can, is set aside under a name no save writes, and is
// said, so that it is never lost without a word.
TEST(Plan, ALastPlanThatDoesNotLoadWholeIsKeptAndSaid) {
    TLotteryInfo dlt = Ssq();
    dlt.LotteryName = "大乐透";
    dlt.ACount = dlt.ZoneA.CodeCount = 5;
    dlt.ZoneA.CodeMax = 35;
    const std::string plan = "[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 03 04 05 06 07 08 09 10\r\n";
    const std::string rows = "[过滤]\r\n号码和值过滤=K|80-110\r\n";
    const struct {
        const char* what;
        std::string text;
        std::string ownWheel;  // the wheel the window shows for 大乐透
        bool loaded;           // the panels replaced, wholly or in part
        std::string codes;     // the numbers after the start
        bool sumRow;           // the filter row back
        std::string said;      // the message up to the set-aside name; empty: nothing said, nothing set aside
    } cases[] = {
        {"a whole plan", plan + "投注方式=标准缩水\r\n投注设置=中5保4\r\n" + rows, "中5保4", true,
         "01 02 03 04 05 06 07 08 09 10", true, ""},
        {"a wheel no longer offered", plan + "投注方式=标准缩水\r\n投注设置=中7保6\r\n" + rows, "中5保4", true,
         "01 02 03 04 05 06 07 08 09 10", true,
         "上次的投注方案已调出，以下设置不正确，未被采用：\r\n标准缩水“中7保6”不适用于大乐透：每注 5 个号码，"
         "不能保中 6 个。现用“中5保4”。"},
        {"a wheel no longer offered, nor the window's", plan + "投注方式=标准缩水\r\n投注设置=中7保6\r\n" + rows,
         "中7保6", true, "", true,
         "上次的投注方案未能调出：\r\n标准缩水“中7保6”不适用于大乐透：每注 5 个号码，不能保中 6 个。\r\n\r\n"
         "其中的过滤设置已调出。"},
        {"a file that is no plan", "no plan", "中5保4", false, "", false, "上次的投注方案未能调出：\r\n对不起，文件不是投注方案文件："},
    };
    for (const auto& c : cases) {
        ProgramDir dir;
        const std::string last = dir.File("LastProj.tmp");
        WriteText(last, c.text);
        Window w(dir, dlt);
        w.target.Lottery = &dlt;
        w.panel.Modes.BZSS = c.ownWheel;
        TExtIniFile ini(dir.File("vek.ini"));
        std::string message = "stale";
        EXPECT_EQ(TPlanFile::LoadLastPlan(ini, last, w.target, &message), c.loaded) << c.what;
        EXPECT_FALSE(w.target.LeaveOutUnofferedWheel) << c.what << ": only the start leaves a wheel out";
        EXPECT_EQ(w.panel.Codes, c.codes) << c.what;
        EXPECT_EQ(w.area.SupRow(3)->Checked, c.sumRow) << c.what;
        std::vector<std::string> aside;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("LastProj-", 0) == 0) aside.push_back(e.path().string());
        if (c.said.empty()) {
            EXPECT_EQ(message, "") << c.what;
            EXPECT_TRUE(aside.empty()) << c.what;
            EXPECT_EQ(Bytes(last), c.text) << c.what;
            continue;
        }
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(std::filesystem::path(aside[0]).extension(), ".chp") << c.what;
        EXPECT_EQ(Bytes(aside[0]), c.text) << c.what;
        EXPECT_FALSE(FileExists(last)) << c.what;
        const std::string tail = "\r\n\r\n原方案文件已另存为：\r\n" + aside[0];
        if (std::string(c.what) == "a file that is no plan")
            EXPECT_EQ(message, c.said + last + tail) << c.what;
        else
            EXPECT_EQ(message, c.said + tail) << c.what;
    }

    // A bet part that does not apply (复式缩水 without its count) leaves the
    // filter rows to come back.
    {
        ProgramDir dir;
        const std::string last = dir.File("LastProj.tmp");
        WriteText(last, plan + "投注方式=复式缩水\r\n投注设置=中7保6\r\n" + rows);
        Window w(dir);
        TExtIniFile ini(dir.File("vek.ini"));
        std::string message;
        EXPECT_TRUE(TPlanFile::LoadLastPlan(ini, last, w.target, &message));
        EXPECT_TRUE(w.panel.Codes.empty());
        EXPECT_TRUE(w.area.SupRow(3)->Checked);
        EXPECT_EQ(message.rfind("上次的投注方案未能调出：\r\n", 0), 0u) << message;
        EXPECT_NE(message.find("\r\n\r\n其中的过滤设置已调出。\r\n\r\n原方案文件已另存为：\r\n"), std::string::npos)
            << message;
    }

    // The name set aside is never one that is taken.
    {
        ProgramDir dir;
        const std::string last = dir.File("LastProj.tmp");
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 18;
        when.tm_hour = 6;
        when.tm_min = 5;
        when.tm_sec = 9;
        when.tm_isdst = -1;
        const std::time_t t = std::mktime(&when);
        const std::string first = TPlanFile::LastPlanAsideName(last, t);
        EXPECT_EQ(first, dir.File("LastProj-20261218-060509.chp"));
        WriteText(first, "x");
        EXPECT_EQ(TPlanFile::LastPlanAsideName(last, t), dir.File("LastProj-20261218-060509-2.chp"));
        std::filesystem::create_directory(dir.File("LastProj-20261218-060509-2.chp"));
        EXPECT_EQ(TPlanFile::LastPlanAsideName(last, t), dir.File("LastProj-20261218-060509-3.chp"));
    }
}

TEST(Plan, APlanOfTheOldProgramInGbkLoads) {
    ProgramDir dir;
    const std::string file = dir.File("old.chp");
    WriteText(file, Utf8ToGb18030("[投注]\r\n彩票期号=2009001\r\n投注复式=01 02 03 04 05 06 07 08\r\n投注方式=普通胆拖\r\n"
                                  "投注设置=01\r\n[过滤]\r\n常用过滤=奇号个数:2-4;\r\n[容错]\r\n常用过滤=\r\n"
                                  "高级过滤=\r\n总容错=Y|0-2\r\n"));
    Window w(dir);
    ASSERT_TRUE(TPlanFile::LoadPlan(file, w.target));
    EXPECT_EQ(w.panel.Modes.Page, 0);
    EXPECT_EQ(w.panel.Modes.Banker, TBankerRadio::PTDT);
    EXPECT_EQ(w.panel.Modes.PTDT, "01");
    EXPECT_EQ(w.area.CommCondition, "奇号个数:2-4;");
    EXPECT_TRUE(w.area.TotalChecked);
    EXPECT_EQ(w.area.TotalMax, 2);
}

// A save killed at any moment leaves nothing that the sweep of the folder
// does not remove: the staging file is named like every other temporary.
TEST(Plan, AKilledSaveLeavesNothingTheSweepKeeps) {
    ProgramDir dir;
    const std::string file = dir.File("killed.chp");
    const std::string last = dir.File("LastProj.tmp");
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Window w(dir);
            FillPlan(w);
            for (;;) {
                TPlanFile::SavePlan(file, w.target);
                TPlanFile::SavePlan(last, w.target);
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + 1700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        SweepDeadTemporaries(dir.Path().string());
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        for (const std::string& n : names)
            EXPECT_TRUE(n == "killed.chp" || n == "LastProj.tmp") << "round " << round << ": " << n << " stayed";
    }
}

// Files that hold none of the sections a plan's parts need are refused:
// reading them would clear the panels, and a later save would lose the
// plan's conditions.
TEST(Plan, AFileThatIsNoPlanIsRefusedAndChangesNothing) {
    ProgramDir dir;
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[投注]\r\n彩票期号=2024001\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string random(3000, '\0');
    uint32_t x = 12345;
    for (char& c : random) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    std::string huge = "[投注]\r\n投注复式=" + std::string(kMaxPlanFileBytes, '1') + "\r\n";
    const std::string whole = "[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 03 04 05 06 07\r\n[过滤]\r\n号码和值过滤=K|80-110\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"utf-16", utf16},
        {"random", random},
        {"cut inside the first header", whole.substr(0, 4)},
        {"text without sections", "彩票期号=2024001\r\n投注复式=01 02 03\r\n"},
        {"another ini", "[SYSTEM]\r\nDefaultIssues=30\r\n"},
        {"larger than any plan", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("no.chp");
        WriteText(file, c.bytes);
        Window w(dir);
        FillPlan(w);
        const TChipPanel panel = w.panel;
        const TFilterArea area = w.area;
        const std::string compound = w.chip.Compound;
        std::string error;
        EXPECT_FALSE(TPlanFile::LoadPlan(file, w.target, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(TPlanFile::LoadChipPlan(file, w.target));
        EXPECT_FALSE(TPlanFile::LoadFilterPlan(file, w.target));
        EXPECT_EQ(w.panel, panel);
        EXPECT_EQ(w.area, area);
        EXPECT_EQ(w.chip.Compound, compound);
        EXPECT_EQ(Bytes(file), c.bytes) << "the file is left as it was";
    }
    // A part is only read from a file that holds it.
    const std::string chipOnly = dir.File("chip-only.chp");
    WriteText(chipOnly, "[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 03 04 05 06 07\r\n");
    const std::string filterOnly = dir.File("filter-only.chp");
    WriteText(filterOnly, "[过滤]\r\n号码和值过滤=K|80-110\r\n");
    Window w(dir);
    FillPlan(w);
    const TFilterArea area = w.area;
    EXPECT_FALSE(TPlanFile::LoadFilterPlan(chipOnly, w.target));
    EXPECT_EQ(w.area, area);
    EXPECT_FALSE(TPlanFile::LoadChipPlan(filterOnly, w.target));
    EXPECT_TRUE(TPlanFile::LoadChipPlan(chipOnly, w.target));
    EXPECT_TRUE(TPlanFile::LoadFilterPlan(filterOnly, w.target));
    EXPECT_TRUE(TPlanFile::LoadPlan(chipOnly, w.target));

    // A folder is said to be one, not a missing file.
    const std::string folder = dir.File("folder.chp");
    std::filesystem::create_directory(folder);
    const TFilterArea loaded = w.area;
    std::string error;
    EXPECT_FALSE(TPlanFile::LoadPlan(folder, w.target, &error));
    EXPECT_EQ(error, FolderNotFileText(folder));
    EXPECT_EQ(w.area, loaded);
}

// What the message after a load says about the issue the plan set.
TEST(Plan, TheIssueNoteSaysWhenThePlanSetAnotherIssueThanTheCurrentOne) {
    const std::string moved = "投注期号：已按方案改为第 2026107 期（已开奖），不是本彩种当前的第 2026109 期；"
                              "与历史开奖有关的条件将按第 2026107 期之前的开奖数据判断。";
    const struct {
        const char *plan, *set, *current;
        bool drawn;
        std::string note;
    } cases[] = {
        {"2026109", "2026109", "2026109", false, ""},
        {"2026107", "2026107", "", true, ""},  // a lottery without issues has no current one
        {"2026107", "2026107", "2026109", true, moved},
        {"2026110", "2026110", "2026109", false,
         "投注期号：已按方案改为第 2026110 期，不是本彩种当前的第 2026109 期；"
         "与历史开奖有关的条件将按第 2026110 期之前的开奖数据判断。"},
        {"1999001", "", "2026109", false,
         "投注期号：方案的期号 1999001 不是本彩种的期号，现在没有选定期号，请选择要投注的期号（本彩种当前为第 2026109 期）。"},
        {"", "", "2026109", false,
         "投注期号：方案的期号为空，现在没有选定期号，请选择要投注的期号（本彩种当前为第 2026109 期）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        EXPECT_EQ(TPlanFile::IssueNote(c.plan, c.set, c.current, c.drawn), c.note);
    }
    EXPECT_EQ(TPlanFile::LoadedMessage({}, ""), "");
    EXPECT_EQ(TPlanFile::LoadedMessage({"投注复式：34 35"}, ""), "投注方案已调出，以下设置不正确，未被采用：\r\n投注复式：34 35");
    EXPECT_EQ(TPlanFile::LoadedMessage({}, moved), "投注方案已调出。\r\n" + moved);
    EXPECT_EQ(TPlanFile::LoadedMessage({"投注复式：34 35", "总容错：9-1"}, moved),
              "投注方案已调出，以下设置不正确，未被采用：\r\n投注复式：34 35\r\n总容错：9-1\r\n\r\n" + moved);
}

// A file the program may not read. Root reads any file whatever its mode, so
// there a file that refuses even root stands in: the kernel's switch for
// dropping caches may only be written.
std::string UnreadableFile(const ProgramDir& dir, const std::string& name) {
    if (::geteuid() != 0) {
        const std::string file = dir.File(name);
        WriteText(file, "[过滤]\r\n");
        std::filesystem::permissions(file, std::filesystem::perms::none);
        return file;
    }
    const std::string file = "/proc/sys/vm/drop_caches";
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f) std::fclose(f);
    return !f && errno == EACCES ? file : std::string();
}

// What a reader says about `file`; empty when it read it.
using TReader = std::function<std::string(const std::string& file)>;

std::string Refusal(const TReader& read, const std::string& file) {
    try {
        return read(file);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(FileRefusals, AFileThatCannotBeReadIsNamedAndSaidWhyInChinese) {
    ProgramDir dir;
    drawdb_test::ScratchDir db;
    TdmLottery dm(drawdb_test::MakeEmptyDb(db));
    const struct Kind {
        const char* name;
        TReader read;
    } kinds[] = {
        {"draw text", [&](const std::string& f) { return TDrawTextFile::Import(dm, f, true), std::string(); }},
        {".lsm", [](const std::string& f) { return ReadMediaFile(f), std::string(); }},
        {".mtm", [](const std::string& f) { return TXwMedia::TemplateFileProblem(f, TExtIniFile(f)); }},
        {".xwb", [](const std::string& f) { return TBatchFltFactory().LoadFromFile(f), std::string(); }},
        {".flt", [](const std::string& f) { return TFilterFactory().LoadFromFile(f), std::string(); }},
        {".chp",
         [&](const std::string& f) {
             Window w(dir);
             std::string error;
             TPlanFile::LoadPlan(f, w.target, &error);
             return error;
         }},
        {".vek",
         [](const std::string& f) {
             TChipFileInfo info;
             std::string error;
             ReadChipFileInfo(f, info, &error);
             return error;
         }},
    };
    const std::string unreadable = UnreadableFile(dir, "locked.txt");
    // The kernel answers a read of a process's memory at address 0 with an
    // input/output error: a file that opens but breaks off while it is read.
    const std::string broken = "/proc/self/mem";
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        if (!unreadable.empty()) {
            EXPECT_EQ(Refusal(k.read, unreadable), CannotOpenFileText(unreadable, EACCES));
        }
        if (std::string(k.name) != ".vek") {  // a bet file of 0 bytes is refused by its size first
            EXPECT_EQ(Refusal(k.read, broken), CannotReadFileText(broken, EIO));
        }
    }
    EXPECT_EQ(CannotOpenFileText("/x/y.flt", EACCES), "对不起，没有读取这个文件的权限，无法打开：\r\n/x/y.flt");
    EXPECT_EQ(CannotReadFileText("/x/y.flt", EIO),
              "对不起，读取文件时出错，文件没有读完（磁盘或文件可能已损坏）：\r\n/x/y.flt");
    if (unreadable.empty()) GTEST_SKIP() << "no file here refuses to be read";
}

// A plan with some values that cannot be used loads the rest and names
// those: numbers outside the lottery, a total tolerance whose minimum is
// above its maximum, a condition that does not prepare.
TEST(Plan, BadValuesAreLeftOutAndNamed) {
    ProgramDir dir;
    const std::string file = dir.File("half.chp");
    WriteText(file,
              "[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 99 ab\r\n投注方式=普通胆拖\r\n投注设置=01\r\n"
              "[过滤]\r\n号码个数过滤=zzz\r\n号码和值过滤=K|YYYYYY:号码和值:80-110\r\n"
              "[容错]\r\n常用过滤=\r\n高级过滤=\r\n总容错=Y|9-1\r\n");
    Window w(dir);
    FillPlan(w);
    w.area.TotalChecked = false;
    w.area.TotalMin = 2;
    w.area.TotalMax = 5;
    const TFilterContext ctx = Context();
    w.target.Check = &ctx;
    std::string error;
    ASSERT_TRUE(TPlanFile::LoadPlan(file, w.target, &error)) << error;
    EXPECT_EQ(w.target.BadValues,
              (std::vector<std::string>{"投注复式：99 ab", "总容错：9-1", "号码个数过滤：zzz"}));
    EXPECT_EQ(w.panel.Issue, "2024001");
    EXPECT_FALSE(w.area.TotalChecked) << "the total tolerance of the file is not taken";
    EXPECT_EQ(w.area.TotalMin, 2);
    EXPECT_EQ(w.area.TotalMax, 5);
    EXPECT_FALSE(w.area.SupRow(1)->Checked);
    EXPECT_EQ(w.area.SupRow(1)->Condition, "zzz") << "kept for mending";
    EXPECT_TRUE(w.area.SupRow(3)->Checked);
    EXPECT_EQ(w.area.SupRow(3)->Condition, "K|YYYYYY:号码和值:80-110");

    // A good plan names nothing; without a check nothing is named either.
    Window good(dir);
    FillPlan(good);
    *good.area.SupRow(3) = {true, "K|YYYYYY:号码和值:80-110", true};
    good.area.SupRow(22)->Checked = false;
    const std::string goodFile = dir.File("good.chp");
    ASSERT_TRUE(TPlanFile::SavePlan(goodFile, good.target));
    good.target.Check = &ctx;
    ASSERT_TRUE(TPlanFile::LoadPlan(goodFile, good.target));
    EXPECT_TRUE(good.target.BadValues.empty());
    Window unchecked(dir);
    ASSERT_TRUE(TPlanFile::LoadPlan(file, unchecked.target));
    EXPECT_TRUE(unchecked.target.BadValues.empty());
}

// A plan whose wheel the window's combos do not offer for the lottery would
// show another wheel than the one saved, and bet something else: it is
// refused, the wheel named, and nothing changes. Every load passes the check,
// whether the target names the lottery or only carries the filter check.
TEST(Plan, APlanWhoseWheelIsNotOfferedIsRefusedByName) {
    ProgramDir dir;
    TLotteryInfo dlt = Ssq();
    dlt.LotteryName = "大乐透";
    dlt.ACount = dlt.ZoneA.CodeCount = 5;
    dlt.ZoneA.CodeMax = 35;
    TLotteryInfo qlc = Ssq();
    qlc.LotteryName = "七乐彩";
    qlc.ACount = qlc.ZoneA.CodeCount = 7;
    qlc.ZoneA.CodeMax = 30;
    TLotteryInfo ten = Ssq();
    ten.LotteryName = "十全十美";
    ten.ACount = ten.ZoneA.CodeCount = 10;
    const TLotteryInfo ssq = Ssq();
    const struct {
        const TLotteryInfo* Lottery;
        const char *Mode, *Settings;
        const char* Refusal;  // empty: the plan loads
    } cases[] = {
        {&dlt, "标准缩水", "中7保6", "标准缩水“中7保6”不适用于大乐透：每注 5 个号码，不能保中 6 个。"},
        {&dlt, "标准缩水", "中8保5:11", ""},  // p above the count drawn still holds
        {&ssq, "标准缩水", "中7保6", ""},
        {&ssq, "标准缩水", "中8保7", "标准缩水“中8保7”不适用于双色球：每注 6 个号码，不能保中 7 个。"},
        {&qlc, "标准缩水", "中8保7", ""},
        {&ssq, "标准缩水", "中9保6", "标准缩水“中9保6”不是可选的缩水方式。"},
        {&ssq, "复式缩水", "中8保8:复7式", "复式缩水“中8保8”不适用于复7式：每注 7 个号码，不能保中 8 个。"},
        {&ssq, "复式缩水", "中8保8:复8式:05", ""},
        {&ssq, "复式缩水", "中7保6:复6式", "复式缩水的“复6式”不适用于双色球：可选 复7式 至 复10式。"},
        {&ten, "复式缩水", "中7保6:复10式", "复式缩水的“复10式”不适用于十全十美：本彩种没有可选的复式。"},
        {&dlt, "普通胆拖", "01", ""},  // no wheel
    };
    const std::string file = dir.File("wheel.chp");
    for (const auto& c : cases) {
        WriteText(file, std::string("[投注]\r\n彩票期号=2024001\r\n投注复式=01 02 03 04 05 06 07 08 09 10\r\n投注方式=") +
                            c.Mode + "\r\n投注设置=" + c.Settings + "\r\n[过滤]\r\n号码和值过滤=K|80-110\r\n");
        const std::string refusal = c.Refusal;
        for (const bool viaCheck : {false, true}) {
            Window w(dir, *c.Lottery);
            FillPlan(w);
            const TFilterContext ctx = Context(*c.Lottery);
            if (viaCheck)
                w.target.Check = &ctx;
            else
                w.target.Lottery = c.Lottery;
            const TChipPanel panel = w.panel;
            const TFilterArea area = w.area;
            const std::string mode = w.chip.Mode, settings = w.chip.Settings;
            const std::string what = std::string(c.Mode) + " " + c.Settings + (viaCheck ? " (check)" : "");
            std::string error;
            EXPECT_EQ(TPlanFile::LoadPlan(file, w.target, &error), refusal.empty()) << what << ": " << error;
            EXPECT_EQ(error, refusal) << what;
            if (refusal.empty()) {
                EXPECT_EQ(w.chip.Settings, c.Settings) << what;
                continue;
            }
            EXPECT_EQ(w.panel, panel) << what;
            EXPECT_EQ(w.area, area) << what;
            EXPECT_EQ(w.chip.Mode, mode) << what;
            EXPECT_EQ(w.chip.Settings, settings) << what;
            // 调出投注设置 reads the same bet part.
            error.clear();
            EXPECT_FALSE(TPlanFile::LoadChipPlan(file, w.target, &error)) << what;
            EXPECT_EQ(error, refusal) << what;
            EXPECT_EQ(w.panel, panel) << what;
        }
    }
}

// ---------------------------------------------------------------- mode pages

// Rows that judge by past draws, loaded under a lottery that has none yet:
// their conditions are sound, so they stay ticked and nothing is named (the
// pass refuses them and says why); a row of another kind is still checked.
TEST(Plan, RowsThatNeedPastDrawsStayTickedWithoutDraws) {
    ProgramDir dir;
    const std::string file = dir.File("hist.chp");
    WriteText(file,
              "[投注]\r\n彩票期号=2024001\r\n"
              "[过滤]\r\n冷温热号过滤=LWR:20;RH:0-0\r\n历史排除过滤=G0:号码和值\r\n号码个数过滤=zzz\r\n"
              "[容错]\r\n常用过滤=\r\n高级过滤=\r\n");
    Window w(dir);
    const TDrawHistory none;
    TFilterContext ctx = Context();
    ctx.History = &none;
    ctx.Issue = "2024001";
    w.target.Check = &ctx;
    std::string error;
    ASSERT_TRUE(TPlanFile::LoadPlan(file, w.target, &error)) << error;
    EXPECT_EQ(w.target.BadValues, (std::vector<std::string>{"号码个数过滤：zzz"}));
    EXPECT_TRUE(w.area.SupRow(11)->Checked);
    EXPECT_EQ(w.area.SupRow(11)->Condition.rfind("LWR:20", 0), 0u) << w.area.SupRow(11)->Condition;
    EXPECT_TRUE(w.area.SupRow(25)->Checked);
    EXPECT_EQ(w.area.SupRow(25)->Condition, "G0:号码和值");
}

TEST(ChipModePages, ModeNamesAndSettingsTextsByPage) {
    struct Case {
        int page;
        TBankerRadio banker;
        TShrinkRadio shrink;
        TImmitRadio immit;
        bool jdss;
        const char* mode;
        const char* settings;  // nullptr: left as the generator holds it
        const char* caption;
    } cases[] = {
        {0, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "普通胆拖", "01 02", "普通胆拖(中N保N)"},
        {0, TBankerRadio::FZDJ, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "分组叠加", "01 02:1-2",
         "分组叠加(中N保N)"},
        {0, TBankerRadio::WHDJ, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "尾号叠加", "38:1-2",
         "尾号叠加(中N保N)"},
        {0, TBankerRadio::None, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "普通胆拖", "01 02", "普通胆拖(中N保N)"},
        {1, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "标准缩水", "中7保6", "标准缩水(中7保6)"},
        {1, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Standard, true, "标准缩水", "中7保6:05 09",
         "标准缩水(中7保6)"},
        {1, TBankerRadio::PTDT, TShrinkRadio::FSSS, TImmitRadio::Standard, false, "复式缩水", "中6保5:复8式",
         "复式缩水(中6保5)"},
        {1, TBankerRadio::PTDT, TShrinkRadio::FSSS, TImmitRadio::Standard, true, "复式缩水", "中6保5:复8式:05 09",
         "复式缩水(中6保5)"},
        {2, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Standard, false, "标准注水", "4-6", "标准注水(中N保N)"},
        {2, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Cold, false, "冷号注水", " 11 12:1-2",
         "冷号注水(中N保N)"},
        {2, TBankerRadio::PTDT, TShrinkRadio::BZSS, TImmitRadio::Full, false, "全排列", nullptr, "全排列(中N保N)"},
    };
    for (const auto& c : cases) {
        TChipModePages p;
        p.Page = c.page;
        p.Banker = c.banker;
        p.Shrink = c.shrink;
        p.Immit = c.immit;
        p.JDSS = c.jdss;
        p.PTDT = " 01 02 ";
        p.FZDJ = "01 02:1-2 ";
        p.WHDJ = "38:1-2";
        p.FSSS = "中6保5";
        p.FSSSCount = "复8式";
        p.JDSSCodes = "05 09";
        p.CoolImmit = " 11 12:1-2";  // kept untrimmed
        EXPECT_EQ(p.ModeName(), c.mode) << c.mode;
        EXPECT_EQ(p.SettingsText().has_value(), c.settings != nullptr) << c.mode;
        if (c.settings) {
            EXPECT_EQ(*p.SettingsText(), c.settings) << c.mode;
        }
        EXPECT_EQ(p.ModeCaption(), c.caption) << c.mode;

        // What is saved comes back.
        if (!c.settings || c.banker == TBankerRadio::None) continue;
        TChipModePages back;
        back.Restore(p.ModeName(), *p.SettingsText());
        EXPECT_EQ(back.ModeName(), p.ModeName()) << c.mode;
        EXPECT_EQ(*back.SettingsText(), *p.SettingsText()) << c.mode;
    }
}

TEST(ChipModePages, RestoringSettingsSelectsTheComboItems) {
    TChipModePages p;
    p.Restore("标准注水", "4-6");
    EXPECT_EQ(p.Page, 2);
    EXPECT_EQ(TChipModePages::ItemIndex(TChipModePages::ShotItems(), p.ShotMin), 4);
    EXPECT_EQ(TChipModePages::ItemIndex(TChipModePages::ShotItems(), p.ShotMax), 6);
    p.Restore("标准注水", "10-12");  // the combos hold 0..7: no item
    EXPECT_EQ(TChipModePages::ItemIndex(TChipModePages::ShotItems(), p.ShotMin), -1);
    EXPECT_EQ(TChipModePages::ItemIndex(TChipModePages::ShotItems(), p.ShotMax), -1);

    p.Restore("复式缩水", "中7保6:复9式:03 04");
    EXPECT_EQ(p.Page, 1);
    EXPECT_EQ(p.Shrink, TShrinkRadio::FSSS);
    EXPECT_EQ(p.FSSS, "中7保6");
    EXPECT_EQ(p.FSSSCount, "复9式");
    EXPECT_TRUE(p.JDSS);
    EXPECT_EQ(p.JDSSCodes, "03 04");
    // 标准缩水 without bankers: 加胆缩水 goes off and the plan still loads.
    p.Restore("标准缩水", "中5保4");
    EXPECT_EQ(p.Shrink, TShrinkRadio::BZSS);
    EXPECT_EQ(p.BZSS, "中5保4");
    EXPECT_FALSE(p.JDSS);

    const TChipModePages before = p;
    EXPECT_THROW(p.Restore("复式缩水", "中7保6"), ConversionError);
    EXPECT_EQ(p, before);
    p.Restore("", "x");          // a name no page knows
    p.Restore("分组胆拖", "x");  // neither
    EXPECT_EQ(p, before);
    p.Restore("标准叠加", "01 02:1-1");  // the group page
    EXPECT_EQ(p.Page, 0);
    EXPECT_EQ(p.Banker, TBankerRadio::FZDJ);
}

TEST(ChipModePages, PerLotteryValues) {
    TLotteryInfo lot = Ssq();
    lot.ACount = 7;
    EXPECT_EQ(TChipModePages::FSSSCountItems(lot), (std::vector<std::string>{"复8式", "复9式", "复10式"}));
    lot.ACount = 10;
    EXPECT_TRUE(TChipModePages::FSSSCountItems(lot).empty());
    struct {
        int min, max, big;
    } zones[] = {{1, 35, 18}, {1, 33, 17}, {0, 9, 5}};
    for (const auto& z : zones) {
        lot.ZoneA.CodeMin = z.min;
        lot.ZoneA.CodeMax = z.max;
        EXPECT_EQ(BigCodeMinOf(lot), z.big);
    }
    EXPECT_EQ(TChipModePages::BZSSItems().size(), 17u);
    EXPECT_EQ(TChipModePages::FSSSItems().size(), 19u);
}

TEST(ChipPanel, SaveToChipAndBack) {
    TVekChip chip(Ssq(), "/tmp/never-written.vek");
    chip.Settings = "kept";
    TChipPanel panel;
    panel.Issue = "2024001";
    panel.EntryKind = 1;
    panel.Codes = "01 02 03 04 05 06 07";
    panel.PositionCodes = "01,02,03,04,05,06 07";
    panel.Modes.Page = 2;
    panel.Modes.Immit = TImmitRadio::Full;
    ASSERT_TRUE(panel.SaveToChip(chip, "/tmp/cur.vek"));
    EXPECT_EQ(chip.Issue, "2024001");
    EXPECT_EQ(chip.EntryKind, 1);
    EXPECT_EQ(chip.Compound, panel.Codes);
    EXPECT_EQ(chip.PositionCodes, panel.PositionCodes);
    EXPECT_EQ(chip.OutputFile, "/tmp/cur.vek");
    EXPECT_EQ(chip.Mode, "全排列");
    EXPECT_EQ(chip.Settings, "kept");

    TChipPanel back;
    back.LoadFromChip(chip);
    EXPECT_EQ(back, panel);
}

}  // namespace
}  // namespace vek
