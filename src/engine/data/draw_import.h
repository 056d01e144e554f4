#pragma once
// Draws arriving from outside: the JSON replies of the draw feed, the rows
// they become, and the one way a row is written (insert, or update the row of
// the same lottery and issue, so nothing is stored twice). Also the feed's
// address and the mark kept between requests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class SqliteDb;
class SqliteStmt;

// One draw as it is written into LotteryIssue.
struct TDrawRow {
    std::string Issue;
    std::string EndTime;  // fixed "yyyy-mm-dd hh:nn:ss" form, or empty when unknown
    std::string ResultA1;  // base numbers as bet text, or empty: no result yet
    std::string ResultA2;  // special numbers as bet text, or empty
    int64_t Sale = 0;
    int64_t Count1 = 0, Bonus1 = 0;
    int64_t Count2 = 0, Bonus2 = 0;
    int64_t Count3 = 0, Bonus3 = 0;
    int64_t Pool = -1;  // jackpot pool; -1 leaves a stored value as it is
};

// Writes draws with two prepared statements (insert when absent, then update),
// for imports of many rows inside one transaction.
class TDrawUpsert {
public:
    explicit TDrawUpsert(SqliteDb& db);
    ~TDrawUpsert();
    TDrawUpsert(const TDrawUpsert&) = delete;
    TDrawUpsert& operator=(const TDrawUpsert&) = delete;

    enum class TOutcome {
        Inserted,
        Updated,
        Unchanged,  // the stored row already held these values
    };
    // Stores the row under `lotteryId`. An empty EndTime or result in the row
    // keeps what the stored row has. Throws VekError when a statement fails.
    TOutcome Write(int lotteryId, const TDrawRow& row);

private:
    SqliteDb& m_db;
    SqliteStmt* m_insert;
    SqliteStmt* m_update;
};

// How many rows of an import were new, changed, or already stored as they came.
struct TDrawImportCounts {
    int Inserted = 0;
    int Updated = 0;
    int Unchanged = 0;
    int Changed() const { return Inserted + Updated; }
};

// Reads a draw's numbers: decimal numbers separated by blanks (or commas),
// each within lo..hi, none twice. Gives them ascending as bet text (two digits
// each, one blank apart). With `expected` > 0 the count must match. False for
// anything else; `out` is then empty. An empty text gives true and "".
bool NormalizeDrawNumbers(std::string_view text, int lo, int hi, int expected, std::string& out);

// The result of a draw split at its first "+" into base and special numbers,
// both trimmed and checked against the lottery's rules (base numbers from zone
// A; special numbers from zone B, or from zone A for a lottery whose special
// number is drawn from the same numbers). False when a part does not fit.
bool SplitDrawResult(std::string_view text, const TLotteryInfo& lottery, std::string& resultA1,
                     std::string& resultA2);

// How a feed reply reads.
struct TDrawReply {
    enum class Kind {
        NoJson,  // empty body, not JSON, or JSON null: no usable reply
        NotArray,  // JSON, but not the array of draws (an error object, a number)
        Array,
    };
    Kind kind = Kind::NoJson;
    int elements = 0;  // elements of the array
    std::vector<TDrawRow> rows;  // elements that describe a valid draw
    int rejected = 0;  // elements without an issue or with a result that breaks the rules
};

// Parses a reply body of the draw feed. Never throws: a value of the wrong
// type reads as 0 or the empty text; "d" may be a date and time or a date
// alone; results are trimmed and checked against `lottery`.
TDrawReply ParseDrawReply(std::string_view body, const TLotteryInfo& lottery);

// The mark kept between requests of the latest-data action: an entity tag
// without its weak prefix "W/" and without its quotes. Empty when the tag is
// empty or could not be used in an address ("/", "?", "..", control bytes).
std::string DrawMarkFromETag(std::string_view etag);

// The draw feed's address: base, "/kj/", the online code, "/" and the year or
// mark, each percent-encoded. Empty when the code or mark is empty or holds
// "/", "?", "\" or "..", or the base is not an http(s) address.
std::string DrawFeedUrl(std::string_view baseUrl, std::string_view lotName, std::string_view yearOrMark);

}  // namespace vek
