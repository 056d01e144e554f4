#pragma once
// The lottery catalogue of the draw database as the lottery selector and the
// custom-lottery editor see it: the active lotteries grouped by issuing area,
// their prize grades, and the custom lotteries (ids from 100,001) with their
// number rule and prize grades, which the user creates, edits and deletes.
//
// Every change is one transaction: a new lottery's rule, lottery and area
// rows are written together or not at all, and deleting a lottery removes
// its area, lottery, rule and prize-grade rows together, so a failure never
// leaves half a lottery behind. Every value reaches a statement as a bound
// parameter.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TdmAdoBase;

// One lottery of the selector's tree, with its area.
struct TLotteryTreeRow {
    int32_t AreaID = 0;
    std::string AreaName;
    int32_t LotteryID = 0;
    std::string LotteryName;
};

// One row of BonusGrade.
struct TBonusGradeRow {
    int64_t ID = 0;  // the row's key; 0 for a row not yet stored
    int32_t ResultID = 0;
    int32_t GradeID = 1;
    std::string GradeName;
    std::string GradeMemo;
    std::string ShotTypeA;
    std::string GradeBounsMemo;
    int64_t GradeBouns = 0;
};

// What the editor shows of one lottery.
struct TCustomLottery {
    int32_t LotteryID = -1;  // -1: not stored yet
    std::string Name;
    int32_t TypeID = 1;  // 1 福彩, 0 体彩
    int32_t CodeMin = 1;
    int32_t CodeMax = 21;
    int32_t CodeCount = 6;
    bool HaveTM = false;  // draws add one special number
    bool Active = true;
    int32_t ResultID = -1;  // the prize-grade group; -1 until one exists
};

// A prize grade's winning rule: a count of base numbers hit, maybe with the
// special number, or (with Or) a second such pair.
struct TGradeRule {
    int32_t Shot1 = 1;
    bool ShotTM1 = false;
    bool Or = false;
    int32_t Shot2 = 1;
    bool ShotTM2 = false;

    bool operator==(const TGradeRule&) const = default;
};

class TLotteryCatalog {
public:
    static constexpr int32_t kFirstCustomID = 100000;  // ids from here on are custom
    static constexpr int32_t kCustomAreaID = 36;        // "自定义玩法"
    static constexpr int32_t kFirstRuleID = 1001;
    static constexpr int32_t kFirstLotteryID = 100001;
    static constexpr int32_t kFirstResultID = 1001;

    explicit TLotteryCatalog(TdmAdoBase& dm) : m_dm(dm) {}

    static bool IsCustom(int32_t lotteryId) { return lotteryId >= kFirstCustomID; }

    // ---- the selector
    // Active lotteries with their areas, ordered by area id, then name. A
    // lottery sold in several areas appears once under each.
    std::vector<TLotteryTreeRow> ActiveLotteries();
    // The prize grades of a lottery (its LotteryInfo.ResultID), by GradeID.
    std::vector<TBonusGradeRow> LotteryGrades(int32_t lotteryId);
    // The prize grades of one group, by GradeID.
    std::vector<TBonusGradeRow> Grades(int32_t resultId);

    // ---- the editor
    // Reads a lottery with its first-zone rule; false when it does not exist.
    bool LoadLottery(int32_t lotteryId, TCustomLottery& lot);
    // Stores the lottery: a new one (LotteryID -1) gets the next rule and
    // lottery ids and the custom area, and its LotteryID is set; an existing
    // one has its rule and lottery rows updated. False with the message for
    // the user in *error ("插入玩法规则表出现错误!", "更新玩法规则表出现错误!"
    // or "保存失败!"); nothing is changed then. A blank name is refused
    // (kEmptyName).
    static constexpr const char* kEmptyName = "对不起，请输入彩票玩法名称！";
    bool SaveLottery(TCustomLottery& lot, std::string* error = nullptr);
    // Removes a custom lottery with its area, rule and prize-grade rows, all
    // or nothing. Built-in lotteries are refused.
    bool DeleteLottery(int32_t lotteryId, std::string* error = nullptr);

    // Adds a prize grade to the lottery's group. Without a group yet
    // (ResultID -1) the next result id is taken and, for a stored lottery,
    // written into its row in the same transaction, so the grade cannot be
    // lost by closing the editor without saving.
    bool InsertGrade(TCustomLottery& lot, const TBonusGradeRow& grade, std::string* error = nullptr);
    bool UpdateGrade(int64_t id, const TBonusGradeRow& grade, std::string* error = nullptr);
    // False when no row was deleted.
    bool DeleteGrade(int64_t id, std::string* error = nullptr);

    // ---- prize-grade texts
    // "5+1|6+0": the hit counts, "+1"/"+0" only when the lottery has a
    // special number, the second alternative after "|".
    static std::string ShotTypeText(const TGradeRule& rule, bool haveTM);
    // Reads the text back by character positions; false when it is empty.
    static bool ParseShotType(std::string_view text, TGradeRule& rule);
    // "选中5个基本号码及特别号码或选中6个基本号码".
    static std::string GradeMemoText(const TGradeRule& rule, bool haveTM);
    // "固定奖金200元", or "浮动奖金" for 0.
    static std::string BonusMemoText(int64_t amount);

private:
    bool Fail(std::string* error, const std::string& text);
    int32_t NextId(std::string_view sql, int32_t first);

    TdmAdoBase& m_dm;
};

}  // namespace vek
