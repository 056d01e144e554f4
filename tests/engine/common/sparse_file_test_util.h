#pragma once
// A file whose valid start is followed by a hole to gigabytes: huge by its
// size, yet it takes no room on disk, and a reader that reads it all would
// spend minutes and gigabytes on the zero bytes of the hole.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vek::testing {

inline constexpr int64_t kSparseFileBytes = int64_t{3} << 30;

// False when the file cannot be made (no room for the head, no holes).
inline bool MakeSparseFile(const std::string& path, std::string_view head, int64_t size = kSparseFileBytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    ok = ok && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return (::close(fd) == 0) && ok;
}

}  // namespace vek::testing
