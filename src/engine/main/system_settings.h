#pragma once
// The keys of section SYSTEM of vek.ini that the settings dialog ("系统配置")
// edits and the main window, the filter pass and the upgrade check read, as
// the dialog shows them.
//
// RecordEdit is stored as the number of undo snapshots kept, which is the
// number of restores the dialog shows plus one; the dialog shows 0..100.

#include <cstdint>
#include <string>

namespace vek {

class TExtIniFile;

struct TSystemSettings {
    static constexpr const char* kSection = "SYSTEM";
    static constexpr int kMaxRestores = 100;
    static constexpr const char* kTooFewRestores = "恢复次数设置最少要设置为1次";

    int PageConfig = 0;            // "pageConfig": the page shown last
    bool ShowExceed = true;        // "chkShowExceed" 显示过期彩票期号
    bool AutoUpdateInfo = true;    // "chkAutoUpdateInfo" 自动检测升级信息
    std::string DefaultChipDir;    // "DefaultChipDir", with a trailing "/"
    bool ShowChipInfo = true;      // "ShowChipInfo"
    bool ShowFltInfo = true;       // "ShowFltInfo"
    bool UncombineBeforeFlt = false;  // "UncombineBeforeFlt"
    bool AutoLoadProj = true;      // "AutoLoadProj"
    int Restores = 0;              // shown 允许恢复投注结果次数: "RecordEdit" − 1, kept within 0..100
    bool UseProxy = false;         // "rdbUseProxy"
    bool UseSysProxy = true;       // "rdbUseSysProxy"
    bool NotUseProxy = false;      // "rdbNotUseProxy"
    std::string ProxyIP;           // "edtProxyIP"
    std::string ProxyPort;         // "edtProxyPort"

    bool operator==(const TSystemSettings&) const = default;

    // Every key with its default. A DefaultChipDir that cannot be a folder
    // here (empty, or a drive-letter path of the old system) is the program
    // folder's "User/".
    void Load(const TExtIniFile& ini);
    // 应 用: every key written. Restores 0 is not written: the answer is
    // kTooFewRestores for the window to warn with (the other keys are
    // written). Empty when all went well; the store's error when it could
    // not save.
    std::string Apply(TExtIniFile& ini) const;

    // What the filter pass and the window read between dialog visits.
    // The undo depth: the stored RecordEdit, at least 1 (a missing key: 1).
    static int UndoDepth(const TExtIniFile& ini);
    static bool ReadUncombineBeforeFlt(const TExtIniFile& ini);
    static bool ReadAutoLoadProj(const TExtIniFile& ini);

    // Physical and available memory in whole megabytes (rounded), for the
    // dialog's information fields; 0 when unknown.
    static int64_t PhysicalMemoryMB();
    static int64_t AvailableMemoryMB();
};

}  // namespace vek
