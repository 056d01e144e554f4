#pragma once
// Bringing new draws from the web service's draw feed into the database:
// the latest-data update (one request from the stored mark on) and the
// history update (one request per year of a range, with progress and cancel).
// The HTTP client and the store of the mark are passed in, so the program
// uses its download classes and configuration store, and tests a client of
// their own against a local server.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;
class TdmLottery;
class TqvDownText;
class TQvDB;

// How the latest request of the draw feed ended.
struct TFeedFetch {
    enum class Kind {
        Reply,  // a whole 2xx reply arrived (its body may still be unreadable)
        Unreachable,  // no connection, or the transfer broke off
        HttpError,  // the server answered with an error status
        TimedOut,  // the server stopped sending
        Cancelled,
        TooLarge,  // the server answered with more than maxBytes
    };
    Kind kind = Kind::Reply;
    int httpStatus = 0;  // the reply's status; 0 when none came
    int64_t maxBytes = 0;  // the size limit a TooLarge reply went past
};

// A GET of the draw feed.
class IDrawFeedClient {
public:
    virtual ~IDrawFeedClient() = default;
    // The reply body as UTF-8 text; empty when the request failed.
    virtual std::string GetUtf8Text(const std::string& url) = 0;
    // The entity tag of the last reply ("W/" removed); empty when it had none.
    virtual std::string GetETag() = 0;
    // How the last request ended: an empty body of a failed request is no
    // reply that says "nothing new".
    virtual TFeedFetch LastFetch() = 0;
};

// Where the latest-data update keeps its mark per lottery (the configuration
// store's "sys" file, section "update", key "since_" + the online code).
class IDrawMarkStore {
public:
    virtual ~IDrawMarkStore() = default;
    // The stored mark; empty when there is none.
    virtual std::string ReadMark(const std::string& lotName) = 0;
    virtual void WriteMark(const std::string& lotName, const std::string& mark) = 0;
};

// The program's text downloader as the feed's client.
class TDownTextFeedClient : public IDrawFeedClient {
public:
    explicit TDownTextFeedClient(TqvDownText& down) : m_down(down) {}
    std::string GetUtf8Text(const std::string& url) override;
    std::string GetETag() override;
    TFeedFetch LastFetch() override;

private:
    TqvDownText& m_down;
};

// The configuration store as the keeper of the marks.
class TQvDBMarkStore : public IDrawMarkStore {
public:
    explicit TQvDBMarkStore(TQvDB& db) : m_db(db) {}
    std::string ReadMark(const std::string& lotName) override;
    void WriteMark(const std::string& lotName, const std::string& mark) override;

private:
    TQvDB& m_db;
};

struct TLatestUpdate {
    enum class Status {
        NoOnlineCode,  // the lottery has no online data
        BadAddress,  // the base address, online code or mark cannot form a feed address
        NoReply,  // the request failed: see fetch
        Damaged,  // a reply came, but is not the feed's JSON (HTML, cut off, another encoding)
        NoData,  // an empty body or JSON null: the service has nothing
        NoNewDraws,  // an empty array: the service has nothing newer
        NothingImported,  // the reply held draws, but none could be stored
        UpToDate,  // every draw of the reply was stored already, as it came
        Imported,  // draws were added or changed
    };
    Status status = Status::NoData;
    TFeedFetch fetch;  // how the request ended
    std::string url;  // the address requested
    int draws = 0;  // elements of the reply's array
    int rejected = 0;  // of them, draws refused (no issue, or a result the lottery cannot have)
    int rowsWritten = 0;  // draws stored, those already stored as they came included
    int rowsAdded = 0;  // of them, draws that were new
    int rowsChanged = 0;  // of them, stored draws whose values changed
    std::string newMark;  // the mark stored after the request; empty when it stayed
    // The text the program shows: information for Imported, UpToDate and
    // NoNewDraws, a warning otherwise.
    std::string Message() const;
    bool IsWarning() const {
        return status != Status::Imported && status != Status::UpToDate && status != Status::NoNewDraws;
    }
};

// The main window's latest-data action: asks for the draws of `lottery` since
// its stored mark (the current year when there is none), imports them under
// lottery.LotteryID, and stores the reply's entity tag as the next mark only
// when the reply's draws are stored (new, changed or already there): a reply
// whose draws were all refused, or that could not be read, must not move the
// mark past them, or the next request would skip real draws.
TLatestUpdate UpdateLatestDraws(TdmLottery& dm, const TLotteryInfo& lottery, const std::string& baseUrl,
                                IDrawFeedClient& client, IDrawMarkStore& marks, int currentYear);

struct THistoryUpdate {
    enum class Status {
        Success,  // every year answered with an array of draws
        NoOnlineCode,
        BadAddress,
        Failed,  // a year's draws could not be stored, or some years gave no usable reply
        Cancelled,
        BadRange,  // the start year lies after the end year: nothing asked
    };
    Status status = Status::Success;
    int rowsWritten = 0;  // draws stored, those already stored as they came included
    int rowsChanged = 0;  // of them, draws that were new or changed
    std::vector<int> importedYears;  // years whose draws were stored
    std::vector<int> emptyYears;  // years the service has no draws for (an empty array, null, no body)
    std::vector<int> failedYears;  // years whose request failed (offline, an error status, no answer)
    std::vector<int> damagedYears;  // years whose reply could not be read (not JSON, not an array)
    TFeedFetch lastFailure;  // how the last failed request ended
    int rejectedYear = 0;  // the year whose draws could not be stored (status Failed), else 0
    std::string Message() const;
};

// The history dialog's update: one request per year from fromYear to toYear,
// ascending, each reply imported under lottery.LotteryID; the stored mark is
// neither read nor written. A year the service has no draws for does not stop
// the run; a year with draws of which none could be stored does. Years whose
// request failed are skipped and reported, so an offline run ends in Failed,
// not Success; so are years whose reply cannot be read. A cancel that ends a
// running request ends the run as Cancelled. A start year after the end year
// is refused (BadRange).
// Progress: maximum = the number of years, position = years answered (a year
// without a usable reply does not advance it); cancel is polled before each
// request.
THistoryUpdate RunHistoryUpdate(TdmLottery& dm, const TLotteryInfo& lottery, const std::string& baseUrl,
                                int fromYear, int toYear, IDrawFeedClient& client, IProgress& progress);

}  // namespace vek
