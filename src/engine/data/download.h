#pragma once
// Every HTTP download of the system (the draw feed, the history update, the
// advertisement list and pictures, the software catalogue) goes through these
// classes, built on libcurl. A call performs one GET and returns when it has
// ended; the program calls them from a worker thread, and Cancel() (or the
// options' cancel flag) ends a running request from any thread.
//
// A request succeeds only with a 2xx reply that arrived whole within the size
// limit. A failed request never yields a body, a stream or a file: error pages
// (404, 500 …) and error texts are not content.
//
// Plain HTTP is used only for loopback hosts (test servers); every other
// address must be HTTPS, whose certificate is verified. Redirects are followed
// under the same rule.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct THttpOptions {
    int ConnectTimeoutMs = 30000;
    // A transfer that receives nothing for this long ends (checked about
    // once a second).
    int ReadTimeoutMs = 60000;
    // 0: the whole transfer may take as long as data keeps coming.
    int TotalTimeoutMs = 0;
    // A body (after gzip inflation) larger than this is a failure.
    int64_t MaxBodyBytes = int64_t{32} << 20;
    int MaxRedirects = 10;
    std::string UserAgent = "QuorvaLotto/1.0";
    // An explicit proxy; empty host: libcurl's usual proxy variables apply
    // (never for loopback hosts).
    std::string ProxyHost;
    int ProxyPort = 0;
    // With an empty host: no proxy at all, whatever the environment says.
    bool NoProxy = false;
    // Checked while the transfer runs; true ends it as cancelled.
    const std::atomic<bool>* CancelFlag = nullptr;
    // Bytes received so far and the announced total (0 when unknown).
    std::function<void(int64_t received, int64_t total)> Progress;
};

// Whether a URL may be requested: https to any host, http only to loopback
// hosts (localhost, 127.0.0.0/8, ::1); never with a colon but no port after
// the host (see UrlLacksPort).
bool IsAllowedUrl(std::string_view url);

// Whether the host of a URL is followed by ":" without a port number
// ("http://127.0.0.1:", "https://example.com:/x"). Such an address is half
// typed: it must not quietly become the scheme's default port.
bool UrlLacksPort(std::string_view url);

// Text without its leading marker; the text itself when it does not begin
// with the marker.
std::string StripLeadingMarker(std::string_view text, std::string_view marker);
// Characters 1-10, a blank and characters 12-19 of an ISO 8601 date-time: the
// database's date-time text ("2024-03-05T21:15:00+08:00" → "2024-03-05 21:15:00").
std::string FormatStamp(std::string_view text);

// The base of the three downloaders: one libcurl handle, its options, the
// outcome of the latest request and its cancel switch.
class TqvDown {
public:
    TqvDown();
    virtual ~TqvDown();
    TqvDown(const TqvDown&) = delete;
    TqvDown& operator=(const TqvDown&) = delete;

    THttpOptions& Options() { return m_options; }
    // Ends the running request (from any thread). The flag stays set for
    // later requests of this downloader until ResetCancel().
    void Cancel() { m_cancel.store(true); }
    void ResetCancel() { m_cancel.store(false); }

    // The latest request: HTTP status (0 when no reply came), whether it
    // succeeded, and a short description of the failure (empty on success).
    int LastStatus() const { return m_status; }
    bool LastSucceeded() const { return m_succeeded; }
    const std::string& LastError() const { return m_error; }
    // Whether the latest request ended because the server sent nothing for
    // too long (or took longer than the total time-out), or by a cancel.
    bool LastTimedOut() const { return m_timedOut; }
    bool LastCancelled() const { return m_cancelled; }
    // Whether the latest request ended because the reply (inflated, when
    // compressed) grew beyond Options().MaxBodyBytes: the server answered,
    // with more than any reply of the caller may hold.
    bool LastTooLarge() const { return m_tooLarge; }

protected:
    // Performs a GET of `url` with `headers` added; on success hands the body
    // to HttpDone and returns true.
    bool Request(const std::string& url, const std::vector<std::string>& headers = {});
    // Takes the finished body of a 2xx reply. False when the body cannot be
    // taken (too large once inflated, a file that cannot be written): the
    // request then fails with the reason given by SetError().
    virtual bool HttpDone(std::string& body) = 0;
    // Each header line of the reply being received; a status line
    // ("HTTP/…") starts a new reply (after a redirect).
    virtual void HttpHeader(std::string_view line) { (void)line; }

    // Cookies go to the process-wide store instead of this downloader's own.
    void UseSharedCookies() { m_sharedCookies = true; }
    // libcurl asks for and decodes compressed replies itself.
    void DecodeCompressedReplies() { m_decodeCompressed = true; }
    void SetError(std::string text) { m_error = std::move(text); }
    // The body is refused for its size (see LastTooLarge).
    void SetTooLarge();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    THttpOptions m_options;
    std::atomic<bool> m_cancel{false};
    int m_status = 0;
    bool m_succeeded = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_tooLarge = false;
    std::string m_error;
    bool m_sharedCookies = false;
    bool m_decodeCompressed = false;
};

// Text replies. Asks for gzip ("Accept-Encoding:gzip") and inflates a reply
// labelled gzip itself; a body labelled gzip that does not inflate is taken
// as received.
class TqvDownText : public TqvDown {
public:
    // The reply body (inflated), empty when the request failed.
    std::string GetText(const std::string& url);
    // The same body as UTF-8 text: a byte-order mark is dropped, a body that
    // is not valid UTF-8 is read as GB18030.
    std::string GetUtf8Text(const std::string& url);
    // The latest reply's entity tag without a leading weak-validator prefix
    // "W/"; empty when it had none.
    const std::string& GetETag() const { return m_etag; }
    // Whether the latest reply was labelled gzip.
    bool IsGzip() const { return m_gzip; }

protected:
    bool HttpDone(std::string& body) override;
    void HttpHeader(std::string_view line) override;

private:
    std::string m_text;
    std::string m_etag;
    bool m_gzip = false;
};

// Binary replies into memory (pictures).
class TqvDownStream : public TqvDown {
public:
    // The body into `stream` (cleared first). False when the request failed;
    // an empty body is a success that leaves the stream empty.
    bool GetStream(const std::string& url, std::string& stream);

protected:
    bool HttpDone(std::string& body) override;

private:
    std::string* m_target = nullptr;
};

// Replies saved as a file.
class TqvDownFile : public TqvDown {
public:
    // A non-empty body replaces `fileName` (written under a temporary name and
    // renamed, so the old file stays whole on any failure). False when the
    // request failed or the file could not be written; an empty body is a
    // success that writes nothing.
    bool GetFile(const std::string& url, const std::string& fileName);

protected:
    bool HttpDone(std::string& body) override;

private:
    std::string m_fileName;
    bool m_written = true;
};

// One-shot helpers on a downloader of their own.
std::string HttpGetText(const std::string& url);
bool HttpGetFile(const std::string& url, const std::string& fileName);

// The proxy host and port of a proxy text in the form of the desktop's
// Internet settings ("host:port", or per protocol "http=host:port;https=…").
struct TProxySetting {
    std::string Host;
    int Port = 0;
};
// With `enabled` and a text longer than 6 characters: lower-cased; the part
// after "http=" (at most 100 characters) cut before its first ";" when present;
// host before the first ":", port the number after it. Otherwise no proxy
// (empty host, port 0). Nothing when the text names a proxy it cannot be read
// from (no port, a port that is not a number): the settings stay as they are.
std::optional<TProxySetting> ParseProxyServer(bool enabled, std::string_view server);

// The simple client for plain GET requests: a browser's user agent,
// redirects, a 60 s read and 30 s connect time-out, compressed replies
// decoded, and cookies kept in one store shared by every TXwHttp of the
// process.
class TXwHttp : public TqvDown {
public:
    TXwHttp();
    // Takes the proxy of a proxy text (ParseProxyServer); a text that does not
    // name a proxy leaves the settings as they are.
    void LoadProxySettings(bool enabled, std::string_view server);
    // The body of a successful GET; false on any failure (the reason is
    // LastError()).
    bool Get(const std::string& url, std::string& body);

protected:
    bool HttpDone(std::string& body) override;

private:
    std::string* m_target = nullptr;
};

class TDownFile {
public:
    TDownFile() = delete;
    // GET with blanks of the URL sent as "%20". The body, or the empty text
    // on failure with the reason in *error when given; an error text is never
    // returned as content.
    static std::string GetText(const std::string& url, std::string* error = nullptr);
    // Whether the system has a network interface that could reach the
    // internet (up, not loopback, with an address).
    static bool IsOnline();
};

// Forgets every cookie of the shared store of TXwHttp.
void ClearHttpCookies();

}  // namespace vek
