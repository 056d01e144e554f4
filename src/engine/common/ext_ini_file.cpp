#include "engine/common/ext_ini_file.h"

#include <unordered_map>

#include <strings.h>

#include <charconv>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

bool IsBodyEnd(const std::string& line) { return line.empty() || line[0] == '['; }

bool IsKeyLine(const std::string& line, std::string_view ident) {
    return line.size() > ident.size() && line.compare(0, ident.size(), ident) == 0 && line[ident.size()] == '=';
}


bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

TExtIniFile::TExtIniFile(std::string fileName, int64_t maxBytes)
    : m_fileName(std::move(fileName)), m_maxBytes(maxBytes) {
    if (m_fileName.empty() || !FileExists(m_fileName)) return;
    if (FileSize(m_fileName) > m_maxBytes) {
        m_lastError = TooLargeFileText(m_fileName, m_maxBytes);
        m_loadFailed = true;
        return;
    }
    try {
        m_lines = SplitLines(ReadTextFile(m_fileName));
    } catch (const VekError& e) {
        m_lastError = e.what();
        m_loadFailed = true;
    }
}

int TExtIniFile::FindSection(std::string_view section) const {
    const std::string header = "[" + std::string(section) + "]";
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& l = m_lines[i];
        if (l.size() == header.size() && strncasecmp(l.data(), header.data(), header.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int TExtIniFile::FindKey(int header, std::string_view ident) const {
    for (size_t i = header + 1; i < m_lines.size() && !IsBodyEnd(m_lines[i]); ++i)
        if (IsKeyLine(m_lines[i], ident)) return static_cast<int>(i);
    return -1;
}

std::string TExtIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    const int h = FindSection(section);
    if (h < 0) return std::string(def);
    const int k = FindKey(h, ident);
    if (k < 0) return std::string(def);
    return m_lines[k].substr(ident.size() + 1);
}

int TExtIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
    const std::string s = Trim(ReadString(section, ident, ""));
    if (s.empty()) return def;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    int v = 0;
    const auto [p, ec] = std::from_chars(b, e, v);
    return (ec == std::errc() && p == e) ? v : def;
}

bool TExtIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    const std::string s = Trim(ReadString(section, ident, ""));
    if (s == "1") return true;
    if (s == "0") return false;
    return def;
}

void TExtIniFile::ReadSection(std::string_view section, std::vector<std::string>& keys) const {
    if (!FileExists(m_fileName)) return;
    for (const auto& line : ReadSectionLines(section)) keys.push_back(line.substr(0, line.find('=')));
}

std::vector<std::string> TExtIniFile::ReadSectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const int h = FindSection(section);
    if (h < 0) return out;
    for (size_t i = h + 1; i < m_lines.size() && !IsBodyEnd(m_lines[i]); ++i) out.push_back(m_lines[i]);
    return out;
}

bool TExtIniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool TExtIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::lock_guard guard(m_lock);
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value)) {
        m_lastError = "line break in an ini section, key or value";
        return false;
    }
    std::string keyLine = std::string(ident) + "=" + std::string(value);
    const int h = FindSection(section);
    if (h < 0) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::move(keyLine));
    } else {
        size_t i = h + 1;
        for (; i < m_lines.size() && !IsBodyEnd(m_lines[i]); ++i) {
            if (IsKeyLine(m_lines[i], ident)) {
                m_lines[i] = std::move(keyLine);
                return Save();
            }
        }
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(keyLine));
    }
    return Save();
}

bool TExtIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    return WriteString(section, ident, std::to_string(value));
}

bool TExtIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    return WriteString(section, ident, value ? "1 " : "0");
}

bool TExtIniFile::WriteSection(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& entries) {
    std::lock_guard guard(m_lock);
    if (HasLineBreak(section)) {
        m_lastError = "line break in an ini section, key or value";
        return false;
    }
    std::vector<std::string> body;
    body.reserve(entries.size());
    std::unordered_map<std::string_view, size_t> place;
    place.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        if (HasLineBreak(key) || HasLineBreak(value) || key.find('=') != std::string::npos) {
            m_lastError = "line break in an ini section, key or value";
            return false;
        }
        std::string line = key + "=" + value;
        const auto [it, added] = place.emplace(std::string_view(key), body.size());
        if (added)
            body.push_back(std::move(line));
        else
            body[it->second] = std::move(line);
    }
    const int h = FindSection(section);
    if (h >= 0) {
        size_t e = h + 1;
        while (e < m_lines.size() && !(!m_lines[e].empty() && m_lines[e][0] == '[')) ++e;
        m_lines.erase(m_lines.begin() + h, m_lines.begin() + static_cast<std::ptrdiff_t>(e));
    }
    if (!body.empty()) {
        m_lines.reserve(m_lines.size() + body.size() + 1);
        m_lines.push_back("[" + std::string(section) + "]");
        for (std::string& line : body) m_lines.push_back(std::move(line));
    }
    return Save();
}

bool TExtIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    std::lock_guard guard(m_lock);
    const int h = FindSection(section);
    if (h < 0) return true;
    const int k = FindKey(h, ident);
    if (k < 0) return true;
    m_lines.erase(m_lines.begin() + k);
    return Save();
}

bool TExtIniFile::EraseSection(std::string_view section) {
    std::lock_guard guard(m_lock);
    const int h = FindSection(section);
    if (h < 0) return true;
    size_t e = h + 1;
    while (e < m_lines.size() && !(!m_lines[e].empty() && m_lines[e][0] == '[')) ++e;
    m_lines.erase(m_lines.begin() + h, m_lines.begin() + static_cast<std::ptrdiff_t>(e));
    return Save();
}

std::string TExtIniFile::LastError() const {
    std::lock_guard guard(m_lock);
    return m_lastError;
}

bool TExtIniFile::WriteTogether(const std::function<void()>& writes) {
    std::vector<std::string> before;
    {
        std::lock_guard guard(m_lock);
        before = m_lines;
        m_deferSave = true;
        m_deferredChange = false;
        m_lastError.clear();
    }
    try {
        writes();
    } catch (...) {
        std::lock_guard guard(m_lock);
        m_deferSave = false;
        m_lines = std::move(before);
        throw;
    }
    std::lock_guard guard(m_lock);
    m_deferSave = false;
    // A refused write (a line break) cancels the whole set as well.
    if (m_lastError.empty() && (!m_deferredChange || Save())) return true;
    m_lines = std::move(before);
    return false;
}

bool TExtIniFile::Save() {
    if (m_deferSave) {
        m_deferredChange = true;
        return true;
    }
    if (m_fileName.empty()) {
        m_lastError = "the settings are kept in memory only";
        return false;
    }
    if (m_loadFailed) {
        // Its lines never reached memory: saving would lose them.
        m_lastError = "not overwriting " + m_fileName + ", which could not be read";
        return false;
    }
    try {
        const std::string text = JoinLines(m_lines, "\r\n");
        CheckWriteSize(static_cast<int64_t>(text.size()), m_maxBytes);
        WriteFileAtomic(m_fileName, text);
        m_lastError.clear();
        return true;
    } catch (const VekError& e) {
        m_lastError = e.what();
        return false;
    }
}

}  // namespace vek
