/*
 * Turns the feed's JSON into checked rows and stores them, and builds the address the next request
 * goes to. ParseDrawReply reads each array element through TextOf and IntOf and has
 * SplitDrawResult check the numbers, so a row reaches TDrawUpsert::Write with its results already
 * in ascending two-digit form. Write tries an insert first and falls back to an update.
 * DrawMarkFromETag and DrawFeedUrl share one test for what may stand in a path, so a mark that
 * passed the first is accepted by the second.
 */
#include "engine/data/draw_import.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/lottery_db.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

// A reply larger than this is not a year of draws; refusing it keeps a broken
// or hostile server from filling the memory.
constexpr size_t kMaxReplyBytes = 32u << 20;

// Only stored values are left as they are when the new value is empty.
constexpr const char* kInsertSql =
    "INSERT OR IGNORE INTO LotteryIssue (LotteryID, Issue, EndTime, ResultA1, ResultA2, Sale, Count1, Bonus1, "
    "Count2, Bonus2, Count3, Bonus3, Pool) VALUES (?1, ?2, NULLIF(?3, ''), ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
    "max(?13, 0))";
// What an update sets, column by column. The update runs only when one of
// them would change, so a draw downloaded again is told apart from a changed
// one.
struct TAssignment {
    // The column name, which UpdateSql places on the left of both the assignment and the
    // comparison.
    const char* Column;
    // An SQL expression over the parameters numbered by BindRow; it may also read the stored
    // column.
    const char* Value;
};
// ResultA2 tests ?4, not ?5: both results are replaced together once base numbers are there, so
// old special numbers never stay beside new base numbers. Sale, counts and bonuses are overwritten
// even by 0, while a negative Pool keeps the stored one.
constexpr TAssignment kUpdateSet[] = {
    {"EndTime", "coalesce(NULLIF(?3, ''), EndTime)"},
    {"ResultA1", "CASE WHEN ?4 = '' THEN ResultA1 ELSE ?4 END"},
    {"ResultA2", "CASE WHEN ?4 = '' THEN ResultA2 ELSE ?5 END"},
    {"Sale", "?6"},
    {"Count1", "?7"},
    {"Bonus1", "?8"},
    {"Count2", "?9"},
    {"Bonus2", "?10"},
    {"Count3", "?11"},
    {"Bonus3", "?12"},
    {"Pool", "CASE WHEN ?13 < 0 THEN Pool ELSE ?13 END"},
};

// Builds the SET list and the change test from the same table, so they cannot drift apart. Sale,
// for example, gives "Sale = ?6" and "Sale IS NOT (?6)". IS NOT compares NULL like a value; with
// "<>" a stored NULL would make the test NULL and its change would be missed.
std::string UpdateSql() {
    std::string set, differs;
    for (const TAssignment& a : kUpdateSet) {
        if (!set.empty()) {
            set += ", ";
            differs += " OR ";
        }
        set += std::string(a.Column) + " = " + a.Value;
        differs += std::string(a.Column) + " IS NOT (" + a.Value + ")";
    }
    return "UPDATE LotteryIssue SET " + set + " WHERE LotteryID = ?1 AND Issue = ?2 AND (" + differs + ")";
}

// Serves both statements, so ?1 to ?13 must mean the same in kInsertSql and kUpdateSet.
void BindRow(SqliteStmt& st, int lotteryId, const TDrawRow& row) {
    st.Bind(1, lotteryId)
        .Bind(2, row.Issue)
        .Bind(3, row.EndTime)
        .Bind(4, row.ResultA1)
        .Bind(5, row.ResultA2)
        .Bind(6, row.Sale)
        .Bind(7, row.Count1)
        .Bind(8, row.Bonus1)
        .Bind(9, row.Count2)
        .Bind(10, row.Bonus2)
        .Bind(11, row.Count3)
        .Bind(12, row.Bonus3)
        .Bind(13, row.Pool);
}

}  // namespace

TDrawUpsert::TDrawUpsert(SqliteDb& db)
    : m_db(db), m_insert(new SqliteStmt(db, kInsertSql)), m_update(nullptr) {
    try {
        m_update = new SqliteStmt(db, UpdateSql());
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the first
        // statement has to be freed here.
        delete m_insert;
        throw;
    }
}

TDrawUpsert::~TDrawUpsert() {
    delete m_insert;
    delete m_update;
}

namespace {

// A statement that failed is reset, so the next row can use it again.
void Run(SqliteStmt& st) {
    try {
        st.Exec();
    } catch (...) {
        st.Reset();
        throw;
    }
}

}  // namespace

// Changes() speaks of the latest statement on the connection, so it is read right after each Run.
// An ignored insert counts 0 and leads to the update, whose WHERE clause matches no row when all
// values are already equal; that is how Unchanged is recognised.
TDrawUpsert::TOutcome TDrawUpsert::Write(int lotteryId, const TDrawRow& row) {
    BindRow(*m_insert, lotteryId, row);
    Run(*m_insert);
    if (m_db.Changes() > 0) return TOutcome::Inserted;
    BindRow(*m_update, lotteryId, row);
    Run(*m_update);
    return m_db.Changes() > 0 ? TOutcome::Updated : TOutcome::Unchanged;
}

// Collects the numbers as bits of one 64-bit word, which finds duplicates and sorts at once: "7,
// 03 12" sets bits 7, 3 and 12 and comes out as "03 07 12".
bool NormalizeDrawNumbers(std::string_view text, int lo, int hi, int expected, std::string& out) {
    out.clear();
    uint64_t seen = 0;
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == ',' || c == '\t') {
            ++i;
            continue;
        }
        int v = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Refuses "007" as well as "123", and keeps v from overflowing.
            if (++digits > 2) return false;
            v = v * 10 + (text[i] - '0');
            ++i;
        }
        if (digits == 0) return false;  // not a digit, not a separator
        // The fixed limits 1 to 60 hold even if lo..hi is wider: they keep the shift below within
        // 64 bits.
        if (v < lo || v > hi || v < 1 || v > 60) return false;
        const uint64_t bit = uint64_t{1} << v;
        if (seen & bit) return false;
        seen |= bit;
        ++count;
    }
    // This comes before the count test, so empty text passes even with `expected` set; a caller
    // that needs numbers must test `out` itself.
    if (count == 0) return true;  // nothing but separators: no numbers
    if (expected > 0 && count != expected) return false;
    for (int n = 1; n <= 60; ++n) {
        if (!(seen & (uint64_t{1} << n))) continue;
        if (!out.empty()) out += ' ';
        out += static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
    }
    return true;
}

bool SplitDrawResult(std::string_view text, const TLotteryInfo& lottery, std::string& resultA1,
                     std::string& resultA2) {
    resultA1.clear();
    resultA2.clear();
    const std::string t = Trim(text);
    if (t.empty()) return true;  // no result yet
    const size_t plus = t.find('+');
    // Without a "+" the position is npos and substr takes the whole text. A second "+" stays in
    // the special part, where NormalizeDrawNumbers refuses it as a non-digit.
    const std::string a = Trim(std::string_view(t).substr(0, plus));
    const std::string b = plus == std::string::npos ? std::string() : Trim(std::string_view(t).substr(plus + 1));
    if (a.empty()) return false;

    // An undefined lottery (no rule read) accepts any numbers of the model.
    const bool known = lottery.ZoneA.CodeMax > 0;
    const int aLo = known ? lottery.ZoneA.CodeMin : 1;
    const int aHi = known ? lottery.ZoneA.CodeMax : 60;
    const int aCount = known ? lottery.ZoneA.KjBaseCodeCount : 0;
    if (!NormalizeDrawNumbers(a, aLo, aHi, aCount, resultA1) || resultA1.empty()) {
        resultA1.clear();
        return false;
    }

    const TLotBaseRule& special = lottery.HasZoneB ? lottery.ZoneB : lottery.ZoneA;
    // A count of 0 means "any number of them" to NormalizeDrawNumbers, but for a known lottery it
    // means there are no special numbers, so that case is handled first.
    const int bCount = !known ? 0 : lottery.HasZoneB ? lottery.ZoneB.KjBaseCodeCount : lottery.ZoneA.KjSpecCodeCount;
    bool ok;
    if (known && bCount == 0) {
        ok = b.empty();  // the lottery draws no special number
    } else if (b.empty()) {
        ok = !known;  // a draw carries its special numbers where the lottery has them
    } else {
        ok = NormalizeDrawNumbers(b, known ? special.CodeMin : 1, known ? special.CodeMax : 60, bCount, resultA2) &&
             !resultA2.empty();
        // A special number drawn from the same numbers is one the base draw left.
        if (ok && known && !lottery.HasZoneB) {
            // Relies on the normalized form, where each number starts 3 characters after the last:
            // "03 07" gives bits 3 and 7.
            const auto mask = [](const std::string& codes) {
                uint64_t m = 0;
                for (size_t p = 0; p + 1 < codes.size(); p += 3) m |= uint64_t{1} << ((codes[p] - '0') * 10 + codes[p + 1] - '0');
                return m;
            };
            ok = (mask(resultA1) & mask(resultA2)) == 0;
        }
    }
    if (!ok) {
        resultA1.clear();
        resultA2.clear();
    }
    return ok;
}

namespace {

using nlohmann::json;

std::string TextOf(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// Clamps or drops what does not fit instead of wrapping: 1200.0 reads as 1200, while 1.5 or a
// number in quotes reads as 0.
int64_t IntOf(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) return 0;
    // Must come before the is_number_integer test, which is also true for unsigned values and
    // would let one above the int64 maximum through to a plain conversion.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(v);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_float()) {
        // A whole amount written with a decimal point; anything else is a wrong value.
        const double d = it->get<double>();
        // The bound lies just under 2^63 (about 9.22e18), beyond which the cast would be
        // undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) return static_cast<int64_t>(d);
    }
    return 0;
}

}  // namespace

// One bad element is counted and skipped without losing the others, so for an array `elements`
// equals the rows plus `rejected`. Pool is not read here and stays -1: a new row gets 0, a stored
// one keeps its value.
TDrawReply ParseDrawReply(std::string_view body, const TLotteryInfo& lottery) {
    TDrawReply reply;
    if (body.size() > kMaxReplyBytes) return reply;
    const std::string text = Trim(body);
    if (text.empty()) return reply;
    const json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || value.is_null()) return reply;
    if (!value.is_array()) {
        reply.kind = TDrawReply::Kind::NotArray;
        return reply;
    }
    reply.kind = TDrawReply::Kind::Array;
    reply.elements = static_cast<int>(value.size());
    for (const json& e : value) {
        if (!e.is_object()) {
            ++reply.rejected;
            continue;
        }
        TDrawRow row;
        row.Issue = Trim(TextOf(e, "i"));
        if (row.Issue.empty() || row.Issue.size() > 32 || !IsValidUtf8(row.Issue)) {
            ++reply.rejected;
            continue;
        }
        // A missing "c" reads as empty text, which is accepted as a draw without a result yet.
        if (!SplitDrawResult(TextOf(e, "c"), lottery, row.ResultA1, row.ResultA2)) {
            ++reply.rejected;
            continue;
        }
        row.EndTime = NormalizeDateTime(TextOf(e, "d"));
        row.Sale = IntOf(e, "s");
        if (const auto l = e.find("l"); l != e.end() && l->is_array()) {
            int64_t* counts[] = {&row.Count1, &row.Count2, &row.Count3};
            int64_t* prizes[] = {&row.Bonus1, &row.Bonus2, &row.Bonus3};
            // Grades go by position, so an element that is not an object leaves its own zeros and
            // does not shift the later ones.
            for (size_t g = 0; g < 3 && g < l->size(); ++g) {
                const json& grade = (*l)[g];
                if (!grade.is_object()) continue;
                *counts[g] = IntOf(grade, "c");
                *prizes[g] = IntOf(grade, "f");
            }
        }
        reply.rows.push_back(std::move(row));
    }
    return reply;
}

namespace {

// Tests the raw text before it is encoded; blanks and non-ASCII bytes pass, because PercentEncode
// can carry them.
bool IsUsablePathPart(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    if (s.find('/') != std::string_view::npos || s.find('?') != std::string_view::npos ||
        s.find('\\') != std::string_view::npos || s.find("..") != std::string_view::npos)
        return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// Works byte by byte, so a blank (0x20) becomes "%20" and a multi-byte character several such
// groups. "%" itself is encoded too, so text must pass through only once.
std::string PercentEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string DrawMarkFromETag(std::string_view etag) {
    std::string t = Trim(etag);
    // The prefix goes first, since the quotes are looked for at the very ends: W/"abc-1" becomes
    // abc-1.
    if (t.rfind("W/", 0) == 0) t.erase(0, 2);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return IsUsablePathPart(t) ? t : std::string();
}

std::string DrawFeedUrl(std::string_view baseUrl, std::string_view lotName, std::string_view yearOrMark) {
    // The scheme test is case-sensitive. Trailing slashes are removed afterwards, so a base with
    // or without one gives the same address.
    std::string base = Trim(baseUrl);
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!IsUsablePathPart(lotName) || !IsUsablePathPart(yearOrMark)) return {};
    return base + "/kj/" + PercentEncode(lotName) + "/" + PercentEncode(yearOrMark);
}

}  // namespace vek
