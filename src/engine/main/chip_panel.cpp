#include "engine/main/chip_panel.h"

#include "engine/chip/chip_base.h"
#include "engine/chip/vek_chip.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/lottery_db.h"

namespace vek {

namespace {

// The mode families the plan loader tells apart: a stored name belongs to
// the first page whose list of names contains it.
constexpr std::string_view kBankerNames = "普通胆拖标准叠加分组叠加尾号叠加";
constexpr std::string_view kShrinkNames = "标准缩水加胆缩水复式缩水";
constexpr std::string_view kImmitNames = "全排列标准注水冷号注水";

bool Contains(std::string_view names, std::string_view mode) {
    return !mode.empty() && names.find(mode) != std::string_view::npos;
}

std::vector<std::string> SplitColons(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(':', start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> SplitLinesOf(const std::string& text) {
    std::vector<std::string> out;
    for (auto& line : SplitLines(text))
        if (!Trim(line).empty()) out.push_back(Trim(line));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- mode pages

std::string TChipModePages::ModeName() const {
    switch (Page) {
        case 0:
            if (Banker == TBankerRadio::WHDJ) return "尾号叠加";
            if (Banker == TBankerRadio::FZDJ) return "分组叠加";
            return "普通胆拖";
        case 1:
            if (Shrink == TShrinkRadio::BZSS) return "标准缩水";
            if (Shrink == TShrinkRadio::FSSS) return "复式缩水";
            return "普通胆拖";
        case 2:
            if (Immit == TImmitRadio::Full) return "全排列";
            if (Immit == TImmitRadio::Standard) return "标准注水";
            if (Immit == TImmitRadio::Cold) return "冷号注水";
            return "普通胆拖";
        default: return "普通胆拖";
    }
}

std::optional<std::string> TChipModePages::SettingsText() const {
    const std::string mode = ModeName();
    if (mode == "普通胆拖") return Trim(PTDT);
    if (mode == "分组叠加") return Trim(FZDJ);
    if (mode == "尾号叠加") return Trim(WHDJ);
    if (mode == "标准缩水") return JDSS ? BZSS + ":" + JDSSCodes : BZSS;
    if (mode == "复式缩水") return FSSS + ":" + FSSSCount + (JDSS ? ":" + JDSSCodes : std::string());
    if (mode == "标准注水") return ShotMin + "-" + ShotMax;
    if (mode == "冷号注水") return CoolImmit;
    return std::nullopt;  // 全排列
}

std::string TChipModePages::ModeCaption() const {
    const std::string mode = ModeName();
    if (Page == 1) return mode + "(" + (mode == "标准缩水" ? BZSS : FSSS) + ")";
    return mode + "(中N保N)";
}

void TChipModePages::Restore(std::string_view mode, std::string_view settings) {
    TChipModePages next = *this;
    if (Contains(kBankerNames, mode)) {
        next.Page = 0;
        if (mode == "普通胆拖") {
            next.Banker = TBankerRadio::PTDT;
            next.PTDT = settings;
        } else if (mode == "尾号叠加") {
            next.Banker = TBankerRadio::WHDJ;
            next.WHDJ = settings;
        } else {
            next.Banker = TBankerRadio::FZDJ;
            next.FZDJ = settings;
        }
    } else if (Contains(kShrinkNames, mode)) {
        next.Page = 1;
        const std::vector<std::string> parts = SplitColons(settings);
        if (mode == "标准缩水") {
            next.Shrink = TShrinkRadio::BZSS;
            next.BZSS = parts[0];
            next.JDSS = parts.size() > 1;
            if (parts.size() > 1) next.JDSSCodes = parts[1];
        } else {
            if (parts.size() < 2) throw ConversionError("对不起，复式缩水设置错误：" + std::string(settings));
            next.Shrink = TShrinkRadio::FSSS;
            next.FSSS = parts[0];
            next.FSSSCount = parts[1];
            next.JDSS = parts.size() > 2;
            if (parts.size() > 2) next.JDSSCodes = parts[2];
        }
    } else if (Contains(kImmitNames, mode)) {
        next.Page = 2;
        if (mode == "标准注水") {
            next.Immit = TImmitRadio::Standard;
            const size_t dash = settings.find('-');
            // The minimum is the text before "-", the maximum the two
            // characters after it (the combos hold one-digit counts).
            next.ShotMin = dash == std::string_view::npos ? std::string() : std::string(settings.substr(0, dash));
            next.ShotMax = std::string(settings.substr(dash == std::string_view::npos ? 0 : dash + 1, 2));
        } else if (mode == "冷号注水") {
            next.Immit = TImmitRadio::Cold;
            next.CoolImmit = settings;
        } else {
            next.Immit = TImmitRadio::Full;
        }
    }
    *this = std::move(next);
}

const std::vector<std::string>& TChipModePages::BZSSItems() {
    static const std::vector<std::string> items = {"中8保7", "中8保6", "中8保5", "中7保6", "中7保5", "中7保4",
                                                   "中6保6", "中6保5", "中6保4", "中5保5", "中5保4", "中5保3",
                                                   "中4保4", "中4保3", "中3保3", "中3保2", "中2保2"};
    return items;
}

const std::vector<std::string>& TChipModePages::FSSSItems() {
    static const std::vector<std::string> items = {"中8保8", "中8保7", "中8保6", "中8保5", "中7保7",
                                                   "中7保6", "中7保5", "中7保4", "中6保6", "中6保5",
                                                   "中6保4", "中5保5", "中5保4", "中5保3", "中4保4",
                                                   "中4保3", "中3保3", "中3保2", "中2保2"};
    return items;
}

const std::vector<std::string>& TChipModePages::ShotItems() {
    static const std::vector<std::string> items = {"0", "1", "2", "3", "4", "5", "6", "7"};
    return items;
}

std::vector<std::string> TChipModePages::WheelItemsFor(const std::vector<std::string>& items, int betSize) {
    std::vector<std::string> offered;
    for (const std::string& item : items) {
        TWheelSettings ws;
        if (!TVekChip::ParseWheelSettings("标准缩水", item, betSize, ws)) continue;
        if (ws.Q >= 1 && ws.Q <= betSize) offered.push_back(item);
    }
    return offered;
}

std::vector<std::string> TChipModePages::OfferedBZSS(const TLotteryInfo& lottery) {
    return WheelItemsFor(BZSSItems(), lottery.ACount);
}

std::vector<std::string> TChipModePages::OfferedFSSS(std::string_view countText) {
    const int size = CompoundSize(countText);
    return size > 0 ? WheelItemsFor(FSSSItems(), size) : FSSSItems();
}

int TChipModePages::CompoundSize(std::string_view countText) {
    int n = 0;
    for (const char c : countText)
        if (c >= '0' && c <= '9' && n < 1000) n = n * 10 + (c - '0');
    return n;
}

std::string TChipModePages::WheelChoice(const std::vector<std::string>& offered, std::string_view preferred) {
    for (std::string_view wanted : {preferred, std::string_view(kInitialWheel)})
        if (ItemIndex(offered, wanted) >= 0) return std::string(wanted);
    return offered.empty() ? std::string() : offered.front();
}

std::string TChipModePages::UnofferedWheel(const TLotteryInfo& lottery) const {
    const std::string mode = ModeName();
    if (Page != 1 || (mode != "标准缩水" && mode != "复式缩水")) return {};
    const std::string name = lottery.LotteryName.empty() ? std::string("本彩种") : lottery.LotteryName;
    // A wheel whose q is more numbers than one bet holds.
    const auto tooLarge = [&](const std::string& wheel, int betSize, const std::string& where) {
        TWheelSettings ws;
        TVekChip::ParseWheelSettings("标准缩水", wheel, betSize, ws);
        return mode + "“" + wheel + "”不适用于" + where + "：每注 " + std::to_string(betSize) + " 个号码，不能保中 " +
               std::to_string(ws.Q) + " 个。";
    };
    const std::string& wheel = mode == "标准缩水" ? BZSS : FSSS;
    if (ItemIndex(mode == "标准缩水" ? BZSSItems() : FSSSItems(), wheel) < 0)
        return mode + "“" + wheel + "”不是可选的缩水方式。";
    if (mode == "标准缩水") {
        if (ItemIndex(OfferedBZSS(lottery), BZSS) < 0) return tooLarge(BZSS, lottery.ACount, name);
        return {};
    }
    const std::vector<std::string> counts = FSSSCountItems(lottery);
    if (ItemIndex(counts, FSSSCount) < 0)
        return "复式缩水的“" + FSSSCount + "”不适用于" + name + "：" +
               (counts.empty() ? std::string("本彩种没有可选的复式。")
                               : "可选 " + counts.front() + " 至 " + counts.back() + "。");
    if (ItemIndex(OfferedFSSS(FSSSCount), FSSS) < 0) return tooLarge(FSSS, CompoundSize(FSSSCount), FSSSCount);
    return {};
}

std::vector<std::string> TChipModePages::FSSSCountItems(const TLotteryInfo& lottery) {
    std::vector<std::string> items;
    for (int n = lottery.ACount + 1; n <= 10; ++n) items.push_back("复" + std::to_string(n) + "式");
    return items;
}

int TChipModePages::ItemIndex(const std::vector<std::string>& items, std::string_view text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- the panel

bool TChipPanel::SaveToChip(TChipBase& chip, const std::string& curTZFile) const {
    chip.Issue = Issue;
    chip.EntryKind = EntryKind;
    chip.Compound = Codes;
    if (EntryKind == 1) chip.PositionCodes = PositionCodes;
    chip.OutputFile = curTZFile;
    chip.Mode = Modes.ModeName();
    if (auto settings = Modes.SettingsText()) chip.Settings = std::move(*settings);
    return chip.CheckSettings();
}

void TChipPanel::LoadFromChip(const TChipBase& chip) {
    TChipPanel next = *this;
    next.EntryKind = chip.EntryKind;
    next.Codes = chip.Compound;
    next.PositionCodes = chip.PositionCodes;
    next.Issue = chip.Issue;
    next.Modes.Restore(chip.Mode, chip.Settings);
    *this = std::move(next);
}

// ---------------------------------------------------------------- lottery and issue

TLotteryPanelInfo LotteryPanelInfo(TdmLotteryBase& dm, const TLotteryInfo& lottery) {
    TLotteryPanelInfo info;
    info.Issues = SplitLinesOf(dm.GetIssueList(lottery.LotteryID));
    if (!info.Issues.empty()) {
        info.CurrentIssue = 0;
        const std::string current = dm.GetCurrentIssue(lottery.LotteryID, 0);
        for (size_t i = 0; i < info.Issues.size(); ++i)
            if (!current.empty() && info.Issues[i] == current) info.CurrentIssue = static_cast<int>(i);
    }
    info.BigCodeMin = BigCodeMinOf(lottery);
    info.FSSSCountItems = TChipModePages::FSSSCountItems(lottery);
    return info;
}

TIssueInfo IssueChanged(TdmLotteryBase& dm, int32_t lotteryId, const std::string& issue) {
    TIssueInfo info;
    info.Issue = issue;
    info.KjResult = dm.GetDrawResult(lotteryId, issue, 1, false);
    const std::string date = FormatDate(dm.GetIssueEndTime(lotteryId, issue));
    if (!date.empty()) info.TimeText = date + " 开奖";
    return info;
}

}  // namespace vek
