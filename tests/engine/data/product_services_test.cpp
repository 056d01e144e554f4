#include "engine/data/product_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../common/created_names_test_util.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/data/db_ini.h"
#include "engine/data/qv_db.h"

namespace fs = std::filesystem;
using namespace vek;

namespace {

const std::string kPassword = DeriveStorePassword("test-pass-phrase-of-thirty-eight-chars");

std::string TempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vek_products_" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string Fixture(const std::string& name) { return std::string(VEK_FIXTURES) + "/stores/" + name; }

// Waits for the stand-in terminal to write its argument file.
std::vector<std::string> TerminalArguments(const std::string& log) {
    for (int i = 0; i < 250 && !FileExists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FileExists(log) ? SplitLines(ReadFileBytes(log)) : std::vector<std::string>{"(not started)"};
}

TSettingReader Settings(std::map<std::string, std::string> values) {
    return [values](const std::string& section, const std::string& ident) {
        const auto it = values.find(section + "/" + ident);
        return it == values.end() ? std::string() : it->second;
    };
}

}  // namespace

TEST(ProductServices, TerminalGameCodes) {
    const std::pair<int, int> cases[] = {{11, 130011}, {19, 130019}, {33, 110033}, {51, 220051},
                                         {52, 210053}, {12, 0},      {0, 0},      {-1, 0}};
    for (const auto& [id, code] : cases) EXPECT_EQ(GetTerminalGameCode(id), code) << id;
}

TEST(ProductServices, TicketTerminalGetsItsArgumentsWithoutAShell) {
    const std::string dir = TempDir("terminal");
    const std::string log = dir + "/args.txt";
    setenv("VEK_TERMINAL_LOG", log.c_str(), 1);

    // Blanks in the bet file's path reach the terminal as "|"; shell syntax
    // stays plain text.
    const std::string betFile = dir + "/my bets $(touch x); rm -rf y.txt";
    EXPECT_EQ(RunTicketPrinter(210053, betFile, Fixture("terminal.sh")), kTicketStarted);
    EXPECT_EQ(TerminalArguments(log),
              (std::vector<std::string>{"210053", dir + "/my|bets|$(touch|x);|rm|-rf|y.txt"}));
    EXPECT_FALSE(fs::exists(dir + "/x"));
}

TEST(ProductServices, TicketTerminalPathAndResultCodes) {
    const std::string dir = TempDir("codes");
    const std::string log = dir + "/args.txt";
    setenv("VEK_TERMINAL_LOG", log.c_str(), 1);
    const std::string key1 = std::string(kTixOutSection1) + "/path";
    const std::string key2 = std::string(kTixOutSection2) + "/path";

    // Only the second setting names the program: it is used.
    EXPECT_EQ(RunTicketPrinter(130011, "bets.txt", Settings({{key1, ""}, {key2, Fixture("terminal.sh")}})),
              kTicketStarted);
    EXPECT_EQ(TerminalArguments(log), (std::vector<std::string>{"130011", "bets.txt"}));
    // The first wins when both are set.
    EXPECT_EQ(TicketTerminalPath(Settings({{key1, "/first"}, {key2, "/second"}})), "/first");

    fs::remove(log);
    EXPECT_EQ(RunTicketPrinter(1, "bets.txt", Settings({})), kTicketNotInstalled);
    EXPECT_EQ(RunTicketPrinter(1, "bets.txt", Settings({{key1, dir + "/missing-terminal"}})), kTicketNotInstalled);
    EXPECT_EQ(RunTicketPrinter(1, "bets.txt", dir), kTicketNotInstalled);  // a folder is no program
    EXPECT_EQ(RunTicketPrinter(1, "bets.txt", Fixture("not-executable.sh")), kTicketStartFailed);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(FileExists(log));  // nothing was started
}

TEST(ProductServices, DataFolderAndUserStore) {
    const std::string program = TempDir("program");
    ProgramFolder::Set(program);
    EXPECT_THROW(InitAppData("../escape", kPassword), VekError);
    EXPECT_EQ(UserDataDir(), "");

    InitAppData("vek", kPassword);
    EXPECT_EQ(UserDataDir(), ProgramFolder::Get() + "qv/vek/");
    EXPECT_EQ(GetDataFilePath("CurChip.txt"), ProgramFolder::Get() + "qv/vek/CurChip.txt");
    EXPECT_TRUE(FileExists(UserDataDir() + "user"));
    ASSERT_NE(UserIni(), nullptr);
    EXPECT_EQ(UserIni()->FileName(), "user");
    UserIni()->WriteString("image", "k", "v");

    OpenQvDB(program + "/qv.cfg", kPassword);
    ASSERT_NE(QvDB(), nullptr);
    QvDB()->WriteSinceMark("dlt", "2024");

    FreeProductServices();
    EXPECT_EQ(UserIni(), nullptr);
    EXPECT_EQ(UserDbIni(), nullptr);
    EXPECT_EQ(QvDB(), nullptr);
    EXPECT_EQ(UserDataDir(), "");

    // The store keeps what was written, and opens only with its password.
    EXPECT_THROW(InitAppData("vek", DeriveStorePassword("other")), VekError);
    InitAppData("vek", kPassword);
    EXPECT_EQ(UserIni()->ReadString("image", "k", ""), "v");
    FreeProductServices();
}

TEST(ProductServices, AUserStorePreparedAheadIsTheOneInitAppDataOpens) {
    const std::string program = TempDir("prepared");
    ProgramFolder::Set(program);
    const std::string password = StorePassword();

    // Prepared, then taken: the same store as opening it directly.
    PrepareAppData("vek");
    InitAppData("vek");
    ASSERT_NE(UserIni(), nullptr);
    EXPECT_EQ(UserDataDir(), ProgramFolder::Get() + "qv/vek/");
    UserIni()->WriteString("ad", "k", "v");
    FreeProductServices();

    // Prepared for another product or password: not used, and the one asked
    // for opens as ever.
    PrepareAppData("other");
    InitAppData("vek", password);
    EXPECT_EQ(UserIni()->ReadString("ad", "k", ""), "v");
    FreeProductServices();
    PrepareAppData("vek");
    EXPECT_THROW(InitAppData("vek", DeriveStorePassword("other")), VekError);
    EXPECT_EQ(UserIni(), nullptr);

    // A store that cannot be opened fails InitAppData as it would unprepared.
    std::ofstream(program + "/qv/vek/user", std::ios::binary) << std::string(4096, 'x');
    PrepareAppData("vek");
    EXPECT_THROW(InitAppData("vek"), VekError);
    EXPECT_EQ(UserIni(), nullptr);
    // Prepared and never taken: dropped at the end.
    PrepareAppData("vek");
    FreeProductServices();
    EXPECT_EQ(UserIni(), nullptr);
}

TEST(ProductServices, HelpPages) {
    const std::string help = Fixture("help");
    struct Case {
        const char* topic;
        const char* page;
    } cases[] = {
        {"1001", "1001.html"},
        {"", "index.html"},
        {"2002", "index.html"},        // no page of its own: the start page
        {"../install", "index.html"},  // never leaves the help folder
    };
    for (const auto& c : cases) EXPECT_EQ(HelpPagePath(help, c.topic), help + "/" + c.page) << c.topic;
    EXPECT_EQ(HelpPagePath(TempDir("nohelp"), "1001"), "");

    EXPECT_EQ(HelpWebUrl("https://svc.example.com", "1001"), "https://svc.example.com/help/?1001");
    EXPECT_EQ(HelpWebUrl("https://svc.example.com/", ""), "https://svc.example.com/help/?");
    EXPECT_EQ(HelpWebUrl("", "1001"), "");
}

// The configuration store holds the wheel tables: whatever state the user's
// copy is in, opening it ends with a store that has them, and the damaged copy
// is kept aside, never lost.
TEST(ProductServices, ConfigurationStoreIsRestoredFromTheShippedCopy) {
    const std::string dir = TempDir("restore");
    const std::string shipped = dir + "/shipped.cfg";
    {
        TQvDB db(shipped, kPassword);
        db.GetMatrixIni().WriteString("S6", "C7S5E5", "table");
    }
    const std::string shippedBytes = ReadFileBytes(shipped);
    std::string validEmptyStore;
    {
        const std::string f = dir + "/tableless.cfg";
        TQvDB db(f, kPassword);
        db.GetSysIni().WriteString("update", "since_ssq", "mark");
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // null: no file
        bool keptAside;  // the old file is kept as ".bad"
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", [](const std::string& f) { WriteFileAtomic(f, ""); }, false},
        {"truncated", [&](const std::string& f) { WriteFileAtomic(f, shippedBytes.substr(0, 1500)); }, true},
        {"random", [](const std::string& f) { WriteFileAtomic(f, std::string(8192, '\x5a')); }, true},
        {"wrong key",
         [](const std::string& f) {
             TQvDB db(f, DeriveStorePassword("another-pass-phrase"));
             db.GetMatrixIni().WriteString("S6", "C7S5E5", "table");
         },
         true},
        {"no tables", [&](const std::string& f) { fs::copy_file(dir + "/tableless.cfg", f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".cfg";
        std::string before;
        if (c.make) {
            c.make(file);
            before = ReadFileBytes(file);
        }
        ASSERT_NO_THROW(OpenQvDB(file, kPassword, shipped));
        ASSERT_NE(QvDB(), nullptr);
        EXPECT_EQ(QvDB()->GetMatrixIni().ReadString("S6", "C7S5E5", ""), "table");
        EXPECT_EQ(FileExists(file + ".bad"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(ReadFileBytes(file + ".bad"), before);
        }
        FreeProductServices();
    }

    // The copy being restored is a temporary the sweep knows: one left by a
    // crash is removed by the next write into the folder.
    {
        const std::string file = dir + "/crash.cfg";
        const std::vector<std::string> created = vek::testing::NamesCreatedDuring(dir, [&] {
            ASSERT_NO_THROW(OpenQvDB(file, kPassword, shipped));
            FreeProductServices();
        });
        ASSERT_FALSE(created.empty());
        for (const std::string& name : created) {
            if (name == "crash.cfg" || name.rfind("crash.cfg-", 0) == 0) continue;  // the store and its -wal, -shm
            EXPECT_TRUE(vek::testing::SweptIfLeftByADeadProcess(dir, name)) << name;
        }
    }

    // A good store is opened as it is.
    const std::string good = dir + "/good.cfg";
    fs::copy_file(shipped, good);
    {
        TQvDB db(good, kPassword);
        db.GetSysIni().WriteString("update", "since_ssq", "kept");
    }
    OpenQvDB(good, kPassword, shipped);
    EXPECT_EQ(QvDB()->ReadSinceMark("ssq", ""), "kept");
    EXPECT_FALSE(FileExists(good + ".bad"));
    FreeProductServices();

    // Without a shipped copy the user is told, and the file stays as it was.
    const std::string lone = dir + "/lone.cfg";
    WriteFileAtomic(lone, "");
    try {
        OpenQvDB(lone, kPassword, dir + "/no-such-copy.cfg");
        ADD_FAILURE() << "no error";
    } catch (const VekError& e) {
        EXPECT_NE(std::string(e.what()).find("lone.cfg"), std::string::npos);
    }
    EXPECT_TRUE(FileExists(lone));
    EXPECT_EQ(QvDB(), nullptr);
}

// A store this user may not open is not damaged: it is reported and left
// where it is, with its marks. Each damaged store keeps a copy of its own.
TEST(ProductServices, AStoreThatCannotBeOpenedIsReportedNotReplaced) {
    const std::string dir = TempDir("qvcfg-access");
    const std::string shipped = dir + "/shipped.cfg";
    {
        TQvDB db(shipped, kPassword);
        db.GetMatrixIni().WriteString("S6", "C7S5E5", "table");
    }
    const std::string file = dir + "/qv.cfg";
    fs::copy_file(shipped, file);
    {
        TQvDB db(file, kPassword);
        db.GetSysIni().WriteString("update", "since_ssq", "mark");
    }
    const std::string before = ReadFileBytes(file);
    fs::permissions(file, fs::perms::none);
    fs::permissions(dir, fs::perms::all);

    // Permissions do not stop the superuser: the open runs in a child that
    // has given them up when the tests run as root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        try {
            OpenQvDB(file, kPassword, shipped);
        } catch (const VekError& e) {
            const std::string what = e.what();
            ::_exit(what.find("无法打开") != std::string::npos && what.find("qv.cfg") != std::string::npos ? 0 : 2);
        }
        ::_exit(1);  // opened or replaced
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_FALSE(FileExists(file + ".bad"));

    // Damaged twice: two copies, neither overwritten.
    const std::string damaged = dir + "/damaged.cfg";
    for (const char* bytes : {"first damage", "second damage"}) {
        WriteFileAtomic(damaged, std::string(4096, bytes[0]) + bytes);
        ASSERT_NO_THROW(OpenQvDB(damaged, kPassword, shipped));
        FreeProductServices();
    }
    EXPECT_EQ(ReadFileBytes(damaged + ".bad"), std::string(4096, 'f') + "first damage");
    EXPECT_EQ(ReadFileBytes(damaged + ".bad1"), std::string(4096, 's') + "second damage");
}
