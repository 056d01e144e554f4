#pragma once
// Registered plug-ins in the program ini store: filter plug-ins in the
// section "过滤插件", function plug-ins in "功能插件". One key per plug-in in
// display order, the key being the plug-in's name, the value
// version + "&_&" + author + "&_&" + file, where a file under the program
// folder is kept relative to it (so the folder can move) and any other file
// with its full path.
//
// Names are compared as the filter factory compares them (trimmed, ASCII
// letters without case) on saving and on loading, so one plug-in is one key
// and a plan naming it in any case finds it again.

#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TExtIniFile;

enum class TPluginKind { Filter, Function };

// What a plug-in reports about itself, and the file it came from.
struct TDllFltInfo {
    std::string Name;
    std::string Version;
    std::string Author;
    std::string FileName;
};

// One registration as stored.
struct TPluginRegistration {
    std::string Name;     // the key
    std::string Version;
    std::string Author;
    std::string File;     // as stored: relative to the program folder or absolute
    std::string Path;     // the absolute library path; empty when the stored one cannot be
                          // a file here (a drive-letter path of the old system)
    std::string Error;    // not empty: the line is malformed; says what is wrong, for the user

    bool Valid() const { return Error.empty(); }
};

class TPluginRegistry {
public:
    TPluginRegistry() = delete;

    static constexpr std::string_view kSeparator = "&_&";

    // The manager's mode: 1 is the function plug-ins, any other the filters.
    static TPluginKind KindOfMode(int mode) { return mode == 1 ? TPluginKind::Function : TPluginKind::Filter; }
    static std::string_view Section(TPluginKind kind);

    // Every registration of the kind in the section's order. A malformed line
    // is listed with its Error and never hides the lines after it.
    static std::vector<TPluginRegistration> Read(const TExtIniFile& ini, TPluginKind kind);
    // One "key=value" line of the section (a malformed one keeps the fields
    // it has, with Path empty).
    static TPluginRegistration ParseLine(std::string_view line);

    // Replaces the kind's section with the rows in order. Rows whose trimmed
    // name is empty are left out; rows whose names are equal without ASCII
    // case are one key (the later row at the earlier one's place). Files are
    // stored by StoredFileName. False with `error` when a row cannot be
    // stored (the section is then left as it was) or the store cannot save.
    static bool Save(TExtIniFile& ini, TPluginKind kind, const std::vector<TDllFltInfo>& rows, std::string& error);

    // A path under the program folder without the folder; any other as it is.
    static std::string StoredFileName(std::string_view path);
    // The absolute path of a stored file name; empty for a drive-letter path.
    static std::string AbsoluteFileName(std::string_view stored);
    // What the manager shows: the absolute path, or the stored text when it
    // cannot be made one.
    static std::string DisplayFileName(std::string_view stored);

    // Loads the chosen file only, reads the name of the kind, the version
    // and the author, and unloads it. True with `info` filled (FileName =
    // fileName) when the file is a plug-in of that kind with a name that can
    // be registered; otherwise false with the message for the user in
    // `error` and `info` empty.
    static bool ReadPluginInfo(const std::string& fileName, TPluginKind kind, TDllFltInfo& info, std::string& error);

    // Empty when the plug-in can be registered under its name; otherwise the
    // message for the user. A name must be usable as a key of the ini store
    // and of filter sets and tolerance lists, and a filter plug-in may not
    // take the name of a built-in condition (the factory would make the
    // built-in one instead).
    static std::string CheckInfo(const TDllFltInfo& info, TPluginKind kind);
    // Empty when no row of `listed` has the plug-in's name (compared as
    // keys are); otherwise the refusal naming the plug-in and the listed
    // file. A second row of one name would be one key: 确定 would keep only
    // the later row.
    static std::string ListedProblem(const std::vector<TDllFltInfo>& listed, const TDllFltInfo& info,
                                     TPluginKind kind);
};

}  // namespace vek
