#include "engine/common/file_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/common/errors.h"

namespace vek {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The tags of TemporaryNameBeside in use; a name with another tag is never
// swept. "saving" is what plan saves of earlier builds used; "~rw" is the
// bet file stream's rewrite beside its file.
constexpr std::string_view kTempTags[] = {"tmp", "save", "old", "part", "saving", "~rw"};

// Spreadsheet exports of earlier builds staged into "<file>.xlsx.part<pid>"
// (no counter); only that exact form is recognised, so a user's own
// "something.part3" is never taken for one.
pid_t PidOfOldSheetTemporary(std::string_view name) {
    constexpr std::string_view kMark = ".xlsx.part";
    const size_t at = name.rfind(kMark);
    if (at == std::string_view::npos || at == 0) return 0;
    const std::string_view digits = name.substr(at + kMark.size());
    if (digits.empty() || digits.size() > 9) return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    return static_cast<pid_t>(std::stol(std::string(digits)));
}

// The process id in a temporary name made by TemporaryNameBeside, or 0.
pid_t PidOfTemporary(std::string_view name) {
    if (const pid_t old = PidOfOldSheetTemporary(name)) return old;
    const size_t under = name.rfind('_');
    if (under == std::string_view::npos || under + 1 == name.size()) return 0;
    for (size_t i = under + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    size_t p = under;
    while (p > 0 && name[p - 1] >= '0' && name[p - 1] <= '9') --p;
    if (p == under || under - p > 9) return 0;
    for (std::string_view tag : kTempTags) {
        if (p < tag.size() + 1) continue;
        if (name[p - tag.size() - 1] == '.' && name.substr(p - tag.size(), tag.size()) == tag)
            return static_cast<pid_t>(std::stol(std::string(name.substr(p, under - p))));
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

std::string TemporaryNameBeside(const std::string& target, std::string_view tag) {
    SweepDeadTemporaries(FolderOf(target));
    static std::atomic<unsigned> counter{0};
    return target + "." + std::string(tag) + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

int SweepDeadTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t pid = PidOfTemporary(e->d_name);
        // A process that still runs (or that we may not signal) keeps its
        // files; only a process that is gone for certain loses them.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

int SweepWorkFileScratch(const std::vector<std::string>& workFiles) {
    int removed = 0;
    for (const std::string& file : workFiles) {
        if (file.empty()) continue;
        const std::string scratch = file + ".~append.vek";
        struct stat st {};
        if (::lstat(scratch.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(scratch.c_str()) == 0) ++removed;
    }
    return removed;
}

std::string KeepOldFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string name = TemporaryNameBeside(path, "old");
    return ::link(path.c_str(), name.c_str()) == 0 ? name : std::string();
}

namespace {

struct TBackgroundRemover {
    std::mutex Lock;
    std::thread Worker;
    // Batches whose files are not yet held by a process of their own.
    std::mutex HandOffLock;
    std::condition_variable HandedOff;
    int Pending = 0;
    // A program that ends does not wait for the removal: the child process
    // doing it goes on alone.
    ~TBackgroundRemover() {
        if (Worker.joinable()) Worker.detach();
    }
};

TBackgroundRemover& Remover() {
    static TBackgroundRemover remover;
    return remover;
}

void MarkHandedOff() {
    TBackgroundRemover& r = Remover();
    {
        const std::lock_guard<std::mutex> lock(r.HandOffLock);
        --r.Pending;
    }
    r.HandedOff.notify_all();
}

// Freeing the blocks of a file of hundreds of megabytes takes the kernel a
// good part of a second, in the last close of a file whose name is gone; a
// process cannot end while one of its threads is there. The names are
// unlinked at once by the caller while `fds` keep the files; a child process
// of its own then holds them last and lets go of them, so the program ends
// at once whenever it likes; this thread only waits for it.
void CloseInChild(const std::vector<int>& fds) {
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    int gate[2];
    const bool gated = ::pipe2(gate, O_CLOEXEC) == 0;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe in the child of a threaded process. The
        // child waits until the parent has dropped its copies, so that its
        // own close is the last one, then lets go of every file: a caller
        // reading the program's output through a pipe would otherwise wait
        // for it.
        if (gated) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
        }
        if (::close_range(0, ~0U, 0) != 0)
            for (long fd = 0; fd < openMax; ++fd) ::close(static_cast<int>(fd));
        ::_exit(0);
    }
    // Without a child the blocks are freed here, as they would be anyway.
    for (int fd : fds) ::close(fd);
    if (gated) {
        ::close(gate[0]);
        ::close(gate[1]);
    }
    MarkHandedOff();
    if (child < 0) return;
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void RemoveInBackground(std::vector<std::string> paths) {
    std::vector<int> fds;
    for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // The name goes now: a program that ends at once leaves none behind.
        // The open file keeps the blocks, which are freed in the background.
        if (::unlink(p.c_str()) == 0 && fd >= 0)
            fds.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    if (fds.empty()) return;
    TBackgroundRemover& r = Remover();
    const std::lock_guard<std::mutex> lock(r.Lock);
    if (r.Worker.joinable()) r.Worker.join();
    {
        const std::lock_guard<std::mutex> handOff(r.HandOffLock);
        ++r.Pending;
    }
    r.Worker = std::thread([fds = std::move(fds)] { CloseInChild(fds); });
}

void HandOffRemovals() {
    TBackgroundRemover& r = Remover();
    std::unique_lock<std::mutex> lock(r.HandOffLock);
    r.HandedOff.wait(lock, [&] { return r.Pending == 0; });
}

void FinishRemovals() {
    TBackgroundRemover& r = Remover();
    const std::lock_guard<std::mutex> lock(r.Lock);
    if (r.Worker.joinable()) r.Worker.join();
}

namespace {

std::string TempNameFor(const std::string& target) { return TemporaryNameBeside(target, "tmp"); }

// Replacing a link by rename would turn it into a plain file; write where it
// points instead. A dangling or unreadable link is replaced as it is.
std::string FollowLink(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char* real = ::realpath(target.c_str(), nullptr);
    if (!real) return target;
    std::string out(real);
    std::free(real);
    return out;
}

TDurableCalls& SystemCalls() {
    static TDurableCalls calls;
    return calls;
}

std::atomic<TDurableCalls*>& CallsSlot() {
    static std::atomic<TDurableCalls*> slot{nullptr};
    return slot;
}

TDurableCalls& Calls() {
    TDurableCalls* c = CallsSlot().load();
    return c ? *c : SystemCalls();
}

// Keeps the permissions of the file being replaced.
void KeepPermissions(const std::string& target, const std::string& replacement) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::chmod(replacement.c_str(), st.st_mode & 07777);
}

}  // namespace

int TDurableCalls::DataSync(int fd, const std::string&) { return ::fdatasync(fd); }

int TDurableCalls::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int TDurableCalls::FolderSync(int fd, const std::string&) { return ::fsync(fd); }

int TDurableCalls::StartWriteback(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

long TDurableCalls::WriteAt(int fd, const char* data, size_t bytes, int64_t offset) {
    return ::pwrite(fd, data, bytes, static_cast<off_t>(offset));
}

TDurableCalls* SetDurableCalls(TDurableCalls* calls) { return CallsSlot().exchange(calls); }

void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Calls().FolderSync(fd, folder);
    ::close(fd);
}

void ReplaceDurably(const std::string& source, const std::string& target) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(CannotOpenFileText(source, errno));
    const bool synced = Calls().DataSync(fd, source) == 0;
    const std::string why = synced ? std::string() : ErrnoText("cannot write", source);
    ::close(fd);
    if (!synced) throw FileError(why);
    KeepPermissions(target, source);
    if (Calls().Rename(source, target) != 0) throw FileError(ErrnoText("cannot replace", target));
    SyncFolderOf(target);
}

void CopyFileDurably(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    const std::string temp = TemporaryNameBeside(target, "tmp");
    std::error_code ec;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    try {
        if (ec) {
            // A source that cannot be read is the user's to mend: say why.
            const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw FileError(CannotOpenFileText(source, errno));
            ::close(fd);
            throw FileError("对不起，无法把文件复制到：\r\n" + target + "\r\n（" + source + "）");
        }
        if (!MakeUserWritable(temp)) throw FileError(ErrnoText("cannot write", temp));
        ReplaceDurably(temp, target);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
}

namespace {

// A file being read whole, closed when the read ends.
struct TReadHandle {
    std::FILE* f = nullptr;
    int64_t size = 0;
    ~TReadHandle() {
        if (f) std::fclose(f);
    }
};

// Opens the file; a folder, a file over the limit or one that cannot be
// opened throws its refusal before a byte is read.
void OpenForWholeRead(const std::string& path, int64_t maxBytes, TReadHandle& h) {
    h.f = std::fopen(path.c_str(), "rb");
    if (!h.f) throw FileError(CannotOpenFileText(path, errno));
    struct stat st {};
    if (::fstat(::fileno(h.f), &st) != 0) throw FileError(CannotReadFileText(path, errno));
    if (S_ISDIR(st.st_mode)) throw FileError(FolderNotFileText(path));
    // A pipe or device has no size to judge; its bytes are counted instead.
    h.size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    if (h.size > maxBytes) throw FileError(TooLargeFileText(path, maxBytes));
}

}  // namespace

std::string ReadFileBytes(const std::string& path, int64_t maxBytes) {
    TReadHandle h;
    OpenForWholeRead(path, maxBytes, h);
    std::string out;
    out.reserve(static_cast<size_t>(h.size));
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, h.f)) > 0) {
        // A file that grows while it is read is held to the same limit.
        if (static_cast<int64_t>(out.size() + n) > maxBytes) throw FileError(TooLargeFileText(path, maxBytes));
        out.append(buf, n);
    }
    if (std::ferror(h.f)) throw FileError(CannotReadFileText(path, errno));
    return out;
}

TBoundedText ReadFileBytesLineBounded(const std::string& path, size_t maxLine, int64_t maxBytes) {
    TReadHandle h;
    OpenForWholeRead(path, maxBytes, h);
    TBoundedText out;
    out.Bytes.reserve(static_cast<size_t>(std::min<int64_t>(h.size, int64_t{64} << 20)));
    int64_t line = 1;
    size_t run = 0;  // bytes of the current line so far
    char prev = 0;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, h.f)) > 0) {
        if (static_cast<int64_t>(out.Bytes.size() + n) > maxBytes) throw FileError(TooLargeFileText(path, maxBytes));
        for (size_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n' || c == '\r') {
                // CR LF ends one line, as a lone CR or LF does.
                if (!(c == '\n' && prev == '\r')) ++line;
                run = 0;
            } else if (++run > maxLine) {
                // What was read of the long line is no text.
                out.Bytes.append(buf, i);
                out.Bytes.resize(out.Bytes.size() - maxLine);
                out.LongLine = line;
                return out;
            }
            prev = c;
        }
        out.Bytes.append(buf, n);
    }
    if (std::ferror(h.f)) throw FileError(CannotReadFileText(path, errno));
    return out;
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Open();
    file.Write(bytes);
    file.Commit();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string TooLargeSettingsFileText(const std::string& path) { return TooLargeFileText(path, kMaxSettingsFileBytes); }

namespace {

std::string SizeLimitText(int64_t maxBytes) {
    constexpr int64_t kGB = int64_t{1} << 30, kMB = int64_t{1} << 20;
    return maxBytes >= kGB ? std::to_string(maxBytes / kGB) + " GB" : std::to_string(maxBytes / kMB) + " MB";
}

}  // namespace

std::string TooLargeFileText(const std::string& path, int64_t maxBytes) {
    return "对不起，文件太大（超过 " + SizeLimitText(maxBytes) + "），不是可以调入的文件：\r\n" + path;
}

std::string TooLargeToWriteText(int64_t maxBytes) {
    return "对不起，要保存的内容太多（超过 " + SizeLimitText(maxBytes) + "），这样的文件无法再调入，没有保存！";
}

void CheckWriteSize(int64_t size, int64_t maxBytes) {
    if (size > maxBytes) throw FileError(TooLargeToWriteText(maxBytes));
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderNotFileText(const std::string& path) { return "对不起，这是一个文件夹，不是文件：\r\n" + path; }

std::string MissingFileText(const std::string& path, std::string_view missing) {
    return IsFolder(path) ? FolderNotFileText(path) : std::string(missing);
}

std::string CannotOpenFileText(const std::string& path, int err) {
    if (err == EISDIR || IsFolder(path)) return FolderNotFileText(path);
    switch (err) {
    case EACCES:
    case EPERM:
        return "对不起，没有读取这个文件的权限，无法打开：\r\n" + path;
    case ENOENT:
    case ENOTDIR:
        return "对不起，文件不存在：\r\n" + path;
    case ELOOP:
    case ENAMETOOLONG:
        return "对不起，文件路径无效，无法打开：\r\n" + path;
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return "对不起，系统资源不足，无法打开文件：\r\n" + path;
    default:
        return "对不起，无法打开文件：\r\n" + path;
    }
}

std::string CannotOpenReadWriteText(const std::string& path, int err) {
    if (err == EACCES || err == EPERM || err == EROFS) return "对不起，没有读写这个文件的权限，无法打开：\r\n" + path;
    return CannotOpenFileText(path, err);
}

std::string CannotReadFileText(const std::string& path, int err) {
    switch (err) {
    case EISDIR:
    case EACCES:
    case EPERM:
    case ENOMEM: return CannotOpenFileText(path, err);
    default:
        // An input/output error: the disk, the network share or the medium
        // failed under the file; nothing read from it is kept.
        return "对不起，读取文件时出错，文件没有读完（磁盘或文件可能已损坏）：\r\n" + path;
    }
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<int64_t>(st.st_size);
}

bool MakeUserWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    if ((st.st_mode & S_IWUSR) != 0) return true;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

AtomicFile::AtomicFile(std::string target)
    : m_target(FollowLink(target)), m_temp(TempNameFor(m_target)) {}

AtomicFile::~AtomicFile() { Discard(); }

std::FILE* AtomicFile::Open() {
    if (m_file) return m_file;
    m_file = std::fopen(m_temp.c_str(), "wb");
    if (!m_file) throw FileError(ErrnoText("cannot create", m_temp));
    return m_file;
}

void AtomicFile::Write(std::string_view bytes) {
    if (!m_file) Open();
    m_synced = false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw FileError(ErrnoText("cannot write", m_temp));
}

void AtomicFile::WriteAt(std::string_view bytes, int64_t offset) const {
    if (!m_file) throw FileError("cannot write " + m_temp);
    const int fd = ::fileno(m_file);
    while (!bytes.empty()) {
        const long done = Calls().WriteAt(fd, bytes.data(), bytes.size(), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) throw FileError(ErrnoText("cannot write", m_temp));
        bytes.remove_prefix(static_cast<size_t>(done));
        offset += done;
    }
}

void AtomicFile::StartWriteback() const {
    // A failure shows at the sync.
    if (m_file && m_durable) Calls().StartWriteback(::fileno(m_file));
}

void AtomicFile::Sync() {
    if (!m_file) Open();
    if (std::fflush(m_file) != 0 || Calls().DataSync(::fileno(m_file), m_temp) != 0)
        throw FileError(ErrnoText("cannot write", m_temp));
    m_synced = true;
}

void AtomicFile::Commit(bool syncFolder) {
    if (!m_file) Open();
    bool ok = std::fflush(m_file) == 0;
    ok = ok && (m_synced || !m_durable || Calls().DataSync(::fileno(m_file), m_temp) == 0);
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (!ok) {
        const std::string msg = ErrnoText("cannot write", m_temp);
        Discard();
        throw FileError(msg);
    }
    KeepPermissions(m_target, m_temp);
    if (Calls().Rename(m_temp, m_target) != 0) {
        const std::string msg = ErrnoText("cannot replace", m_target);
        Discard();
        throw FileError(msg);
    }
    m_temp.clear();
    if (m_durable && syncFolder) SyncFolderOf(m_target);
}

void AtomicFile::Discard() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

}  // namespace vek
