#include "engine/common/file_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "durable_log.h"
#include "engine/common/errors.h"
#include "sparse_file_test_util.h"
#include "test_temp_dir.h"

namespace fs = std::filesystem;
using namespace vek;

namespace {

size_t EntryCount(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

TEST(FileUtil, ReplaceWritesExactlyTheBytes) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("a.vek");
    WriteFileAtomic(path, std::string("old\0data", 8));
    EXPECT_EQ(ReadFileBytes(path), std::string("old\0data", 8));
    WriteFileAtomic(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(FileSize(path), 0);
    EXPECT_EQ(EntryCount(dir.path()), 1u);  // no temporary left beside it
}

// The writer dies in the middle of the new content, before the rename: the
// old file is what a reader sees afterwards.
TEST(FileUtil, WriterKilledMidwayLeavesTheOldFile) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("vek.ini");
    WriteFileAtomic(path, "[SYSTEM]\r\nDefaultIssues=30\r\n");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile f(path);
        f.Write(std::string(1 << 20, 'x'));
        std::fflush(f.Handle());
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileBytes(path), "[SYSTEM]\r\nDefaultIssues=30\r\n");
}

// Writers killed in the middle leave their temporaries; the next write into
// the folder removes those of processes that are gone, and nothing else.
TEST(FileUtil, TemporariesOfKilledWritersAreRemovedByTheNextWrite) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("~CurTZ.vek");
    WriteFileAtomic(path, "old");
    for (const char* tag : {"tmp", "save", "old", "tmp"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string temp = TemporaryNameBeside(path, tag);
            std::FILE* f = std::fopen(temp.c_str(), "wb");
            std::fputs("half", f);
            std::fflush(f);
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    // A running process's temporary (the test runner's parent) and names
    // that only look alike are kept.
    const std::vector<std::string> kept = {
        "~CurTZ.vek", "a.vek.tmp" + std::to_string(::getppid()) + "_0", "notes.tmp12_x", "b.tmp_3", "c.temp99999_1"};
    for (size_t i = 1; i < kept.size(); ++i) std::ofstream(dir.File(kept[i])) << "x";
    // Each killed writer removed its predecessor's leftover: one is left.
    EXPECT_EQ(EntryCount(dir.path()), kept.size() + 1);

    WriteFileAtomic(dir.File("plan.chp"), "new");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("plan.chp");
    EXPECT_EQ(names, expected);
}

// Every kind of temporary the program makes, and those of earlier builds,
// is known to the sweep; a user's own file that only looks alike is kept.
TEST(FileUtil, TheSweepKnowsEveryKindOfTemporary) {
    vek::testing::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);  // a process that is gone

    const std::vector<std::string> swept = {
        "plan.chp.save" + dead + "_0",         // a plan being saved
        "TempFile.xlsx.part" + dead + "_1",    // a spreadsheet being written
        "LastProj.tmp.save" + dead + "_2",     // the last plan
        "old.chp.saving" + dead + "_3",        // a plan save of an earlier build
        "TempFile.xlsx.part" + dead,           // a spreadsheet of an earlier build
        "~CurTZ.vek.~rw" + dead + "_4",        // a bet file being rewritten
    };
    const std::vector<std::string> kept = {
        "video.part" + dead,              // not a spreadsheet
        "book.xlsx.part",                 // no process
        "book.xlsx.partly" + dead,        // another word
        "notes.save" + dead + "_x",       // no counter
        "plan.chp",
    };
    for (const auto& n : swept) std::ofstream(dir.File(n)) << "x";
    for (const auto& n : kept) std::ofstream(dir.File(n)) << "x";
    EXPECT_EQ(SweepDeadTemporaries(dir.path().string()), static_cast<int>(swept.size()));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>(kept.begin(), kept.end()));
}

// Replacing a large file keeps the old one under a second name until a
// background thread removes it; readers of the target see only the new one.
TEST(FileUtil, OldFileKeptBesideTheReplacementIsRemovedLater) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("~CurTZ.vek");
    EXPECT_EQ(KeepOldFile(path), "") << "no file yet";
    WriteFileAtomic(path, "old");
    const std::string old = KeepOldFile(path);
    ASSERT_FALSE(old.empty());
    WriteFileAtomic(path, "new");
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(ReadFileBytes(old), "old");
    RemoveInBackground({old});
    RemoveInBackground({});  // nothing to remove leaves the batch running
    FinishRemovals();
    EXPECT_FALSE(FileExists(old));
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(FileUtil, FailedReplacementLeavesTheOldFile) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("plan.chp");
    WriteFileAtomic(path, "old");
    {
        AtomicFile f(path);
        f.Write("half");
        f.Discard();
        EXPECT_THROW(f.Commit(), FileError);  // nothing left to commit
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(EntryCount(dir.path()), 1u);

    // The target is a folder: the rename fails and the temporary goes away.
    fs::create_directory(dir.path() / "sub");
    EXPECT_THROW(WriteFileAtomic(dir.File("sub"), "x"), FileError);
    EXPECT_EQ(EntryCount(dir.path()), 2u);
    EXPECT_THROW(WriteFileAtomic(dir.File("missing/x.txt"), "x"), FileError);
}

// On file systems that do not order a rename after the renamed file's data
// (XFS, F2FS, NFS, vfat, ext4 with data=writeback) a power cut after an
// unsynced replacement leaves an empty file where the user's was: every
// replacement syncs the new data, renames, then syncs the folder.
TEST(FileUtil, ReplacementsReachTheDiskBeforeTheyReplace) {
    const struct {
        const char* name;
        void (*replace)(const std::string& dir);
    } ways[] = {
        {"whole file", [](const std::string& dir) { WriteFileAtomic(dir + "/bets.vek", "new"); }},
        {"finished file beside it",
         [](const std::string& dir) {
             std::ofstream(dir + "/work.vek") << "new";
             ReplaceDurably(dir + "/work.vek", dir + "/bets.vek");
         }},
        {"synced, then committed",
         [](const std::string& dir) {
             AtomicFile f(dir + "/bets.vek");
             f.Write("new");
             f.Sync();
             f.Commit();
         }},
    };
    for (const auto& w : ways) {
        vek::testing::TempDir dir;
        WriteFileAtomic(dir.File("bets.vek"), "old");
        {
            test::DurableLog log;
            w.replace(dir.path().string());
            const std::string target = w.name == std::string("finished file beside it") ? "work.vek" : "bets.vek";
            EXPECT_EQ(log.Calls(), (std::vector<std::string>{"sync " + target, "rename bets.vek", "folder"})) << w.name;
        }
        EXPECT_EQ(ReadFileBytes(dir.File("bets.vek")), "new") << w.name;

        // A sync that fails replaces nothing.
        WriteFileAtomic(dir.File("bets.vek"), "old");
        {
            test::DurableLog log;
            log.FailSyncOf(w.name == std::string("finished file beside it") ? "work.vek" : "bets.vek");
            EXPECT_THROW(w.replace(dir.path().string()), FileError) << w.name;
            EXPECT_EQ(log.IndexOf("rename bets.vek"), -1) << w.name;
        }
        EXPECT_EQ(ReadFileBytes(dir.File("bets.vek")), "old") << w.name;
    }
}

TEST(FileUtil, ReplacementKeepsPermissionsAndLinks) {
    vek::testing::TempDir dir;
    const std::string real = dir.File("real.ini");
    WriteFileAtomic(real, "a");
    ::chmod(real.c_str(), 0640);
    const std::string link = dir.File("link.ini");
    fs::create_symlink(real, link);

    WriteFileAtomic(link, "b");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), "b");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileUtil, MakeUserWritable) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("vek.ini");
    EXPECT_TRUE(MakeUserWritable(path));  // missing: left alone
    EXPECT_FALSE(FileExists(path));
    WriteFileAtomic(path, "x");
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(MakeUserWritable(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileUtil, SizesAndReads) {
    vek::testing::TempDir dir;
    EXPECT_EQ(FileSize(dir.File("none")), 0);
    EXPECT_EQ(FileSize(dir.Str()), 0);  // a folder is no file
    EXPECT_FALSE(FileExists(dir.Str()));
    EXPECT_THROW(ReadFileBytes(dir.File("none")), FileError);
    EXPECT_THROW(ReadFileBytes(dir.Str()), FileError);
}

// Files far larger than any file read whole are refused by their size, and a
// text read line by line stops at the first line far longer than any line of
// its kind: neither reads the gigabytes of the file's hole.
TEST(FileUtil, HugeFilesAreRefusedWithoutReadingThem) {
    vek::testing::TempDir dir;
    const std::string huge = dir.File("huge.txt");
    ASSERT_TRUE(vek::testing::MakeSparseFile(huge, "01 02 03 04 05 06\r\n07 08 09 10 11 12\r\n"));
    try {
        ReadFileBytes(huge);
        ADD_FAILURE() << "read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), TooLargeFileText(huge, kMaxWholeFileBytes));
        EXPECT_NE(std::string(e.what()).find("超过 1 GB"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadFileBytes(huge, 1000), FileError);

    // The hole is one endless third line.
    const TBoundedText t = ReadFileBytesLineBounded(huge, 4096, int64_t{4} << 30);
    EXPECT_EQ(t.LongLine, 3);
    EXPECT_EQ(t.Bytes, "01 02 03 04 05 06\r\n07 08 09 10 11 12\r\n");
    EXPECT_THROW(ReadFileBytesLineBounded(huge, 4096, kMaxWholeFileBytes), FileError);
}

TEST(FileUtil, LineBoundedReadCountsLinesAsTextDoes) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("lines.txt");
    const std::string longLine(50, 'x');
    const struct {
        std::string Text;
        int64_t LongLine;
    } cases[] = {
        {"a\r\nb\r\n" + longLine, 3},  // CR LF is one line end
        {"a\nb\n\n" + longLine + "\n", 4},
        {"a\rb\r" + longLine, 3},  // a lone CR ends a line too
        {"a\r\n" + std::string(40, 'y') + "\r\n", 0},  // a line of the limit is no long line
        {"", 0},
    };
    for (const auto& c : cases) {
        WriteFileAtomic(path, c.Text);
        const TBoundedText t = ReadFileBytesLineBounded(path, 40, 1 << 20);
        EXPECT_EQ(t.LongLine, c.LongLine) << c.Text;
        EXPECT_EQ(t.Bytes, c.Text.substr(0, c.Text.find(longLine)));
    }
}

TEST(FileUtil, FoldersAreSaidToBeFolders) {
    vek::testing::TempDir dir;
    for (const auto& read : {+[](const std::string& p) { ReadFileBytes(p); },
                             +[](const std::string& p) { ReadFileBytesLineBounded(p, 10, 100); }}) {
        try {
            read(dir.Str());
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), FolderNotFileText(dir.Str()));
        }
    }
    EXPECT_TRUE(IsFolder(dir.Str()));
    EXPECT_FALSE(IsFolder(dir.File("none")));
}
