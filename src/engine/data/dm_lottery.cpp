/*
 * Reads and writes a SQLite lottery database: the base class owns the connection and the query
 * helpers, and TdmLottery builds its lookups of lotteries, rules, issues and draws on them. Values
 * reach the SQL as positional arguments through BindArgs. Failures take two paths: the
 * single-value helpers and ExecSQL catch VekError, keep its text in m_lastError and return a
 * fallback, while QueryJoin and whatever goes through conShare() let it reach the caller. A
 * successful call does not clear m_lastError, so it only means something right after a call that
 * reported failure.
 */
#include "engine/data/dm_lottery.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/text_codec.h"
#include "engine/data/draw_import.h"
#include "engine/data/lottery_db.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

constexpr const char* kLines = "\r\n";

// Saturates instead of wrapping: a stored 3000000000 becomes 2147483647, where a plain cast would
// turn it negative.
int32_t Clamp32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

// SQLite numbers parameters from 1, so the first argument fills the first "?" and the order of the
// list must follow the order of the marks in the SQL.
void BindArgs(SqliteStmt& st, const SqlArgs& args) {
    int i = 1;
    for (const SqlArg& a : args) {
        switch (a.kind()) {
            case SqlArg::Kind::Null: st.BindNull(i); break;
            case SqlArg::Kind::Int: st.Bind(i, a.Int()); break;
            case SqlArg::Kind::Real: st.Bind(i, a.Real()); break;
            case SqlArg::Kind::Text: st.Bind(i, a.Text()); break;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- TdmAdoBase

TdmAdoBase::TdmAdoBase() : m_db(std::make_unique<SqliteDb>()) {}

TdmAdoBase::~TdmAdoBase() = default;

// Reports failure by returning false with the reason in m_lastError, and leaves the database
// closed in that case, so Connected() agrees with the result.
bool TdmAdoBase::Connect(const std::string& path) {
    try {
        m_db->Open(path, false);
        const auto version = m_db->QueryInt("PRAGMA user_version");
        if (!version || *version < 1) {
            m_db->Close();
            m_lastError = "不是彩票数据库：" + path;
            return false;
        }
        // With a write-ahead log a commit needs no wait for the disk, and a
        // crash still never leaves a damaged file (at worst the last commits
        // are lost after a power failure).
        m_db->ExecScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
        // Moves the count on, so a number a caller remembered from an earlier connection cannot
        // match data of this one.
        NextChangeCount();
        return true;
    } catch (const VekError& e) {
        m_db->Close();
        m_lastError = e.what();
        return false;
    }
}

void TdmAdoBase::Disconnect() {
    m_db->Close();
    NextChangeCount();
}

bool TdmAdoBase::Connected() const { return m_db->IsOpen(); }

// The throwing way to the connection, for methods that have no fallback value to return.
SqliteDb& TdmAdoBase::conShare() {
    if (!m_db->IsOpen()) throw VekError("database is not open");
    return *m_db;
}

bool TdmAdoBase::ExecSQL(std::string_view sql, const SqlArgs& args) {
    try {
        SqliteStmt st(*m_db, sql);
        BindArgs(st, args);
        st.Exec();
        m_rowsAffected = m_db->Changes();
        return true;
    } catch (const VekError& e) {
        m_lastError = e.what();
        m_rowsAffected = 0;
        return false;
    }
}

// Default stands for three cases: no row, a NULL in the first column, and a failed query. An
// aggregate such as max() over an empty table yields one NULL row and so also ends in Default.
int64_t TdmAdoBase::QueryInt(std::string_view sql, const SqlArgs& args, int64_t Default) {
    try {
        SqliteStmt st(*m_db, sql);
        BindArgs(st, args);
        if (!st.Step() || st.IsNull(0)) return Default;
        return st.Int(0);
    } catch (const VekError& e) {
        m_lastError = e.what();
        return Default;
    }
}

// Unlike QueryInt, a row holding NULL gives empty text, not Default; Default is kept for no row at
// all or a failed query.
std::string TdmAdoBase::QueryString(std::string_view sql, const SqlArgs& args, const std::string& Default) {
    try {
        SqliteStmt st(*m_db, sql);
        BindArgs(st, args);
        if (!st.Step()) return Default;
        return st.IsNull(0) ? std::string() : st.Text(0);
    } catch (const VekError& e) {
        m_lastError = e.what();
        return Default;
    }
}

double TdmAdoBase::QueryFloat(std::string_view sql, const SqlArgs& args, double Default) {
    try {
        SqliteStmt st(*m_db, sql);
        BindArgs(st, args);
        if (!st.Step() || st.IsNull(0)) return Default;
        return st.Double(0);
    } catch (const VekError& e) {
        m_lastError = e.what();
        return Default;
    }
}

// Joins the first column of every row. Errors are not caught here, so an empty result means no
// rows or only empty values, not a failed query.
std::string TdmAdoBase::QueryJoin(std::string_view sql, const SqlArgs& args, std::string_view Separator,
                                  bool TrimValues) {
    SqliteStmt st(conShare(), sql);
    BindArgs(st, args);
    std::string out;
    // A flag rather than a test for empty output, so that a leading empty value keeps its
    // separator: the values "" and "5" joined with "," give ",5".
    bool first = true;
    while (st.Step()) {
        if (!first) out.append(Separator);
        first = false;
        const std::string v = st.IsNull(0) ? std::string() : st.Text(0);
        out += TrimValues ? Trim(v) : v;
    }
    return out;
}

// Two figures are needed: the total of changes moves with writes made through this connection,
// while data_version moves when another connection commits. Either alone would miss the other's
// writes.
TdmAdoBase::TDataStamp TdmAdoBase::DataStamp() const {
    if (!m_db->IsOpen()) return {};
    const auto version = m_db->QueryInt("PRAGMA data_version");
    return {m_db->TotalChanges(), version ? *version : -1};
}

void TdmAdoBase::NextChangeCount() {
    // One counter shared by all objects and starting at 1, so no number is handed out twice and 0
    // stays free to mean that none was drawn yet.
    static std::atomic<int64_t> last{0};
    m_changeCount = ++last;
    m_countedStamp = {};
}

// Gives a number that stays the same while the data stays the same, so callers can tell whether
// something they computed earlier still holds. Two calls without a write between them return, say,
// 7 and 7; calls inside a transaction return 8, then 9.
int64_t TdmAdoBase::ChangeCount() {
    const bool inTransaction = m_db->InTransaction();
    const TDataStamp now = DataStamp();
    if (m_changeCount == 0 || inTransaction || now != m_countedStamp) NextChangeCount();
    // Not recorded inside a transaction. NextChangeCount() has just cleared the stamp there, so
    // the first call after the transaction ends sees a difference and draws a new number, whether
    // it was committed or rolled back.
    if (!inTransaction) m_countedStamp = now;
    return m_changeCount;
}

// Deletes the rows but keeps the table. A name that TLotteryDb does not know is turned down before
// any SQL runs.
bool TdmAdoBase::ClearTable(std::string_view TableName) {
    if (!TLotteryDb::IsTableName(TableName)) {
        m_lastError = "unknown table " + std::string(TableName);
        return false;
    }
    // The name is one of the fixed table names, so it may stand in the text.
    return ExecSQL("DELETE FROM " + std::string(TableName));
}

// ---------------------------------------------------------------- TdmLottery

TdmLottery::TdmLottery() { OpenFile(DefaultFile(), DefaultResourceDir()); }

std::string TdmLottery::DefaultFile() { return GetExePath("Data/vek.db"); }

std::string TdmLottery::DefaultResourceDir() { return ProgramFolder::ResourceDir() + "db/"; }

TdmLottery::TdmLottery(const std::string& dbPath, const std::string& dbResourceDir) {
    OpenFile(dbPath, dbResourceDir);
}

// Does not pass VekError on: after a failure the object exists with a closed database and the
// reason in m_openError, which later query errors do not overwrite as they do m_lastError.
void TdmLottery::OpenFile(const std::string& path, const std::string& dbResourceDir) {
    try {
        // A missing file is created only when a resource folder is given; with an empty one the
        // path goes straight to Connect().
        if (!dbResourceDir.empty() && !FileExists(path)) TLotteryDb::CreateDatabase(path, dbResourceDir);
    } catch (const VekError& e) {
        m_openError = e.what();
        m_lastError = m_openError;
        return;
    }
    if (!Connect(path)) m_openError = m_lastError;
}

// An AreaID below 1 lists the lotteries of all areas.
std::string TdmLottery::GetLotteryNames(int AreaID) {
    if (AreaID < 1)
        return QueryJoin("SELECT LotteryName FROM LotteryInfo ORDER BY LotteryName", {}, kLines, false);
    return QueryJoin(
        "SELECT i.LotteryName FROM LotteryInfo i JOIN LotteryArea a ON a.LotteryID = i.LotteryID "
        "WHERE a.AreaID = ? ORDER BY i.LotteryName",
        {AreaID}, kLines, false);
}

std::string TdmLottery::GetLotteryName(int LotteryID) {
    return QueryString("SELECT LotteryName FROM LotteryInfo WHERE LotteryID = ?", {LotteryID}, "");
}

// When several lotteries share a name, the lowest ID is returned; 0 means no match or a failed
// query.
int TdmLottery::GetLotteryID(const std::string& LotteryName) {
    return static_cast<int>(
        QueryInt("SELECT LotteryID FROM LotteryInfo WHERE LotteryName = ? ORDER BY LotteryID", {LotteryName}, 0));
}

// Returns 0 for an unknown issue as well as for a closing time that is empty or cannot be parsed.
double TdmLottery::GetIssueEndTime(int LotteryID, const std::string& Issue) {
    const std::string t =
        QueryString("SELECT EndTime FROM LotteryIssue WHERE LotteryID = ? AND Issue = ?", {LotteryID, Issue}, "");
    double v = 0;
    return ParseDateTime(t, v) ? v : 0;
}

// Fills Info in place. For an ID of 0 or below, or one without a row, only LotteryID is set and
// the other fields stay as the caller passed them.
void TdmLottery::GetLotteryInfo(int LotteryID, TLotteryInfo& Info) {
    Info.LotteryID = LotteryID;
    if (LotteryID <= 0) return;
    SqliteDb& db = conShare();
    auto st = db.Prepare(
        "SELECT LotteryName, TypeID, LotName, RuleIDA, RuleIDB FROM LotteryInfo WHERE LotteryID = ?");
    st.Bind(1, LotteryID);
    if (!st.Step()) return;
    Info.LotteryName = st.Text(0);
    Info.TypeID = Clamp32(st.Int(1));
    Info.LotName = st.Text(2);
    const int64_t ruleIds[2] = {st.Int(3), st.Int(4)};
    TLotBaseRule* zones[2] = {&Info.ZoneA, &Info.ZoneB};
    auto rule = db.Prepare(
        "SELECT RuleID, RuleName, CodeMin, CodeMax, CodeCount, KjBaseCodeCount, KjSpecCodeCount, WantSeqShot "
        "FROM LotteryRule WHERE RuleID = ?");
    for (int z = 0; z < 2; ++z) {
        // A zone without a rule row is cleared whole, so no count of the
        // lottery read before lingers in it.
        TLotBaseRule& r = *zones[z];
        r = TLotBaseRule{};
        // One prepared statement serves both zones. SQLite refuses to bind to a statement that was
        // stepped and not reset, so the reset has to come before the bind.
        rule.Reset();
        rule.Bind(1, ruleIds[z]);
        if (ruleIds[z] > 0 && rule.Step()) {
            r.RuleID = Clamp32(rule.Int(0));
            r.RuleName = rule.Text(1);
            r.CodeMin = Clamp32(rule.Int(2));
            r.CodeMax = Clamp32(rule.Int(3));
            r.CodeCount = Clamp32(rule.Int(4));
            r.KjBaseCodeCount = Clamp32(rule.Int(5));
            r.KjSpecCodeCount = Clamp32(rule.Int(6));
            r.WantSeqShot = rule.Int(7) != 0;
            r.HasSpec = r.KjSpecCodeCount > 0;
        }
    }
    Info.ACount = Info.ZoneA.CodeCount;
    Info.BCount = Info.ZoneB.CodeCount;
    // Judged by the rule row actually read, not by RuleIDB, so an ID that points to no rule counts
    // as having no second zone.
    Info.HasZoneB = Info.ZoneB.RuleID > 0;
}

std::string TdmLottery::GetIssueList(int LotteryID) {
    return QueryJoin("SELECT Issue FROM LotteryIssue WHERE LotteryID = ? ORDER BY Issue DESC", {LotteryID}, kLines,
                     false);
}

// A Date of 0 means today. The closing time is compared with the text FormatDateTime produces, so
// the lookup relies on EndTime being stored in that same form.
std::string TdmLottery::GetCurrentIssue(int LotteryID, double Date) {
    const double when = Date == 0 ? TodayDate() : Date;
    // Issues typed with one closing time (the maintenance window's date
    // defaults to today) tie: the newest of them is the one bet on next, as
    // the first of them in the newest-first issue list.
    return QueryString(
        "SELECT Issue FROM LotteryIssue WHERE LotteryID = ? AND EndTime >= ? ORDER BY EndTime, Issue DESC LIMIT 1",
        {LotteryID, FormatDateTime(when)}, "");
}

// max() over no rows still returns one row holding NULL, which QueryString turns into empty text,
// so the first issue has "" as its predecessor.
std::string TdmLottery::GetPrevIssue(int LotteryID, const std::string& Issue) {
    return QueryString("SELECT max(Issue) FROM LotteryIssue WHERE LotteryID = ? AND Issue < ?", {LotteryID, Issue},
                       "");
}

// The neighbour is the next stored issue, not the next number: with 101 and 103 stored, the one
// after 101 is 103.
std::string TdmLottery::GetNextIssue(int LotteryID, const std::string& Issue) {
    return QueryString("SELECT min(Issue) FROM LotteryIssue WHERE LotteryID = ? AND Issue > ?", {LotteryID, Issue},
                       "");
}

// Runs oldest first, the reverse of GetIssueList(), and leaves out issues without a result, so
// lines of the two lists do not correspond.
std::string TdmLottery::GetAllDrawResults(int LotteryID) {
    return QueryJoin(
        "SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND trim(coalesce(ResultA1, '')) <> '' "
        "ORDER BY Issue",
        {LotteryID}, kLines, false);
}

// Latest goes by closing time here; the issue number only settles ties.
std::string TdmLottery::GetLastDrawResult(int LotteryID) {
    return QueryString(
        "SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND trim(coalesce(ResultA1, '')) <> '' "
        "ORDER BY EndTime DESC, Issue DESC LIMIT 1",
        {LotteryID}, "");
}

// Goes back Skip stored issues from Issue, which need not exist itself: with 101, 102 and 104
// stored, Issue 103 and Skip 1 give the result of 101. Issues not drawn yet count as steps too, so
// the text may be empty.
std::string TdmLottery::GetDrawResult(int LotteryID, const std::string& Issue, int Skip, bool WithB) {
    // SQLite treats a negative OFFSET as 0, which would return the result of Issue itself.
    if (Skip < 0) return {};
    auto st = conShare().Prepare(
        "SELECT ResultA1, ResultA2 FROM LotteryIssue WHERE LotteryID = ? AND Issue <= ? "
        "ORDER BY Issue DESC LIMIT 1 OFFSET ?");
    st.Bind(1, LotteryID).Bind(2, Issue).Bind(3, Skip);
    if (!st.Step()) return {};
    std::string r = st.Text(0);
    if (WithB) r += " " + st.Text(1);
    // Also removes the joining space when one of the two results is empty.
    return Trim(r);
}

// Works on the lottery in m_cur, not on a parameter. Issues without a result stay in as empty
// lines, so line n still belongs to the n-th issue before Issue.
std::string TdmLottery::GetDrawResultsBefore(const std::string& Issue) {
    return QueryJoin("SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND Issue < ? ORDER BY Issue DESC",
                     {m_cur.LotteryID, Issue}, kLines, false);
}

std::string TdmLottery::GetDrawResultsBetween(const std::string& FromIssue, const std::string& ToIssue) {
    return QueryJoin(
        "SELECT ResultA1 FROM LotteryIssue WHERE LotteryID = ? AND Issue >= ? AND Issue <= ? ORDER BY Issue DESC",
        {m_cur.LotteryID, FromIssue, ToIssue}, kLines, false);
}

// An empty table yields NULL and therefore 0.
int TdmLottery::GetMaxRuleID() { return Clamp32(QueryInt("SELECT max(RuleID) FROM LotteryRule", {}, 0)); }

int TdmLottery::GetMaxLotteryID() { return Clamp32(QueryInt("SELECT max(LotteryID) FROM LotteryInfo", {}, 0)); }

int TdmLottery::GetMaxResultID() { return Clamp32(QueryInt("SELECT max(ResultID) FROM BonusGrade", {}, 0)); }

// Returns -1 when the lottery is missing, its ResultID is NULL or 0, or the query fails.
int TdmLottery::GetResultID(int LotteryID) {
    const int64_t id = QueryInt("SELECT ResultID FROM LotteryInfo WHERE LotteryID = ?", {LotteryID}, 0);
    return id == 0 ? -1 : Clamp32(id);
}

int TdmLottery::GetRuleIDA(int LotteryID) {
    return Clamp32(QueryInt("SELECT RuleIDA FROM LotteryInfo WHERE LotteryID = ?", {LotteryID}, 0));
}

void TdmLottery::LoadIssues(int LotteryID, const std::string& FromIssue, const std::string& ToIssue,
                            TArrIssue& Issues) {
    LoadIssuesBySQL(
        "SELECT * FROM LotteryIssue WHERE LotteryID = ? AND Issue >= ? AND Issue <= ? ORDER BY Issue DESC",
        {LotteryID, FromIssue, ToIssue}, false, Issues);
}

// Columns are found by name, so the query may select any of them in any order; a column it leaves
// out gives empty text or 0. Issues is emptied first and stays empty if the query cannot be
// prepared.
void TdmLottery::LoadIssuesBySQL(std::string_view Query, const SqlArgs& Args, bool FromEnd, TArrIssue& Issues) {
    Issues.clear();
    SqliteStmt st(conShare(), Query);
    BindArgs(st, Args);
    enum Col { Issue, EndTime, A1, A2, Sale, Bonus1, Count1, Bonus2, Count2, Bonus3, Count3, NCols };
    static const char* names[NCols] = {"Issue",  "EndTime", "ResultA1", "ResultA2", "Sale",  "Bonus1",
                                       "Count1", "Bonus2",  "Count2",   "Bonus3",   "Count3"};
    int at[NCols];
    std::fill(std::begin(at), std::end(at), -1);
    for (int c = 0; c < st.ColumnCount(); ++c) {
        const std::string n = st.ColumnName(c);
        // The comparison is case-sensitive, and the first of several columns with the same name
        // wins, as in a join.
        for (int k = 0; k < NCols; ++k)
            if (at[k] < 0 && n == names[k]) at[k] = c;
    }
    auto text = [&](Col c) { return at[c] >= 0 && !st.IsNull(at[c]) ? st.Text(at[c]) : std::string(); };
    auto num = [&](Col c) { return at[c] >= 0 ? Clamp32(st.Int(at[c])) : 0; };
    while (st.Step()) {
        TLotIssueInfo r;
        r.Issue = text(Issue);
        // A row without an issue is dropped, so a query that does not select the Issue column
        // returns nothing.
        if (r.Issue.empty()) continue;
        double t = 0;
        r.EndTime = ParseDateTime(text(EndTime), t) ? t : 0;
        r.ResultA1 = text(A1);
        r.ResultA2 = text(A2);
        r.Sale = num(Sale);
        r.Bonus1 = num(Bonus1);
        r.Count1 = num(Count1);
        r.Bonus2 = num(Bonus2);
        r.Count2 = num(Count2);
        r.Bonus3 = num(Bonus3);
        r.Count3 = num(Count3);
        Issues.push_back(std::move(r));
    }
    // Lets a query pick the newest rows with a descending order and a LIMIT and still hand them
    // over oldest first.
    if (FromEnd) std::reverse(Issues.begin(), Issues.end());
}

// Returns how many rows were accepted, unchanged ones included: of five rows with two inserted,
// one updated, one unchanged and one failing, the result is 4.
int TdmLottery::ImportDraws(int LotteryID, const std::vector<TDrawRow>& Rows, TDrawImportCounts* Counts) {
    if (Counts) *Counts = {};
    if (Rows.empty()) return 0;
    int written = 0;
    TDrawImportCounts counts;
    try {
        SqliteDb& db = conShare();
        // Draws of a lottery that is not defined would be stored where no
        // window ever shows them.
        if (QueryInt("SELECT count(*) FROM LotteryInfo WHERE LotteryID = ?", {LotteryID}, 0) == 0) {
            m_lastError = "lottery " + std::to_string(LotteryID) + " is not defined";
            return 0;
        }
        SqliteTransaction tx(db);
        TDrawUpsert writer(db);
        for (const TDrawRow& row : Rows) {
            // Caught per row, so one bad draw does not stop the rest; m_lastError then keeps the
            // last such failure even though the import goes on to commit.
            try {
                switch (writer.Write(LotteryID, row)) {
                    case TDrawUpsert::TOutcome::Inserted: ++counts.Inserted; break;
                    case TDrawUpsert::TOutcome::Updated: ++counts.Updated; break;
                    case TDrawUpsert::TOutcome::Unchanged: ++counts.Unchanged; break;
                }
                ++written;
            } catch (const VekError& e) {
                m_lastError = e.what();
            }
        }
        tx.Commit();
    } catch (const VekError& e) {
        m_lastError = e.what();
        return 0;
    }
    // Handed over only after the commit, so a failed import leaves the caller's counts at zero.
    if (Counts) *Counts = counts;
    return written;
}

// The lottery's rules are loaded first because the parser needs them to read the reply. The result
// is false for a reply that is not an array and also for one from which no row was accepted. With
// a closed database and a positive ID, GetLotteryInfo() throws here, whereas the other overload
// returns 0.
bool TdmLottery::ImportDraws(int LotteryID, std::string_view ReplyBody) {
    TLotteryInfo lot;
    GetLotteryInfo(LotteryID, lot);
    const TDrawReply reply = ParseDrawReply(ReplyBody, lot);
    if (reply.kind != TDrawReply::Kind::Array) return false;
    return ImportDraws(LotteryID, reply.rows) > 0;
}

}  // namespace vek
