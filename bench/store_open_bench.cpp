// Opening an encrypted store (the two stores every start opens): the page
// key derived from the pass phrase by the cipher library itself, against
// the same key derived by Pbkdf2HmacSha1 and given to it raw.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include "engine/data/cipher_key.h"
#include "engine/data/db_ini.h"
#include "engine/data/sqlite_db.h"

namespace {

const std::string& StoreFile() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("vek_store_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string p = (dir / "store.cfg").string();
        std::filesystem::remove(p);
        vek::TDbIni db(p, vek::DeriveStorePassword("a pass phrase of the installation"));
        return p;
    }();
    return path;
}

// The cipher library derives the key from the pass phrase.
void BM_OpenStore_LibraryDerivesKey(benchmark::State& state) {
    const std::string password = vek::DeriveStorePassword("a pass phrase of the installation");
    const std::string pragma = "PRAGMA key = '" + password + "'; SELECT count(*) FROM sqlite_master;";
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(StoreFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("no open");
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenStore_LibraryDerivesKey)->Unit(benchmark::kMillisecond);

// SqliteDb::Open: the key derived here.
void BM_OpenStore(benchmark::State& state) {
    const std::string password = vek::DeriveStorePassword("a pass phrase of the installation");
    for (auto _ : state) {
        vek::SqliteDb db;
        db.Open(StoreFile(), false, password);
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

void BM_DerivePageKey(benchmark::State& state) {
    const std::string password = vek::DeriveStorePassword("a pass phrase of the installation");
    for (auto _ : state) benchmark::DoNotOptimize(vek::DerivedPageKey(StoreFile(), password));
}
BENCHMARK(BM_DerivePageKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
