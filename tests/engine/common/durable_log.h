#pragma once
// Watches the calls that make replacements durable: each is recorded, in
// the order made (from any thread), and passed on to the system unless the
// test asks it to fail.

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/file_util.h"

namespace vek::test {

class DurableLog : public TDurableCalls {
public:
    DurableLog() : m_previous(SetDurableCalls(this)) {}
    ~DurableLog() override { SetDurableCalls(m_previous); }
    DurableLog(const DurableLog&) = delete;
    DurableLog& operator=(const DurableLog&) = delete;

    // "sync <file>", "rename <file>" or "folder", the file named by the
    // target it is for (a temporary's tag and number dropped).
    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    // The position of a call in Calls(), or -1.
    int IndexOf(const std::string& call) const {
        const std::vector<std::string> calls = Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return static_cast<int>(i);
        return -1;
    }
    // The data sync of the temporary for this target file name fails (EIO).
    void FailSyncOf(const std::string& name) { m_failSync = name; }

    int DataSync(int fd, const std::string& path) override {
        const std::string name = TargetName(path);
        Add("sync " + name);
        if (name == m_failSync) {
            errno = EIO;
            return -1;
        }
        return TDurableCalls::DataSync(fd, path);
    }
    int Rename(const std::string& from, const std::string& to) override {
        Add("rename " + TargetName(to));
        return TDurableCalls::Rename(from, to);
    }
    int FolderSync(int fd, const std::string& folder) override {
        Add("folder");
        return TDurableCalls::FolderSync(fd, folder);
    }

    static std::string TargetName(const std::string& path) {
        std::string name = path.substr(path.rfind('/') + 1);
        // target + "." + tag + pid + "_" + counter
        const size_t under = name.rfind('_');
        if (under == std::string::npos) return name;
        size_t p = under;
        while (p > 0 && name[p - 1] >= '0' && name[p - 1] <= '9') --p;
        size_t dot = name.rfind('.', p);
        if (p == under || dot == std::string::npos || dot == 0) return name;
        return name.substr(0, dot);
    }

private:
    void Add(std::string call) {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }

    TDurableCalls* m_previous;
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::string m_failSync;
};

}  // namespace vek::test
