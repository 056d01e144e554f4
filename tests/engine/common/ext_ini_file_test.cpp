#include "engine/common/ext_ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"

namespace fs = std::filesystem;
using vek::TExtIniFile;

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vek_ini_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "t.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void WriteRaw(const std::string& bytes) { vek::WriteFileAtomic(path, bytes); }
    std::string Raw() { return vek::ReadFileBytes(path); }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(IniTest, FileFormRules) {
    struct Case {
        const char* file;  // lines joined by CR LF
        const char* section;
        const char* key;
        const char* expected;  // "<def>" for the default
    } cases[] = {
        {"[A]\r\nx=1\r\n\r\ny=2\r\n", "A", "x", "1"},
        {"[A]\r\nx=1\r\n\r\ny=2\r\n", "A", "y", "<def>"},  // after an empty line: outside the section
        {"[system]\r\nk=v\r\n", "SYSTEM", "k", "v"},          // header case-insensitive
        {"[A]\r\nKey=v\r\n", "A", "key", "<def>"},            // key case-sensitive
        {"[A]\r\nx=\r\n", "A", "x", ""},                      // present but empty
        {"[A]\r\nx=1\r\nx=2\r\n", "A", "x", "1"},             // first line counts
        {"[A]\r\nx=1\r\n[A]\r\nx=2\r\n", "A", "x", "1"},      // first header counts
        {"[A]\r\nxy=1\r\n", "A", "x", "<def>"},               // prefix is Ident + "="
        {"[A]\r\nx=a=b\r\n", "A", "x", "a=b"},
        {" [A]\r\nx=1\r\n", "A", "x", "<def>"},  // no trimming of the header
        {"[A]\r\n[B]\r\nx=1\r\n", "A", "x", "<def>"},
        {"[A]\rx=cr-only\r", "A", "x", "cr-only"},
        {"[A]\nx=no-final-eol", "A", "x", "no-final-eol"},
        {"[A]\r\nx=a\x07" "b;c\r\n", "A", "x", "a\x07" "b;c"},  // control characters are kept
    };
    for (const auto& c : cases) {
        WriteRaw(c.file);
        TExtIniFile ini(path);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.file;
    }
}

TEST_F(IniTest, WritesFollowTheFileForm) {
    {
        TExtIniFile ini(path);  // missing file
        ASSERT_TRUE(ini.WriteString("S", "K", "V"));
        EXPECT_EQ(Raw(), "[S]\r\nK=V\r\n");
    }
    WriteRaw("[A]\r\nx=1\r\n\r\ny=2\r\n");
    {
        TExtIniFile ini(path);
        ini.WriteString("A", "y", "3");  // inserted before the empty line
        ini.WriteString("A", "x", "9");  // replaced in place
        ini.WriteString("b", "z", "4");  // new section at the end
        EXPECT_EQ(Raw(), "[A]\r\nx=9\r\ny=3\r\n\r\ny=2\r\n[b]\r\nz=4\r\n");
        ini.WriteString("B", "w", "5");  // header found as the last body-less line
        EXPECT_EQ(ini.ReadString("b", "w", ""), "5");
    }
    WriteRaw("[A]\r\n");
    {
        TExtIniFile ini(path);
        ini.WriteString("A", "k", "v");  // header is the last line
        EXPECT_EQ(Raw(), "[A]\r\nk=v\r\n");
    }
}

TEST_F(IniTest, TypedReadsAndWrites) {
    TExtIniFile ini(path);
    ini.WriteBool("S", "b", true);
    EXPECT_EQ(ini.ReadString("S", "b", ""), "1 ");
    EXPECT_TRUE(ini.ReadBool("S", "b", false));
    ini.WriteBool("S", "b", false);
    EXPECT_FALSE(ini.ReadBool("S", "b", true));
    ini.WriteString("S", "b", "yes");
    EXPECT_TRUE(ini.ReadBool("S", "b", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));

    ini.WriteInteger("S", "i", -42);
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), -42);
    for (const char* bad : {"", "12x", "abc", "99999999999"}) {
        ini.WriteString("S", "i", bad);
        EXPECT_EQ(ini.ReadInteger("S", "i", 7), 7) << bad;
    }
    ini.WriteString("S", "i", " 30 ");
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), 30);
}

TEST_F(IniTest, SectionsAndKeys) {
    WriteRaw("[A]\r\nx=1\r\nnoeq\r\ny=2\r\n\r\n\r\n[B]\r\nz=3\r\n\r\n");
    TExtIniFile ini(path);
    std::vector<std::string> keys{"keep"};
    ini.ReadSection("a", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"keep", "x", "noeq", "y"}));

    ini.DeleteKey("A", "noeq");  // a line without "=" is no key line
    ini.DeleteKey("A", "x");
    EXPECT_EQ(ini.ReadSectionLines("A"), (std::vector<std::string>{"noeq", "y=2"}));

    ini.EraseSection("A");  // empty lines up to the next header go too
    EXPECT_EQ(Raw(), "[B]\r\nz=3\r\n\r\n");
    ini.EraseSection("B");  // the last section leaves nothing behind
    EXPECT_EQ(Raw(), "");

    TExtIniFile missing((dir / "none.ini").string());
    std::vector<std::string> none;
    missing.ReadSection("A", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(IniTest, GbkFileFromTheOldProgramLoads) {
    // "[过滤插件]" and a value "双色球" in GBK bytes.
    WriteRaw("[\xB9\xFD\xC2\xCB\xB2\xE5\xBC\xFE]\r\nname=\xCB\xAB\xC9\xAB\xC7\xF2\r\n");
    TExtIniFile ini(path);
    EXPECT_EQ(ini.ReadString("过滤插件", "name", ""), "双色球");
    ini.WriteString("过滤插件", "n2", "大乐透");
    EXPECT_TRUE(vek::IsValidUtf8(Raw()));  // written back as UTF-8
    EXPECT_EQ(TExtIniFile(path).ReadString("过滤插件", "name", ""), "双色球");
}

TEST_F(IniTest, GarbageLoadsWhatItCan) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xFF);
    WriteRaw(junk + "\r\n[S]\r\nk=v\r\n");
    TExtIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

TEST_F(IniTest, FailedSaveReports) {
    vek::WriteFileAtomic((dir / "plain").string(), "x");
    TExtIniFile ini((dir / "plain" / "t.ini").string());  // its folder is a file
    EXPECT_FALSE(ini.WriteString("S", "k", "new"));
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");  // the change stays in memory
}

TEST_F(IniTest, InterruptedReplacementLeavesTheOldFile) {
    WriteRaw("[S]\r\nk=old\r\n");
    {
        vek::AtomicFile f(path);
        f.Write("[S]\r\nk=ne");  // the writer stops midway
    }
    EXPECT_EQ(Raw(), "[S]\r\nk=old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(IniTest, VekIniOfTheWindowsProgram) {
    // GBK, CR LF, keys written by WriteBool with their trailing blank, a
    // condition text with its line feed stored as character 7.
    const std::string original = vek::ReadFileBytes(VEK_FIXTURES "/common/vek_gbk.ini");
    WriteRaw(original);
    TExtIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"SYSTEM", "CurLotteryID", "2"},
        {"system", "DefaultChipDir", "D:\\Program Files\\Quorva\\vek\\user\\"},
        {"过滤插件", "奇偶过滤", "Plugins\\JiOu.dll"},
        {"玩法切换", "大乐透", "2"},
        {"frmFltSum", "edtSum", "E|0-1;D|100-120\x07K|90-130"},
        {"SYSTEM", "双色球", "<def>"},  // that key lives in another section
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.key;
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultIssues", 30), 50);
    EXPECT_FALSE(ini.ReadBool("SYSTEM", "ShowChartBackImage", true));
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "ColorChart", false));
    std::vector<std::string> keys;
    ini.ReadSection("玩法切换", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"双色球", "大乐透"}));

    // A write keeps every other line and turns the file into UTF-8 with CR LF.
    ASSERT_TRUE(ini.WriteInteger("SYSTEM", "CurLotteryID", 1));
    const std::string saved = Raw();
    EXPECT_EQ(saved, vek::Gb18030ToUtf8(original).replace(saved.find("CurLotteryID=") + 13, 1, "1"));
    EXPECT_EQ(TExtIniFile(path).ReadString("过滤插件", "奇偶过滤", ""), "Plugins\\JiOu.dll");
}

TEST_F(IniTest, DamagedFilesLoadWhatTheyCan) {
    struct Case {
        std::string bytes;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[S]\rk=cr\r[T]\rk=t", "k", "cr"},                           // CR only, no final line end
        {std::string("[S]\r\nk=a\0b\r\n", 11), "k", "a"},              // a NUL inside a value
        {"\xFF\xFE[\0S\0]\0", "k", "<def>"},                          // UTF-16: nothing to read, no crash
        {"\x80\x81\x82\r\n[S]\r\nk=\xC9\xCF\r\n", "k", "上"},          // garbage before a GBK value
        {"[S]\r\nk=\xC9", "k", "\xEF\xBF\xBD"},                        // a cut character at the end
        {"", "k", "<def>"},
    };
    for (const auto& c : cases) {
        WriteRaw(c.bytes);
        TExtIniFile ini(path);
        EXPECT_FALSE(ini.LoadFailed());
        EXPECT_EQ(ini.ReadString("S", c.key, "<def>").c_str(), std::string(c.expected)) << c.bytes;
        EXPECT_TRUE(ini.WriteString("S", "w", "1"));  // and it stays writable
        EXPECT_EQ(TExtIniFile(path).ReadString("S", "w", ""), "1");
    }
}

TEST_F(IniTest, LineBreaksCannotAddLines) {
    TExtIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "k", "v\r\n[SYSTEM]\r\nAutoLoadProj=0"));
    EXPECT_FALSE(ini.WriteString("S\n", "k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "k\r", "v"));
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(Raw(), "[S]\r\nk=v\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

TEST_F(IniTest, StoreInMemoryOnly) {
    TExtIniFile ini("");
    EXPECT_FALSE(ini.WriteString("S", "k", "v"));  // reported, not silently lost
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
    EXPECT_FALSE(fs::exists(".tmp" + std::to_string(::getpid()) + "_0"));
}

TEST_F(IniTest, UnreadableFileIsNeverOverwritten) {
    // A file that cannot be read, even by root.
    const std::string link = (dir / "link.ini").string();
    fs::create_symlink("/proc/self/mem", link);
    {
        TExtIniFile ini(link);
        EXPECT_TRUE(ini.LoadFailed());
        EXPECT_FALSE(ini.WriteString("S", "k", "v"));
        EXPECT_TRUE(fs::is_symlink(link));
    }
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root";
    WriteRaw("[S]\r\nk=precious\r\n");
    fs::permissions(path, fs::perms::none, fs::perm_options::replace);
    TExtIniFile ini(path);
    EXPECT_TRUE(ini.LoadFailed());
    EXPECT_FALSE(ini.WriteString("S", "k", "new"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(Raw(), "[S]\r\nk=precious\r\n");
}

TEST_F(IniTest, WritesMadeTogetherReachTheFileTogetherOrNotAtAll) {
    WriteRaw("[A]\r\nx=1\r\n");
    TExtIniFile ini(path);
    // One save for the whole set.
    EXPECT_TRUE(ini.WriteTogether([&] {
        ini.WriteString("A", "x", "2");
        ini.WriteString("B", "y", "3");
        EXPECT_EQ(Raw(), "[A]\r\nx=1\r\n");  // nothing saved yet
    }));
    EXPECT_EQ(Raw(), "[A]\r\nx=2\r\n[B]\r\ny=3\r\n");

    // A refused write cancels the set: file and store stay as they were.
    EXPECT_FALSE(ini.WriteTogether([&] {
        ini.WriteString("A", "x", "4");
        ini.WriteString("A", "z", "line\r\nbreak");
    }));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "2");
    EXPECT_EQ(Raw(), "[A]\r\nx=2\r\n[B]\r\ny=3\r\n");

    // An exception thrown by the writes leaves both as they were too.
    EXPECT_THROW(ini.WriteTogether([&] {
        ini.WriteString("A", "x", "5");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(ini.ReadString("A", "x", ""), "2");

    // Writes after a set save at once again.
    EXPECT_TRUE(ini.WriteString("A", "x", "6"));
    EXPECT_EQ(TExtIniFile(path).ReadString("A", "x", ""), "6");
}

TEST_F(IniTest, AWholeSectionIsWrittenAsKeyByKeyWritesWouldLeaveIt) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        std::string before;
        Entries entries;
        std::string after;
    } cases[] = {
        // The old section goes (its empty lines too); the new one is last.
        {"replaced", "[T]\r\nold=1\r\n\r\n[U]\r\nu=1\r\n", {{"a", "1"}, {"b", "2"}},
         "[U]\r\nu=1\r\n[T]\r\na=1\r\nb=2\r\n"},
        // A key given twice keeps its first place and the later value.
        {"repeated key", "", {{"a", "1"}, {"b", "2"}, {"a", "3"}}, "[T]\r\na=3\r\nb=2\r\n"},
        // The header is found in any case; nothing to write removes it.
        {"no entries", "[t]\r\nold=1\r\n[U]\r\nu=1\r\n", {}, "[U]\r\nu=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(c.before);
        TExtIniFile ini(path);
        EXPECT_TRUE(ini.WriteSection("T", c.entries));
        EXPECT_EQ(Raw(), c.after);
    }
    // A line break or a key holding "=" would add or split lines: refused,
    // file and store as they were.
    for (const Entries& bad : {Entries{{"a", "1"}, {"b", "x\r\ny"}}, Entries{{"a=b", "1"}}}) {
        WriteRaw("[T]\r\nold=1\r\n");
        TExtIniFile ini(path);
        EXPECT_FALSE(ini.WriteSection("T", bad));
        EXPECT_EQ(ini.ReadString("T", "old", ""), "1");
        EXPECT_EQ(Raw(), "[T]\r\nold=1\r\n");
    }
}
