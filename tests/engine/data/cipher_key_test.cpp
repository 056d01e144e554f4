#include "engine/data/cipher_key.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/common/errors.h"
#include "engine/data/db_ini.h"
#include "engine/data/sqlite_db.h"

namespace {

using vek::Pbkdf2HmacSha1;

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string TempPath(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("vek_cipher_key_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto p = dir / name;
    std::filesystem::remove(p);
    return p.string();
}

// Runs `sql` on `path` through the cipher library alone, the key derived by
// it from `passphrase`.
bool LibraryExec(const std::string& path, const std::string& passphrase, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    const std::string all = "PRAGMA key = '" + passphrase + "'; " + sql;
    ok = ok && sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::string FileSalt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string salt(16, '\0');
    in.read(salt.data(), 16);
    return salt;
}

}  // namespace

TEST(Pbkdf2HmacSha1, PublishedVectors) {
    using namespace std::string_literals;
    struct Case {
        std::string password, salt;
        unsigned iterations;
        size_t length;
        const char* key;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        // More than one block of output, and a salt longer than a digest.
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        // Zero bytes inside the password and the salt.
        {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length)), c.key) << c.password;
}

TEST(Pbkdf2HmacSha1, SameAsOpenSslForEveryKeyShape) {
    // A store password (30 characters), an empty one, one of exactly a block
    // and one longer than a block (hashed first); a page key's 32 bytes from a
    // 16-byte salt.
    const std::string salt = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
    for (const std::string& password :
         {vek::DeriveStorePassword("any pass phrase"), std::string(), std::string(64, 'k'), std::string(100, 'p')}) {
        for (unsigned iterations : {1u, 3u, 1000u}) {
            unsigned char expected[32];
            ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                             reinterpret_cast<const unsigned char*>(salt.data()),
                                             static_cast<int>(salt.size()), static_cast<int>(iterations),
                                             sizeof expected, expected),
                      1);
            EXPECT_EQ(Pbkdf2HmacSha1(password, salt, iterations, 32),
                      std::string(reinterpret_cast<const char*>(expected), sizeof expected))
                << password.size() << " bytes, " << iterations << " rounds";
        }
    }
    EXPECT_THROW(Pbkdf2HmacSha1("p", "s", 0, 20), vek::VekError);
}

TEST(DerivedPageKey, OpensAFileTheCipherKeyedFromThePassPhrase) {
    const std::string path = TempPath("store.db");
    EXPECT_EQ(vek::DerivedPageKey(path, "the pass phrase"), "") << "no file, nothing to derive from";
    // The cipher library itself makes the file and derives its key.
    ASSERT_TRUE(LibraryExec(path, "the pass phrase", "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('双色球');"));
    const std::string raw = vek::DerivedPageKey(path, "the pass phrase");
    ASSERT_EQ(raw.size(), 2 + 64 + 1);
    EXPECT_EQ(raw.substr(0, 2), "x'");

    // The key derived here opens the file without the pass phrase ...
    vek::SqliteDb db;
    db.Open(path, false, raw);
    auto st = db.Prepare("SELECT v FROM t");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), "双色球");
    db.Close();
    // ... one from another pass phrase does not, and neither does that pass
    // phrase itself.
    EXPECT_THROW(db.Open(path, false, vek::DerivedPageKey(path, "another phrase")), vek::VekError);
    EXPECT_THROW(db.Open(path, false, "another phrase"), vek::VekError);
    db.Open(path, false, "the pass phrase");
    EXPECT_TRUE(db.IsOpen());
}

// A key started early is the one a later opening takes only when the file
// and the pass phrase are still those it was started for.
TEST(DerivePageKeyEarly, TakenOnlyForTheSameSaltAndPassPhrase) {
    const std::string path = TempPath("early.db");
    const std::string other = TempPath("early_other.db");
    ASSERT_TRUE(LibraryExec(path, "the pass phrase", "CREATE TABLE t(v TEXT);"));
    ASSERT_TRUE(LibraryExec(other, "the pass phrase", "CREATE TABLE t(v TEXT);"));
    ASSERT_NE(FileSalt(path), FileSalt(other));
    // Without any early derivation.
    const std::string first = vek::DerivedPageKey(path, "the pass phrase");
    const std::string second = vek::DerivedPageKey(other, "the pass phrase");
    const std::string otherPhrase = vek::DerivedPageKey(path, "another phrase");

    vek::DerivePageKeyEarly(path, "the pass phrase");
    EXPECT_EQ(vek::DerivedPageKey(path, "the pass phrase"), first) << "the same file";
    vek::DerivePageKeyEarly(path, "the pass phrase");
    EXPECT_EQ(vek::DerivedPageKey(path, "another phrase"), otherPhrase) << "another pass phrase asked";
    // The file replaced by another one between the start and the opening.
    const std::string moved = TempPath("early_moved.db");
    std::filesystem::rename(path, moved);
    vek::DerivePageKeyEarly(moved, "the pass phrase");
    std::filesystem::copy_file(other, path);
    EXPECT_EQ(vek::DerivedPageKey(path, "the pass phrase"), second) << "a file with another salt";

    vek::SqliteDb db;
    db.Open(path, false, vek::DerivedPageKey(path, "the pass phrase"));
    EXPECT_TRUE(db.IsOpen());
    vek::DerivePageKeyEarly(TempPath("not_there.db"), "the pass phrase");  // nothing to derive from

    // Keys no opening took are waited for and forgotten; a later opening
    // derives its own.
    vek::DerivePageKeyEarly(other, "the pass phrase");
    vek::DropEarlyPageKeys();
    EXPECT_EQ(vek::DerivedPageKey(other, "the pass phrase"), second);
}

TEST(DerivedPageKey, NothingFromAFileShorterThanItsSalt) {
    const std::string path = TempPath("short.db");
    std::ofstream(path, std::ios::binary) << "0123456789";
    EXPECT_EQ(vek::DerivedPageKey(path, "the pass phrase"), "");
}

TEST(NewPageKey, AFileMadeWithItOpensThroughTheCipherLibraryAlone) {
    const std::string first = TempPath("new1.db");
    const std::string second = TempPath("new2.db");
    for (const std::string& path : {first, second}) {
        vek::SqliteDb db;
        db.Open(path, true, "the pass phrase");
        db.ExecScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('大乐透');");
    }
    // Another program with the same cipher library and pass phrase reads it.
    EXPECT_TRUE(LibraryExec(first, "the pass phrase", "SELECT count(*) FROM t;"));
    EXPECT_FALSE(LibraryExec(first, "another phrase", "SELECT count(*) FROM t;"));
    // Every new file has a salt of its own.
    EXPECT_NE(FileSalt(first), FileSalt(second));
    EXPECT_EQ(vek::NewPageKey("the pass phrase").size(), 2 + 96 + 1);
    EXPECT_NE(vek::NewPageKey("the pass phrase"), vek::NewPageKey("the pass phrase"));
}
