#pragma once
// Panel ① of the main window as plain data: the issue, the number entry's
// texts, and the three bet-mode pages with their settings. The window shows
// and edits this state; what it writes into the bet generator (the mode name
// and its settings text) and how a plan's bet part is put back into it are
// here, as are the per-lottery values the panel shows.
//
// Settings texts by mode (what the generator reads, vek_chip.h):
//   普通胆拖   the banker numbers, trimmed
//   分组叠加   group lines "numbers:min-max" joined by ";", trimmed
//   尾号叠加   tail lines "digits:min-max" joined by ";", trimmed
//   标准缩水   the wheel text ("中7保6"), then ":" and the bankers when 加胆缩水 is ticked
//   复式缩水   wheel text, ":", count text ("复8式"), then ":" and the bankers when ticked
//   标准注水   minimum "-" maximum
//   冷号注水   the cold numbers, ":", minimum "-" maximum, untrimmed
//   全排列     none: the generator keeps the settings it had

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {

class TChipBase;
class TdmLotteryBase;

enum class TBankerRadio { None, PTDT, FZDJ, WHDJ };     // 普通胆拖, 分组叠加, 尾号叠加
enum class TShrinkRadio { None, BZSS, FSSS };           // 标准缩水, 复式缩水
enum class TImmitRadio { None, Standard, Cold, Full };  // 标准注水, 冷号注水, 全排组合

// The mode pages (pageChipMode): which page is shown, each page's radio and
// every settings control, also those of the pages not shown.
struct TChipModePages {
    int Page = 0;  // 0 "胆拖叠加", 1 "缩水投注", 2 "注水投注"

    TBankerRadio Banker = TBankerRadio::PTDT;
    std::string PTDT;  // edtPTDT
    std::string FZDJ;  // edtFZDJ
    std::string WHDJ;  // edtWHDJ

    TShrinkRadio Shrink = TShrinkRadio::BZSS;
    std::string BZSS = kInitialWheel;  // cbxBZSS
    std::string FSSS = kInitialWheel;  // cbxFSSS
    std::string FSSSCount;        // cbxFSSSCount ("复8式"); the first item for the lottery
    bool JDSS = false;            // chkJDSS "加胆缩水"
    std::string JDSSCodes;        // edtJDSS

    TImmitRadio Immit = TImmitRadio::Standard;
    std::string ShotMin = "4";  // cbxShotMin (items "0".."7"); may hold a text no item shows
    std::string ShotMax = "6";  // cbxShotMax
    std::string CoolImmit;      // edtCoolImmit

    bool operator==(const TChipModePages&) const = default;

    // The mode name the generator dispatches on; "普通胆拖" when the page's
    // radio is none.
    std::string ModeName() const;
    // The settings text of the mode; none for 全排列, whose settings stay as
    // the generator holds them.
    std::optional<std::string> SettingsText() const;
    // The mode label (lblChipMod): the mode name and "(中N保N)", on the shrink
    // page the wheel text in brackets instead.
    std::string ModeCaption() const;
    // Puts a generator's mode and settings back into the pages (the plan
    // loader's step). Throws ConversionError, leaving the pages as they were,
    // when a part the mode needs is missing (复式缩水 without its count).
    // A name that none of the pages knows changes nothing.
    void Restore(std::string_view mode, std::string_view settings);

    // The items of the wheel combos and of the hit combos.
    static const std::vector<std::string>& BZSSItems();
    static const std::vector<std::string>& FSSSItems();
    static const std::vector<std::string>& ShotItems();
    // The wheel items ("中p保q") a bet of `betSize` numbers can keep: q above
    // `betSize` never fits one bet. Every p is offered, also one above the
    // count the lottery draws: a cover of every p of the picks with q meets
    // every smaller draw's guarantee as well, so such a wheel still holds.
    static std::vector<std::string> WheelItemsFor(const std::vector<std::string>& items, int betSize);
    // What the 标准缩水 combo offers for the lottery (its bets hold the
    // first-zone count), and what the 复式缩水 combo offers for the compound
    // count `countText` ("复8式"; every item before a count is chosen).
    static std::vector<std::string> OfferedBZSS(const TLotteryInfo& lottery);
    static std::vector<std::string> OfferedFSSS(std::string_view countText);
    // The numbers of a bet named "复N式"; 0 when the text names none.
    static int CompoundSize(std::string_view countText);
    // The item a wheel combo shows among `offered`: `preferred` (the user's
    // last choice) while it is offered, else "中7保6" where offered, else the
    // first; empty when nothing is offered.
    static std::string WheelChoice(const std::vector<std::string>& offered, std::string_view preferred);
    static constexpr const char* kInitialWheel = "中7保6";
    // Why the pages' wheel cannot be shown for `lottery`: on the shrink page
    // with 标准缩水 or 复式缩水 chosen, a wheel (or compound count) its combo
    // does not offer, named in a message for the user; empty when it can.
    std::string UnofferedWheel(const TLotteryInfo& lottery) const;
    // "复%d式" for every count from the lottery's first-zone count + 1 to 10.
    static std::vector<std::string> FSSSCountItems(const TLotteryInfo& lottery);
    // Index of `text` among `items`; -1 when no item equals it.
    static int ItemIndex(const std::vector<std::string>& items, std::string_view text);
};

// The whole panel.
struct TChipPanel {
    std::string Issue;          // cbxIssue's text
    int32_t EntryKind = 0;      // pageCode: 0 the number grid, 1 numbers per position
    std::string Codes;          // the chosen numbers as compound text (GetCodes)
    std::string PositionCodes;  // one group per position joined by "," (GetPositionCodes)
    TChipModePages Modes;

    bool operator==(const TChipPanel&) const = default;

    // The panel into the generator (issue, entry kind, compound, position
    // numbers with entry kind 1, output file, mode, settings), then the
    // generator's check; false (ErrorText set) when it refuses.
    bool SaveToChip(TChipBase& chip, const std::string& curTZFile) const;
    // The generator's plan back into the panel. Throws ConversionError,
    // leaving the panel as it was, when the settings lack a part their mode
    // needs.
    void LoadFromChip(const TChipBase& chip);
};

// What the panel shows for a lottery (ApplyLottery).
struct TLotteryPanelInfo {
    std::vector<std::string> Issues;  // newest first
    int CurrentIssue = -1;            // the first issue not yet drawn today, else 0; -1 without issues
    int32_t BigCodeMin = kDefaultBigCodeMin;
    std::vector<std::string> FSSSCountItems;
};
TLotteryPanelInfo LotteryPanelInfo(TdmLotteryBase& dm, const TLotteryInfo& lottery);

// What an issue change sets.
struct TIssueInfo {
    std::string Issue;     // CurIssue
    std::string KjResult;  // CurKjResult: the first zone of the draw before the issue
    std::string TimeText;  // lblIssueTime: "yyyy-mm-dd 开奖", empty without a date
};
TIssueInfo IssueChanged(TdmLotteryBase& dm, int32_t lotteryId, const std::string& issue);

}  // namespace vek
