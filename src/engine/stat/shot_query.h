#pragma once
// The win query: every single bet of a bet file checked against one draw,
// the winners listed with their prize grade and amount, and a summary per
// grade. A bet's hits become a short hit text (front hits, then "+" and the
// special or back-zone hits) that is looked up among each grade's patterns.
//
// The hit text counts each zone against its own zone: the draw's front
// numbers against the bet's front numbers, and the draw's numbers after "+"
// against the bet's second zone (against the bet itself for a lottery whose
// special number is drawn from the same zone). With a second zone of two
// numbers the count goes up to 2 ("5+2", "5+1", "0+2"); with one number it is
// "+1" / "+0". "**" in the draw matches any one number. Patterns are whole
// alternatives: "1+1" never matches inside "11+1".
//
// Compound bets are expanded while they are read; the bet file itself is
// never rewritten. A compound's single bets are not written out as texts:
// the hits of its front combinations and of its back combinations are
// counted apart, and only a winner's text is built.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class IProgress;
class TdmLottery;

// One prize grade.
struct TWinMod {
    std::string GradeName;
    int32_t GradeID = 0;
    std::string ShotTypeA;  // the hit patterns, alternatives separated by "|"
    std::string GradeMemo;
    int64_t GradeBouns = 0;  // yuan; 0 for a floating prize
    bool Enabled = true;     // takes part in the current query
};
using TArrWinMod = std::vector<TWinMod>;

// One winning bet (a row of the work table tmp_ShotQueryResult).
struct TShotQueryRow {
    int64_t ChipID = 0;  // the single bet's 1-based number
    std::string ChipStr;
    std::string WinName;
    int32_t WinGrade = 0;
    int64_t WinBonus = 0;
};

// One winning bet as a query keeps it, within a block of winners: a million
// winners cost a million of these and a few blocks of text, not two million
// strings.
struct TShotWinner {
    int64_t ChipID;     // within the block: ChipBase is added
    uint32_t TextAt;    // the bet text's place in the block's Texts
    uint16_t TextSize;  // a bet text fits a record (kMaxRecordSize)
    int16_t Grade;      // index into TShotQueryResult::Grades
};

// The winners of a query in ChipID order, in the blocks the file's parts
// gave them, so that they are never copied after they are found.
class TShotQueryResult {
public:
    struct Block {
        int64_t ChipBase = 0;
        std::vector<TShotWinner> Winners;
        std::string Texts;
    };

    TArrWinMod Grades;       // the grades the query ran with
    int64_t Checked = 0;     // single bets checked
    bool Cancelled = false;  // the rows found until then are kept

    size_t Size() const { return m_size; }
    int64_t ChipID(size_t i) const {
        const auto [b, k] = Locate(i);
        return b->ChipBase + b->Winners[k].ChipID;
    }
    std::string_view ChipStr(size_t i) const {
        const auto [b, k] = Locate(i);
        const TShotWinner& w = b->Winners[k];
        return std::string_view(b->Texts).substr(w.TextAt, w.TextSize);
    }
    int GradeIndex(size_t i) const {
        const auto [b, k] = Locate(i);
        return b->Winners[k].Grade;
    }
    const TWinMod& GradeOf(size_t i) const { return Grades[static_cast<size_t>(GradeIndex(i))]; }
    // The winners of each grade, by index into Grades.
    std::vector<int64_t> PerGrade() const;
    TShotQueryRow Row(size_t i) const;
    std::vector<TShotQueryRow> Rows() const;

    // Adds a winner after the others (grade: index into Grades).
    void Add(int64_t chipId, std::string_view text, int grade);
    // Adds the winners of a block after the others; their ChipIDs, with
    // ChipBase, must follow those before.
    void AddBlock(Block block);

private:
    std::pair<const Block*, size_t> Locate(size_t i) const;
    std::vector<Block> m_blocks;
    std::vector<size_t> m_starts;  // the index of each block's first winner
    size_t m_size = 0;
};

class TShotQuery {
public:
    TShotQuery() = delete;

    // The grades of the lottery's prize group in GradeID order, all enabled.
    // False (and no grades) when the lottery has no prize group.
    static bool LoadGrades(TdmLottery& dm, int lotteryId, TArrWinMod& grades);
    // Enables every grade (index 0, "所有奖项") or only the one whose name is
    // `selected`.
    static void EnableGrades(TArrWinMod& grades, std::string_view selected, bool all);

    // The hit text of one bet against a draw text. Throws ConversionError
    // when the draw text is not numbers (or "**") in the bet-text form, the
    // special numbers after "+" (one "+" before each, or one for all).
    static std::string GetWinHitText(std::string_view draw, std::string_view bet, const TLotteryInfo& lottery);
    // Empty when the draw text can be a real draw; else the refusal: the
    // text is no draw text (kShotNoDraw when it is empty), it gives no
    // number at all (every position "**", kShotNoDraw), or a number is drawn
    // more than once (within the base numbers, within the special ones, or a
    // special number that is also a base number when both come from the
    // first zone). "**" stands for any number. Special numbers follow a "+"
    // each or share one ("… + 04 + 10", "… + 04 10").
    static std::string CheckDraw(std::string_view draw, const TLotteryInfo& lottery);
    // Whether one of the "|" alternatives of `patterns`, trimmed, equals the
    // hit text.
    static bool MatchesPattern(std::string_view patterns, std::string_view hitText);

    // Checks every single bet of the file (compounds expanded on the way)
    // against the enabled grades; a bet is listed under the first grade, in
    // GradeID order, whose patterns hold its hit text. The cancel flag is
    // polled before every 200th single bet; a cancel there keeps the winners
    // before that bet. The progress counts the file's records. Throws
    // FileError for a missing or damaged file and ConversionError for a draw
    // text that cannot be read.
    static TShotQueryResult MatchBetFile(const std::string& betFile, std::string_view draw,
                                         const TArrWinMod& grades, const TLotteryInfo& lottery,
                                         IProgress* progress = nullptr);

    // The whole query: the work table emptied, the file matched (a cancel
    // keeps the winners found before it), and the message summarising the
    // winners per grade (or the refusal). *result (when given) receives the
    // winners. The winners stay in memory, where the window lists them: a
    // million rows written to the table would cost more than the whole
    // match, and nothing reads them there.
    static std::string RunQuery(TdmLottery& dm, const std::string& betFile, std::string_view draw,
                                const TArrWinMod& grades, const TLotteryInfo& lottery,
                                IProgress* progress = nullptr, TShotQueryResult* result = nullptr);
    // Replaces the work table's rows with the result's winners, in one
    // transaction, many rows to a statement.
    static void StoreResults(TdmLottery& dm, const TShotQueryResult& result);
    // The summary message of the work table's rows.
    static std::string SummaryMessage(TdmLottery& dm);
    // The same message from the winners in memory; after a cancel it also
    // says that the query was cancelled and how many single bets it checked.
    static std::string SummaryMessage(const TShotQueryResult& result);
    // The work table's rows in ChipID order.
    static std::vector<TShotQueryRow> LoadResults(TdmLottery& dm);
    // The fields of a result row, in the order the results grid shows them.
    enum class TResultField { ChipID, ChipStr, WinName, WinBonus };
    // Sorts `order` (indexes of winners) by one field (a stable sort: equal
    // rows keep their order); prize names sort by their grade, so 一等奖
    // comes before 二等奖.
    static void SortResults(const TShotQueryResult& result, std::vector<size_t>& order, TResultField field,
                            bool ascending);

    // The draw of an issue as a draw text: its base numbers, then " + " and
    // its special numbers when it has any. Empty when the issue has no draw.
    static std::string DrawOfIssue(TdmLottery& dm, int lotteryId, const std::string& issue);

    // The saved form of the results: one line per row, ChipID, ChipStr,
    // WinName and WinBonus separated by the character 7, CR LF line ends.
    // Rows in the given order of winners.
    static std::string FormatResultText(const TShotQueryResult& result, const std::vector<size_t>& order);
    // Writes it through a temporary file. False with *error ("对不起，查询结果
    // 为空！" for no rows, "保存文件失败！" for a failed write).
    static bool SaveResults(const std::string& path, const TShotQueryResult& result,
                            const std::vector<size_t>& order, std::string* error = nullptr);
};

inline constexpr std::string_view kShotNoBetFile = "对不起，请先进行投注操作！";
inline constexpr std::string_view kShotNoGrades = "对不起，兑奖模板错误或丢失，无法执行中奖查询！";
inline constexpr std::string_view kShotNoDraw = "对不起，还没有开奖号码，请先选择开奖期号或输入开奖号码！";
inline constexpr std::string_view kShotNothingFound = "本次查询没有找到符合您的查询条件的投注！";
inline constexpr std::string_view kShotAllGrades = "所有奖项";

}  // namespace vek
