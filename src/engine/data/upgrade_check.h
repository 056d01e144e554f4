#pragma once
// The upgrade check: the update server announces the newest version of the
// program in its information file "inf/vek.txt"; the program compares it with
// its own. Nothing is downloaded besides that text and nothing is run: a
// newer version is announced and its page opened in the browser.
//
// The information file is text of "Key=Value" lines ("Version=1.2",
// optionally "Page=https://…" for the page of the new version); a file whose
// first line is a bare version ("1.2" or "V1.2") is read too.

#include <string>
#include <string_view>

namespace vek {

class TqvDown;
class TqvDownText;

// The program's own version, as the about box shows it ("V" + it).
inline constexpr const char* kProgramVersion = "1.0";
// The date this program was built, "yyyy-mm-dd".
std::string ProgramReleaseDate();

// Compares dotted version numbers ("1.0", "V1.0.3", "2"): missing parts count
// as 0, a leading "V" or "v" is ignored. <0, 0, >0. A text that is not a
// version compares below every version.
int CompareVersions(std::string_view a, std::string_view b);
// Whether a text is a version number as above.
bool IsVersionText(std::string_view text);

struct TUpgradeInfo {
    enum class Status {
        NoServer,  // no update server is set
        Failed,  // no reply, or a reply that names no version
        Same,  // the announced version is not newer than ours
        Newer,
    };
    Status status = Status::Failed;
    std::string version;  // the announced version (Same, Newer)
    std::string page;  // the page to open for a newer version
    std::string error;  // why it failed
};

// The information file's text read: version and page (a page that may not be
// requested, see IsAllowedUrl, is dropped). Empty version when there is none.
TUpgradeInfo ParseUpgradeInfo(std::string_view text);

// Asks `updateServer` (a base address ending in "/", or empty) for
// "inf/vek.txt" with `down` and compares the announced version with
// `ownVersion`. Without a page of its own a newer version's page is the
// update server's address.
TUpgradeInfo CheckForUpgrade(const std::string& updateServer, std::string_view ownVersion, TqvDownText& down);

}  // namespace vek
