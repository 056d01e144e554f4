#pragma once
// The names of the files an operation creates in a folder, seen through
// inotify, to check that every temporary it writes is one a later sweep
// would know should the process die before it is renamed or removed.

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/common/file_util.h"

namespace vek::testing {

// Runs `run` and returns the names created in `folder` meanwhile, in order
// (empty when the folder cannot be watched).
inline std::vector<std::string> NamesCreatedDuring(const std::string& folder, const std::function<void()>& run) {
    std::vector<std::string> names;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return names;
    const bool watched = ::inotify_add_watch(fd, folder.c_str(), IN_CREATE) >= 0;
    run();
    alignas(inotify_event) char buf[65536];
    ssize_t n;
    while (watched && (n = ::read(fd, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0) names.emplace_back(e->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    return names;
}

// Whether a file of this name that a process left when it died (the name
// with this process's id replaced by that of a process that is gone) is
// removed by the sweep of its folder.
inline bool SweptIfLeftByADeadProcess(const std::string& folder, const std::string& name) {
    const std::string self = std::to_string(::getpid());
    const size_t at = name.find(self);
    if (at == std::string::npos) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string left = folder + "/" + std::string(name).replace(at, self.size(), std::to_string(child));
    std::ofstream(left) << "x";
    SweepDeadTemporaries(folder);
    return !std::filesystem::exists(left);
}

}  // namespace vek::testing
