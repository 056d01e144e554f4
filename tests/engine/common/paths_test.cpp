#include "engine/common/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "durable_log.h"
#include "engine/common/file_util.h"
#include "test_temp_dir.h"

namespace fs = std::filesystem;
using namespace vek;

namespace {

// Points the program folder at a fresh folder for one test and back after.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = ProgramFolder::Get();
        ProgramFolder::Set(dir.Str());
        folder = ProgramFolder::Get();
    }
    void TearDown() override { ProgramFolder::Set(m_old); }

    vek::testing::TempDir dir;
    std::string folder;

private:
    std::string m_old;
};

}  // namespace

TEST_F(ProgramFolderTest, ExePathBuildsEveryPath) {
    EXPECT_EQ(folder, dir.Str() + "/");
    EXPECT_EQ(GetExePath(), folder);  // the folder with its trailing separator
    EXPECT_EQ(GetExePath("vek.ini"), folder + "vek.ini");
    EXPECT_EQ(GetExePath("Data\\vek.db"), folder + "Data/vek.db");

    // An existing folder is found whatever case an old name gives it.
    fs::create_directories(dir.path() / "User");
    WriteFileAtomic(dir.File("User/a.chp"), "x");
    EXPECT_EQ(GetExePath("user\\"), folder + "User/");
    EXPECT_EQ(GetExePath("user\\A.CHP"), folder + "User/a.chp");
    EXPECT_EQ(GetExePath("user\\new.chp"), folder + "User/new.chp");  // new file, existing folder
    EXPECT_EQ(GetExePath("Soft\\StatMod.htm"), folder + "Soft/StatMod.htm");
}

TEST_F(ProgramFolderTest, PathsReadFromFilesAreMapped) {
    fs::create_directories(dir.path() / "User");
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"C:\\Program Files\\vek\\user\\a.xwb", ""},  // a drive-letter path is a missing file
        {"d:/x.flt", ""},
        {"user\\a.xwb", folder + "User/a.xwb"},        // relative: against the program folder
        {"Plugins\\JiOu.so", folder + "Plugins/JiOu.so"},
        {"/home/me/a.flt", "/home/me/a.flt"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapFilePath(c.in), c.out) << c.in;
}

TEST(Paths, SafeFileNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"双色球.lsm", true}, {"~CurTZ.vek", true}, {"a b.txt", true}, {"..x", true},
        {"", false},          {".", false},          {"..", false},     {"../vek.ini", false},
        {"a/b", false},       {"a\\b", false},       {"/etc/passwd", false},
        {"a\nb", false},      {"a\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name;
    EXPECT_FALSE(IsSafeFileName(std::string("a\0b", 3)));
}

TEST(Paths, JoinPath) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(Paths, SeedingFillsOnlyWhatIsMissing) {
    vek::testing::TempDir res;
    fs::create_directories(res.path() / "program/Data");
    fs::create_directories(res.path() / "program/Soft");
    fs::create_directories(res.path() / "program/User");
    WriteFileAtomic(res.File("program/Data/vek.db"), "seed db");
    WriteFileAtomic(res.File("program/Soft/StatMod.htm"), "seed page");
    WriteFileAtomic(res.File("program/User/.keep"), "");
    fs::permissions(res.File("program/Data/vek.db"), fs::perms::owner_read, fs::perm_options::replace);

    vek::testing::TempDir home;
    const std::string folder = home.Str() + "/quorva-lotto";
    {
        // Each copy is on the disk before it takes its name.
        vek::test::DurableLog log;
        EXPECT_EQ(ProgramFolder::Seed(folder, res.Str()), 2);
        for (const char* name : {"vek.db", "StatMod.htm"}) {
            const int sync = log.IndexOf(std::string("sync ") + name);
            EXPECT_GE(sync, 0) << name;
            EXPECT_LT(sync, log.IndexOf(std::string("rename ") + name)) << name;
        }
    }
    EXPECT_EQ(ReadFileBytes(folder + "/Data/vek.db"), "seed db");
    EXPECT_TRUE(fs::is_directory(folder + "/User"));
    EXPECT_FALSE(fs::exists(folder + "/User/.keep"));
    // The seeded copy is the user's to change.
    EXPECT_NE(fs::status(folder + "/Data/vek.db").permissions() & fs::perms::owner_write, fs::perms::none);

    // What the user has is never overwritten, and a deleted file comes back.
    WriteFileAtomic(folder + "/Data/vek.db", "user db");
    fs::remove(folder + "/Soft/StatMod.htm");
    EXPECT_EQ(ProgramFolder::Seed(folder, res.Str()), 1);
    EXPECT_EQ(ReadFileBytes(folder + "/Data/vek.db"), "user db");
    EXPECT_EQ(ReadFileBytes(folder + "/Soft/StatMod.htm"), "seed page");
    EXPECT_EQ(ProgramFolder::Seed(folder, res.Str()), 0);
    for (const auto& e : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();  // no half copy left

    // Without resources the folder is still made.
    EXPECT_EQ(ProgramFolder::Seed(home.Str() + "/other", home.Str() + "/none"), 0);
    EXPECT_TRUE(fs::is_directory(home.Str() + "/other"));
}

TEST(Paths, OneInstancePerFolder) {
    vek::testing::TempDir dir;
    {
        InstanceLock first(dir.Str());
        ASSERT_TRUE(first.Acquired());
        InstanceLock second(dir.Str());
        EXPECT_FALSE(second.Acquired());
    }
    InstanceLock again(dir.Str());
    EXPECT_TRUE(again.Acquired());  // released with the first

    vek::testing::TempDir other;
    InstanceLock elsewhere(other.Str());
    EXPECT_TRUE(elsewhere.Acquired());  // another folder is another instance
}
