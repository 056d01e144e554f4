#pragma once
// The program folder: where vek.ini, Data/vek.db, qv.cfg, Soft/, User/ and the
// working files live. It is the per-user folder $XDG_DATA_HOME/quorva-lotto
// (default ~/.local/share/quorva-lotto), created and seeded from the
// read-only resources on first start. Every path the program uses is built
// here.

#include <string>
#include <string_view>

namespace vek {

class ProgramFolder {
public:
    // The per-user default location (not created).
    static std::string DefaultLocation();

    // Chooses the folder every later path is built in (tests and harnesses
    // point it at a folder of their own). The folder is created when missing.
    static void Set(const std::string& folder);
    // The chosen folder with a trailing "/"; the default location until Set.
    static std::string Get();

    // The folder of read-only resources: the build tree's share folder, else
    // the installed one.
    static std::string ResourceDir();

    // Creates the folder and copies every file of the resources' "program"
    // tree that the folder lacks. Never overwrites what the user has.
    // Returns the number of files copied. Throws FileError.
    static int Seed(const std::string& folder, const std::string& resourceDir);
    // The resources' copy of a program folder file (`name` inside the
    // "program" tree), which a new folder gets at its first start.
    static std::string SeedSource(const std::string& resourceDir, std::string_view name);
};

// The program folder followed by `name`; "\" in the name becomes "/". An
// existing file or folder is looked up with the case the name gives first,
// then case-insensitively part by part (old plans write "user\", the folder is
// "User/").
std::string GetExePath(std::string_view name = {});

// A path read from a file (plan, batch list, plug-in registration, media list):
// "\" becomes "/", a relative path is taken against the program folder, a
// drive-letter path ("C:\...") maps to the empty string (a missing file).
std::string MapFilePath(std::string_view path);

// True when `name` is a plain file name that cannot leave its folder: not
// empty, not "." or "..", no "/", "\" or control characters.
bool IsSafeFileName(std::string_view name);

// Joins a folder and a name with exactly one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// Looks up `path` with its own case first, then each part case-insensitively;
// returns the path of the existing entry or `path` unchanged.
std::string ResolveCase(const std::string& path);

// Holds an exclusive lock on a file in the program folder while alive, so only
// one instance works on the shared working files.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool Acquired() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace vek
