#include "engine/filter/media_file.h"

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/sup_filter.h"
#include "engine/stat/xw_media.h"

#include <unordered_map>

namespace vek {

static_assert(kMaxPlanFileBytes >= kMaxMediaFileBytes + kMaxSettingsFileBytes,
              "a plan holds the largest media condition beside the other conditions");

bool MediaConditionTooLarge(std::string_view condition) {
    return static_cast<int64_t>(condition.size()) > kMaxMediaFileBytes;
}

std::string MediaConditionTooLargeText() {
    return "对不起，媒体推荐数据太多（超过 " + std::to_string(kMaxMediaFileBytes >> 20) +
           " MB），这样的过滤条件无法保存到投注方案中，请删减媒体推荐数据后再确定！";
}


namespace {

constexpr std::string_view kTemplateSep = "@_@";

// The pieces of a text between "|" separators; the empty piece after a final
// "|" is no piece.
std::vector<std::string> SplitBars(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < s.size()) {
        const size_t p = s.find('|', start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            break;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

// A name that can stand as an ini key or section and be read back as itself.
bool UsableIniName(std::string_view s, bool isKey) {
    if (Trim(s).empty()) return false;
    if (s.find_first_of("\r\n") != std::string_view::npos) return false;
    if (s.front() == '[') return false;
    if (isKey && s.find('=') != std::string_view::npos) return false;
    if (!isKey && s.find(']') != std::string_view::npos) return false;
    return true;
}

}  // namespace

bool IsMediaFilePath(std::string_view condition) {
    const std::string t = Trim(condition);
    if (t.find_first_of("|\r\n;\x07") != std::string::npos) return false;
    return filtertext::LowerAscii(t).find(".lsm", 1) != std::string::npos;
}

std::vector<std::string> MediaConditionLines(std::string_view text) {
    std::string s(text);
    if (s.find(';') != std::string::npos) s = TSupFilter::DecodeLineBreaks(s);
    std::vector<std::string> lines = SplitLines(s);
    for (std::string& l : lines)
        if (!l.empty() && l.front() == '\x07') l.erase(0, 1);  // a lone bell left by the ini form
    return lines;
}

std::string ReadMediaFile(const std::string& path) {
    const std::string bytes = ReadFileBytes(path, kMaxMediaFileBytes);
    if (!IsSingleByteText(bytes)) throw FileError(NotSingleByteTextText(path));
    return DecodeText(bytes);
}

bool WriteMediaFile(const std::string& path, std::string_view condition) {
    const std::vector<std::string> lines = MediaConditionLines(condition);
    if (lines.empty()) return false;
    const std::string text = JoinLines(lines, "\r\n");
    CheckWriteSize(static_cast<int64_t>(text.size()), kMaxMediaFileBytes);
    WriteFileAtomic(path, text);
    return true;
}

std::string MediaRowText(const TMediaRow& row) {
    std::string s = row.Used ? "Y|" : "N|";
    for (const std::string* f : {&row.Medium, &row.Prediction, &row.MatchRange, &row.TolRange, &row.Action})
        s += *f + "|";
    for (const std::string& f : row.Extra) s += f + "|";
    return s;
}

bool ParseMediaRowLine(std::string_view line, TMediaRow& row) {
    const std::string t = Trim(line);
    if (GbkLength(t) <= 12) return false;
    row = TMediaRow{};
    row.Used = t[0] == 'Y' || t[0] == 'y';
    std::vector<std::string> f = SplitBars(std::string_view(t).substr(2));
    std::string* named[] = {&row.Medium, &row.Prediction, &row.MatchRange, &row.TolRange, &row.Action};
    for (size_t i = 0; i < f.size(); ++i) {
        if (i < 5) *named[i] = std::move(f[i]);
        else row.Extra.push_back(std::move(f[i]));
    }
    return true;
}

std::string MediaConditionText(const TMediaCondition& cond) {
    std::string out;
    if (cond.HasTol) {
        out += "E|" + std::to_string(cond.TolMin) + "-" + std::to_string(cond.TolMax) + ";";
        if (cond.HasSup) out += "S|" + std::to_string(cond.SupMin) + "-" + std::to_string(cond.SupMax) + ";";
    }
    for (const TMediaRow& r : cond.Rows) out += MediaRowText(r) + ";";
    return out;
}

TMediaCondition LoadMediaCondition(std::string_view textOrPath) {
    TMediaCondition cond;
    if (Trim(textOrPath).empty()) return cond;
    std::vector<std::string> lines;
    if (IsMediaFilePath(textOrPath)) {
        const std::string path = MapFilePath(Trim(textOrPath));
        if (path.empty() || !FileExists(path)) return cond;
        lines = SplitLines(ReadMediaFile(path));
    } else {
        lines = MediaConditionLines(textOrPath);
    }
    size_t first = 0;
    bool has = false;
    if (first < lines.size() &&
        TFilter::ParseRangeLine(lines[first], 'e', has, cond.TolMin, cond.TolMax)) {
        cond.HasTol = true;
        ++first;
    }
    if (first < lines.size() &&
        TFilter::ParseRangeLine(lines[first], 's', has, cond.SupMin, cond.SupMax)) {
        cond.HasSup = true;
        ++first;
    }
    for (size_t i = first; i < lines.size(); ++i) {
        TMediaRow row;
        if (ParseMediaRowLine(lines[i], row)) cond.Rows.push_back(std::move(row));
    }
    return cond;
}

bool LoadMediaFileStrict(const std::string& path, TMediaCondition& cond) {
    const std::string bytes = ReadFileBytes(path, kMaxMediaFileBytes);
    // Text has no control characters besides the line ends and tabs; a file
    // that holds any is no media file, whatever its lines would split into.
    for (unsigned char c : bytes)
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') return false;
    const std::vector<std::string> lines = SplitLines(DecodeText(bytes));
    TMediaCondition out;
    size_t i = 0;
    bool has = false;
    auto skipBlank = [&] {
        while (i < lines.size() && Trim(lines[i]).empty()) ++i;
    };
    skipBlank();
    if (i < lines.size() && TFilter::ParseRangeLine(lines[i], 'e', has, out.TolMin, out.TolMax)) {
        out.HasTol = true;
        ++i;
        skipBlank();
        if (i < lines.size() && TFilter::ParseRangeLine(lines[i], 's', has, out.SupMin, out.SupMax)) {
            out.HasSup = true;
            ++i;
        }
    }
    for (; i < lines.size(); ++i) {
        const std::string t = Trim(lines[i]);
        if (t.empty()) continue;
        if (t.size() < 2 || t[1] != '|' || std::string_view("YyNn").find(t[0]) == std::string_view::npos) return false;
        TMediaRow row;
        if (!ParseMediaRowLine(t, row)) return false;
        if (t.back() != '|' || row.Medium.empty() || row.Prediction.empty() || row.MatchRange.empty() ||
            row.TolRange.empty() || (row.Action != kMediaActionDelete && row.Action != kMediaActionKeep))
            return false;
        out.Rows.push_back(std::move(row));
    }
    if (out.Rows.empty() && !out.HasTol) return false;
    cond = std::move(out);
    return true;
}

std::vector<std::string> MediaFileBets(const std::string& path) {
    std::vector<std::string> bets;
    for (const std::string& line : SplitLines(ReadMediaFile(path))) {
        const std::vector<std::string> f = SplitBars(line);
        if (f.size() < 3) continue;
        std::string bet = Trim(f[2]);
        if (!bet.empty()) bets.push_back(std::move(bet));
    }
    return bets;
}

std::vector<std::string> LoadBatchMediaList(const std::string& fltFile) {
    TExtIniFile ini(fltFile, kMaxPlanFileBytes);
    if (ini.LoadFailed()) throw FileError(ini.LastError());
    std::vector<std::string> paths;
    for (const std::string& item : MediaConditionLines(ini.ReadString(kBatchMediaSection, kBatchMediaKey, ""))) {
        std::string p = Trim(item);
        if (!p.empty()) paths.push_back(std::move(p));
    }
    return paths;
}

bool SaveBatchMediaList(const std::string& fltFile, const std::vector<std::string>& paths, std::string* error) {
    std::string value;
    for (const std::string& p : paths) {
        if (p.find_first_of(";\r\n\x07") != std::string::npos) {
            if (error) *error = "对不起，文件路径中不能包含分号或换行：" + p;
            return false;
        }
        value += p + ";";
    }
    TExtIniFile ini(fltFile, kMaxPlanFileBytes);
    if (ini.LoadFailed() || !ini.WriteString(kBatchMediaSection, kBatchMediaKey, value)) {
        if (error) *error = ini.LastError();
        return false;
    }
    return true;
}

std::string MediaTemplateFile() { return TXwMedia::TemplateFile(); }

namespace {

void ThrowIfUnread(const TExtIniFile& ini, const std::string& file) {
    const std::string why = TXwMedia::TemplateFileProblem(file, ini);
    if (!why.empty()) throw FileError(why);
}

}  // namespace


std::vector<std::string> MediaTemplateNames(const std::string& file) {
    TExtIniFile ini(file);
    ThrowIfUnread(ini, file);
    std::vector<std::string> names;
    for (const std::string& line : ini.Lines()) {
        if (line.size() < 2 || line.front() != '[' || line.back() != ']') continue;
        std::string name = line.substr(1, line.size() - 2);
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == name;
        if (!seen) names.push_back(std::move(name));
    }
    return names;
}

std::vector<TMediaTemplateEntry> ReadMediaTemplate(const std::string& file, std::string_view name) {
    TExtIniFile ini(file);
    ThrowIfUnread(ini, file);
    std::vector<TMediaTemplateEntry> entries;
    for (const std::string& line : ini.ReadSectionLines(name)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view value = std::string_view(line).substr(eq + 1);
        const size_t sep = value.find(kTemplateSep);
        TMediaTemplateEntry e;
        e.Medium = line.substr(0, eq);
        e.MatchRange = std::string(value.substr(0, sep));
        if (sep != std::string_view::npos) e.TolRange = std::string(value.substr(sep + kTemplateSep.size()));
        entries.push_back(std::move(e));
    }
    return entries;
}

int ApplyMediaTemplate(std::vector<TMediaRow>& rows, const std::vector<TMediaTemplateEntry>& entries) {
    int changed = 0;
    for (TMediaRow& row : rows) {
        if (Trim(row.Medium).empty()) continue;
        for (const TMediaTemplateEntry& e : entries) {
            if (e.Medium != row.Medium) continue;
            row.MatchRange = e.MatchRange;
            row.TolRange = std::string(filtertext::Left(e.TolRange, 10));
            ++changed;
            break;
        }
    }
    return changed;
}

std::vector<TMediaRow> ImportMediaTemplate(const std::vector<TMediaTemplateEntry>& entries) {
    std::vector<TMediaRow> rows;
    for (const TMediaTemplateEntry& e : entries) {
        if (e.Medium.empty()) continue;
        TMediaRow r;
        r.Medium = e.Medium;
        r.MatchRange = e.MatchRange;
        r.TolRange = e.TolRange;
        r.Action = std::string(kMediaActionKeep);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool ExportMediaTemplate(const std::string& file, std::string_view name, const std::vector<TMediaRow>& rows,
                         std::string* error) {
    if (!UsableIniName(name, false)) {
        if (error) *error = "对不起，模板名称无效！";
        return false;
    }
    // The entries first, in one pass: a list of hundreds of thousands of
    // rows (a whole bet file taken in) must neither take minutes nor be read
    // into the file's store before it is known to fit.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(rows.size());
    int64_t bytes = static_cast<int64_t>(name.size()) + 4;
    for (const TMediaRow& r : rows) {
        if (Trim(r.Medium).empty() || !UsableIniName(r.Medium, true)) continue;
        std::string value = r.MatchRange + std::string(kTemplateSep) + r.TolRange;
        if (value.find_first_of("\r\n") != std::string::npos) continue;
        bytes += static_cast<int64_t>(r.Medium.size() + value.size()) + 3;
        entries.emplace_back(r.Medium, std::move(value));
    }
    // A repeated medium is one line (its last value) in the end: only when
    // the lines without repeats pass the bound is the template refused here.
    // The store checks the whole file again when it saves.
    if (bytes > kMaxSettingsFileBytes) {
        std::unordered_map<std::string_view, int64_t> lines;
        lines.reserve(entries.size());
        for (const auto& [medium, value] : entries)
            lines[medium] = static_cast<int64_t>(medium.size() + value.size()) + 3;
        int64_t unique = static_cast<int64_t>(name.size()) + 4;
        for (const auto& [medium, line] : lines) unique += line;
        if (unique > kMaxSettingsFileBytes) {
            if (error) *error = TooLargeToWriteText(kMaxSettingsFileBytes);
            return false;
        }
    }
    TExtIniFile ini(file);
    if (const std::string why = TXwMedia::TemplateFileProblem(file, ini); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    // One save at the end: a template the file cannot take (too large, a
    // disk that fails) leaves the old one as it was, not half replaced.
    if (ini.WriteSection(name, entries)) return true;
    if (error) *error = ini.LastError();
    return false;
}

}  // namespace vek
