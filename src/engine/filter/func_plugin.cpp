#include "engine/filter/func_plugin.h"

#include <unistd.h>

#include <cstdio>

#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/filter/plugin_host.h"
#include "plugin-sdk/vek_plugin.h"

namespace vek {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A file the plug-in left: it must pass the door as a bet file of the
// lottery, as the bets it replaces did.
bool CheckBetFile(const std::string& path, const TLotteryInfo& lottery, std::string& why) {
    try {
        const TChipFileView checked(path, lottery);
        return true;
    } catch (const VekError& e) {
        why = e.what();
        return false;
    }
}

}  // namespace

bool RunFuncPlugin(const std::string& dllPath, const std::string& betFile, const TLotteryInfo& lottery,
                   void* parentWindow, std::string& error) {
    error.clear();
    const std::string loadFailed = "过滤模块没有成功装入，文件被破坏或丢失!\r\n" + dllPath;
    std::unique_ptr<TPluginLibrary> lib;
    try {
        lib = std::make_unique<TPluginLibrary>(dllPath);
    } catch (const PluginError& e) {
        error = loadFailed + "\r\n" + e.what();
        return false;
    }
    const VekFunctionApi* api = lib->FunctionApi();
    if (!api || !api->run_app) {
        error = loadFailed + "\r\n该文件不是功能插件。";
        return false;
    }
    if (!FileExists(betFile)) {
        error = MissingFileText(betFile, "对不起，请先进行投注操作！");
        return false;
    }

    const std::string work =
        JoinPath(FolderOf(betFile), "~FuncTZ" + std::to_string(::getpid()) + ".vek");
    try {
        // The plug-in rewrites the copy, which is made durable only then.
        const TChipFileView checked(betFile, lottery);
        CopyScratchFile(checked, work);
    } catch (const VekError& e) {
        error = e.what();
        return false;
    }
    int32_t status = 0;
    bool threw = false;
    try {
        status = api->run_app(work.c_str(), parentWindow);
    } catch (...) {
        threw = true;
    }
    std::string why;
    if (threw || status != 0) {
        error = "对不起，功能插件执行失败，投注结果未改变！";
    } else if (!CheckBetFile(work, lottery, why)) {
        error = "对不起，功能插件处理后的投注结果文件已损坏，投注结果未改变！\r\n" + why;
    } else {
        // The plug-in wrote the file its own way: it is made durable here
        // before it replaces the bets.
        try {
            ReplaceDurably(work, betFile);
        } catch (const FileError&) {
            error = "对不起，投注结果文件无法替换！\r\n" + betFile;
        }
    }
    if (!error.empty()) {
        std::remove(work.c_str());
        return false;
    }
    return true;
}

}  // namespace vek
