#pragma once
// The program's own ini store: settings, per-form settings, plug-in
// registrations and plans all use this text form. The whole file is held as
// lines and every change is written back at once.
//
// File form, kept exactly because files written by the old program must load
// and files written here must load there:
// - a section starts at the first line equal to "[" + name + "]", compared
//   case-insensitively over the whole line (no trimming);
// - its body runs up to, not including, the first empty line, the first line
//   starting with "[", or the end of the file;
// - a line belongs to key Ident when it begins with Ident + "=" (case-sensitive);
//   the first such line counts;
// - lines end in CR LF when written.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/common/file_util.h"

namespace vek {

class TExtIniFile {
public:
    // Loads the file when it exists (UTF-8, else GB18030; any line ends).
    // A file that exists but cannot be read, or is larger than `maxBytes`
    // (settings files kMaxSettingsFileBytes, plans and filter sets
    // kMaxPlanFileBytes), leaves the store empty and is never overwritten by
    // it (LoadFailed()); a save that would pass `maxBytes` is refused, so
    // every file the store writes it reads back. An empty file name gives a
    // store that lives in memory only: reads work, writes report failure.
    explicit TExtIniFile(std::string fileName, int64_t maxBytes = kMaxSettingsFileBytes);
    TExtIniFile(const TExtIniFile&) = delete;
    TExtIniFile& operator=(const TExtIniFile&) = delete;

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // An empty value or one that is not an integer gives the default.
    int ReadInteger(std::string_view section, std::string_view ident, int def) const;
    // The trimmed value: "1" true, "0" false, anything else the default.
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    // Appends the key name of every body line (text before the first "=",
    // the empty text for a line without one). Nothing when the file does not
    // exist on disk.
    void ReadSection(std::string_view section, std::vector<std::string>& keys) const;
    // Every body line of the section as it stands ("key=value").
    std::vector<std::string> ReadSectionLines(std::string_view section) const;
    bool SectionExists(std::string_view section) const;

    // Each write saves the whole file atomically; false when the save failed
    // (LastError() says why; a file that would pass the size this store
    // reads is not written) — the lines in memory keep the change. A
    // section, key or value holding a line break is refused (false, nothing
    // changed): it would add lines of its own to the file.
    bool WriteString(std::string_view section, std::string_view ident, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view ident, int value);
    // True is written as "1 " (a one and a blank), false as "0".
    bool WriteBool(std::string_view section, std::string_view ident, bool value);
    // Replaces the section by one holding `entries` ("key=value" lines in
    // order; a key given twice keeps its first place and takes the later
    // value, as WriteString one key at a time would leave it): the old
    // section is removed as EraseSection removes it and the new one goes at
    // the end, in one save and in time linear in the entries. No entries:
    // the section is only removed. An entry holding a line break (or a key
    // holding "=") is refused (false, nothing changed).
    bool WriteSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries);
    // Removes the first line of the key within the section's body.
    bool DeleteKey(std::string_view section, std::string_view ident);
    // Removes the header and every following line up to the next non-empty
    // line starting with "[" (empty lines in between go too).
    bool EraseSection(std::string_view section);
    // Runs `writes` (writes of this store) and saves once at the end, so a
    // dialog's keys reach the file together or not at all: when that save
    // fails, the lines go back to what they were before, and the file and
    // the store still agree. False when the save failed (LastError()).
    bool WriteTogether(const std::function<void()>& writes);

    const std::vector<std::string>& Lines() const { return m_lines; }
    std::string LastError() const;
    // True when the file exists but could not be read at creation.
    bool LoadFailed() const { return m_loadFailed; }

private:
    // Index of the section header line, or -1.
    int FindSection(std::string_view section) const;
    // Index of the key's line within the body after `header`, or -1.
    int FindKey(int header, std::string_view ident) const;
    bool Save();

    std::string m_fileName;
    int64_t m_maxBytes;
    std::vector<std::string> m_lines;
    mutable std::mutex m_lock;
    std::string m_lastError;
    bool m_loadFailed = false;
    // Inside WriteTogether: writes only mark the lines as changed.
    bool m_deferSave = false;
    bool m_deferredChange = false;
};

}  // namespace vek
