#include "main/system_settings.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/ext_ini_file.h"
#include "common/paths.h"
#include "common/text_codec.h"

namespace vek {

namespace {

std::string ChipDirOf(const std::string& stored) {
    std::string dir = Trim(stored).empty() ? std::string() : MapFilePath(Trim(stored));
    if (dir.empty()) dir = GetExePath("User/");
    if (dir.back() != '/') dir += '/';
    return dir;
}

int64_t RoundMB(uint64_t bytes) { return static_cast<int64_t>((bytes + (1u << 19)) >> 20); }

}  // namespace

void TSystemSettings::Load(const TExtIniFile& ini) {
    PageConfig = ini.ReadInteger(kSection, "pageConfig", 0);
    ShowExceed = ini.ReadBool(kSection, "chkShowExceed", true);
    AutoUpdateInfo = ini.ReadBool(kSection, "chkAutoUpdateInfo", true);
    DefaultChipDir = ChipDirOf(ini.ReadString(kSection, "DefaultChipDir", ""));
    ShowChipInfo = ini.ReadBool(kSection, "ShowChipInfo", true);
    ShowFltInfo = ini.ReadBool(kSection, "ShowFltInfo", true);
    UncombineBeforeFlt = ini.ReadBool(kSection, "UncombineBeforeFlt", false);
    AutoLoadProj = ini.ReadBool(kSection, "AutoLoadProj", true);
    Restores = std::clamp(ini.ReadInteger(kSection, "RecordEdit", 0) - 1, 0, kMaxRestores);
    UseProxy = ini.ReadBool(kSection, "rdbUseProxy", false);
    UseSysProxy = ini.ReadBool(kSection, "rdbUseSysProxy", true);
    NotUseProxy = ini.ReadBool(kSection, "rdbNotUseProxy", false);
    ProxyIP = ini.ReadString(kSection, "edtProxyIP", "");
    ProxyPort = ini.ReadString(kSection, "edtProxyPort", "");
}

std::string TSystemSettings::Apply(TExtIniFile& ini) const {
    bool ok = ini.WriteInteger(kSection, "pageConfig", PageConfig);
    ok = ini.WriteBool(kSection, "chkShowExceed", ShowExceed) && ok;
    ok = ini.WriteBool(kSection, "chkAutoUpdateInfo", AutoUpdateInfo) && ok;
    ok = ini.WriteString(kSection, "DefaultChipDir", DefaultChipDir) && ok;
    ok = ini.WriteBool(kSection, "ShowChipInfo", ShowChipInfo) && ok;
    ok = ini.WriteBool(kSection, "ShowFltInfo", ShowFltInfo) && ok;
    ok = ini.WriteBool(kSection, "UncombineBeforeFlt", UncombineBeforeFlt) && ok;
    ok = ini.WriteBool(kSection, "AutoLoadProj", AutoLoadProj) && ok;
    const int restores = std::clamp(Restores, 0, kMaxRestores);
    if (restores > 0) ok = ini.WriteInteger(kSection, "RecordEdit", restores + 1) && ok;
    ok = ini.WriteBool(kSection, "rdbUseProxy", UseProxy) && ok;
    ok = ini.WriteBool(kSection, "rdbUseSysProxy", UseSysProxy) && ok;
    ok = ini.WriteBool(kSection, "rdbNotUseProxy", NotUseProxy) && ok;
    ok = ini.WriteString(kSection, "edtProxyIP", ProxyIP) && ok;
    ok = ini.WriteString(kSection, "edtProxyPort", ProxyPort) && ok;
    if (!ok) return ini.LastError();
    return restores == 0 ? kTooFewRestores : std::string();
}

int TSystemSettings::UndoDepth(const TExtIniFile& ini) {
    // A hand-edited value beyond what the dialog offers would only make a
    // ring of snapshots nobody asked for.
    return std::clamp(ini.ReadInteger(kSection, "RecordEdit", 0), 1, kMaxRestores + 1);
}

bool TSystemSettings::ReadUncombineBeforeFlt(const TExtIniFile& ini) {
    return ini.ReadBool(kSection, "UncombineBeforeFlt", false);
}

bool TSystemSettings::ReadAutoLoadProj(const TExtIniFile& ini) { return ini.ReadBool(kSection, "AutoLoadProj", true); }

int64_t TSystemSettings::PhysicalMemoryMB() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    return RoundMB(static_cast<uint64_t>(info.totalram) * info.mem_unit);
}

int64_t TSystemSettings::AvailableMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        uint64_t kb = 0;
        if (fields >> kb) return RoundMB(kb * 1024);
    }
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    return RoundMB(static_cast<uint64_t>(info.freeram) * info.mem_unit);
}

}  // namespace vek
