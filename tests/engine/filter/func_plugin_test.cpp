// Function plug-ins run on the bet file through the real loader; a plug-in
// that cannot be loaded, fails, or leaves a damaged file changes nothing.

#include "engine/filter/func_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "filter_test_util.h"

namespace vek {
namespace {

using filtertest::ProgramDir;

std::string Plugin(const std::string& name) { return std::string(VEK_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

std::string WriteBets(const ProgramDir& dir, const std::vector<std::string>& bets) {
    const std::string path = dir.File("~CurTZ.vek");
    TChipRecords records(17);
    for (const auto& b : bets) records.Add(b);
    SaveChipRecords(path, records);
    return path;
}

std::vector<std::string> ReadBets(const std::string& path) {
    TChipFileHeader header;
    const TChipRecords records = LoadChipRecords(path, TLotteryInfo{}, &header);
    EXPECT_EQ(header.TotalBets, header.RecordCount);
    std::vector<std::string> out;
    for (size_t i = 0; i < records.Count(); ++i) out.emplace_back(records.Text(i));
    return out;
}

// Nothing of the plug-in's working copy stays behind.
size_t FilesIn(const ProgramDir& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++n;
    return n;
}

TEST(FuncPlugin, RunsOnTheBetFile) {
    ProgramDir dir;
    const std::string bets = WriteBets(dir, {"07 08 09 10 11 12", "01 02 03 04 05 06", "07 08 09 10 11 12",
                                             "01 02 03 04 05 07"});
    std::string error;
    ASSERT_TRUE(RunFuncPlugin(Plugin("bet_sorter"), bets, TLotteryInfo{}, nullptr, error)) << error;
    EXPECT_EQ(ReadBets(bets),
              (std::vector<std::string>{"01 02 03 04 05 06", "01 02 03 04 05 07", "07 08 09 10 11 12"}));
    EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(FuncPlugin, FailuresLeaveTheBetFileAsItWas) {
    ProgramDir dir;
    WriteFileAtomic(dir.File("text.so"), "no library");
    const std::string loadFailed = "过滤模块没有成功装入，文件被破坏或丢失!\r\n";
    struct Case {
        std::string plugin;
        std::vector<std::string> bets;
        std::string start;
    };
    const Case cases[] = {
        {dir.File("text.so"), {"01 02 03 04 05 06"}, loadFailed + dir.File("text.so")},
        {Plugin("no_entry"), {"01 02 03 04 05 06"}, loadFailed + Plugin("no_entry")},
        {Plugin("sum_range"), {"01 02 03 04 05 06"}, loadFailed + Plugin("sum_range")},  // no run_app
        {Plugin("bad_function"), {}, "对不起，功能插件执行失败"},                          // reports failure
        {Plugin("bad_function"), {"01 02 03 04 05 06"}, "对不起，功能插件处理后的投注结果文件已损坏"},
    };
    for (const Case& c : cases) {
        const std::string bets = WriteBets(dir, c.bets);
        const std::string before = ReadFileBytes(bets);
        const size_t files = FilesIn(dir);
        std::string error;
        EXPECT_FALSE(RunFuncPlugin(c.plugin, bets, TLotteryInfo{}, nullptr, error)) << c.plugin;
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
        EXPECT_EQ(ReadFileBytes(bets), before) << c.plugin;
        EXPECT_EQ(FilesIn(dir), files) << c.plugin;
    }
}

TEST(FuncPlugin, NeedsABetFile) {
    ProgramDir dir;
    std::string error;
    EXPECT_FALSE(RunFuncPlugin(Plugin("bet_sorter"), dir.File("~CurTZ.vek"), TLotteryInfo{}, nullptr, error));
    EXPECT_EQ(error, "对不起，请先进行投注操作！");
    EXPECT_FALSE(FileExists(dir.File("~CurTZ.vek")));
}

}  // namespace
}  // namespace vek
