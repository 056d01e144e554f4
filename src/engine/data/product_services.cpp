#include "engine/data/product_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/share_func.h"
#include "engine/data/cipher_key.h"
#include "engine/data/db_ini.h"
#include "engine/data/qv_db.h"

extern char** environ;

namespace vek {

namespace {

std::mutex g_lock;
std::unique_ptr<TQvDB> g_qvDb;
std::unique_ptr<TDbIni> g_userDb;
std::unique_ptr<TDBIniFile> g_userIni;
std::string g_userDataDir;

// The user store being opened on a worker thread by PrepareAppData, for the
// folder and password it was started with.
struct PreparedStore {
    std::string Dir;
    std::string Password;
    std::future<std::unique_ptr<TDbIni>> Store;
};
std::unique_ptr<PreparedStore> g_prepared;

}  // namespace

TQvDB& OpenQvDB() {
    return OpenQvDB(GetExePath("qv.cfg"), StorePassword(), ProgramFolder::ResourceDir() + "program/qv.cfg");
}

namespace {

// Opens a store and checks that the wheel tables are there; null when it
// cannot be opened, is damaged or holds none.
std::unique_ptr<TQvDB> OpenWithTables(const std::string& fileName, const std::string& password) {
    try {
        auto db = std::make_unique<TQvDB>(fileName, password);
        std::vector<std::string> sections;
        db->GetMatrixIni().ReadSections(sections);
        if (!sections.empty()) return db;
    } catch (const VekError&) {
    }
    return nullptr;
}

// The first name of ".bad", ".bad1", ".bad2", … beside the store that no
// earlier damaged copy holds: each damage keeps its own copy.
std::string FreeBadName(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 0;; ++n) {
        const std::string name = fileName + ".bad" + (n == 0 ? std::string() : std::to_string(n));
        if (!fs::exists(name, ec) && !fs::exists(name + "-wal", ec)) return name;
    }
}

// Moves the store and its write-ahead files out of the way. A stale "-wal"
// left beside a restored copy would be replayed into it.
void SetAside(const std::string& fileName, bool keep) {
    namespace fs = std::filesystem;
    const std::string bad = keep ? FreeBadName(fileName) : std::string();
    for (const char* part : {"", "-wal", "-shm"}) {
        const std::string from = fileName + part;
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        if (keep) fs::rename(from, bad + part, ec);
        else fs::remove(from, ec);
        if (ec) throw VekError("对不起，无法移开已损坏的配置文件 " + from + "：" + ec.message());
    }
}

// A store that is there but that this user may not read and write is not
// damaged: replacing it would lose its marks for good. Throws VekError
// saying so.
void CheckAccess(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const int err = errno;
    if (err == ENOENT) return;
    throw VekError(CannotOpenReadWriteText(fileName, err));
}

}  // namespace

TQvDB& OpenQvDB(const std::string& fileName, const std::string& password, const std::string& shippedFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    CheckAccess(fileName);
    const bool present = fs::exists(fileName, ec) && fs::file_size(fileName, ec) > 0 && !ec;
    // An empty file would open as a new, empty store: every wheel mode would
    // then fail for good.
    std::unique_ptr<TQvDB> db = present ? OpenWithTables(fileName, password) : nullptr;
    if (!db) {
        if (!fs::is_regular_file(shippedFile, ec))
            throw VekError("对不起，配置文件 " + fileName + " 缺失或已损坏，安装中也没有可用于恢复的副本！");
        SetAside(fileName, present);
        try {
            CopyFileDurably(shippedFile, fileName);
        } catch (const FileError& e) {
            throw VekError("对不起，无法恢复配置文件 " + fileName + "：" + e.what());
        }
        db = OpenWithTables(fileName, password);
        if (!db) throw VekError("对不起，安装中的配置文件 " + shippedFile + " 也已损坏！");
    }
    std::lock_guard lock(g_lock);
    g_qvDb = std::move(db);
    return *g_qvDb;
}

TQvDB& OpenQvDB(const std::string& fileName, const std::string& password) {
    auto db = std::make_unique<TQvDB>(fileName, password);
    std::lock_guard lock(g_lock);
    g_qvDb = std::move(db);
    return *g_qvDb;
}

TQvDB* QvDB() {
    std::lock_guard lock(g_lock);
    return g_qvDb.get();
}

namespace {

// The user store's file in the product's data folder.
constexpr char kUserStoreFile[] = "user";

// The product's data folder "qv/<product>/" of the program folder.
std::string DataFolderOf(std::string_view product) { return ProgramFolder::Get() + "qv/" + std::string(product) + "/"; }

// The same, made.
std::string MakeDataFolder(std::string_view product) {
    if (!IsSafeFileName(product)) throw VekError("对不起，产品名称无效：" + std::string(product));
    const std::string dir = DataFolderOf(product);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw VekError("对不起，无法创建数据文件夹 " + dir + "：" + ec.message());
    return dir;
}

// The store PrepareAppData is opening for `dir` and `password`, waited for;
// null when none was prepared for them. Its error is the caller's.
std::unique_ptr<TDbIni> TakePrepared(const std::string& dir, const std::string& password) {
    std::unique_ptr<PreparedStore> prepared;
    {
        std::lock_guard lock(g_lock);
        prepared = std::move(g_prepared);
    }
    if (!prepared) return nullptr;
    if (prepared->Dir != dir || prepared->Password != password) {
        try {
            prepared->Store.get();
        } catch (...) {
        }
        return nullptr;
    }
    return prepared->Store.get();
}

}  // namespace

void PrepareAppData(std::string_view product) {
    auto prepared = std::make_unique<PreparedStore>();
    try {
        prepared->Dir = MakeDataFolder(product);
        prepared->Password = StorePassword();
    } catch (const VekError&) {
        return;  // InitAppData tells
    }
    const std::string& dir = prepared->Dir;
    prepared->Store = std::async(std::launch::async, [file = dir + kUserStoreFile, password = prepared->Password] {
        return std::make_unique<TDbIni>(file, password);
    });
    std::unique_ptr<PreparedStore> earlier;
    {
        std::lock_guard lock(g_lock);
        earlier = std::move(g_prepared);
        g_prepared = std::move(prepared);
    }
    if (earlier) {
        try {
            earlier->Store.get();  // never taken by anyone
        } catch (...) {
        }
    }
}

void DeriveStoreKeysEarly(std::string_view product) {
    try {
        const std::string password = StorePassword();
        // qv.cfg opens first, the user store with the main window. A new
        // program folder gets the installation's qv.cfg, salt and all, when
        // the run starts: its key is the installed copy's.
        const std::string cfg = GetExePath("qv.cfg");
        std::vector<std::string> stores{
            FileExists(cfg) ? cfg : ProgramFolder::SeedSource(ProgramFolder::ResourceDir(), "qv.cfg")};
        if (IsSafeFileName(product)) stores.push_back(DataFolderOf(product) + kUserStoreFile);
        DerivePageKeysEarly(stores, password);
    } catch (const std::exception&) {
        // The openings derive the keys themselves and report what is wrong.
    }
}

void InitAppData(std::string_view product) { InitAppData(product, StorePassword()); }

void InitAppData(std::string_view product, const std::string& password) {
    const std::string dir = MakeDataFolder(product);
    std::unique_ptr<TDbIni> db = TakePrepared(dir, password);
    if (!db) db = std::make_unique<TDbIni>(dir + kUserStoreFile, password);
    auto ini = db->OpenIniFile("user");
    std::lock_guard lock(g_lock);
    g_userIni.reset();
    g_userDb = std::move(db);
    g_userIni = std::move(ini);
    g_userDataDir = dir;
}

std::string UserDataDir() {
    std::lock_guard lock(g_lock);
    return g_userDataDir;
}

TDbIni* UserDbIni() {
    std::lock_guard lock(g_lock);
    return g_userDb.get();
}

TDBIniFile* UserIni() {
    std::lock_guard lock(g_lock);
    return g_userIni.get();
}

std::string GetDataFilePath(std::string_view fileName) { return UserDataDir() + std::string(fileName); }

std::string GetCommonDataFolder() { return ProgramFolder::Get(); }

void FreeProductServices() {
    // A store prepared and never taken is closed first.
    try {
        TakePrepared(std::string(), std::string());
    } catch (...) {
    }
    std::lock_guard lock(g_lock);
    try {
        g_userIni.reset();
    } catch (...) {
    }
    try {
        g_userDb.reset();
    } catch (...) {
    }
    try {
        g_qvDb.reset();
    } catch (...) {
    }
    g_userDataDir.clear();
}

int GetTerminalGameCode(int lotteryID) {
    switch (lotteryID) {
        case 11: return 130011;
        case 19: return 130019;
        case 33: return 110033;
        case 51: return 220051;
        case 52: return 210053;  // the terminal's own code, not 210052
        default: return 0;
    }
}

std::string TicketTerminalPath(const TSettingReader& read) {
    if (!read) return {};
    std::string path = read(kTixOutSection1, kTixOutValue);
    if (path.empty()) path = read(kTixOutSection2, kTixOutValue);
    return path;
}

int RunTicketPrinter(int gameCode, const std::string& fileName, const std::string& programPath) {
    if (programPath.empty() || !FileExists(programPath)) return kTicketNotInstalled;
    try {
        std::string file = fileName;
        for (char& c : file)
            if (c == ' ') c = '|';
        std::vector<std::string> args = {programPath, std::to_string(gameCode), file};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return kTicketStartFailed;
        // The terminal runs on by itself; reap it when it ends so it leaves no
        // zombie behind.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return kTicketStarted;
    } catch (const std::exception&) {
        return kTicketStartFailed;
    }
}

int RunTicketPrinter(int gameCode, const std::string& fileName, const TSettingReader& read) {
    return RunTicketPrinter(gameCode, fileName, TicketTerminalPath(read));
}

std::string HelpPagePath(const std::string& helpDir, std::string_view topic) {
    if (!topic.empty()) {
        const std::string name = std::string(topic) + ".html";
        if (IsSafeFileName(name)) {
            const std::string page = JoinPath(helpDir, name);
            if (FileExists(page)) return page;
        }
    }
    const std::string index = JoinPath(helpDir, "index.html");
    return FileExists(index) ? index : std::string();
}

std::string HelpFolder() { return ProgramFolder::ResourceDir() + "help"; }

std::string HelpWebUrl(std::string_view topic) {
    std::string base;
    if (!ReadInstallSetting(ProgramFolder::ResourceDir() + kInstallSettingsFile, "Web", "HelpBaseUrl", base))
        return {};
    return HelpWebUrl(base, topic);
}

std::string HelpWebUrl(std::string_view baseUrl, std::string_view topic) {
    if (baseUrl.empty()) return {};
    std::string url(baseUrl);
    if (url.back() != '/') url += '/';
    return url + "help/?" + TShareFunc::UrlEncode(topic);
}

}  // namespace vek
