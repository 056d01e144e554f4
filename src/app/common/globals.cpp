#include "app/common/globals.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "engine/chip/chip_file.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/main/result_edit.h"
#include "app/common/bet_set_service.h"
#include "app/common/share_func_ui.h"

namespace vek {

namespace {

const char* const kSystem = "SYSTEM";

// The store AppIni points at: on vek.ini once opened, else an empty one that
// lives in memory.
std::unique_ptr<TExtIniFile> g_ini = std::make_unique<TExtIniFile>(std::string());

bool IsRegularOrMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

}  // namespace

TLotteryInfo CurLottery;
std::string CurIssue;
std::string CurKjResult;
std::string CurChipCode;
TByteArrayChip CurChipBytes;
int32_t BigCodeMin = kDefaultBigCodeMin;
bool ResultUncombined = false;
TLotteryInfo ResultLottery;

const TLotteryInfo& ListLottery() { return ResultLottery.LotteryID != 0 ? ResultLottery : CurLottery; }

bool RefusedForeignList(std::string_view action, QWidget* parent) {
    if (!FileExists(CurTZFile)) return false;
    const std::string refusal = TResultEdit::ForeignListRefusal(ListLottery(), CurLottery, action);
    if (refusal.empty()) return false;
    TShareFuncUi::ShowWarning(QString::fromStdString(refusal), parent);
    return true;
}

TLotteryInfo RemovedLottery() {
    const int32_t id = TResultEdit::KeptListLottery(FltTZFile);
    if (id == 0 || id == ListLottery().LotteryID) return ListLottery();
    if (id == CurLottery.LotteryID) return CurLottery;
    TLotteryInfo info;
    try {
        if (dmLottery && dmLottery->Connected()) dmLottery->GetLotteryInfo(id, info);
    } catch (const std::exception&) {
        info = TLotteryInfo{};
    }
    // A lottery no longer in the database cannot be named: the list's is
    // assumed, as without a note.
    return info.LotteryID == id && !info.LotteryName.empty() ? info : ListLottery();
}

void NoteRemovedLottery(const TLotteryInfo& whose) {
    try {
        TResultEdit::KeepListLottery(FltTZFile, whose.LotteryID);
    } catch (const std::exception&) {
    }
}

bool RefusedForeignRemoved(std::string_view action, QWidget* parent) {
    // Nothing of another pass is read: the reader says there is nothing.
    if (!FileExists(FltTZFile) || !RemovedBetsBelong(CurTZFile, FltTZFile)) return false;
    const TLotteryInfo made = RemovedLottery();
    if (TResultEdit::SameBetRules(made, CurLottery)) return false;
    const std::string refusal = "对不起，最近一次被滤除的投注是“" + made.LotteryName + "”的投注，不符合“" +
                                CurLottery.LotteryName + "”的规则，不能进行" + std::string(action) +
                                "！\r\n\r\n请在“选择彩票”中切换回“" + made.LotteryName + "”。";
    TShareFuncUi::ShowWarning(QString::fromStdString(refusal), parent);
    return true;
}

bool ShowChipInfo = true;
bool ShowFltInfo = true;
bool ProjModified = false;
std::atomic<bool> ProgressCancel{false};

std::string TempTZFile = "~TempTZ.vek";
std::string CurTZFile = "~CurTZ.vek";
std::string FltTZFile = "~FltTZ.vek";
std::string LastProjFile = "LastProj.tmp";
std::string LastBatFile = "LastBat.tmp";
std::string LastBBFile = "LastBB.tmp";
std::string FltCheckFile = "~FltCheck.htm";
const std::string MTSetFile = "data\\XWMTSet.mtm";
std::string DefaultChipDir = "user\\";
std::vector<std::string> ServerList;
std::string ServerUrl;

TExtIniFile* AppIni = g_ini.get();
int32_t DefaultIssues = 30;
bool ShowChartBackImage = true;
bool ColorChart = true;

bool OpenAppIni(const std::string& fileName) {
    CloseAppIni();
    bool ok = IsRegularOrMissing(fileName) && MakeUserWritable(fileName);
    if (ok) {
        auto ini = std::make_unique<TExtIniFile>(fileName);
        ok = !ini->LoadFailed();
        if (ok) {
            g_ini = std::move(ini);
            AppIni = g_ini.get();
        }
    }
    DefaultIssues = AppIni->ReadInteger(kSystem, "DefaultIssues", 30);
    ShowChartBackImage = AppIni->ReadBool(kSystem, "ShowChartBackImage", true);
    ColorChart = AppIni->ReadBool(kSystem, "ColorChart", true);
    return ok;
}

void CloseAppIni() {
    g_ini = std::make_unique<TExtIniFile>(std::string());
    AppIni = g_ini.get();
}

void MakeWorkFileNamesAbsolute() {
    TempTZFile = GetExePath("~TempTZ.vek");
    CurTZFile = GetExePath("~CurTZ.vek");
    FltTZFile = GetExePath("~FltTZ.vek");
    LastProjFile = GetExePath("LastProj.tmp");
    LastBatFile = GetExePath("LastBat.tmp");
    LastBBFile = GetExePath("LastBB.tmp");
    FltCheckFile = GetExePath("~FltCheck.htm");
}

void ReadMainSettings(const TExtIniFile& ini) {
    std::string dir = MapFilePath(ini.ReadString(kSystem, "DefaultChipDir", ""));
    if (dir.empty()) dir = GetExePath("User\\");
    if (dir.back() != '/') dir += '/';
    DefaultChipDir = dir;
    ShowChipInfo = ini.ReadBool(kSystem, "ShowChipInfo", true);
    ShowFltInfo = ini.ReadBool(kSystem, "ShowFltInfo", true);
}

void LoadServerList(std::string_view daturl, int uslast, std::string_view builtInUrl) {
    const std::string_view source = daturl.size() < 8 ? builtInUrl : daturl;
    ServerList.clear();
    size_t start = 0;
    while (true) {
        const size_t semi = source.find(';', start);
        ServerList.emplace_back(source.substr(start, semi == std::string_view::npos ? semi : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    // A list written as "a;b;" has no empty entry at its end.
    if (ServerList.size() > 1 && ServerList.back().empty()) ServerList.pop_back();
    const size_t pick = uslast >= 0 && static_cast<size_t>(uslast) < ServerList.size() ? uslast : 0;
    SetServerUrl(ServerList[pick]);
}

void SetServerUrl(std::string_view url) {
    ServerUrl = std::string(url);
    if (ServerUrl.empty() || ServerUrl.back() != '/') ServerUrl += '/';
}

void ResetGlobals() {
    CurLottery = TLotteryInfo{};
    CurIssue.clear();
    CurKjResult.clear();
    CurChipCode.clear();
    CurChipBytes.clear();
    BigCodeMin = kDefaultBigCodeMin;
    ResultUncombined = false;
    ResultLottery = TLotteryInfo{};
    ShowChipInfo = true;
    ShowFltInfo = true;
    ProjModified = false;
    ProgressCancel = false;
    TempTZFile = "~TempTZ.vek";
    CurTZFile = "~CurTZ.vek";
    FltTZFile = "~FltTZ.vek";
    LastProjFile = "LastProj.tmp";
    LastBatFile = "LastBat.tmp";
    LastBBFile = "LastBB.tmp";
    FltCheckFile = "~FltCheck.htm";
    DefaultChipDir = "user\\";
    ServerList.clear();
    ServerUrl.clear();
    DefaultIssues = 30;
    ShowChartBackImage = true;
    ColorChart = true;
    CloseAppIni();
}

}  // namespace vek
