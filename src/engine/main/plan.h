#pragma once
// Plans (投注方案): panel ① and panel ② in one ini-text file, "*.chp" or the
// automatic last plan "LastProj.tmp". The bet generator writes the bet part
// (section "投注"), the filter set the filter part (sections "过滤" and
// "容错"); a file may hold only one part, and reading a part ignores the
// other sections.
//
// A plan is written into a temporary file beside the target and renamed over
// it only when every part it is to hold was written: a save that fails or is
// refused leaves the old plan as it was. A plan is read into copies of the
// panels, which replace them only when every part read: a plan that cannot
// be applied changes nothing.
//
// Saving a plan, loading it and saving it again gives the same bytes.

#include <ctime>
#include <string>
#include <vector>

namespace vek {

class TChipBase;
class TExtIniFile;
class TFilterArea;
class TFilterFactoryBase;
struct TFilterContext;
struct TChipPanel;
struct TLotteryInfo;

// What a plan is read from and written to: the two panels, the generator
// the bet part travels through, the filter set the filter part travels
// through, and the current bet file the generator points at.
struct TPlanTarget {
    TChipPanel* Panel = nullptr;
    TChipBase* Chip = nullptr;
    TFilterArea* Area = nullptr;
    TFilterFactoryBase* Set = nullptr;
    std::string CurTZFile;
    // When set, a load checks the values it read against this lottery and
    // these draws; what cannot be used is left out and named in BadValues
    // ("key：value" each) for the user, the rest is loaded.
    const TFilterContext* Check = nullptr;
    std::vector<std::string> BadValues;
    // The lottery the panel shows (else the one of Check). A bet part whose
    // wheel the panel's combos do not offer for it is refused, the wheel
    // named: shown as another wheel it would bet something else than saved.
    const TLotteryInfo* Lottery = nullptr;
    // Set: such a wheel is left out instead (the panel keeps its own wheel)
    // and named in BadValues, so that the rest of the plan still loads.
    bool LeaveOutUnofferedWheel = false;
};

class TPlanFile {
public:
    TPlanFile() = delete;

    static constexpr const char* kExtension = "chp";
    static constexpr const char* kFileFilter = "投注方案文件(*.chp)|*.chp";
    static constexpr const char* kLoadFailed = "投注方案调出失败，请检查文件是否正确！";
    static constexpr const char* kSaved = "保存投注方案成功！";
    static constexpr const char* kSaveFailed = "保存投注方案失败，请检查设置条件是否正确！";

    // Both parts: the bet part only when the generator accepts the panel,
    // then the filter part. True when both were written. *error says why not
    // (the generator's refusal or the file error).
    static bool SavePlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);
    // Both parts; false when the file does not exist, is no plan (holds
    // none of the plan's sections, is not text, or is larger than any plan)
    // or a part cannot be read or applied (nothing is changed then).
    static bool LoadPlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);

    // One part: 保存投注设置 / 调出投注设置, 保存过滤设置 / 调出过滤设置.
    static bool SaveChipPlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);
    static bool LoadChipPlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);
    static bool SaveFilterPlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);
    static bool LoadFilterPlan(const std::string& fileName, TPlanTarget& target, std::string* error = nullptr);

    // The parts chosen (the print dialog's settings text). A bet part the
    // generator refuses is left out; with no part the file is empty. False
    // only when the file could not be written.
    static bool SavePlanParts(const std::string& fileName, TPlanTarget& target, bool withChip, bool withFilter,
                              std::string* error = nullptr);

    // The automatic last plan ("LastProj.tmp"): read at first show and
    // written at close only while SYSTEM/AutoLoadProj (default on) is set in
    // `ini`. True when the panels were replaced, wholly or in part.
    //
    // A last plan that does not come back whole (a wheel the lottery no
    // longer offers, a bet part or a whole file that does not read) would
    // otherwise be gone at the next close, which writes the file anew. So
    // what can be loaded is loaded (the plan without that wheel, else its
    // filter part alone), the file is set aside under a name no save writes
    // (LastPlanAsideName), and *message says what was left out and where
    // the file now is, for the window to show. *message stays empty when
    // the plan came back whole, there was none, or the key is off.
    static bool LoadLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target,
                             std::string* message = nullptr);
    // Only a failed save sets *error, which the window shows: the next start
    // would otherwise bring back an older plan without a word.
    static bool SaveLastPlan(const TExtIniFile& ini, const std::string& lastProjFile, TPlanTarget& target,
                             std::string* error = nullptr);
    static constexpr const char* kLastPlanSaveFailed =
        "对不起，当前投注方案未能自动保存，下次启动时不会调出这个方案！";
    // The name a last plan that did not load is kept under: beside it, its
    // name without the extension, "-", the local date and time
    // (YYYYMMDD-HHMMSS) and, while that name is taken, "-2", "-3" …; the
    // plan extension, so that 调出投注方案 lists it.
    static std::string LastPlanAsideName(const std::string& lastProjFile, std::time_t when);

    // What a loaded plan did to the issue, for the message after the load:
    // empty when the issue it set (`setIssue`, empty when the plan's issue
    // `planIssue` is not one of the lottery's) is the lottery's current issue
    // `currentIssue` (or the lottery has none). `drawn`: the issue set has
    // its draw already. The plan's issue is kept either way; the user learns
    // that rows judged from past draws now start from another draw.
    static std::string IssueNote(const std::string& planIssue, const std::string& setIssue,
                                 const std::string& currentIssue, bool drawn);
    // The one message after a plan loaded: the values left out (BadValues),
    // then the issue note; empty when there is nothing to say.
    static std::string LoadedMessage(const std::vector<std::string>& badValues, const std::string& issueNote);

    // Proposed names: issue + lottery name + "投注方案" (whole plans and bet
    // parts) or "过滤方案" (filter parts).
    static std::string ProposedName(const std::string& issue, const std::string& lotteryName, bool filterPart);
};

}  // namespace vek
