#include "engine/common/library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vek {

namespace {

constexpr const char* kNotALibrary = "该文件不是插件程序库（.so）文件。";
constexpr const char* kOtherMachine = "该插件是为其他系统或处理器编译的，不能在本机使用。";
constexpr const char* kFolder = "插件路径是一个文件夹，不是插件文件。";
constexpr const char* kCutShort = "插件文件不完整（文件比其中记录的内容短，可能没有复制完整），无法装入该文件。";

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kOwnByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kOwnByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
// The processor this program runs on, as an ELF header names it. The loader
// skips a library of another processor as if it were not there ("No such
// file"), so it is told here; 0 where the field is not known to this build,
// and the loader's own check is all there is.
#if defined(__x86_64__)
constexpr uint16_t kOwnMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kOwnMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kOwnMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kOwnMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kOwnMachine = EM_RISCV;
#elif defined(__powerpc__) || defined(__powerpc64__)
constexpr uint16_t kOwnMachine = sizeof(void*) == 8 ? EM_PPC64 : EM_PPC;
#elif defined(__s390__)
constexpr uint16_t kOwnMachine = EM_S390;
#else
constexpr uint16_t kOwnMachine = 0;
#endif

bool ReadAt(int fd, void* into, size_t bytes, uint64_t at) {
    auto* p = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
    }
    return true;
}

// Whether [offset, offset + length) lies inside a file of `size` bytes,
// without overflowing on made-up values.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

std::string Check(int fd, uint64_t size) {
    unsigned char ident[EI_NIDENT];
    if (size < sizeof ident || !ReadAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return kNotALibrary;
    if (ident[EI_CLASS] != kOwnClass || ident[EI_DATA] != kOwnByteOrder) return kOtherMachine;
    ElfW(Ehdr) header;
    if (size < sizeof header) return kCutShort;
    if (!ReadAt(fd, &header, sizeof header, 0)) return kCutShort;
    if (kOwnMachine != 0 && header.e_machine != kOwnMachine) return kOtherMachine;
    if (header.e_type != ET_DYN) return kNotALibrary;
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr))) return kNotALibrary;
    const uint64_t tableBytes = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (!Inside(header.e_phoff, tableBytes, size)) return kCutShort;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), tableBytes, header.e_phoff)) return kCutShort;
    for (const ElfW(Phdr)& s : segments)
        if (s.p_filesz > 0 && !Inside(s.p_offset, s.p_filesz, size)) return kCutShort;
    return {};
}

}  // namespace

std::string LibraryFileFault(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? "没有读取该文件的权限。" : "插件文件不存在或无法打开。";
    struct stat st {};
    std::string fault;
    if (::fstat(fd, &st) != 0)
        fault = kNotALibrary;
    else if (S_ISDIR(st.st_mode))
        fault = kFolder;
    else if (!S_ISREG(st.st_mode))
        fault = kNotALibrary;
    else
        fault = Check(fd, static_cast<uint64_t>(st.st_size));
    ::close(fd);
    return fault;
}

}  // namespace vek
