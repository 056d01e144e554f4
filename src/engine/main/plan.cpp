#include "engine/main/plan.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/chip/chip_base.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/filter.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/filter_names.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"
#include "engine/main/system_settings.h"

namespace vek {

namespace {

// The plan fields of a generator, kept so a plan that fails to load can put
// them back.
struct TChipPlanFields {
    explicit TChipPlanFields(const TChipBase& c)
        : Issue(c.Issue), Compound(c.Compound), Mode(c.Mode), Settings(c.Settings), KeepMask(c.KeepMask),
          EntryKind(c.EntryKind), PositionCodes(c.PositionCodes) {}
    void Restore(TChipBase& c) const {
        c.Issue = Issue;
        c.Compound = Compound;
        c.Mode = Mode;
        c.Settings = Settings;
        c.KeepMask = KeepMask;
        c.EntryKind = EntryKind;
        c.PositionCodes = PositionCodes;
    }
    std::string Issue, Compound, Mode, Settings, KeepMask;
    int32_t EntryKind;
    std::string PositionCodes;
};

// A file beside the plan that becomes the plan by a rename; removed unless
// committed.
class TPlanStaging {
public:
    // Named like every other temporary, so one left by a killed save is
    // swept with the rest.
    explicit TPlanStaging(std::string target)
        : m_target(std::move(target)), m_temp(TemporaryNameBeside(m_target, "save")) {
        std::remove(m_temp.c_str());
    }
    ~TPlanStaging() {
        if (!m_committed) std::remove(m_temp.c_str());
    }
    TPlanStaging(const TPlanStaging&) = delete;
    TPlanStaging& operator=(const TPlanStaging&) = delete;

    const std::string& Path() const { return m_temp; }
    bool Commit(std::string* error) {
        if (!FileExists(m_temp)) {
            try {
                WriteFileAtomic(m_temp, {});
            } catch (const FileError& e) {
                if (error) *error = e.what();
                return false;
            }
        }
        try {
            ReplaceDurably(m_temp, m_target);
        } catch (const FileError&) {
            if (error) *error = "对不起，文件保存失败：" + m_target;
            return false;
        }
        m_committed = true;
        return true;
    }

private:
    std::string m_target;
    std::string m_temp;
    bool m_committed = false;
};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The bet part's section (the generator's plan fields).
constexpr std::string_view kChipSection = "投注";

// Which sections a file must hold to be read as the parts asked for: a
// file holding none of them (an empty file, another kind of file, random or
// cut-off bytes) is no plan, and reading it would clear the panels.
bool HoldsParts(const TExtIniFile& ini, bool withChip, bool withFilter) {
    const bool chip = ini.SectionExists(kChipSection);
    const bool filter = ini.SectionExists(kFilterSection) || ini.SectionExists(kToleranceSection);
    if (withChip && withFilter) return chip || filter;
    return (withChip && chip) || (withFilter && filter);
}

bool Readable(const std::string& fileName, bool withChip, bool withFilter, std::string* error) {
    if (IsFolder(fileName)) {
        SetError(error, FolderNotFileText(fileName));
        return false;
    }
    if (!FileExists(fileName)) {
        SetError(error, "对不起，文件不存在：" + fileName);
        return false;
    }
    TExtIniFile probe(fileName, kMaxPlanFileBytes);
    if (probe.LoadFailed()) {
        // The reader's refusal already names the file and why it was not read.
        SetError(error, probe.LastError());
        return false;
    }
    // A text file never holds a zero byte; UTF-16 text and binary files do.
    bool binary = false;
    for (const std::string& line : probe.Lines()) binary = binary || line.find('\0') != std::string::npos;
    if (binary || !HoldsParts(probe, withChip, withFilter)) {
        SetError(error, "对不起，文件不是投注方案文件：" + fileName);
        return false;
    }
    return true;
}

// A short form of a value for a message.
std::string Shown(const std::string& value) {
    constexpr size_t kMax = 60;
    if (value.size() <= kMax) return value;
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return value.substr(0, cut) + "…";
}

// The numbers of the compound that the number grid cannot show: anything
// that is not a number of the first zone.
std::vector<std::string> BadCompoundNumbers(const std::string& compound, const TLotteryInfo& lottery) {
    std::vector<std::string> bad;
    size_t i = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '+'; };
    while (i < compound.size()) {
        while (i < compound.size() && separator(compound[i])) ++i;
        size_t j = i;
        while (j < compound.size() && !separator(compound[j])) ++j;
        if (j == i) break;
        const std::string token = compound.substr(i, j - i);
        int32_t n = 0;
        const bool digits = token.size() <= 2 && token.find_first_not_of("0123456789") == std::string::npos;
        if (digits) n = std::stoi(token);
        if (!digits || n < lottery.ZoneA.CodeMin || n > lottery.ZoneA.CodeMax) bad.push_back(token);
        i = j;
    }
    return bad;
}

// Checks the values just read into `panel` and `area` (from `set`) against
// the lottery and the draws in `ctx`. What cannot be used is named in `bad`
// and left out: numbers outside the lottery are not picked, a total
// tolerance whose minimum is above its maximum keeps the values `before`
// had, and a filter whose condition does not prepare is unticked with its
// text kept for mending.
void CheckValues(TChipPanel& panel, TFilterArea& area, const TFilterArea& before, const TFilterFactoryBase& set,
                 const TFilterContext& ctx, bool withChip, bool withFilter, std::vector<std::string>& bad) {
    if (withChip && panel.EntryKind == 0 && ctx.Lottery.ZoneA.CodeMax > 0) {
        const std::vector<std::string> numbers = BadCompoundNumbers(panel.Codes, ctx.Lottery);
        if (!numbers.empty()) {
            std::string list;
            for (const std::string& n : numbers) list += (list.empty() ? "" : " ") + n;
            bad.push_back("投注复式：" + Shown(list));
        }
    }
    if (!withFilter) return;
    if (area.TotalChecked && area.TotalMin > area.TotalMax) {
        bad.push_back("总容错：" + std::to_string(area.TotalMin) + "-" + std::to_string(area.TotalMax));
        area.TotalChecked = before.TotalChecked;
        area.TotalMin = before.TotalMin;
        area.TotalMax = before.TotalMax;
    }
    const auto prepares = [&](std::string_view name, const std::string& condition) {
        TFilterFactory fresh;
        TFilter* f = fresh.FindOrCreate(name);
        if (!f) return true;
        f->CondText = set.ExpandCondition(condition);
        // A row that judges by past draws cannot prepare without them, yet
        // its condition is sound: it stays ticked, and the pass says why it
        // cannot run.
        if (!fresh.NoDrawRefusal(ctx).empty()) return true;
        return f->ResetAndPrepare(ctx);
    };
    for (int i = 0; i < set.GetCount(); ++i) {
        const TFilter* loaded = set.GetFilter(i);
        if (loaded->Name != kCommFilterName) continue;
        if (!prepares(kCommFilterName, loaded->CondText))
            bad.push_back(std::string(kCommFilterName) + "：" + Shown(area.CommCondition));
    }
    for (const TSupRowDef& def : kSupRows) {
        TFilterRowState& row = area.Sup[def.Row - 1];
        if (!row.Checked || prepares(def.FilterName, row.Condition)) continue;
        bad.push_back(std::string(def.FilterName) + "：" + Shown(row.Condition));
        row.Checked = false;
    }
}

// Writes the chosen parts into the staging file. A bet part the generator
// refuses fails the save, or with `skipRefused` is left out.
bool WriteParts(const std::string& file, TPlanTarget& t, bool withChip, bool withFilter, bool skipRefused,
                std::string* error) {
    if (withChip) {
        const bool accepted = t.Panel->SaveToChip(*t.Chip, t.CurTZFile);
        if (!accepted && !skipRefused) {
            SetError(error, t.Chip->GetLastError());
            return false;
        }
        if (accepted && !t.Chip->SavePlan(file)) {
            SetError(error, "对不起，投注方案文件写入失败：" + file);
            return false;
        }
    }
    if (withFilter && !t.Area->SaveFilterSet(file, *t.Set, error)) return false;
    return true;
}

bool SaveStaged(const std::string& fileName, TPlanTarget& t, bool withChip, bool withFilter, std::string* error,
                bool skipRefused = false) {
    try {
        TPlanStaging staging(fileName);
        if (!WriteParts(staging.Path(), t, withChip, withFilter, skipRefused, error)) return false;
        return staging.Commit(error);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return false;
    }
}

// Puts the panel's own wheel (`own`, which its combos offer) in place of the
// unoffered one `loaded` read, and adds what it now is to `why`. False when
// that wheel is not offered either.
bool KeepOwnWheel(TChipPanel& loaded, const TChipPanel& own, const TLotteryInfo& lottery, std::string& why) {
    loaded.Modes.BZSS = own.Modes.BZSS;
    loaded.Modes.FSSS = own.Modes.FSSS;
    loaded.Modes.FSSSCount = own.Modes.FSSSCount;
    if (!loaded.Modes.UnofferedWheel(lottery).empty()) return false;
    const bool standard = loaded.Modes.ModeName() == "标准缩水";
    why += "现用“" + (standard ? loaded.Modes.BZSS : loaded.Modes.FSSSCount + "”“" + loaded.Modes.FSSS) + "”。";
    return true;
}

// Reads the chosen parts into copies and applies them when both read.
bool LoadParts(const std::string& fileName, TPlanTarget& t, bool withChip, bool withFilter, std::string* error) {
    t.BadValues.clear();
    if (!Readable(fileName, withChip, withFilter, error)) return false;
    const TChipPlanFields before(*t.Chip);
    try {
        TChipPanel panel = *t.Panel;
        TFilterArea area = *t.Area;
        if (withChip) {
            t.Chip->LoadPlan(fileName);
            panel.LoadFromChip(*t.Chip);
            const TLotteryInfo* lottery = t.Lottery ? t.Lottery : t.Check ? &t.Check->Lottery : nullptr;
            if (lottery) {
                if (std::string why = panel.Modes.UnofferedWheel(*lottery); !why.empty()) {
                    if (!t.LeaveOutUnofferedWheel || !KeepOwnWheel(panel, *t.Panel, *lottery, why)) {
                        before.Restore(*t.Chip);
                        SetError(error, std::move(why));
                        return false;
                    }
                    if (std::optional<std::string> settings = panel.Modes.SettingsText()) t.Chip->Settings = *settings;
                    t.BadValues.push_back(std::move(why));
                }
            }
        }
        if (withFilter) area.LoadFilterSet(fileName, *t.Set, false);
        if (t.Check) CheckValues(panel, area, *t.Area, *t.Set, *t.Check, withChip, withFilter, t.BadValues);
        *t.Panel = std::move(panel);
        *t.Area = std::move(area);
        return true;
    } catch (const std::exception& e) {
        before.Restore(*t.Chip);
        t.BadValues.clear();
        SetError(error, e.what());
        return false;
    }
}

// Sets `file` aside under LastPlanAsideName: a link under the new name,
// which fails rather than replace a file of that name, then the old name
// goes. Empty, with *error saying why, when it could not be done.
std::string SetAside(const std::string& file, std::string* error) {
    const std::time_t now = std::time(nullptr);
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = TPlanFile::LastPlanAsideName(file, now);
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            SyncFolderOf(aside);
            return aside;
        }
        err = errno;
        if (err == EEXIST) continue;
        // A file system without hard links: the name was free a moment ago,
        // which is as near as a rename comes to not replacing a file.
        if (::rename(file.c_str(), aside.c_str()) == 0) {
            SyncFolderOf(aside);
            return aside;
        }
        err = errno;
        break;
    }
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        SetError(error, "没有在这个文件夹中写入的权限");
        break;
    case ENOSPC:
    case EDQUOT:
        SetError(error, "磁盘空间不足");
        break;
    default:
        SetError(error, "文件无法改名");
        break;
    }
    return {};
}

}  // namespace

bool TPlanFile::SavePlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return SaveStaged(fileName, target, true, true, error);
}

bool TPlanFile::LoadPlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return LoadParts(fileName, target, true, true, error);
}

bool TPlanFile::SaveChipPlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return SaveStaged(fileName, target, true, false, error);
}

bool TPlanFile::LoadChipPlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return LoadParts(fileName, target, true, false, error);
}

bool TPlanFile::SaveFilterPlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return SaveStaged(fileName, target, false, true, error);
}

bool TPlanFile::LoadFilterPlan(const std::string& fileName, TPlanTarget& target, std::string* error) {
    return LoadParts(fileName, target, false, true, error);
}

bool TPlanFile::SavePlanParts(const std::string& fileName, TPlanTarget& target, bool withChip, bool withFilter,
                              std::string* error) {
    return SaveStaged(fileName, target, withChip, withFilter, error, true);
}

bool TPlanFile::LoadLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target,
                             std::string* message) {
    if (message) message->clear();
    // A folder in its place is named by the save at the close.
    if (!TSystemSettings::ReadAutoLoadProj(ini) || !FileExists(lastProjFile) || IsFolder(lastProjFile)) return false;
    const bool leaveOut = target.LeaveOutUnofferedWheel;
    target.LeaveOutUnofferedWheel = true;
    std::string why;
    const bool whole = LoadPlan(lastProjFile, target, &why);
    target.LeaveOutUnofferedWheel = leaveOut;
    if (whole && target.BadValues.empty()) return true;

    std::string asideError;
    const std::string aside = SetAside(lastProjFile, &asideError);
    const std::string& kept = aside.empty() ? lastProjFile : aside;
    // A bet part that does not read leaves the filter rows to come back.
    const bool filterPart = !whole && LoadFilterPlan(kept, target);
    std::string text;
    if (whole) {
        text = "上次的" + LoadedMessage(target.BadValues, {});
    } else {
        text = "上次的投注方案未能调出：\r\n" + (why.empty() ? std::string(kLoadFailed) : why);
        if (filterPart) text += "\r\n\r\n其中的过滤设置已调出。";
    }
    if (!aside.empty())
        text += "\r\n\r\n原方案文件已另存为：\r\n" + aside;
    else
        text += "\r\n\r\n原方案文件未能另存（" + asideError + "），请在退出本程序前自行复制一份：\r\n" + lastProjFile;
    SetError(message, std::move(text));
    return whole || filterPart;
}

std::string TPlanFile::LastPlanAsideName(const std::string& lastProjFile, std::time_t when) {
    const std::filesystem::path file(lastProjFile);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.stem().string() + "-" + stamp;
    std::string name = base + "." + kExtension;
    for (int n = 2; FileExists((file.parent_path() / name).string()) || IsFolder((file.parent_path() / name).string());
         ++n)
        name = base + "-" + std::to_string(n) + "." + kExtension;
    return (file.parent_path() / name).string();
}

bool TPlanFile::SaveLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target,
                             std::string* error) {
    if (!TSystemSettings::ReadAutoLoadProj(ini)) return false;
    std::string why;
    if (SavePlan(lastProjFile, target, &why)) return true;
    SetError(error, why.empty() ? "对不起，文件保存失败：" + lastProjFile : why);
    return false;
}

std::string TPlanFile::IssueNote(const std::string& planIssue, const std::string& setIssue,
                                 const std::string& currentIssue, bool drawn) {
    if (currentIssue.empty() || setIssue == currentIssue) return {};
    if (setIssue.empty())
        return "投注期号：方案的期号" + (planIssue.empty() ? std::string("为空") : " " + planIssue + " 不是本彩种的期号") +
               "，现在没有选定期号，请选择要投注的期号（本彩种当前为第 " + currentIssue + " 期）。";
    return "投注期号：已按方案改为第 " + setIssue + " 期" + (drawn ? "（已开奖）" : "") + "，不是本彩种当前的第 " +
           currentIssue + " 期；与历史开奖有关的条件将按第 " + setIssue + " 期之前的开奖数据判断。";
}

std::string TPlanFile::LoadedMessage(const std::vector<std::string>& badValues, const std::string& issueNote) {
    if (badValues.empty() && issueNote.empty()) return {};
    std::string text = badValues.empty() ? "投注方案已调出。" : "投注方案已调出，以下设置不正确，未被采用：";
    for (const std::string& b : badValues) text += "\r\n" + b;
    if (!issueNote.empty()) text += (badValues.empty() ? "\r\n" : "\r\n\r\n") + issueNote;
    return text;
}

std::string TPlanFile::ProposedName(const std::string& issue, const std::string& lotteryName, bool filterPart) {
    return issue + lotteryName + (filterPart ? "过滤方案" : "投注方案");
}

}  // namespace vek
