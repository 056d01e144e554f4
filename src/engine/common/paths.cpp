#include "engine/common/paths.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"

namespace fs = std::filesystem;

namespace vek {

namespace {

std::mutex g_folderMutex;
std::string g_folder;  // with trailing "/", empty until first use

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string BackslashToSlash(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string ExeDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string ProgramFolder::DefaultLocation() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    return WithSlash(base + "/quorva-lotto");
}

void ProgramFolder::Set(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string abs = fs::absolute(folder, ec).lexically_normal().string();
    std::lock_guard lock(g_folderMutex);
    g_folder = WithSlash(abs);
}

std::string ProgramFolder::Get() {
    std::lock_guard lock(g_folderMutex);
    if (g_folder.empty()) g_folder = DefaultLocation();
    return g_folder;
}

std::string ProgramFolder::ResourceDir() {
    if (const char* env = std::getenv("VEK_RESOURCE_DIR"); env && *env) return WithSlash(env);
    const std::string exeDir = ExeDir();
    std::error_code ec;
    if (!exeDir.empty()) {
        const fs::path installed = fs::path(exeDir) / ".." / "share" / "quorva-lotto";
        if (fs::is_directory(installed, ec)) return WithSlash(fs::canonical(installed, ec).string());
    }
#ifdef VEK_BUILD_RESOURCE_DIR
    if (fs::is_directory(VEK_BUILD_RESOURCE_DIR, ec)) return WithSlash(VEK_BUILD_RESOURCE_DIR);
#endif
#ifdef VEK_INSTALL_RESOURCE_DIR
    return WithSlash(VEK_INSTALL_RESOURCE_DIR);
#else
    return {};
#endif
}

int ProgramFolder::Seed(const std::string& folder, const std::string& resourceDir) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError("cannot create " + folder + ": " + ec.message());
    const fs::path seed = fs::path(resourceDir) / "program";
    int copied = 0;
    if (!fs::is_directory(seed, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(seed, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(seed);
        const fs::path dst = fs::path(folder) / rel;
        if (it->is_directory(ec)) {
            fs::create_directories(dst, ec);
            ec.clear();
            continue;
        }
        if (rel.filename() == ".keep" || fs::exists(dst, ec) || fs::is_symlink(dst, ec)) continue;
        fs::create_directories(dst.parent_path(), ec);
        ec.clear();
        // Under a temporary name first and synced before it takes its own:
        // neither an interrupted start nor a power cut leaves a half-copied
        // store behind.
        CopyFileDurably(it->path().string(), dst.string());
        ++copied;
    }
    return copied;
}

std::string ProgramFolder::SeedSource(const std::string& resourceDir, std::string_view name) {
    return JoinPath(JoinPath(resourceDir, "program"), name);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

namespace {

// `rest` below `base`, each missing part matched case-insensitively against
// what the folder holds.
std::string ResolveUnder(const fs::path& base, const std::string& rest) {
    std::error_code ec;
    fs::path cur = base;
    for (const auto& part : fs::path(rest)) {
        if (part.empty()) continue;
        fs::path next = cur / part;
        if (!fs::exists(next, ec) && fs::is_directory(cur, ec) && part != "." && part != "..") {
            for (const auto& entry : fs::directory_iterator(cur, ec)) {
                if (strcasecmp(entry.path().filename().c_str(), part.c_str()) == 0) {
                    next = entry.path();
                    break;
                }
            }
        }
        cur = next;
    }
    std::string out = cur.string();
    if (!rest.empty() && rest.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

}  // namespace

std::string ResolveCase(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    if (path.front() == '/') return ResolveUnder("/", path.substr(1));
    return ResolveUnder(fs::current_path(ec), path);
}

std::string GetExePath(std::string_view name) {
    const std::string folder = ProgramFolder::Get();
    if (name.empty()) return folder;
    const std::string full = JoinPath(folder, BackslashToSlash(name));
    std::error_code ec;
    if (fs::exists(full, ec)) return full;
    // Resolve only below the program folder: the folder itself is ours.
    return ResolveUnder(folder, full.substr(folder.size()));
}

std::string MapFilePath(std::string_view path) {
    std::string p = BackslashToSlash(path);
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) return {};
    if (!p.empty() && p.front() == '/') return p;
    if (p.empty()) return {};
    return GetExePath(p);
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

InstanceLock::InstanceLock(const std::string& folder) {
    const std::string path = JoinPath(folder, ".quorva-lotto.lock");
    // The holder removes the file when it ends. A start that opened the file
    // just before that removal may then lock a file no longer in the folder;
    // it must lock the one under the name, or two runs would both hold "the"
    // lock.
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        struct stat held {}, named {};
        if (::fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return;
        ::close(m_fd);
        m_fd = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (m_fd < 0) return;
    // The file is the program's own: it goes with the run (removed while
    // still locked, see the constructor). Its name comes from the open
    // descriptor, so a run that has moved on to another folder removes the
    // right one.
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(m_fd);
    const ssize_t n = ::readlink(link.c_str(), name, sizeof name - 1);
    if (n > 0) {
        name[n] = '\0';
        ::unlink(name);
    }
    ::close(m_fd);
}

}  // namespace vek
