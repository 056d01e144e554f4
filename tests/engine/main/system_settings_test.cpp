// The SYSTEM keys of the settings dialog: defaults, the undo count stored one
// above what the dialog shows, and the keys the filter pass reads.

#include "engine/main/system_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

#include "engine/common/ext_ini_file.h"
#include "engine/common/text_codec.h"
#include "engine/data/download.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

// Restores is set to 42 beforehand, so the expected 0 shows that Load overwrites the field even
// when the store has no such key, rather than keeping what the object held.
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
    // With RecordEdit unset the depth is 1 while the dialog shows 0, so the distance of one
    // between the two numbers holds for an empty store as well.
    EXPECT_EQ(TSystemSettings::UndoDepth(ini), 1);
}

// Apply reports through its return value: an empty string means everything was stored, any other
// text is the message for the user. A message does not imply that nothing was written, as the
// first half shows.
TEST(SystemSettings, TheUndoCountIsStoredOneAboveWhatIsShown) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    s.Load(ini);
    // 0 warns and leaves the key unset; the other keys are written.
    s.ShowFltInfo = false;
    EXPECT_EQ(s.Apply(ini), "恢复次数设置最少要设置为1次");
    // The fallback "missing" tells an absent key from one stored as empty or as 0.
    EXPECT_EQ(ini.ReadString("SYSTEM", "RecordEdit", "missing"), "missing");
    EXPECT_EQ(ini.ReadString("SYSTEM", "ShowFltInfo", ""), "0");

    // A shown 5 is stored as "6" and read back as depth 6. The shown count is capped at 100 before
    // the one is added, so 250 ends up as "101", the same as 100.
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
        // Load takes the one off again: the "101" stored for 250 comes back as 100, not as the
        // number that was entered.
        EXPECT_EQ(back.Restores, std::min(c.shown, 100));
    }
}

TEST(SystemSettings, EveryKeyComesBack) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TSystemSettings s;
    // Loading first fills the fields that are not assigned below, so the comparison of whole
    // objects at the end covers them too.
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
    // The addresses and the folder already end in "/", the form in which normalized values come
    // back, so the round trip can be compared for equality without allowing for an added slash.
    s.DataServer = "https://draws.example.cn/";
    s.UpdateServer = "https://update.example.cn/vek/";
    s.FeedbackUrl = "https://www.example.cn/feedback?soft=vek";
    ASSERT_EQ(s.Apply(ini), "");
    // A second store on the same path has to read the file, so the values compared are those that
    // reached the disk and not those the first store holds in memory.
    TExtIniFile again(dir.File("vek.ini"));
    TSystemSettings back;
    back.Load(again);
    EXPECT_EQ(back, s);
    // These static readers take a single key straight from the store. Both values expected here
    // are the opposite of the defaults, so a reader that missed its key would be noticed.
    EXPECT_TRUE(TSystemSettings::ReadUncombineBeforeFlt(again));
    EXPECT_FALSE(TSystemSettings::ReadAutoLoadProj(again));
}

TEST(SystemSettings, AFailedSaveLeavesTheFileAndTheStoreAsTheyWere) {
    ProgramDir dir;
    const std::filesystem::path folder = dir.File("conf");
    std::filesystem::create_directories(folder);
    // The ini gets a folder of its own because that folder is renamed further down while the store
    // stays open on the old path.
    TExtIniFile ini((folder / "vek.ini").string());
    TSystemSettings s;
    s.Load(ini);
    s.Restores = 2;
    ASSERT_EQ(s.Apply(ini), "");
    const std::string before = ReadTextFile((folder / "vek.ini").string());

    // The folder goes away under the store: no key can be saved.
    const std::filesystem::path moved = dir.File("moved");
    // Renaming takes the saved file along unharmed. Moving the folder back afterwards lets the
    // content be compared byte for byte with the copy read before.
    std::filesystem::rename(folder, moved);
    s.ShowChipInfo = false;
    s.DataServer = "https://draws.example.cn";
    EXPECT_FALSE(s.Apply(ini).empty());
    std::filesystem::rename(moved, folder);
    EXPECT_EQ(ReadTextFile((folder / "vek.ini").string()), before);
    TSystemSettings inMemory;
    // Loading from the same store object looks at its memory: the refused values must be gone
    // there too, not only absent from the file.
    inMemory.Load(ini);
    EXPECT_TRUE(inMemory.ShowChipInfo);
    EXPECT_EQ(inMemory.DataServer, "");

    // A later write of another key does not bring the refused ones in.
    ASSERT_TRUE(ini.WriteString("Other", "Key", "1"));
    TExtIniFile again((folder / "vek.ini").string());
    TSystemSettings back;
    back.Load(again);
    EXPECT_TRUE(back.ShowChipInfo);
    EXPECT_EQ(back.DataServer, "");
}

TEST(SystemSettings, ServerAddressesAndProxyAreCheckedBeforeTheyAreStored) {
    struct Case {
        const char* data;
        const char* update;
        bool useProxy;
        const char* host;
        const char* port;
        bool ok;
    } cases[] = {
        {"", "", false, "", "", true},
        {"https://draws.example.cn", "https://u.example.cn/x/", false, "", "", true},
        {"http://127.0.0.1:8080/", "", false, "", "", true},
        {"http://draws.example.cn/", "", false, "", "", false},
        {"", "ftp://u.example.cn/", false, "", "", false},
        {"draws.example.cn", "", false, "", "", false},
        {"", "", true, "proxy.lan", "3128", true},
        {"", "", true, "", "3128", false},
        {"", "", true, "proxy.lan", "0", false},
        {"", "", true, "proxy.lan", "70000", false},
        {"", "", true, "proxy.lan", "31x", false},
        {"", "", false, "", "junk", true},  // not used: not checked
        // A colon without a port after the host.
        {"http://127.0.0.1:", "", false, "", "", false},
        {"", "https://u.example.cn:/x/", false, "", "", false},
    };
    for (const auto& c : cases) {
        TSystemSettings s;
        s.DataServer = c.data;
        s.UpdateServer = c.update;
        s.UseProxy = c.useProxy;
        // The system proxy is switched opposite to the explicit one, so each case has exactly one
        // of the two modes selected.
        s.UseSysProxy = !c.useProxy;
        s.ProxyIP = c.host;
        s.ProxyPort = c.port;
        EXPECT_EQ(s.Validate().empty(), c.ok) << c.data << " " << c.update << " " << c.host << ":" << c.port;
    }
    TSystemSettings halfTyped;
    halfTyped.DataServer = "http://127.0.0.1:";
    EXPECT_EQ(halfTyped.Validate(), "数据服务地址“http://127.0.0.1:”不完整：冒号后面缺少端口号（例如 http://127.0.0.1:8080）。");

    // The feedback page follows the same rules, and keeps its query.
    for (const auto& [url, ok] : {std::pair{"", true}, std::pair{"https://www.example.cn/fk?soft=vek", true},
                                  std::pair{"http://127.0.0.1:8080/fk", true}, std::pair{"http://www.example.cn/", false},
                                  std::pair{"javascript:alert(1)", false}, std::pair{"https://www.example.cn:", false}}) {
        TSystemSettings s;
        s.FeedbackUrl = url;
        EXPECT_EQ(s.Validate().empty(), ok) << url;
    }
    // Surrounding blanks go and a closing "/" is added. Input of blanks alone stays empty instead
    // of turning into "/", because empty stands for no server.
    EXPECT_EQ(TSystemSettings::NormalizeServer("  https://a.cn "), "https://a.cn/");
    EXPECT_EQ(TSystemSettings::NormalizeServer(" "), "");
}

TEST(SystemSettings, TheDownloadsReadTheNetworkPage) {
    ProgramDir dir;
    TExtIniFile ini(dir.File("vek.ini"));
    TNetworkSettings fresh = TNetworkSettings::Read(ini);
    EXPECT_EQ(fresh.DataServer, "");
    EXPECT_EQ(fresh.UpdateServer, "");
    EXPECT_EQ(fresh.ProxyMode, TNetworkSettings::Proxy::System);

    struct Case {
        bool use, sys, none;
        const char* host;
        const char* port;
        TNetworkSettings::Proxy mode;
        const char* optionHost;
        int optionPort;
        bool noProxy;
    } cases[] = {
        {true, false, false, "proxy.lan", "3128", TNetworkSettings::Proxy::Explicit, "proxy.lan", 3128, false},
        {false, true, false, "proxy.lan", "3128", TNetworkSettings::Proxy::System, "", 0, false},
        {false, false, true, "", "", TNetworkSettings::Proxy::None, "", 0, true},
        // A hand-edited explicit proxy without a port: the system's settings.
        {true, false, false, "proxy.lan", "", TNetworkSettings::Proxy::System, "", 0, false},
    };
    // One store serves all cases, so each round writes all five keys; a key left out would carry
    // over its value from the case before.
    for (const auto& c : cases) {
        ini.WriteBool("SYSTEM", "rdbUseProxy", c.use);
        ini.WriteBool("SYSTEM", "rdbUseSysProxy", c.sys);
        ini.WriteBool("SYSTEM", "rdbNotUseProxy", c.none);
        ini.WriteString("SYSTEM", "edtProxyIP", c.host);
        ini.WriteString("SYSTEM", "edtProxyPort", c.port);
        const TNetworkSettings n = TNetworkSettings::Read(ini);
        EXPECT_EQ(n.ProxyMode, c.mode) << c.host << ":" << c.port;
        THttpOptions options;
        // A host left from earlier use is planted so that ApplyTo must clear it: the system and
        // no-proxy cases expect an empty host.
        options.ProxyHost = "left.over";
        n.ApplyTo(options);
        EXPECT_EQ(options.ProxyHost, c.optionHost);
        EXPECT_EQ(options.ProxyPort, c.optionPort);
        EXPECT_EQ(options.NoProxy, c.noProxy);
    }

    // Addresses come back with their "/", and one that may not be used (a
    // hand-edited plain http address of another computer) counts as none.
    ini.WriteString("SYSTEM", "edtDataServer", "https://draws.example.cn");
    ini.WriteString("SYSTEM", "edtUpdateServer", "http://update.example.cn/");
    ini.WriteString("SYSTEM", "edtFeedbackUrl", " https://www.example.cn/fk?soft=vek ");
    TNetworkSettings n = TNetworkSettings::Read(ini);
    EXPECT_EQ(n.DataServer, "https://draws.example.cn/");
    EXPECT_EQ(n.UpdateServer, "");
    // The feedback address loses its blanks but gets no "/", which would end up inside the query.
    EXPECT_EQ(n.FeedbackUrl, "https://www.example.cn/fk?soft=vek");
    ini.WriteString("SYSTEM", "edtFeedbackUrl", "file:///etc/passwd");
    n = TNetworkSettings::Read(ini);
    EXPECT_EQ(n.FeedbackUrl, "");
}

TEST(SystemSettings, ReadingANetworkPageWithoutAddressesLoadsNoHttpLibrary) {
    // In a process of its own: another test may have loaded libcurl already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the statement in a freshly started copy of the test program.
    // RTLD_NOLOAD only returns a handle if the library is already resident, so asking does not
    // load it. Exit code 0 needs both an empty address and no libcurl.
    EXPECT_EXIT(
        {
            ProgramDir dir;
            TExtIniFile ini(dir.File("vek.ini"));
            const TNetworkSettings n = TNetworkSettings::Read(ini);
            const bool loaded = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
            std::exit(n.DataServer.empty() && !loaded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SystemSettings, AFolderOfTheOldSystemBecomesTheUserFolder) {
    ProgramDir dir;
    for (const char* stored : {"C:\\Program Files\\Quorva\\User\\", "", "   "}) {
        // The file is written before the store is opened on it, and each round replaces it whole.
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
    // A relative folder is kept, unlike the one with a drive letter: it is resolved against the
    // program folder, its backslashes become slashes and a closing one is added, while the lower
    // case of "user" stays.
    EXPECT_EQ(s.DefaultChipDir, dir.File("user/plans/"));
}

TEST(SystemSettings, MemoryIsKnown) {
    EXPECT_GT(TSystemSettings::PhysicalMemoryMB(), 0);
    EXPECT_GT(TSystemSettings::AvailableMemoryMB(), 0);
    // The figures depend on the machine, so only their bounds and their order can be checked.
    EXPECT_LE(TSystemSettings::AvailableMemoryMB(), TSystemSettings::PhysicalMemoryMB());
}

}  // namespace
}  // namespace vek
