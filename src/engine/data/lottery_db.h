#pragma once
// The draw-history database file Data/vek.db: its tables, how it is created
// from the shipped resources on first start, and the fixed date-time text its
// rows keep ("yyyy-mm-dd hh:nn:ss", so that texts compare like times).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class SqliteDb;

// ---- Date-time values: days since 1899-12-30, the fraction the time of day.

// "yyyy-mm-dd hh:nn:ss"; the empty text for 0 or a value out of range.
std::string FormatDateTime(double value);
// "yyyy-mm-dd"; the empty text for 0 or a value out of range.
std::string FormatDate(double value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn", "yyyy-mm-dd hh:nn:ss" and the ISO
// 8601 form with "T" (a zone suffix or fraction is ignored); also "/" as the
// date separator. False for anything else or a date that does not exist.
bool ParseDateTime(std::string_view text, double& value);
// The fixed form of a date-time text; empty when it cannot be read.
std::string NormalizeDateTime(std::string_view text);
// Local date and time now, and today's date at midnight.
double NowDateTime();
double TodayDate();
// The value of a calendar date (no range check beyond month and day).
double EncodeDate(int year, int month, int day);
// The calendar year of a value.
int YearOf(double value);

// ---- The database file.

class TLotteryDb {
public:
    TLotteryDb() = delete;

    // The schema version written by resources/db/schema.sql.
    static constexpr int kSchemaVersion = 1;

    // The tables of the draw database. A table name that reaches a statement
    // from an argument must be one of these.
    static const std::vector<std::string>& TableNames();
    static bool IsTableName(std::string_view name);

    // Makes a new database at `path` from the resource folder `dbResourceDir`:
    // a copy of the database the build made there (kShippedDatabase), else
    // one built from its sources (ImportDatabase). The file is written under
    // a temporary name, synced and renamed into place, so an interrupted
    // start never leaves a half-made database. Throws VekError.
    static void CreateDatabase(const std::string& path, const std::string& dbResourceDir);
    // Builds a new database at `path` from schema.sql, lotteries.sql and the
    // shipped draw histories in `dbResourceDir` (tens of milliseconds: the
    // build does it once, into kShippedDatabase). Throws VekError.
    static void ImportDatabase(const std::string& path, const std::string& dbResourceDir);
    static constexpr const char* kShippedDatabase = "vek.db";

    // The shipped histories: which file fills which lottery, and how many
    // numbers each line repeats in drawn order.
    struct ShippedHistory {
        const char* FileName;
        int LotteryID;
        int DrawnOrderFields;
    };
    static const std::vector<ShippedHistory>& ShippedHistories();

    // Imports one draw history in the published-data form (one draw a line,
    // fields separated by blanks: issue, date, the base numbers, the special
    // numbers, `drawnOrderFields` numbers in drawn order ("-" where not
    // published), sales, pool, then pairs of winners and prize per winner,
    // grade 1 first) into `lotteryId`, whose rule says how many base and
    // special numbers a line holds. A five-digit issue (two
    // digits of the year) is widened to the four-digit year. Existing issues
    // are updated, so importing twice changes nothing. Runs in one
    // transaction. Returns the number of draws read; throws VekError for a
    // malformed line (naming the line) and stores nothing then.
    static int ImportPublishedHistory(SqliteDb& db, int lotteryId, std::string_view text, int drawnOrderFields);
};

}  // namespace vek
