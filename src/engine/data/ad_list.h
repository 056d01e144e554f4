#pragma once
// The advertisement list of the banner: its text form (the web service's
// reply and the cached copy "ad.dat" in the user store), and the current list
// shared by the download thread and the banner's timer.
//
// The text form is lines of "name=value"; advertisement N has the four names
// "adN.image" (the picture's web address, in the cached copy its key in
// section "ad" of the user store), "adN.text" (hint), "adN.url" (link) and
// "adN.staytime" (seconds on show).

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TImgAdRec {
    std::string ImageUrl;  // the picture's address as given (or its key)
    std::string ImageKey;  // the picture's key in section "ad" of the user store
    std::string Text;      // hint shown over the banner
    std::string Url;       // link opened on click
    int StayTime = 2;      // seconds
};
using TAdRecs = std::vector<TImgAdRec>;

// Bounds that keep a hostile or broken list from filling memory or the store.
inline constexpr int64_t kAdListMaxBytes = 64 * 1024;
inline constexpr int64_t kAdPictureMaxBytes = 1024 * 1024;
inline constexpr int kMaxAds = 100;

// The list address: the web service's base address followed by
// "data/ad/softad.asp?softid=96&ver=1.0".
std::string AdListUrl(std::string_view baseUrl);

// Whether a text is a web address (http or https, any case).
bool IsWebAddress(std::string_view text);

// Parses a list. Reads the first (line count div 4) ad numbers; an ad without
// a picture is skipped and the others keep their numbers; a stay time that is
// not an integer is 2. A picture given by a web address is stored under the
// key "~adN.jpg", any other picture value is itself the key. At most kMaxAds
// ads are kept. Returns the number of ads in `ads` (replaced).
int ParseAdList(std::string_view text, TAdRecs& ads);

// The cached copy of a list: "ad%d.image=<key>", "ad%d.text=…", "ad%d.url=…",
// "ad%d.staytime=%d" for each ad, numbered from 1, lines ending in CR LF.
std::string FormatAdCache(const TAdRecs& ads);

// The current list. Every access holds one lock; the download thread hands a
// whole new list over in one step.
class TAdList {
public:
    // Replaces the list; an empty `ads` leaves the current list as it is.
    void Assign(TAdRecs ads);
    void Clear();
    size_t Count() const;
    // A copy of ad `index`; false when there is none.
    bool Get(size_t index, TImgAdRec& ad) const;
    TAdRecs Snapshot() const;

private:
    mutable std::mutex m_lock;
    TAdRecs m_ads;
};

// The process-wide list the banner shows.
TAdList& AdList();

}  // namespace vek
