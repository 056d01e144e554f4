#include "engine/data/cipher_key.h"

// SHA1_Transform is the one call that runs a single compression on a saved
// state; OpenSSL 3 keeps it (and its SHA extensions code) but marks it as
// superseded by the EVP calls that cost the time here.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <list>
#include <mutex>

#include "engine/common/errors.h"

namespace vek {

namespace {

constexpr size_t kBlock = 64;
constexpr size_t kDigest = 20;

// The hash of one 20-byte message that follows a block already hashed into
// `start`: the message, its padding and its length (84 bytes, in bits) fill
// exactly one more block. `work` is scratch space for the state.
inline void HashAfterBlock(const SHA_CTX& start, SHA_CTX& work, unsigned char block[kBlock],
                           unsigned char digest[kDigest]) {
    std::memcpy(block, digest, kDigest);
    work.h0 = start.h0;
    work.h1 = start.h1;
    work.h2 = start.h2;
    work.h3 = start.h3;
    work.h4 = start.h4;
    SHA1_Transform(&work, block);
    const SHA_LONG h[5] = {work.h0, work.h1, work.h2, work.h3, work.h4};
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<unsigned char>(h[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(h[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(h[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(h[i]);
    }
}

// How the cipher library in use derives a page key from a pass phrase:
// version 3 uses PBKDF2-HMAC-SHA1 to a 32-byte key with the salt of the
// first 16 bytes of the file; the number of rounds is asked from it.
struct CipherKdf {
    bool Known = false;
    unsigned Iterations = 0;
};

CipherKdf LibraryKdf() {
    static CipherKdf kdf;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            std::string version;
            long long iterations = 0;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                if (const auto* text = sqlite3_column_text(st, 0)) version = reinterpret_cast<const char*>(text);
            }
            sqlite3_finalize(st);
            st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_default_kdf_iter;", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                iterations = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            if (version.rfind("3.", 0) == 0 && iterations > 0 && iterations < (1LL << 31)) {
                kdf.Known = true;
                kdf.Iterations = static_cast<unsigned>(iterations);
            }
        }
        sqlite3_close(db);
    });
    return kdf;
}

}  // namespace

std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, unsigned iterations, size_t length) {
    if (iterations == 0) throw VekError("PBKDF2 needs at least one round");
    unsigned char key[kBlock] = {};
    if (password.size() > kBlock)
        SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
    else
        std::memcpy(key, password.data(), password.size());

    // HMAC's inner and outer key blocks are hashed once; every round then
    // costs two compressions.
    unsigned char block[kBlock];
    SHA_CTX inner, outer, work;
    for (size_t i = 0; i < kBlock; ++i) block[i] = key[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Transform(&inner, block);
    for (size_t i = 0; i < kBlock; ++i) block[i] = key[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Transform(&outer, block);
    work = outer;
    std::memset(block, 0, sizeof block);
    block[kDigest] = 0x80;
    constexpr unsigned kBits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<unsigned char>(kBits >> 8);
    block[kBlock - 1] = static_cast<unsigned char>(kBits);

    std::string out;
    std::string first(salt);
    unsigned char u[kDigest];
    unsigned char t[kDigest];
    for (uint32_t index = 1; out.size() < length; ++index) {
        first.resize(salt.size());
        for (int shift = 24; shift >= 0; shift -= 8) first += static_cast<char>((index >> shift) & 0xff);
        unsigned int n = 0;
        if (!HMAC(EVP_sha1(), password.data(), static_cast<int>(password.size()),
                  reinterpret_cast<const unsigned char*>(first.data()), first.size(), u, &n) ||
            n != kDigest)
            throw VekError("HMAC-SHA-1 is not available");
        std::memcpy(t, u, kDigest);
        for (unsigned round = 1; round < iterations; ++round) {
            HashAfterBlock(inner, work, block, u);
            HashAfterBlock(outer, work, block, u);
            for (size_t i = 0; i < kDigest; ++i) t[i] ^= u[i];
        }
        out.append(reinterpret_cast<const char*>(t), std::min(kDigest, length - out.size()));
    }
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&work, sizeof work);
    return out;
}

namespace {

constexpr size_t kSalt = 16;
constexpr size_t kKey = 32;

std::string RawKeyText(std::string key, std::string_view salt) {
    static const char kHex[] = "0123456789abcdef";
    std::string raw = "x'";
    for (const std::string_view part : {std::string_view(key), salt})
        for (unsigned char c : part) {
            raw += kHex[c >> 4];
            raw += kHex[c & 15];
        }
    raw += '\'';
    OPENSSL_cleanse(key.data(), key.size());
    return raw;
}

}  // namespace

namespace {

// The salt at the start of an existing store; empty when there is none.
std::string SaltOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char salt[kSalt];
    if (!in.read(salt, kSalt)) return {};
    return std::string(salt, kSalt);
}

// A key being derived ahead of its store's opening. It is found by what
// the key depends on (salt and pass phrase; the rounds are the library's),
// not by the file's name, so a file replaced in between is simply derived
// again.
struct EarlyKey {
    std::string Salt;
    std::string Passphrase;
    std::shared_future<std::string> Key;
};
std::mutex g_earlyMutex;
std::list<EarlyKey> g_earlyKeys;
// The workers deriving them (each future's end waits for its worker).
std::list<std::future<void>> g_earlyWorkers;

void Wipe(std::string& text) {
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// The key derived ahead for these inputs, waited for and forgotten; empty
// when none was started for them.
std::string TakeEarlyKey(const std::string& salt, std::string_view passphrase) {
    std::shared_future<std::string> key;
    {
        std::lock_guard lock(g_earlyMutex);
        for (auto it = g_earlyKeys.begin(); it != g_earlyKeys.end(); ++it)
            if (it->Salt == salt && it->Passphrase == passphrase) {
                key = it->Key;
                Wipe(it->Passphrase);
                g_earlyKeys.erase(it);
                break;
            }
    }
    if (!key.valid()) return {};
    try {
        return key.get();
    } catch (...) {
        return {};  // derived again by the caller, which reports its own error
    }
}

}  // namespace

void DerivePageKeyEarly(const std::string& path, std::string_view passphrase) {
    DerivePageKeysEarly({path}, passphrase);
}

void DerivePageKeysEarly(const std::vector<std::string>& paths, std::string_view passphrase) {
    if (passphrase.empty()) return;
    std::vector<std::string> salts;
    for (const std::string& path : paths)
        if (std::string salt = SaltOf(path); !salt.empty()) salts.push_back(std::move(salt));
    if (salts.empty()) return;
    // One worker derives the keys in turn: each takes a core for some
    // milliseconds, and on a machine of two cores a second worker would take
    // the main thread's.
    auto promises = std::make_shared<std::vector<std::promise<std::string>>>(salts.size());
    std::lock_guard lock(g_earlyMutex);
    for (size_t i = 0; i < salts.size(); ++i)
        g_earlyKeys.push_back(EarlyKey{salts[i], std::string(passphrase), (*promises)[i].get_future().share()});
    g_earlyWorkers.push_back(std::async(std::launch::async, [salts, promises, passphrase = std::string(passphrase)]() mutable {
        const CipherKdf kdf = LibraryKdf();
        for (size_t i = 0; i < salts.size(); ++i) {
            try {
                (*promises)[i].set_value(kdf.Known ? Pbkdf2HmacSha1(passphrase, salts[i], kdf.Iterations, kKey)
                                                   : std::string());
            } catch (...) {
                (*promises)[i].set_exception(std::current_exception());
            }
        }
        Wipe(passphrase);
    }));
}

void DropEarlyPageKeys() {
    std::list<EarlyKey> left;
    std::list<std::future<void>> workers;
    {
        std::lock_guard lock(g_earlyMutex);
        left.swap(g_earlyKeys);
        workers.swap(g_earlyWorkers);
    }
    for (EarlyKey& early : left) Wipe(early.Passphrase);
    for (std::future<void>& worker : workers) worker.wait();
}

std::string DerivedPageKey(const std::string& path, std::string_view passphrase) {
    const CipherKdf kdf = LibraryKdf();
    if (!kdf.Known || passphrase.empty()) return {};
    const std::string salt = SaltOf(path);
    if (salt.empty()) return {};
    std::string key = TakeEarlyKey(salt, passphrase);
    if (key.empty()) key = Pbkdf2HmacSha1(passphrase, salt, kdf.Iterations, kKey);
    return RawKeyText(std::move(key), {});
}

std::string NewPageKey(std::string_view passphrase) {
    const CipherKdf kdf = LibraryKdf();
    if (!kdf.Known || passphrase.empty()) return {};
    unsigned char bytes[kSalt];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    const std::string salt(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return RawKeyText(Pbkdf2HmacSha1(passphrase, salt, kdf.Iterations, kKey), salt);
}

}  // namespace vek
