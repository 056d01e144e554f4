#include "engine/filter/plugin_registry.h"

#include "engine/common/ext_ini_file.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter_kinds.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/plugin_host.h"
#include "plugin-sdk/vek_plugin.h"

namespace vek {

namespace {

constexpr std::string_view kNotAPlugin = "对不起，您所选择的不是正确的过滤插件文件！";

bool HasControl(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::vector<std::string> SplitValue(std::string_view value) {
    std::vector<std::string> parts;
    for (size_t p; (p = value.find(TPluginRegistry::kSeparator)) != std::string_view::npos;
         value.remove_prefix(p + TPluginRegistry::kSeparator.size()))
        parts.emplace_back(value.substr(0, p));
    parts.emplace_back(value);
    return parts;
}

// Empty when the name and the fields can be written as one key and value
// without adding keys, fields or lines of their own.
std::string StorableProblem(const TDllFltInfo& info) {
    const std::string name = Trim(info.Name);
    if (name.find('=') != std::string::npos || name.find('|') != std::string::npos ||
        (!name.empty() && name.front() == '[') || HasControl(name))
        return "对不起，插件名称“" + name + "”含有不能用于登记的字符（=、|、[ 或控制字符）！";
    for (const std::string* field : {&info.Version, &info.Author, &info.FileName})
        if (field->find(TPluginRegistry::kSeparator) != std::string::npos || HasControl(*field))
            return "对不起，插件的版本号、开发商或文件名中含有“&_&”或控制字符，无法登记！";
    return {};
}

}  // namespace

std::string_view TPluginRegistry::Section(TPluginKind kind) {
    return kind == TPluginKind::Function ? std::string_view("功能插件") : kPluginSection;
}

TPluginRegistration TPluginRegistry::ParseLine(std::string_view line) {
    TPluginRegistration r;
    const size_t eq = line.find('=');
    r.Name = std::string(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
    // The fields that are there are kept even on a malformed line, so the
    // manager can show the line for the user to remove.
    const std::vector<std::string> parts = SplitValue(value);
    r.Version = parts[0];
    if (parts.size() > 1) r.Author = parts[1];
    if (parts.size() > 2) r.File = Trim(parts[2]);
    if (Trim(r.Name).empty())
        r.Error = "插件注册信息错误（没有插件名称）：" + std::string(line);
    else if (parts.size() < 3)
        r.Error = "插件注册信息错误（缺少版本号、开发商或文件名）：" + std::string(line);
    else if (r.File.empty())
        r.Error = "插件注册信息错误（没有文件名）：" + std::string(line);
    else
        r.Path = AbsoluteFileName(r.File);
    return r;
}

std::vector<TPluginRegistration> TPluginRegistry::Read(const TExtIniFile& ini, TPluginKind kind) {
    std::vector<TPluginRegistration> out;
    for (const std::string& line : ini.ReadSectionLines(Section(kind))) out.push_back(ParseLine(line));
    return out;
}

std::string TPluginRegistry::StoredFileName(std::string_view path) {
    const std::string folder = ProgramFolder::Get();  // ends with "/"
    if (path.size() > folder.size() && path.substr(0, folder.size()) == folder)
        return std::string(path.substr(folder.size()));
    return std::string(path);
}

std::string TPluginRegistry::AbsoluteFileName(std::string_view stored) { return MapFilePath(Trim(stored)); }

std::string TPluginRegistry::DisplayFileName(std::string_view stored) {
    std::string abs = AbsoluteFileName(stored);
    return abs.empty() ? std::string(stored) : abs;
}

std::string TPluginRegistry::CheckInfo(const TDllFltInfo& info, TPluginKind kind) {
    const std::string name = Trim(info.Name);
    if (name.empty()) return std::string(kNotAPlugin);
    if (std::string why = StorableProblem(info); !why.empty()) return why;
    if (kind == TPluginKind::Filter) {
        const std::string key = filtertext::LowerAscii(name);
        for (const auto& k : FilterKinds())
            if (k.Name == key) return "对不起，插件名称“" + name + "”与内置的过滤条件重名，无法登记！";
    }
    return {};
}

std::string TPluginRegistry::ListedProblem(const std::vector<TDllFltInfo>& listed, const TDllFltInfo& info,
                                           TPluginKind kind) {
    const std::string name = Trim(info.Name);
    const std::string key = filtertext::LowerAscii(name);
    for (const TDllFltInfo& row : listed) {
        if (filtertext::LowerAscii(Trim(row.Name)) != key) continue;
        return std::string("对不起，") + (kind == TPluginKind::Function ? "功能插件" : "过滤插件") + "“" + name +
               "”已经在列表中（" + DisplayFileName(row.FileName) + "），不能重复添加！";
    }
    return {};
}

bool TPluginRegistry::Save(TExtIniFile& ini, TPluginKind kind, const std::vector<TDllFltInfo>& rows,
                           std::string& error) {
    error.clear();
    struct Entry {
        std::string lower;
        std::string key;
        std::string value;
    };
    std::vector<Entry> entries;
    for (const TDllFltInfo& row : rows) {
        const std::string key = Trim(row.Name);
        if (key.empty()) continue;
        // Rows come from the store or from a file the user chose; a value
        // that would add fields or lines of its own is refused before
        // anything is erased.
        TDllFltInfo stored = row;
        stored.FileName = StoredFileName(row.FileName);
        if (std::string why = StorableProblem(stored); !why.empty()) {
            error = why;
            return false;
        }
        Entry e{filtertext::LowerAscii(key), key,
                stored.Version + std::string(kSeparator) + stored.Author + std::string(kSeparator) + stored.FileName};
        bool merged = false;
        for (Entry& old : entries) {
            if (old.lower != e.lower) continue;
            old = std::move(e);
            merged = true;
            break;
        }
        if (!merged) entries.push_back(std::move(e));
    }
    const std::string_view section = Section(kind);
    if (!ini.EraseSection(section)) {
        error = "对不起，插件登记保存失败！" + ini.LastError();
        return false;
    }
    for (const Entry& e : entries) {
        if (!ini.WriteString(section, e.key, e.value)) {
            error = "对不起，插件登记保存失败！" + ini.LastError();
            return false;
        }
    }
    return true;
}

bool TPluginRegistry::ReadPluginInfo(const std::string& fileName, TPluginKind kind, TDllFltInfo& info,
                                     std::string& error) {
    info = TDllFltInfo{};
    error.clear();
    TDllFltInfo read;
    try {
        TPluginLibrary lib(fileName);
        const char* (*getName)(void) = nullptr;
        if (kind == TPluginKind::Function) {
            if (const VekFunctionApi* f = lib.FunctionApi(); f && f->run_app) getName = f->get_name;
        } else {
            if (const VekFilterApi* f = lib.FilterApi(); f && f->execute) getName = f->get_name;
        }
        if (!getName) {
            error = std::string(kNotAPlugin);
            return false;
        }
        try {
            read.Name = PluginText(getName());
        } catch (...) {
            error = "定位应用入口函数失败!\r\n" + fileName;
            return false;
        }
        read.Version = lib.Version();
        read.Author = lib.Author();
        read.FileName = fileName;
    } catch (const PluginError& e) {
        error = e.Stage() == PluginError::TStage::Load ? "过滤插件没有成功装入!\r\n" + fileName + "\r\n" + e.what()
                                                       : std::string(kNotAPlugin) + "\r\n" + e.what();
        return false;
    }
    if (std::string why = CheckInfo(read, kind); !why.empty()) {
        error = why;
        return false;
    }
    info = std::move(read);
    return true;
}

}  // namespace vek
