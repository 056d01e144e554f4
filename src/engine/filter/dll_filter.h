#pragma once
// A filter plug-in wrapped as a filter, so that filter sets, the filter pass,
// validation and the dialogs treat it like a built-in condition.
//
// Every TDllFilter loads its library (the loader counts the references) and
// makes its own instance of the plug-in with its own host services, so two
// filters of one plug-in never share a condition. A plug-in that cannot be
// loaded, is no filter plug-in, or lacks execute gives no TDllFilter at all:
// the constructor throws, and the filter factory keeps a placeholder in its
// place that refuses to prepare (the user is asked whether to go on without
// it) and, once the user goes on, counts no violation.

#include <functional>
#include <memory>
#include <string>

#include "engine/filter/filter.h"
#include "engine/filter/plugin_host.h"

struct VekFilterApi;
struct VekFilterInstance;

namespace vek {

class TDllFilterBase : public TFilter {
public:
    ~TDllFilterBase() override;

    // The plug-in's count for the bet (its text and numbers). A call that
    // fails inside the plug-in rejects the bet.
    int32_t Execute(const TChipView& bet) const override;
    // The plug-in's record explanation when it has one, else its text
    // explanation in Message, else nothing.
    void Debug(const TChipView& bet, bool showAll, TDebugResult& result) const override;
    // The plug-in's own settings dialog over CondText (with the current
    // lottery of the host); true and CondText replaced when the user
    // confirmed. False when the plug-in has no dialog.
    bool Edit() override;
    // Hands the lottery and CondText to the plug-in and asks it whether the
    // condition is usable (true when it cannot say).
    bool Prepare(const TFilterContext& ctx) override;
    // Only a plug-in that declares it may judge bets on several threads.
    bool IsThreadSafe() const override;

    std::string DllPath;

protected:
    TDllFilterBase(std::string name, std::string dllPath, std::shared_ptr<IPluginHost> host);
    // Loads the library and makes the instance. Throws PluginError.
    virtual void LoadDll() = 0;

    std::shared_ptr<IPluginHost> m_host;
    std::unique_ptr<TPluginLibrary> m_library;
    const VekFilterApi* m_api = nullptr;  // inside m_library
    VekFilterInstance* m_instance = nullptr;
    std::unique_ptr<TPluginHostBinding> m_binding;

private:
    void SetLotInfo(const TLotteryInfo& lottery) const;
    void SetFilterStr() const;
};

class TDllFilter final : public TDllFilterBase {
public:
    // Name: the filter's name ("过滤插件" when empty); dllPath: absolute.
    // Throws PluginError with the text for the user
    // ("过滤插件没有成功装入!" or "定位应用入口函数失败!", the path, why).
    TDllFilter(std::string name, std::string dllPath, std::shared_ptr<IPluginHost> host = nullptr);
    ~TDllFilter() override;

    static std::unique_ptr<TDllFilter> CreateForDll(const std::string& name, const std::string& dllPath);
    // Why the plug-in at `dllPath` cannot be loaded, in the words above;
    // empty when it loads. Nothing is reported through the plug-in report.
    static std::string LoadFault(const std::string& name, const std::string& dllPath);

protected:
    void LoadDll() override;
};

// Reports what went wrong with a plug-in (the program shows it in a box
// captioned "系统提示"); engine code never shows anything itself.
using TPluginReportHook = std::function<void(const std::string& message)>;
void SetPluginReportHook(TPluginReportHook hook);

// Makes every filter factory create TDllFilter for plug-in names. A plug-in
// that cannot be used is reported through the report hook and becomes the
// factory's placeholder, with the same text as its reason.
void InstallDllFilterMaker();

}  // namespace vek
