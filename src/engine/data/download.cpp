/*
 * Fetches web addresses with HTTP GET through a libcurl that is loaded at run time. The central
 * path is TqvDown::Request: it checks the address, runs the blocking transfer, follows redirects
 * itself with the same check per hop, and on a 2xx answer hands the collected body to the virtual
 * HttpDone. Derived classes decide there whether the body becomes text, a caller's string or a
 * file; header lines reach them through HttpHeader while the transfer runs. The curl callbacks
 * share their state with Request through Impl, whose flags tell why a transfer was stopped.
 * TXwHttp clients also share one cookie store for the whole process, which ClearHttpCookies
 * empties.
 */
#include "engine/data/download.h"

#include <arpa/inet.h>
// The calls go through the table below, not the type-checking macros.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <mutex>
#include <type_traits>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"

namespace vek {

namespace {

constexpr const char* kBrowserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US; rv:1.9.2.6pre) Gecko/20100623 Namoroka/3.6.6pre";

// libcurl and the some thirty libraries it needs are loaded at the first
// request, not when the program starts: their loading and relocation took a
// third of the start-up of a run that never goes online. The names are
// libcurl's stable ABI (soname libcurl.so.4 since 2006).
struct TCurlApi {
    // decltype takes each pointer's type from curl's own header without using the function itself,
    // so nothing here has to be linked against libcurl.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    bool Loaded = false;
};

// The table, loaded and initialised once; Loaded is false (and every entry
// null) when libcurl cannot be loaded, which fails every request with a
// message instead of the program's start.
const TCurlApi& Curl() {
    // A function-local static is initialised once even when several threads arrive together. The
    // library handle is not closed, because the pointers stay in use for the rest of the run.
    static const TCurlApi api = [] {
        TCurlApi a;
        // RTLD_NOW resolves all symbols here, so an unusable library shows up as a failed load and
        // not in the middle of a request.
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return a;
        bool all = true;
        // Looks up one function and casts it to the type of the entry it fills. A single missing
        // name clears `all` for good.
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            all = all && fn != nullptr;
        };
        get(a.global_init, "curl_global_init");
        get(a.url, "curl_url");
        get(a.url_set, "curl_url_set");
        get(a.url_get, "curl_url_get");
        get(a.url_cleanup, "curl_url_cleanup");
        get(a.free, "curl_free");
        get(a.share_init, "curl_share_init");
        get(a.share_setopt, "curl_share_setopt");
        get(a.share_cleanup, "curl_share_cleanup");
        get(a.easy_init, "curl_easy_init");
        get(a.easy_setopt, "curl_easy_setopt");
        get(a.easy_perform, "curl_easy_perform");
        get(a.easy_getinfo, "curl_easy_getinfo");
        get(a.easy_cleanup, "curl_easy_cleanup");
        get(a.easy_strerror, "curl_easy_strerror");
        get(a.slist_append, "curl_slist_append");
        get(a.slist_free_all, "curl_slist_free_all");
        // Returns a fresh table, not `a`, so that no half-filled one gets out. The global
        // initialisation is tried only when all names were found.
        if (!all || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return TCurlApi{};
        a.Loaded = true;
        return a;
    }();
    return api;
}


// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Judges the text of the host without a name lookup: "localhost", an IPv4 address in 127.x.x.x or
// the IPv6 loopback. Another name that happens to resolve to this computer gives false.
bool IsLoopbackHost(std::string host) {
    host = Lower(host);
    if (host == "localhost") return true;
    // An IPv6 host in a URL stands in square brackets, which inet_pton does not accept.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// The host of a URL, empty when it does not parse.
struct UrlParts {
    std::string Scheme;
    std::string Host;
};

// `parts` is written only when both scheme and host could be read. Without libcurl the answer is
// false, which makes IsAllowedUrl refuse the address too.
bool SplitUrl(std::string_view url, UrlParts& parts) {
    if (!Curl().Loaded) return false;
    CURLU* h = Curl().url();
    if (!h) return false;
    // curl needs a terminated string, which a string_view does not promise.
    const std::string text(url);
    bool ok = Curl().url_set(h, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && Curl().url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         Curl().url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        parts.Scheme = Lower(scheme);
        parts.Host = host;
    }
    // Reached on failure as well: either pointer may still be null, which curl_free accepts.
    Curl().free(scheme);
    Curl().free(host);
    Curl().url_cleanup(h);
    return ok;
}

// Inflates a gzip body (RFC 1952). False when it is not gzip; sets
// `tooLarge` when it inflates past the limit.
bool InflateGzip(std::string_view in, std::string& out, int64_t maxBytes, bool& tooLarge) {
    tooLarge = false;
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer; zlib-wrapped or
    // raw deflate data fails.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        // Tested after each piece, so `out` outgrows the limit by at most one 64 KB buffer however
        // far the data would expand.
        if (static_cast<int64_t>(out.size()) > maxBytes) {
            tooLarge = true;
            break;
        }
        // All input used, output buffer not filled and still no end mark means the data was cut
        // short. With a completely filled buffer more output may be waiting inside zlib, so the
        // loop goes on.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) rc = Z_DATA_ERROR;
    }
    inflateEnd(&zs);
    return !tooLarge && rc == Z_STREAM_END;
}

// The cookie store shared by every TXwHttp of the process.
class SharedCookies {
public:
    // The constructor calls Curl(), so the function table is complete before this object is and
    // can still be used by its destructor.
    static SharedCookies& Instance() {
        static SharedCookies s;
        return s;
    }
    // Null when libcurl could not be loaded; callers test for that before attaching a handle.
    CURLSH* Handle() const { return m_share; }

private:
    SharedCookies() {
        if (!Curl().Loaded) return;
        m_share = Curl().share_init();
        Curl().share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // curl does not lock a share by itself; these callbacks let clients on different threads
        // use the store at the same time.
        Curl().share_setopt(m_share, CURLSHOPT_LOCKFUNC, &SharedCookies::LockCb);
        Curl().share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &SharedCookies::UnlockCb);
        Curl().share_setopt(m_share, CURLSHOPT_USERDATA, this);
    }
    ~SharedCookies() {
        if (m_share) Curl().share_cleanup(m_share);
    }

    // Each kind of data has its own mutex, so curl can hold one kind while it takes another. The
    // access mode is ignored: readers lock exclusively too.
    static void LockCb(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<SharedCookies*>(user)->m_locks[Slot(data)].lock();
    }
    static void UnlockCb(CURL*, curl_lock_data data, void* user) {
        static_cast<SharedCookies*>(user)->m_locks[Slot(data)].unlock();
    }
    // Lock and unlock both go through this mapping, so they meet the same mutex; a kind outside
    // the array falls back to slot 0.
    static size_t Slot(curl_lock_data data) {
        const auto i = static_cast<size_t>(data);
        return i < kSlots ? i : 0;
    }

    static constexpr size_t kSlots = 16;
    CURLSH* m_share = nullptr;
    std::array<std::mutex, kSlots> m_locks;
};

}  // namespace

bool UrlLacksPort(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return false;
    std::string_view authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !authority.empty() && authority.back() == ':';
}

bool IsAllowedUrl(std::string_view url) {
    // Every start checks the configured addresses, mostly none: that must not
    // load libcurl and its thirty-odd libraries.
    if (url.empty()) return false;
    // https may go to any host, http only to a loopback host, and an address that does not parse
    // is refused. Request applies this to redirect targets as well.
    UrlParts parts;
    if (UrlLacksPort(url) || !SplitUrl(url, parts)) return false;
    if (parts.Scheme == "https") return true;
    return parts.Scheme == "http" && IsLoopbackHost(parts.Host);
}

// Removes the marker once, and only at the very start; the comparison is case-sensitive.
std::string StripLeadingMarker(std::string_view text, std::string_view marker) {
    if (!marker.empty() && text.substr(0, marker.size()) == marker) text.remove_prefix(marker.size());
    return std::string(text);
}

// Joins the first ten characters and characters 12 to 19 with a blank, dropping whatever separator
// stands at place 11. Text of 11 characters or fewer has no time part and yields the date with a
// trailing blank.
std::string FormatStamp(std::string_view text) {
    const std::string_view date = text.substr(0, 10);
    const std::string_view time = text.size() > 11 ? text.substr(11, 8) : std::string_view();
    return std::string(date) + " " + std::string(time);
}

// ---- TqvDown -----------------------------------------------------------------

struct TqvDown::Impl {
    // Owned by TqvDown, which makes it in the constructor and frees it in the destructor; null
    // without libcurl. Inside Impl this name hides the function Curl().
    CURL* Curl = nullptr;
    std::string Body;
    int64_t MaxBytes = 0;
    // This flag and the next two are set by the callbacks, cleared before each hop and read once
    // the transfer has ended.
    bool TooLarge = false;
    bool Cancelled = false;
    bool TimedOut = false;
    // When the latest byte arrived, for the read time-out.
    int64_t LastBytes = -1;
    std::chrono::steady_clock::time_point LastByteTime;
    TqvDown* Owner = nullptr;
    const std::atomic<bool>* OwnCancel = nullptr;

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        // A body of exactly MaxBytes still passes. The limit is tested before appending, so a
        // refused piece is not stored.
        if (static_cast<int64_t>(self->Body.size() + n) > self->MaxBytes) {
            self->TooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        self->Body.append(data, n);
        return n;
    }

    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        // This full length must be returned, not that of the trimmed line: curl takes any other
        // number as an error and ends the transfer.
        const size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        // Called for the headers of each hop, redirect answers included, so an override has to
        // drop what an earlier reply left behind.
        self->Owner->HttpHeader(line);
        return n;
    }

    // curl calls this about once a second even when nothing arrives, which is what lets cancelling
    // and the read time-out work on a silent connection. A non-zero result aborts the transfer.
    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* self = static_cast<Impl*>(user);
        const THttpOptions& o = self->Owner->m_options;
        if (self->OwnCancel->load() || (o.CancelFlag && o.CancelFlag->load())) {
            self->Cancelled = true;
            return 1;
        }
        const auto now = std::chrono::steady_clock::now();
        // LastBytes starts at -1, so the first call differs even from a count of 0 and starts the
        // clock. Waiting for the first byte therefore counts towards the time-out.
        if (static_cast<int64_t>(dlnow) != self->LastBytes) {
            self->LastBytes = static_cast<int64_t>(dlnow);
            self->LastByteTime = now;
        } else if (now - self->LastByteTime > std::chrono::milliseconds(o.ReadTimeoutMs)) {
            self->TimedOut = true;
            return 1;
        }
        // Runs on the thread that called Request, in the middle of the transfer; the total is 0
        // while the size is unknown.
        if (o.Progress) o.Progress(static_cast<int64_t>(dlnow), static_cast<int64_t>(dltotal));
        return 0;
    }
};

TqvDown::TqvDown() : m_impl(std::make_unique<Impl>()) {
    if (Curl().Loaded) m_impl->Curl = Curl().easy_init();
    m_impl->Owner = this;
    m_impl->OwnCancel = &m_cancel;
    if (m_impl->Curl) Curl().easy_setopt(m_impl->Curl, CURLOPT_COOKIEFILE, "");  // cookies live with the handle
}

TqvDown::~TqvDown() {
    if (m_impl->Curl) Curl().easy_cleanup(m_impl->Curl);
}

// Serves both size checks: Request uses it for the body as received, TqvDownText::HttpDone for the
// inflated text.
void TqvDown::SetTooLarge() {
    m_tooLarge = true;
    m_error = "reply larger than " + std::to_string(m_options.MaxBodyBytes) + " bytes";
}

// Blocks until the reply is complete or has failed. True needs both a 2xx status and an HttpDone
// that accepted the body; otherwise LastError tells why, and m_status keeps the last status seen.
bool TqvDown::Request(const std::string& url, const std::vector<std::string>& headers) {
    m_status = 0;
    m_succeeded = false;
    m_timedOut = false;
    m_cancelled = false;
    m_tooLarge = false;
    m_error.clear();
    CURL* c = m_impl->Curl;
    if (!c) {
        m_error = "libcurl is not available";
        return false;
    }
    curl_slist* list = nullptr;
    // curl copies each header string, but the list itself must live until the last hop is done.
    for (const std::string& h : headers) list = Curl().slist_append(list, h.c_str());

    // Every option of a request is set here, so the handle is not reset: a
    // reset switches the cookie engine off, and switching it on again per
    // request leaks. The engine is switched on once, in the constructor.
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked below
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.ConnectTimeoutMs));
    // 0 means no limit on the whole transfer; negative settings are raised to it.
    Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0, m_options.TotalTimeoutMs)));
    Curl().easy_setopt(c, CURLOPT_USERAGENT, m_options.UserAgent.c_str());
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, list);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::Write);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, m_impl.get());
    Curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::Header);
    Curl().easy_setopt(c, CURLOPT_HEADERDATA, m_impl.get());
    // Without this curl would not call Progress, and cancelling and the read time-out would stop
    // working.
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::Progress);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, m_impl.get());
    if (m_sharedCookies && SharedCookies::Instance().Handle()) Curl().easy_setopt(c, CURLOPT_SHARE, SharedCookies::Instance().Handle());
    Curl().easy_setopt(c, CURLOPT_ACCEPT_ENCODING, m_decodeCompressed ? "" : nullptr);

    m_impl->MaxBytes = m_options.MaxBodyBytes;
    std::string current = url;
    bool ok = false;
    // `hop` counts the redirects followed. With MaxRedirects 2, hops 0 and 1 may lead on and a
    // redirect answered at hop 2 fails, so at most three requests are sent.
    for (int hop = 0;; ++hop) {
        UrlParts parts;
        if (!SplitUrl(current, parts) || !IsAllowedUrl(current)) {
            m_error = "address not allowed: only https, or http to this computer";
            break;
        }
        Curl().easy_setopt(c, CURLOPT_URL, current.c_str());
        if (!m_options.ProxyHost.empty()) {
            Curl().easy_setopt(c, CURLOPT_PROXY, m_options.ProxyHost.c_str());
            Curl().easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(m_options.ProxyPort));
        } else if (m_options.NoProxy || IsLoopbackHost(parts.Host)) {
            Curl().easy_setopt(c, CURLOPT_PROXY, "");  // this computer is never reached through a proxy
        }
        // A redirect answer may carry a body of its own; clearing it keeps it out of the final
        // reply and out of the size count, and each hop gets a new read clock.
        m_impl->Body.clear();
        m_impl->TooLarge = false;
        m_impl->Cancelled = false;
        m_impl->TimedOut = false;
        m_impl->LastBytes = -1;
        const CURLcode rc = Curl().easy_perform(c);
        long status = 0;
        Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        m_status = static_cast<int>(status);
        if (rc != CURLE_OK) {
            // Covers the read time-out kept by Progress as well as curl's own connect and total
            // limits.
            m_timedOut = m_impl->TimedOut || rc == CURLE_OPERATION_TIMEDOUT;
            m_cancelled = m_impl->Cancelled;
            // curl reports a stop by a callback only in general terms, so the flags are asked
            // first and curl's text is used when none is set.
            if (m_impl->TooLarge)
                SetTooLarge();
            else if (m_impl->Cancelled)
                m_error = "cancelled";
            else if (m_impl->TimedOut)
                m_error = "no data for " + std::to_string(m_options.ReadTimeoutMs) + " ms";
            else
                m_error = Curl().easy_strerror(rc);
            break;
        }
        if (status >= 300 && status < 400) {
            char* location = nullptr;
            // With following switched off, curl offers here the absolute address it would have
            // gone to, relative locations already resolved. A 3xx without one, such as 304, drops
            // through and fails as "HTTP 304".
            Curl().easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
            if (location && *location) {
                if (hop >= m_options.MaxRedirects) {
                    m_error = "too many redirects";
                    break;
                }
                // Copies the address, since the string belongs to the handle and does not outlast
                // its next transfer.
                current = location;
                continue;
            }
        }
        if (status < 200 || status >= 300) {
            m_error = "HTTP " + std::to_string(status);
            break;
        }
        ok = true;
        break;
    }
    // The handle lives on after this request, so the list is detached before it is freed.
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    Curl().slist_free_all(list);
    if (!ok) {
        m_impl->Body.clear();
        return false;
    }
    std::string body = std::move(m_impl->Body);
    m_impl->Body.clear();
    m_succeeded = HttpDone(body);
    // A message set by HttpDone, for example through SetError, is kept; this one fills in when it
    // gave none.
    if (!m_succeeded && m_error.empty()) m_error = "the reply could not be taken";
    return m_succeeded;
}

// ---- TqvDownText ---------------------------------------------------------------

std::string TqvDownText::GetText(const std::string& url) {
    // Cleared here and not only in HttpHeader, because a request can fail before any header
    // arrives.
    m_text.clear();
    m_etag.clear();
    m_gzip = false;
    // Asks for gzip by its own header and leaves the unpacking to HttpDone.
    if (!Request(url, {"Accept-Encoding:gzip"})) {
        // A failed reply's tag describes no content the caller received.
        m_etag.clear();
        m_text.clear();
    }
    return m_text;
}

std::string TqvDownText::GetUtf8Text(const std::string& url) { return DecodeText(GetText(url)); }

bool TqvDownText::HttpDone(std::string& body) {
    if (m_gzip) {
        bool tooLarge = false;
        // Write limited the packed bytes only, so the limit is applied again to the unpacked text.
        if (InflateGzip(body, m_text, Options().MaxBodyBytes, tooLarge)) return true;
        if (tooLarge) {
            m_text.clear();
            SetTooLarge();
            return false;
        }
        // Labelled gzip but not gzip: the body as received.
    }
    // Also replaces whatever a failed inflate had already put into m_text.
    m_text = std::move(body);
    return true;
}

void TqvDownText::HttpHeader(std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {  // a new reply begins (after a redirect)
        m_etag.clear();
        m_gzip = false;
        return;
    }
    // Splits at the first colon, so a value that contains colons stays whole. Lines without one,
    // such as the blank line ending the headers, are ignored.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    if (name == "content-encoding")
        m_gzip = Lower(value).find("gzip") != std::string::npos;
    else if (name == "etag")
        m_etag = StripLeadingMarker(value, "W/");
}

// ---- TqvDownStream / TqvDownFile ----------------------------------------------

bool TqvDownStream::GetStream(const std::string& url, std::string& stream) {
    // Emptied before the request starts, so `stream` must not be the same string as `url`.
    // m_target is set only while Request runs, which is when HttpDone needs it.
    stream.clear();
    m_target = &stream;
    const bool ok = Request(url);
    m_target = nullptr;
    if (!ok) stream.clear();
    return ok;
}

bool TqvDownStream::HttpDone(std::string& body) {
    *m_target = std::move(body);
    return true;
}

bool TqvDownFile::GetFile(const std::string& url, const std::string& fileName) {
    // Kept for HttpDone, which runs inside Request and receives nothing but the body.
    m_fileName = fileName;
    return Request(url);
}

bool TqvDownFile::HttpDone(std::string& body) {
    // An empty reply counts as success but writes nothing: an existing file keeps its content and
    // a missing one is not created.
    if (body.empty()) return true;
    try {
        WriteFileAtomic(m_fileName, body);
        return true;
    } catch (const FileError& e) {
        // Turns the exception into a failed request with its message; exceptions of other types
        // pass on to the caller of GetFile.
        SetError(e.what());
        return false;
    }
}

std::string HttpGetText(const std::string& url) {
    // Failure and an empty reply both come back as an empty string here; use TqvDownText directly
    // to tell them apart.
    TqvDownText down;
    return down.GetText(url);
}

bool HttpGetFile(const std::string& url, const std::string& fileName) {
    try {
        TqvDownFile down;
        return down.GetFile(url, fileName);
    } catch (const std::exception&) {
        return false;
    }
}

// ---- the simple client -------------------------------------------------------------

std::optional<TProxySetting> ParseProxyServer(bool enabled, std::string_view server) {
    // Three results are possible: an empty setting for "no proxy" (switched off, or six characters
    // or fewer), nullopt for text that cannot be read, and otherwise host and port.
    if (!enabled || server.size() <= 6) return TProxySetting{};
    std::string text = Lower(server);
    // Handles lists with one entry per protocol: "http=proxy1:8080;https=proxy2:8443" is cut to
    // "proxy1:8080". "https=" does not match, because of its s. Text without "http=" is read as a
    // plain host and port.
    if (const size_t at = text.find("http="); at != std::string::npos) {
        text = text.substr(at + 5, 100);
        if (const size_t semi = text.find(';'); semi != std::string::npos) text.resize(semi);
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string portText = Trim(text.substr(colon + 1, 10));
    // At most five digits get through, so the sum below cannot exceed 99999 and overflow; the
    // check after the loop then lowers the bound to 65535.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    int port = 0;
    for (const char ch : portText) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        port = port * 10 + (ch - '0');
    }
    if (port > 65535) return std::nullopt;
    return TProxySetting{Trim(text.substr(0, colon)), port};
}

// Gives up after 30 seconds without a connection or 60 seconds without new data.
TXwHttp::TXwHttp() {
    Options().UserAgent = kBrowserAgent;
    Options().ReadTimeoutMs = 60000;
    Options().ConnectTimeoutMs = 30000;
    UseSharedCookies();
    DecodeCompressedReplies();
}

void TXwHttp::LoadProxySettings(bool enabled, std::string_view server) {
    // Unreadable text leaves the present proxy options as they are, whereas "no proxy" overwrites
    // them with the empty setting.
    if (const auto proxy = ParseProxyServer(enabled, server)) {
        Options().ProxyHost = proxy->Host;
        Options().ProxyPort = proxy->Port;
    }
}

bool TXwHttp::Get(const std::string& url, std::string& body) {
    // `body` must be a different string from `url`, since it is emptied before the address is
    // used. After a failure it is empty again.
    body.clear();
    m_target = &body;
    const bool ok = Request(url);
    m_target = nullptr;
    if (!ok) body.clear();
    return ok;
}

bool TXwHttp::HttpDone(std::string& body) {
    *m_target = std::move(body);
    return true;
}

std::string TDownFile::GetText(const std::string& url, std::string* error) {
    std::string address;
    // Replaces blanks only; escapes already present stay, so "a b%20c" becomes "a%20b%20c".
    for (const char ch : url) {
        if (ch == ' ')
            address += "%20";
        else
            address += ch;
    }
    // A new client for each call, yet cookies carry over between calls through the shared store.
    // No proxy setting is loaded into it.
    TXwHttp http;
    std::string body;
    const bool ok = http.Get(address, body);
    if (error) *error = ok ? std::string() : http.LastError();
    return body;
}

// Looks only at this computer's network interfaces and sends nothing, so true means an address is
// configured, not that a server can be reached.
bool TDownFile::IsOnline() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool online = false;
    for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
        // An entry may have no address at all, so the pointer is tested before its family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING) ||
            (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            online = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // Interfaces give themselves a link-local IPv6 address without any network behind it,
            // so such an address does not count.
            online = !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
        }
    }
    freeifaddrs(list);
    return online;
}

void ClearHttpCookies() {
    if (!Curl().Loaded || !SharedCookies::Instance().Handle()) return;
    // The cookie command needs an easy handle, so a short-lived one is attached to the share.
    // Clearing through it empties the common store; TqvDown objects that keep cookies of their own
    // are not affected.
    CURL* c = Curl().easy_init();
    if (!c) return;
    Curl().easy_setopt(c, CURLOPT_SHARE, SharedCookies::Instance().Handle());
    Curl().easy_setopt(c, CURLOPT_COOKIELIST, "ALL");
    Curl().easy_cleanup(c);
}

}  // namespace vek
