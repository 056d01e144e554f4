// Plug-in registrations in the program ini store: reading them (malformed
// lines reported one by one), saving them in order with names compared as the
// filter factory compares them, and reading a plug-in's name from the chosen
// file only.

#include "engine/filter/plugin_registry.h"

#include <gtest/gtest.h>

#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/filter/dll_filter.h"
#include "engine/filter/filter_factory.h"
#include "filter_test_util.h"

namespace vek {
namespace {

using filtertest::ProgramDir;

std::string Plugin(const std::string& name) { return std::string(VEK_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

std::string IniText(const ProgramDir& dir) { return ReadFileBytes(dir.File("vek.ini")); }

TEST(PluginRegistry, ReadsEveryLineAndReportsTheMalformedOnes) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("vek.ini"), "[过滤插件]\r\n"
                                         "First=1.0&_&甲&_&Com\\first.so\r\n"
                                         "short=1.0&_&乙\r\n"
                                         "=1.0&_&丙&_&x.so\r\n"
                                         "Abs=2&_&丁&_& /opt/q/abs.so \r\n"
                                         "Old=3&_&戊&_&C:\\Program Files\\qv\\old.dll\r\n"
                                         "nofile=3&_&戊&_& \r\n"
                                         "[功能插件]\r\n"
                                         "排序=1.0&_&Quorva&_&Com/FunCom/sort.so\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    const auto regs = TPluginRegistry::Read(ini, TPluginKind::Filter);
    ASSERT_EQ(regs.size(), 6u);
    EXPECT_TRUE(regs[0].Valid());
    EXPECT_EQ(regs[0].Name, "First");
    EXPECT_EQ(regs[0].Version, "1.0");
    EXPECT_EQ(regs[0].Author, "甲");
    EXPECT_EQ(regs[0].File, "Com\\first.so");
    EXPECT_EQ(regs[0].Path, dir.File("Com/first.so"));
    EXPECT_FALSE(regs[1].Valid());  // no file field
    EXPECT_NE(regs[1].Error.find("short=1.0&_&乙"), std::string::npos);
    EXPECT_FALSE(regs[2].Valid());  // no name
    // A malformed line does not hide the lines after it.
    EXPECT_TRUE(regs[3].Valid());
    EXPECT_EQ(regs[3].Path, "/opt/q/abs.so");
    EXPECT_TRUE(regs[4].Valid());
    EXPECT_EQ(regs[4].Path, "");  // a file of the old system cannot exist here
    EXPECT_FALSE(regs[5].Valid());

    const auto funcs = TPluginRegistry::Read(ini, TPluginKind::Function);
    ASSERT_EQ(funcs.size(), 1u);
    EXPECT_EQ(funcs[0].Name, "排序");
    EXPECT_EQ(funcs[0].Path, dir.File("Com/FunCom/sort.so"));
}

TEST(PluginRegistry, ModesAndSections) {
    EXPECT_EQ(TPluginRegistry::KindOfMode(1), TPluginKind::Function);
    EXPECT_EQ(TPluginRegistry::KindOfMode(0), TPluginKind::Filter);
    EXPECT_EQ(TPluginRegistry::KindOfMode(2), TPluginKind::Filter);
    EXPECT_EQ(TPluginRegistry::Section(TPluginKind::Function), "功能插件");
    EXPECT_EQ(TPluginRegistry::Section(TPluginKind::Filter), "过滤插件");
}

TEST(PluginRegistry, FilesUnderTheProgramFolderAreStoredRelative) {
    ProgramDir dir;
    EXPECT_EQ(TPluginRegistry::StoredFileName(dir.File("Com/a.so")), "Com/a.so");
    EXPECT_EQ(TPluginRegistry::StoredFileName("/opt/q/a.so"), "/opt/q/a.so");
    EXPECT_EQ(TPluginRegistry::DisplayFileName("Com/a.so"), dir.File("Com/a.so"));
    EXPECT_EQ(TPluginRegistry::DisplayFileName("Com\\a.so"), dir.File("Com/a.so"));
    EXPECT_EQ(TPluginRegistry::DisplayFileName("C:\\qv\\a.dll"), "C:\\qv\\a.dll");
}

TEST(PluginRegistry, SaveWritesRowsInOrderAndReadsBack) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("vek.ini"), "[SYSTEM]\r\nDefaultIssues=30\r\n[过滤插件]\r\nold=1&_&a&_&/x/old.so\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    std::string error;
    const std::vector<TDllFltInfo> rows = {
        {"Zeta", "2.0", "甲", dir.File("Com/zeta.so")},
        {"  ", "1", "x", "/x/blank.so"},  // no name: left out
        {"Alpha", "1.0", "乙", "/opt/alpha.so"},
    };
    ASSERT_TRUE(TPluginRegistry::Save(ini, TPluginKind::Filter, rows, error)) << error;
    EXPECT_EQ(IniText(dir), "[SYSTEM]\r\nDefaultIssues=30\r\n"
                            "[过滤插件]\r\nZeta=2.0&_&甲&_&Com/zeta.so\r\nAlpha=1.0&_&乙&_&/opt/alpha.so\r\n");
    TExtIniFile again(dir.File("vek.ini"));
    const auto regs = TPluginRegistry::Read(again, TPluginKind::Filter);
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].Name, "Zeta");
    EXPECT_EQ(regs[0].Path, dir.File("Com/zeta.so"));
    EXPECT_EQ(regs[1].Name, "Alpha");

    // Saving an empty list leaves no registration; the other sections stay.
    ASSERT_TRUE(TPluginRegistry::Save(ini, TPluginKind::Filter, {}, error));
    EXPECT_TRUE(TPluginRegistry::Read(ini, TPluginKind::Filter).empty());
    EXPECT_EQ(ini.ReadString("SYSTEM", "DefaultIssues", ""), "30");
}

TEST(PluginRegistry, NamesEqualWithoutCaseAreOneKey) {
    // The factory finds a registration by its name without ASCII case, so two
    // keys differing only in case would make one of them unreachable.
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    std::string error;
    const std::vector<TDllFltInfo> rows = {
        {"MyPlug", "1.0", "a", "/p/old.so"},
        {"Other", "1.0", "b", "/p/other.so"},
        {"myplug", "2.0", "a", "/p/new.so"},
        {"MyPlug", "3.0", "a", "/p/newest.so"},
    };
    ASSERT_TRUE(TPluginRegistry::Save(ini, TPluginKind::Filter, rows, error)) << error;
    const auto regs = TPluginRegistry::Read(ini, TPluginKind::Filter);
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].Name, "MyPlug");  // the later row at the earlier one's place
    EXPECT_EQ(regs[0].Version, "3.0");
    EXPECT_EQ(regs[0].Path, "/p/newest.so");
    EXPECT_EQ(regs[1].Name, "Other");
}

TEST(PluginRegistry, RowsThatWouldBreakTheStoreAreRefusedWholesale) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("vek.ini"), "[过滤插件]\r\nkept=1&_&a&_&/x/kept.so\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    const std::string before = IniText(dir);
    const std::vector<std::vector<TDllFltInfo>> bad = {
        {{"a=b", "1", "x", "/p/a.so"}},
        {{"a|b", "1", "x", "/p/a.so"}},
        {{"ok", "1&_&2", "x", "/p/a.so"}},
        {{"ok", "1", "x\r\n[SYSTEM]", "/p/a.so"}},
        {{"ok", "1", "x", "/p/a&_&b.so"}},
    };
    for (const auto& rows : bad) {
        std::string error;
        EXPECT_FALSE(TPluginRegistry::Save(ini, TPluginKind::Filter, rows, error)) << rows[0].Name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(IniText(dir), before);
    }
}

TEST(PluginRegistry, ReadsNameVersionAndAuthorFromTheChosenFile) {
    TDllFltInfo info;
    std::string error;
    ASSERT_TRUE(TPluginRegistry::ReadPluginInfo(Plugin("sum_range"), TPluginKind::Filter, info, error)) << error;
    EXPECT_EQ(info.Name, "SumRange和值范围");
    EXPECT_EQ(info.Version, "1.0");
    EXPECT_EQ(info.Author, "Quorva Lotto");
    EXPECT_EQ(info.FileName, Plugin("sum_range"));

    ASSERT_TRUE(TPluginRegistry::ReadPluginInfo(Plugin("bet_sorter"), TPluginKind::Function, info, error)) << error;
    EXPECT_EQ(info.Name, "注码排序去重");

    ASSERT_TRUE(TPluginRegistry::ReadPluginInfo(Plugin("bare_filter"), TPluginKind::Filter, info, error)) << error;
    EXPECT_EQ(info.Name, "BareFilter");
    EXPECT_EQ(info.Version, "");  // not reported
    EXPECT_EQ(info.Author, "");
}

TEST(PluginRegistry, FilesThatCannotBeRegisteredSaySo) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("notes.so"), "not a library");
    // Half a function plug-in, as an interrupted copy leaves it.
    const std::string sorter = ReadFileBytes(Plugin("bet_sorter"));
    WriteFileAtomic(dir.File("half.so"), sorter.substr(0, sorter.size() / 2));
    const std::string notAPlugin = "对不起，您所选择的不是正确的过滤插件文件！";
    struct Case {
        std::string file;
        TPluginKind kind;
        std::string start;
    };
    const Case cases[] = {
        {dir.File("notes.so"), TPluginKind::Filter, "过滤插件没有成功装入!\r\n" + dir.File("notes.so")},
        {dir.File("half.so"), TPluginKind::Function, "过滤插件没有成功装入!\r\n" + dir.File("half.so")},
        {Plugin("no_entry"), TPluginKind::Filter, notAPlugin},
        {Plugin("future_abi"), TPluginKind::Filter, notAPlugin},
        {Plugin("no_execute"), TPluginKind::Filter, notAPlugin},
        {Plugin("bet_sorter"), TPluginKind::Filter, notAPlugin},  // a function plug-in
        {Plugin("sum_range"), TPluginKind::Function, notAPlugin},  // the message is the same in function mode
    };
    for (const Case& c : cases) {
        TDllFltInfo info{"stale", "stale", "stale", "stale"};
        std::string error;
        EXPECT_FALSE(TPluginRegistry::ReadPluginInfo(c.file, c.kind, info, error)) << c.file;
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
        EXPECT_TRUE(info.Name.empty() && info.Version.empty() && info.FileName.empty());
    }
}

TEST(PluginRegistry, NamesAreCheckedBeforeTheyBecomeKeys) {
    struct Case {
        const char* name;
        TPluginKind kind;
        bool ok;
    };
    const Case cases[] = {
        {"SumRange和值范围", TPluginKind::Filter, true},
        {"  ", TPluginKind::Filter, false},
        {"a=b", TPluginKind::Filter, false},
        {"a|b", TPluginKind::Filter, false},
        {"[SYSTEM]", TPluginKind::Filter, false},
        {"tab\there", TPluginKind::Filter, false},
        // A built-in condition's name would make the factory create the
        // built-in filter instead of the plug-in.
        {"和值奇偶过滤", TPluginKind::Filter, false},
        {"号码个数过滤", TPluginKind::Filter, false},
        {"和值奇偶过滤", TPluginKind::Function, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPluginRegistry::CheckInfo({c.name, "1.0", "a", "/p/x.so"}, c.kind).empty(), c.ok) << c.name;
}

TEST(PluginRegistry, ARegisteredPluginIsFoundByTheFactoryInAnyCase) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TDllFltInfo info;
    std::string error;
    ASSERT_TRUE(TPluginRegistry::ReadPluginInfo(Plugin("sum_range"), TPluginKind::Filter, info, error));
    ASSERT_TRUE(TPluginRegistry::Save(ini, TPluginKind::Filter, {info}, error)) << error;
    InstallDllFilterMaker();
    for (const char* name : {"SumRange和值范围", "sumrange和值范围", " SUMRANGE和值范围 "}) {
        TFilterFactory set;
        set.SetPluginIni(&ini);
        EXPECT_NE(dynamic_cast<TDllFilter*>(set.FindOrCreate(name)), nullptr) << name;
    }
    TFilterFactoryBase::SetDllFilterMaker(nullptr);
}

}  // namespace
}  // namespace vek
