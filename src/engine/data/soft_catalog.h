#pragma once
// The software catalogue ("Quorva系列软件"): the maker's other programs, read
// from "inf/soft.json" on the update server (a built-in list when that fails),
// with one more entry that opens the maker's web site. Per entry the window
// shows one button; what it does is decided here.
//
// Nothing downloaded is run: an entry that is not installed opens its product
// page in the browser. An installed program is known by its marker file
// "qv/<id>/exe" in the common data folder, whose whole content is the path of
// the program; such an entry starts that program.

#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TSoftEntry {
    std::string Id;
    std::string Name;
    bool operator==(const TSoftEntry&) const = default;
};

inline constexpr const char* kWebSiteId = "www";
inline constexpr const char* kWebSiteName = "访问Quorva网站";
inline constexpr int kSoftPerRow = 3;

// Whether an id can name an entry (and a folder): 1-32 letters, digits, "_"
// or "-".
bool IsSoftId(std::string_view id);

// A catalogue reply: a JSON array of {"id": …, "name": …}. Elements with an id
// that is not an IsSoftId, an empty name, or the id "www" are left out, as are
// repeated ids. Empty when the text is no such array.
std::vector<TSoftEntry> ParseSoftList(std::string_view json);
// The list used when the server gives none.
const std::vector<TSoftEntry>& BuiltInSoftList();
// The rows shown: the reply's entries (the built-in list when it has none),
// then the web-site entry.
std::vector<TSoftEntry> CatalogEntries(std::string_view reply);

// Rows of the window (kSoftPerRow entries a row) and its height in pixels.
int CatalogRows(int entries);
int CatalogHeight(int entries);

// The marker file of an id below `commonDataDir` (ending in "/").
std::string SoftMarkerFile(const std::string& commonDataDir, std::string_view id);
// The installed program the marker names: the marker's content trimmed, when
// that is an absolute path of an existing regular file; else empty.
std::string InstalledSoftPath(const std::string& commonDataDir, std::string_view id);

// What an entry's button does.
struct TSoftAction {
    enum class Kind {
        OpenSite,  // 打开网站: the maker's web site in the browser
        StartProgram,  // 打开软件: the installed program, in its own folder
        OpenPage,  // 下载软件: the product page in the browser
        NoServer,  // 下载软件 with no update server set: say how to set one
    };
    Kind kind = Kind::NoServer;
    std::string caption;
    std::string target;  // address or program path
};

// `updateServer`: the update server's base address ending in "/" (empty when
// not set); the web site is that address, a product page is
// updateServer + "soft/" + id + "/".
TSoftAction SoftActionFor(const TSoftEntry& entry, const std::string& commonDataDir,
                          const std::string& updateServer);

}  // namespace vek
