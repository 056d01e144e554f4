#include "main/plan.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "chip/chip_base.h"
#include "common/errors.h"
#include "common/ext_ini_file.h"
#include "common/file_util.h"
#include "filter/filter_factory.h"
#include "main/chip_panel.h"
#include "main/filter_area.h"
#include "main/system_settings.h"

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
    explicit TPlanStaging(std::string target) : m_target(std::move(target)) {
        static std::atomic<unsigned> serial{0};
        m_temp = m_target + ".saving" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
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
        if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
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

bool Readable(const std::string& fileName, std::string* error) {
    if (!FileExists(fileName)) {
        SetError(error, "对不起，文件不存在：" + fileName);
        return false;
    }
    TExtIniFile probe(fileName);
    if (probe.LoadFailed()) {
        SetError(error, "对不起，打开文件失败！\r\n" + fileName + "\r\n" + probe.LastError());
        return false;
    }
    return true;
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

// Reads the chosen parts into copies and applies them when both read.
bool LoadParts(const std::string& fileName, TPlanTarget& t, bool withChip, bool withFilter, std::string* error) {
    if (!Readable(fileName, error)) return false;
    const TChipPlanFields before(*t.Chip);
    try {
        TChipPanel panel = *t.Panel;
        TFilterArea area = *t.Area;
        if (withChip) {
            t.Chip->LoadPlan(fileName);
            panel.LoadFromChip(*t.Chip);
        }
        if (withFilter) area.LoadFilterSet(fileName, *t.Set);
        *t.Panel = std::move(panel);
        *t.Area = std::move(area);
        return true;
    } catch (const std::exception& e) {
        before.Restore(*t.Chip);
        SetError(error, e.what());
        return false;
    }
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

bool TPlanFile::LoadLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target) {
    if (!TSystemSettings::ReadAutoLoadProj(ini) || !FileExists(lastProjFile)) return false;
    return LoadPlan(lastProjFile, target);
}

bool TPlanFile::SaveLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target) {
    if (!TSystemSettings::ReadAutoLoadProj(ini)) return false;
    return SavePlan(lastProjFile, target);
}

std::string TPlanFile::ProposedName(const std::string& issue, const std::string& lotteryName, bool filterPart) {
    return issue + lotteryName + (filterPart ? "过滤方案" : "投注方案");
}

}  // namespace vek
