#pragma once
// Helpers of the validation and batch-run tests: bet files written from
// texts, scheme files of the common filter whose verdicts the test knows,
// and the raw bytes of files to prove a run left them alone.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "engine/filter/batch_flt.h"
#include "filter_test_util.h"

namespace vek::batchtest {

using filtertest::ProgramDir;
using filtertest::SsqContext;

inline void WriteBets(const std::string& path, const std::vector<std::string>& bets) {
    SaveChipRecords(path, TChipRecords::FromLines(bets));
}

inline std::vector<std::string> ReadBets(const std::string& path) {
    std::vector<std::string> out;
    const TChipRecords r = LoadChipRecords(path, TLotteryInfo{});
    for (size_t i = 0; i < r.Count(); ++i) out.emplace_back(r.Text(i));
    return out;
}

// The header as written, whatever follows it.
inline TChipFileHeader HeaderOf(const std::string& path) {
    std::string raw = ReadFileBytes(path);
    raw.resize(TChipFileHeader::kSize, '\0');
    return TChipFileHeader::Decode(raw.data());
}

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A filter-set file holding one common filter row ("最小号码:1-2").
inline std::string Scheme(const ProgramDir& dir, const std::string& name, const std::string& row) {
    const std::string path = dir.File(name);
    WriteText(path, "[过滤]\r\n常用过滤=" + row + ";\r\n");
    return path;
}

inline TBatchEnv Env() {
    TBatchEnv env;
    env.Context = SsqContext();
    env.Ask = [](const std::string&) { return false; };
    return env;
}

// Bets whose smallest number is 1, 2, 3 and 4: the schemes "最小号码:1-1",
// "1-2" and "1-3" reject them 0, 1, 2 and 3 times.
inline std::vector<std::string> MinBets() {
    return {"01 10 15 20 25 30", "02 10 15 20 25 30", "03 10 15 20 25 30", "04 10 15 20 25 30"};
}

}  // namespace vek::batchtest
