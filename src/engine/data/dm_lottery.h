#pragma once
// The data module over the draw-history database (Data/vek.db): the one place
// that asks it about lotteries, issues and draws, imports draws, and keeps the
// draw statistics (frequencies, frequency classes, the omission cache).
//
// Three levels: TdmAdoBase holds the connection and the parameterised query
// helpers, TdmLotteryBase declares the lottery operations, TdmLottery
// implements them. The program holds one instance (dmLottery) and uses it from
// one thread at a time.
//
// "Lines" below are values joined by CR LF. Every value reaches a statement as
// a bound parameter; the one table name taken from an argument (ClearTable) is
// checked against the list of tables.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class SqliteDb;
class SqliteStmt;
struct TDrawRow;
struct TDrawImportCounts;

// One parameter value of a statement.
class SqlArg {
public:
    enum class Kind { Null, Int, Real, Text };
    SqlArg() = default;
    SqlArg(std::nullptr_t) {}
    SqlArg(int v) : m_kind(Kind::Int), m_int(v) {}
    SqlArg(int64_t v) : m_kind(Kind::Int), m_int(v) {}
    SqlArg(bool v) : m_kind(Kind::Int), m_int(v ? 1 : 0) {}
    SqlArg(double v) : m_kind(Kind::Real), m_real(v) {}
    SqlArg(const char* v) : m_kind(Kind::Text), m_text(v) {}
    SqlArg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}
    SqlArg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}

    Kind kind() const { return m_kind; }
    int64_t Int() const { return m_int; }
    double Real() const { return m_real; }
    const std::string& Text() const { return m_text; }

private:
    Kind m_kind = Kind::Null;
    int64_t m_int = 0;
    double m_real = 0;
    std::string m_text;
};
using SqlArgs = std::vector<SqlArg>;

// Binds `args` to the statement's parameters 1, 2, …
void BindArgs(SqliteStmt& st, const SqlArgs& args);

class TdmAdoBase {
public:
    TdmAdoBase();
    virtual ~TdmAdoBase();
    TdmAdoBase(const TdmAdoBase&) = delete;
    TdmAdoBase& operator=(const TdmAdoBase&) = delete;

    // Opens the database file (never creates it). False with LastError set
    // when it cannot be opened; the module then stays without a connection
    // and every later query fails.
    bool Connect(const std::string& path);
    void Disconnect();
    bool Connected() const;

    // The shared connection, for the statements of other parts (statistics,
    // media tips, condition forms). Throws VekError when not connected.
    SqliteDb& conShare();

    // Runs one statement. False on failure, with LastError set; never throws.
    bool ExecSQL(std::string_view sql, const SqlArgs& args = {});
    // Rows changed by the last successful ExecSQL.
    int64_t RowsAffected() const { return m_rowsAffected; }
    // The first column of the first row; Default when there is no row, the
    // value is null (QueryFloat) or the query fails (then LastError is set).
    int64_t QueryInt(std::string_view sql, const SqlArgs& args, int64_t Default);
    std::string QueryString(std::string_view sql, const SqlArgs& args, const std::string& Default);
    double QueryFloat(std::string_view sql, const SqlArgs& args, double Default);
    // The first column of every row, each trimmed when TrimValues is set,
    // joined by Separator. Throws VekError when the query fails.
    std::string QueryJoin(std::string_view sql, const SqlArgs& args, std::string_view Separator, bool TrimValues);
    // Deletes every row of one of the database's tables; false for any other
    // name or when the statement fails.
    bool ClearTable(std::string_view TableName);

    // A number that stays the same only while the database's rows certainly
    // did not change: it moves on after any row written through this
    // connection (even one a rollback undid later), any commit by another
    // connection and any reconnection, and at every call inside a
    // transaction, whose reads may yet be rolled back. No two modules hand
    // out the same number. Copies of database rows keep the number they were
    // read at and are read again when it differs.
    int64_t ChangeCount();

    const std::string& LastError() const { return m_lastError; }

protected:
    // What tells whether rows changed: this connection's count of written
    // rows and the database's version as other connections commit.
    struct TDataStamp {
        int64_t changes = -1;
        int64_t version = -1;
        bool operator==(const TDataStamp&) const = default;
    };
    TDataStamp DataStamp() const;

    std::unique_ptr<SqliteDb> m_db;
    std::string m_lastError;
    int64_t m_rowsAffected = 0;

private:
    void NextChangeCount();
    int64_t m_changeCount = 0;
    TDataStamp m_countedStamp;  // at m_changeCount; unset when it must move on
};

// Count arrays: 60 counters, element n - 1 for number n.
constexpr int kCountSlots = 60;

// The lottery operations every part asks of the data module.
class TdmLotteryBase : public TdmAdoBase {
public:
    virtual std::string GetLotteryNames(int AreaID) = 0;
    virtual std::string GetLotteryName(int LotteryID) = 0;
    virtual int GetLotteryID(const std::string& LotteryName) = 0;
    virtual double GetIssueEndTime(int LotteryID, const std::string& Issue) = 0;
    virtual void GetLotteryInfo(int LotteryID, TLotteryInfo& Info) = 0;
    virtual std::string GetIssueList(int LotteryID) = 0;
    virtual std::string GetCurrentIssue(int LotteryID, double Date) = 0;
    virtual std::string GetPrevIssue(int LotteryID, const std::string& Issue) = 0;
    virtual std::string GetNextIssue(int LotteryID, const std::string& Issue) = 0;
    virtual std::string GetAllDrawResults(int LotteryID) = 0;
    virtual std::string GetLastDrawResult(int LotteryID) = 0;
    virtual std::string GetDrawResult(int LotteryID, const std::string& Issue, int Skip, bool WithB) = 0;
    virtual std::string PickByGoldenSection(int LotteryID, const std::string& Issue, int N,
                                            const std::string& Windows, int PickCount, int CodeMax) = 0;
    virtual std::string GetCodesByFrequency(int LotteryID, const std::string& Issue, int N, int Lo, int Hi) = 0;
    virtual void GetMissCounts(int LotteryID, const std::string& FromIssue, const std::string& ToIssue,
                               TArrInteger& Counts) = 0;
    virtual void GetMissBefore(const std::string& Issue, TArrInteger& Counts) = 0;
    virtual void ReadMissStat(const std::string& Issue, TArrInteger& Counts) = 0;
    virtual bool RebuildMissStats(int LotteryID, bool DeleteFirst) = 0;
};

class TdmLottery : public TdmLotteryBase {
public:
    // Opens the program folder's Data/vek.db, building it from the resources'
    // db folder first when it does not exist yet.
    TdmLottery();
    // The program folder's draw database, and the shipped data a missing one
    // is made from.
    static std::string DefaultFile();
    static std::string DefaultResourceDir();
    // Opens (and, with a non-empty dbResourceDir, first builds when missing)
    // the database at dbPath.
    explicit TdmLottery(const std::string& dbPath, const std::string& dbResourceDir = {});

    // Why the database could not be opened (empty when it is open).
    const std::string& OpenError() const { return m_openError; }

    // The current lottery, for the operations that work on it. The program
    // sets it whenever it applies a lottery.
    void SetCurLottery(const TLotteryInfo& lottery) { m_cur = lottery; }
    const TLotteryInfo& CurLottery() const { return m_cur; }

    // ---- Lotteries and issues
    std::string GetLotteryNames(int AreaID) override;
    std::string GetLotteryName(int LotteryID) override;
    int GetLotteryID(const std::string& LotteryName) override;
    // 0 when the issue has no row or no closing time.
    double GetIssueEndTime(int LotteryID, const std::string& Issue) override;
    // Sets Info.LotteryID; for a positive id whose row exists fills the rest.
    void GetLotteryInfo(int LotteryID, TLotteryInfo& Info) override;
    std::string GetIssueList(int LotteryID) override;
    // The issue with the earliest closing time at or after Date (0: today);
    // of several closing then, the newest.
    std::string GetCurrentIssue(int LotteryID, double Date) override;
    std::string GetPrevIssue(int LotteryID, const std::string& Issue) override;
    std::string GetNextIssue(int LotteryID, const std::string& Issue) override;
    // ResultA1 of every draw with a result, ascending issue; lines.
    std::string GetAllDrawResults(int LotteryID) override;
    // ResultA1 of the draw with the latest closing time among those with a result.
    std::string GetLastDrawResult(int LotteryID) override;
    // Over the draws with an issue at or below Issue, newest first: the row
    // Skip rows on (0: Issue itself), its ResultA1 and with WithB a blank and
    // ResultA2, trimmed; empty when there are fewer rows.
    std::string GetDrawResult(int LotteryID, const std::string& Issue, int Skip, bool WithB) override;
    // ResultA1 of the current lottery's draws below Issue / from FromIssue to
    // ToIssue, newest first; lines.
    std::string GetDrawResultsBefore(const std::string& Issue);
    std::string GetDrawResultsBetween(const std::string& FromIssue, const std::string& ToIssue);
    // Largest ids, 0 for an empty table.
    int GetMaxRuleID();
    int GetMaxLotteryID();
    int GetMaxResultID();
    // The prize-grade group of a lottery; -1 when 0 or absent.
    int GetResultID(int LotteryID);
    int GetRuleIDA(int LotteryID);

    // Draws of the lottery with FromIssue <= Issue <= ToIssue, newest first.
    void LoadIssues(int LotteryID, const std::string& FromIssue, const std::string& ToIssue, TArrIssue& Issues);
    // Fills Issues from a query over LotteryIssue columns (selected by name);
    // with FromEnd the first row goes to the last index. Rows without an issue
    // are left out. Throws VekError when the query fails.
    void LoadIssuesBySQL(std::string_view Query, const SqlArgs& Args, bool FromEnd, TArrIssue& Issues);

    // Writes draws under LotteryID in one transaction: a stored issue is
    // updated, a new one inserted, so nothing is stored twice. A row whose
    // statement fails is skipped. Returns the number of rows written (the
    // import "succeeded" when it is above 0), rows already stored as they
    // came included; *Counts (when given) tells them apart.
    int ImportDraws(int LotteryID, const std::vector<TDrawRow>& Rows, TDrawImportCounts* Counts = nullptr);
    // Parses a feed reply (see ParseDrawReply) and imports its draws; false
    // when the reply is not an array of draws or nothing was written.
    bool ImportDraws(int LotteryID, std::string_view ReplyBody);

    // ---- Draw statistics
    // Counts, over the N newest draws with a result and an issue below Issue,
    // how often each number was drawn: Mode 1 the base numbers, Mode 2 the
    // special numbers, Mode 3 both. Counts gets 60 slots. Throws
    // ConversionError when a result does not hold two-digit numbers.
    void CountFrequency(int LotteryID, const std::string& Issue, int N, int Mode, TArrInteger& Counts);
    // The golden-section pick over the ranking of windowed frequencies.
    std::string PickByGoldenSection(int LotteryID, const std::string& Issue, int N, const std::string& Windows,
                                    int PickCount, int CodeMax) override;
    // The numbers whose count lies in [Lo/10, Hi/10) times the average count.
    std::string GetCodesByFrequency(int LotteryID, const std::string& Issue, int N, int Lo, int Hi) override;
    // Each number's current omission over FromIssue..ToIssue (all draws when
    // ToIssue is empty). Counts gets 60 slots.
    void GetMissCounts(int LotteryID, const std::string& FromIssue, const std::string& ToIssue,
                       TArrInteger& Counts) override;
    // Omissions just before the current lottery's draw of Issue.
    void GetMissBefore(const std::string& Issue, TArrInteger& Counts) override;
    // The stored omissions of the current lottery's row for Issue; zeros when
    // there is none.
    void ReadMissStat(const std::string& Issue, TArrInteger& Counts) override;
    void ReadMissStat(int LotteryID, const std::string& Issue, TArrInteger& Counts);
    // Brings the omission cache of the lottery up to date: rows are added for
    // new draws, and a draw inserted or corrected before the newest row
    // replaces the rows from it on, so the table always equals a rebuild from
    // scratch. False when a draw's numbers cannot be read: LastError then
    // holds the message naming the issue; the rows before it are kept.
    // Throws VekError on database errors.
    bool RebuildMissStats(int LotteryID, bool DeleteFirst) override;
    // Makes the next RebuildMissStats compare the cache with the draws again
    // (after a transaction that had brought it up to date was rolled back).
    void ForgetMissStatsFresh() { m_missFresh = {}; }

private:
    void OpenFile(const std::string& path, const std::string& dbResourceDir);
    struct MissFreshness {
        int lotteryId = 0;
        TDataStamp stamp;
    };
    bool MissStatsFresh(int LotteryID);
    void MarkMissStatsFresh(int LotteryID);

    TLotteryInfo m_cur;
    std::string m_openError;
    MissFreshness m_missFresh;
};

}  // namespace vek
