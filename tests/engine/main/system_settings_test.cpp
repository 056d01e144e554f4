// The SYSTEM keys of the settings dialog: defaults, the undo count stored one
// above what the dialog shows, and the keys the filter pass reads.

#include "main/system_settings.h"

#include <gtest/gtest.h>

#include "common/ext_ini_file.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

TEST(SystemSettings, AFreshIniShowsTheDefaults) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    s.Restores = 42;
    s.Load(ini);
    EXPECT_EQ(s.Restores, 0);
    EXPECT_EQ(s.DefaultChipDir, dir.File("User/"));
    EXPECT_TRUE(s.ShowChipInfo);
    EXPECT_TRUE(s.ShowFltInfo);
    EXPECT_FALSE(s.UncombineBeforeFlt);
    EXPECT_TRUE(s.AutoLoadProj);
    EXPECT_TRUE(s.ShowExceed);
    EXPECT_TRUE(s.AutoUpdateInfo);
    EXPECT_TRUE(s.UseSysProxy);
    EXPECT_FALSE(s.UseProxy);
    EXPECT_EQ(TSystemSettings::UndoDepth(ini), 1);
}

TEST(SystemSettings, TheUndoCountIsStoredOneAboveWhatIsShown) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    s.Load(ini);
    // 0 warns and leaves the key unset; the other keys are written.
    s.ShowFltInfo = false;
    EXPECT_EQ(s.Apply(ini), "恢复次数设置最少要设置为1次");
    EXPECT_EQ(ini.ReadString("SYSTEM", "RecordEdit", "missing"), "missing");
    EXPECT_EQ(ini.ReadString("SYSTEM", "ShowFltInfo", ""), "0");

    struct Case {
        int shown;
        const char* stored;
        int depth;
    } cases[] = {{5, "6", 6}, {1, "2", 2}, {100, "101", 101}, {250, "101", 101}};
    for (const auto& c : cases) {
        s.Restores = c.shown;
        EXPECT_EQ(s.Apply(ini), "");
        EXPECT_EQ(ini.ReadString("SYSTEM", "RecordEdit", ""), c.stored) << c.shown;
        EXPECT_EQ(TSystemSettings::UndoDepth(ini), c.depth);
        TSystemSettings back;
        back.Load(ini);
        EXPECT_EQ(back.Restores, std::min(c.shown, 100));
    }
}

TEST(SystemSettings, EveryKeyComesBack) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    s.Load(ini);
    s.PageConfig = 2;
    s.ShowExceed = false;
    s.AutoUpdateInfo = false;
    s.DefaultChipDir = dir.File("plans/");
    s.ShowChipInfo = false;
    s.UncombineBeforeFlt = true;
    s.AutoLoadProj = false;
    s.Restores = 3;
    s.UseProxy = true;
    s.UseSysProxy = false;
    s.ProxyIP = "10.0.0.1";
    s.ProxyPort = "8080";
    ASSERT_EQ(s.Apply(ini), "");
    TExtIniFile again(dir.File("vek.ini"));
    TSystemSettings back;
    back.Load(again);
    EXPECT_EQ(back, s);
    EXPECT_TRUE(TSystemSettings::ReadUncombineBeforeFlt(again));
    EXPECT_FALSE(TSystemSettings::ReadAutoLoadProj(again));
}

TEST(SystemSettings, AFolderOfTheOldSystemBecomesTheUserFolder) {
    ProgramDir dir;
    for (const char* stored : {"C:\\Program Files\\Quorva\\User\\", "", "   "}) {
        WriteText(dir.File("vek.ini"), std::string("[SYSTEM]\r\nDefaultChipDir=") + stored + "\r\n");
        TExtIniFile ini(dir.File("vek.ini"));
        TSystemSettings s;
        s.Load(ini);
        EXPECT_EQ(s.DefaultChipDir, dir.File("User/")) << stored;
    }
    WriteText(dir.File("vek.ini"), "[SYSTEM]\r\nDefaultChipDir=user\\plans\r\n");
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    s.Load(ini);
    EXPECT_EQ(s.DefaultChipDir, dir.File("user/plans/"));
}

TEST(SystemSettings, MemoryIsKnown) {
    EXPECT_GT(TSystemSettings::PhysicalMemoryMB(), 0);
    EXPECT_GT(TSystemSettings::AvailableMemoryMB(), 0);
    EXPECT_LE(TSystemSettings::AvailableMemoryMB(), TSystemSettings::PhysicalMemoryMB());
}

}  // namespace
}  // namespace vek
