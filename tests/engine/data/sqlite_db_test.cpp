#include "engine/data/sqlite_db.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"

namespace {

std::string TempDbPath(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("vek_sqlite_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto p = dir / name;
    std::filesystem::remove(p);
    return p.string();
}

}  // namespace

TEST(SqliteDb, KeyedFileOpensOnlyWithItsKey) {
    const std::string path = TempDbPath("keyed.db");
    {
        vek::SqliteDb db;
        db.Open(path, true, "right key");
        db.ExecScript("CREATE TABLE t(v TEXT);");
        db.Prepare("INSERT INTO t VALUES(?)").Bind(1, "双色球 ' ; DROP TABLE t").Exec();
    }
    vek::SqliteDb db;
    EXPECT_THROW(db.Open(path, false, "wrong key"), vek::VekError);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_THROW(db.Open(path, false), vek::VekError);
    db.Open(path, false, "right key");
    auto st = db.Prepare("SELECT v FROM t");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), "双色球 ' ; DROP TABLE t");
}

// A database that does not open is refused in words the user can act on,
// naming the file: not the library's English.
TEST(SqliteDb, AFileThatDoesNotOpenIsNamedAndSaidWhy) {
    namespace fs = std::filesystem;
    const std::string keyed = TempDbPath("keyed-refusals.db");
    {
        vek::SqliteDb db;
        db.Open(keyed, true, "right key");
        db.ExecScript("CREATE TABLE t(v TEXT);");
    }
    const std::string folder = TempDbPath("a folder.db");
    fs::create_directories(folder);
    const std::string notDb = TempDbPath("text.db");
    std::ofstream(notDb) << "开奖号码 01 02 03 04 05 06 + 07, not a database at all, long enough to be read as a header";
    const std::string plain = TempDbPath("plain-file");
    std::ofstream(plain) << "x";
    const std::string missing = TempDbPath("missing.db");
    const std::string damaged = "对不起，数据库文件已损坏，或不是本程序的数据库文件，无法打开：\r\n";
    const struct {
        const char* name;
        std::string path, key, said;
    } cases[] = {
        {"missing", missing, "", vek::CannotOpenReadWriteText(missing, ENOENT)},
        {"a folder", folder, "", vek::FolderNotFileText(folder)},
        {"under a file", plain + "/x.db", "", "对不起，文件不存在：\r\n" + plain + "/x.db"},
        {"not a database", notDb, "", damaged + notDb},
        {"another key", keyed, "wrong key", damaged + keyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vek::SqliteDb db;
        try {
            db.Open(c.path, false, c.key);
            ADD_FAILURE() << "opened";
        } catch (const vek::VekError& e) {
            EXPECT_EQ(std::string(e.what()), c.said);
        }
        EXPECT_FALSE(db.IsOpen());
    }
    EXPECT_EQ(vek::CannotOpenReadWriteText("/d/vek.db", EACCES), "对不起，没有读写这个文件的权限，无法打开：\r\n/d/vek.db");
    EXPECT_EQ(vek::CannotOpenReadWriteText("/d/vek.db", EROFS), "对不起，没有读写这个文件的权限，无法打开：\r\n/d/vek.db");
    if (::geteuid() != 0) {  // root opens any file whatever its mode
        fs::permissions(keyed, fs::perms::none);
        vek::SqliteDb db;
        try {
            db.Open(keyed, false, "right key");
            ADD_FAILURE() << "opened";
        } catch (const vek::VekError& e) {
            EXPECT_EQ(std::string(e.what()), vek::CannotOpenReadWriteText(keyed, EACCES));
        }
        fs::permissions(keyed, fs::perms::owner_all);
    }
}

TEST(SqliteDb, TransactionRollsBackUnlessCommitted) {
    vek::SqliteDb db;
    db.Open(TempDbPath("tx.db"), true);
    db.ExecScript("CREATE TABLE t(v INTEGER);");
    {
        vek::SqliteTransaction tx(db);
        db.Prepare("INSERT INTO t VALUES(?)").Bind(1, 1).Exec();
    }
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM t"), 0);
    {
        vek::SqliteTransaction tx(db);
        db.Prepare("INSERT INTO t VALUES(?)").Bind(1, int64_t{1} << 40).Exec();
        tx.Commit();
    }
    EXPECT_EQ(db.QueryInt("SELECT v FROM t"), int64_t{1} << 40);
}
