/*
 * Creates the draw-history database, loads published draw histories into it and converts between
 * calendar dates and the day-count values its rows are built from. A new database is either copied
 * ready-made or built from SQL scripts and text histories under a temporary name, then renamed
 * into place. Building runs in a fixed order: the tables and lottery rules are committed first,
 * because the import of each history asks the database how many numbers a line holds and in which
 * range. Dates read from a history go through the parser and the formatter, so stored texts share
 * one form.
 */
#include "engine/data/lottery_db.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/data/draw_import.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day is the last day of its year. For 2000-02-29, y
    // becomes 1999, era 4, yoe 399, doy 365 and doe 146096, the last day of the 400-year era; the
    // result is 11016.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * mp + 2) / 5 gives the days before month mp, with March as 0: April is 1 and gives 31.
    // The -3 wraps in unsigned arithmetic, and the sum still comes out right because it is added
    // only when m > 2.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year; the last line moves January and
// February back into the following calendar year.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. Without the last term, day 146096 of an era
    // would come out as year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 is day 0 of the date-time values.
constexpr int64_t kEpochShift = 25569;  // days from 1899-12-30 to 1970-01-01

// The full Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be within 1 to 12, since it indexes the table; ParseDateTime tests
    // that first.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads exactly `n` digits at text[pos].
bool Digits(std::string_view text, size_t pos, size_t n, int& value) {
    // The length is checked here, so callers may ask for a position past the end and simply get
    // false. On failure the value may already have been overwritten.
    if (pos + n > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The calendar fields SplitValue fills; they mean something only when it returns true.
struct Parts {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
};

bool SplitValue(double value, Parts& p) {
    // The upper limit leaves room for the rounding below: .99999 of a day is 86399.136 seconds,
    // which rounds to 23:59:59 and not into year 10000.
    if (!std::isfinite(value) || value <= 0 || value > 2958465.99999) return false;  // past 9999-12-31
    // Round to the second first, so 23:59:59.9 does not show as 24:00:00.
    const int64_t secs = std::llround(value * 86400.0);
    const int64_t days = secs / 86400;
    int64_t rest = secs % 86400;
    CivilFromDays(days - kEpochShift, p.y, p.mo, p.d);
    p.h = static_cast<int>(rest / 3600);
    rest %= 3600;
    p.mi = static_cast<int>(rest / 60);
    p.s = static_cast<int>(rest % 60);
    return p.y >= 1 && p.y <= 9999;
}

// Fills with zeros on the left and never shortens: 7 at width 2 gives "07".
std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// Flushes a finished file to the disk before it is renamed into place.
void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("cannot open " + path);
    // The result is held until the descriptor is closed, so a failed sync does not leak it.
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) throw FileError("cannot write " + path);
}

}  // namespace

// Adds the shift between the two day counts: 2000-02-29 is 11016 + 25569 = 36585.
double EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kEpochShift);
}

// Gives 0 for a value SplitValue refuses, which no valid date yields.
int YearOf(double value) {
    Parts p;
    return SplitValue(value, p) ? p.y : 0;
}

std::string FormatDateTime(double value) {
    Parts p;
    if (!SplitValue(value, p)) return {};
    return Pad(p.y, 4) + "-" + Pad(p.mo, 2) + "-" + Pad(p.d, 2) + " " + Pad(p.h, 2) + ":" + Pad(p.mi, 2) + ":" +
           Pad(p.s, 2);
}

std::string FormatDate(double value) {
    Parts p;
    if (!SplitValue(value, p)) return {};
    return Pad(p.y, 4) + "-" + Pad(p.mo, 2) + "-" + Pad(p.d, 2);
}

bool ParseDateTime(std::string_view text, double& value) {
    const std::string t = Trim(text);
    // A view into the trimmed copy, so t must live as long as s is used.
    const std::string_view s(t);
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The length test has to come before s[4] and s[7] are read.
    if (!Digits(s, 0, 4, y) || s.size() < 10) return false;
    const char sep = s[4];
    if ((sep != '-' && sep != '/') || s[7] != sep) return false;
    if (!Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d)) return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return false;
    if (s.size() > 10) {
        if (s[10] != ' ' && s[10] != 'T') return false;
        // Hours and minutes need two digits each, so "9:30" is refused. The size test stands
        // before s[13] for the same reason as above.
        if (!Digits(s, 11, 2, h) || s.size() < 16 || s[13] != ':' || !Digits(s, 14, 2, mi)) return false;
        // pos marks where the time ends: 16 after "hh:nn", 19 when seconds are present. Only the
        // character there is tested, and what follows it is ignored.
        size_t pos = 16;
        if (pos < s.size() && s[pos] == ':') {
            if (!Digits(s, 17, 2, sec)) return false;
            pos = 19;
        }
        // A fraction of a second or a zone suffix ("Z", "+08:00") may follow;
        // the time is taken as the draw's local time.
        if (pos < s.size() && s[pos] != '.' && s[pos] != 'Z' && s[pos] != '+' && s[pos] != '-') return false;
        if (h > 23 || mi > 59 || sec > 59) return false;
    }
    // The caller's value is written only here, after all checks have passed. 2000-02-29 18:00
    // gives 36585 + 64800 / 86400 = 36585.75.
    value = EncodeDate(y, mo, d) + (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}

// Formatting rounds to the nearest second, which restores the exact time a binary fraction may
// just miss. "2024/01/05" becomes "2024-01-05 00:00:00". A date that parses to 0 or less,
// 1899-12-30 or earlier, also gives the empty text.
std::string NormalizeDateTime(std::string_view text) {
    double v;
    return ParseDateTime(text, v) ? FormatDateTime(v) : std::string();
}

double NowDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

double TodayDate() { return std::floor(NowDateTime()); }

const std::vector<std::string>& TLotteryDb::TableNames() {
    static const std::vector<std::string> names = {"LotteryInfo", "LotteryArea",     "ChinaCanton",
                                                   "LotteryRule", "LotteryIssue",    "LotteryStat",
                                                   "BonusGrade",  "FL_MediaCommend", "tmp_ShotQueryResult"};
    return names;
}

bool TLotteryDb::IsTableName(std::string_view name) {
    const auto& names = TableNames();
    // The comparison is exact, including case, although SQLite itself ignores case in table names.
    return std::find(names.begin(), names.end(), name) != names.end();
}

const std::vector<TLotteryDb::ShippedHistory>& TLotteryDb::ShippedHistories() {
    // The last number must match the layout of the file's lines: ImportPublishedHistory skips that
    // many fields to find the sales amount.
    static const std::vector<ShippedHistory> files = {{"ssq.txt", 1, 6}, {"dlt.txt", 2, 7}};
    return files;
}

namespace {

// Runs of blanks count as one separator and no empty field is returned. The results point into the
// line, which must outlive them.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

bool ToInt64(std::string_view s, int64_t& v) {
    // Eighteen digits always fit in int64_t, so the loop cannot overflow. Signs are refused too,
    // so "-5" is not a number here.
    if (s.empty() || s.size() > 18) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// How many base and special numbers a history line holds, with the zones that give their ranges.
struct RuleCounts {
    int base = 0, special = 0;
    TLotteryInfo info;
};

// The second rule is joined with LEFT JOIN, so a lottery with one zone still returns a row, with
// nulls from column 4 on. A lottery whose first rule is absent returns none and is reported as not
// defined.
RuleCounts ReadRule(SqliteDb& db, int lotteryId) {
    RuleCounts rc;
    auto st = db.Prepare(
        "SELECT r.CodeMin, r.CodeMax, r.KjBaseCodeCount, r.KjSpecCodeCount, "
        "b.RuleID, b.CodeMin, b.CodeMax, b.KjBaseCodeCount "
        "FROM LotteryInfo i JOIN LotteryRule r ON r.RuleID = i.RuleIDA "
        "LEFT JOIN LotteryRule b ON b.RuleID = i.RuleIDB WHERE i.LotteryID = ?");
    st.Bind(1, lotteryId);
    if (!st.Step()) throw VekError("lottery " + std::to_string(lotteryId) + " is not defined");
    rc.info.LotteryID = lotteryId;
    rc.info.ZoneA.CodeMin = static_cast<int32_t>(st.Int(0));
    rc.info.ZoneA.CodeMax = static_cast<int32_t>(st.Int(1));
    rc.info.ZoneA.KjBaseCodeCount = static_cast<int32_t>(st.Int(2));
    rc.info.ZoneA.KjSpecCodeCount = static_cast<int32_t>(st.Int(3));
    rc.info.ZoneA.HasSpec = rc.info.ZoneA.KjSpecCodeCount > 0;
    if (!st.IsNull(4) && st.Int(4) > 0) {
        rc.info.HasZoneB = true;
        rc.info.ZoneB.RuleID = static_cast<int32_t>(st.Int(4));
        rc.info.ZoneB.CodeMin = static_cast<int32_t>(st.Int(5));
        rc.info.ZoneB.CodeMax = static_cast<int32_t>(st.Int(6));
        rc.info.ZoneB.KjBaseCodeCount = static_cast<int32_t>(st.Int(7));
    }
    rc.base = rc.info.ZoneA.KjBaseCodeCount;
    // Special numbers are the base numbers of the second zone if there is one, otherwise the
    // special numbers of the first.
    rc.special = rc.info.HasZoneB ? rc.info.ZoneB.KjBaseCodeCount : rc.info.ZoneA.KjSpecCodeCount;
    return rc;
}

// The caller must make sure that from + n fields exist; the import does so with its "too few
// fields" test.
std::string JoinNumbers(const std::vector<std::string_view>& f, size_t from, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s.append(f[from + i]);
    }
    return s;
}

}  // namespace

int TLotteryDb::ImportPublishedHistory(SqliteDb& db, int lotteryId, std::string_view text,
                                       int drawnOrderFields) {
    const RuleCounts rc = ReadRule(db, lotteryId);
    const size_t numbers = static_cast<size_t>(rc.base + rc.special);
    // issue, date, the numbers ascending, the numbers in drawn order, sales, pool
    const size_t moneyAt = 2 + numbers + static_cast<size_t>(std::max(drawnOrderFields, 0));
    // Sales and pool are required, the prize grades after them are not. With 6 base, 1 special and
    // 6 drawn-order fields, moneyAt is 15 and a line needs 17 fields.
    const size_t fixed = moneyAt + 2;
    SqliteTransaction tx(db);
    TDrawUpsert writer(db);
    int count = 0;
    int lineNo = 0;
    for (const std::string& raw : SplitLines(text)) {
        // Counted before blank lines are skipped, so an error names the line's position among all
        // lines, not among the draws.
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        const auto f = SplitBlanks(line);
        auto bad = [&](const std::string& why) {
            return VekError("line " + std::to_string(lineNo) + ": " + why);
        };
        if (f.size() < fixed) throw bad("too few fields");
        TDrawRow row;
        row.Issue = std::string(f[0]);
        int64_t dummy;
        // ToInt64 serves only as a test for digits; the issue stays text. "03001" passes and is
        // widened to "2003001" below.
        if (!ToInt64(row.Issue, dummy) || (row.Issue.size() != 5 && row.Issue.size() != 7))
            throw bad("issue " + row.Issue);
        // Issues of two-digit years are widened so that every issue is the
        // year and a three-digit number, and sorts the same way across lotteries.
        if (row.Issue.size() == 5) row.Issue.insert(0, "20");
        row.EndTime = NormalizeDateTime(f[1]);
        if (row.EndTime.empty()) throw bad("date " + std::string(f[1]));
        const std::string a = JoinNumbers(f, 2, static_cast<size_t>(rc.base));
        const std::string b = JoinNumbers(f, 2 + static_cast<size_t>(rc.base), static_cast<size_t>(rc.special));
        // Without a second zone the special numbers are checked against the range of the first.
        const TLotBaseRule& specialZone = rc.info.HasZoneB ? rc.info.ZoneB : rc.info.ZoneA;
        if (!NormalizeDrawNumbers(a, rc.info.ZoneA.CodeMin, rc.info.ZoneA.CodeMax, rc.base, row.ResultA1))
            throw bad("numbers " + a);
        if (!NormalizeDrawNumbers(b, specialZone.CodeMin, specialZone.CodeMax, rc.special, row.ResultA2))
            throw bad("special numbers " + b);
        std::vector<int64_t> money;
        // Runs to the end of the line, so a malformed amount rejects the import even beyond the
        // eight that are stored.
        for (size_t i = moneyAt; i < f.size(); ++i) {
            int64_t v;
            if (!ToInt64(f[i], v)) throw bad("amount " + std::string(f[i]));
            money.push_back(v);
        }
        // Grades missing from a short line become 0: with one pair after the pool, only Count1 and
        // Bonus1 are filled.
        auto at = [&](size_t i) { return i < money.size() ? money[i] : 0; };
        row.Sale = at(0);
        row.Pool = at(1);
        row.Count1 = at(2);
        row.Bonus1 = at(3);
        row.Count2 = at(4);
        row.Bonus2 = at(5);
        row.Count3 = at(6);
        row.Bonus3 = at(7);
        writer.Write(lotteryId, row);
        ++count;
    }
    // Reached only when every line was accepted; an exception above leaves the transaction
    // uncommitted.
    tx.Commit();
    return count;
}

void TLotteryDb::CreateDatabase(const std::string& path, const std::string& dbResourceDir) {
    namespace fs = std::filesystem;
    const std::string shipped = JoinPath(dbResourceDir, kShippedDatabase);
    if (!FileExists(shipped)) {
        ImportDatabase(path, dbResourceDir);
        return;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    CopyFileDurably(shipped, path);
}

void TLotteryDb::ImportDatabase(const std::string& path, const std::string& dbResourceDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Named as every temporary is, so one left by a crash is swept.
    const std::string temp = TemporaryNameBeside(path, "tmp");
    // The database object lives inside the try block, so it is destroyed before the handler
    // removes the temporary file.
    try {
        SqliteDb db;
        db.Open(temp, true);
        // The file is private until it is renamed into place, so it needs no
        // rollback journal; it is synced once, when it is complete.
        db.ExecScript("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        const std::string dir = dbResourceDir.empty() || dbResourceDir.back() == '/' ? dbResourceDir
                                                                                      : dbResourceDir + "/";
        {
            // This transaction has to end before the histories are imported, because each import
            // begins its own and SQLite does not nest them. The schema runs first, as the lottery
            // rows need its tables.
            SqliteTransaction tx(db);
            db.ExecScript(ReadTextFile(dir + "schema.sql"));
            db.ExecScript(ReadTextFile(dir + "lotteries.sql"));
            tx.Commit();
        }
        for (const auto& h : ShippedHistories()) {
            const std::string file = dir + h.FileName;
            // A history that is not there is skipped, leaving that lottery without imported draws.
            if (!FileExists(file)) continue;
            try {
                ImportPublishedHistory(db, h.LotteryID, ReadTextFile(file), h.DrawnOrderFields);
            } catch (const VekError& e) {
                throw VekError(file + ": " + e.what());
            }
        }
        db.ExecScript("PRAGMA journal_mode = DELETE;");
        // Closed before the sync, so that everything SQLite writes is in the file when it is
        // flushed.
        db.Close();
        SyncFile(temp);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces an existing file in one step.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw FileError("cannot create " + path + ": " + ec.message());
    }
}

}  // namespace vek
