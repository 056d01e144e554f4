#pragma once
// Helpers of the statistics tests: lotteries of the shipped shapes, small
// histories written in the tests, a draw database with the whole shipped
// history (built once per run), and bet files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/chip/features.h"
#include "engine/chip/vek_result.h"
#include "engine/common/lottery_types.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_stat.h"
#include "engine/data/lottery_db.h"
#include "engine/stat/stat_history.h"

namespace vek::stattest {

namespace fs = std::filesystem;

// 双色球: 6 of 1..33 and 1 of 1..16; a draw adds one special (blue) number.
inline TLotteryInfo Ssq() {
    TLotteryInfo lot;
    lot.LotteryID = 1;
    lot.LotteryName = "双色球";
    lot.ACount = 6;
    lot.BCount = 1;
    lot.ZoneA = {1, "双色球红球", 1, 33, 6, 6, 1, true, false};
    lot.HasZoneB = true;
    lot.ZoneB = {2, "双色球蓝球", 1, 16, 1, 1, 0, false, false};
    lot.LotName = "ssq";
    return lot;
}

// 大乐透: 5 of 1..35 and 2 of 1..12.
inline TLotteryInfo Dlt() {
    TLotteryInfo lot;
    lot.LotteryID = 2;
    lot.LotteryName = "大乐透";
    lot.ACount = 5;
    lot.BCount = 2;
    lot.ZoneA = {3, "大乐透前区", 1, 35, 5, 5, 2, true, false};
    lot.HasZoneB = true;
    lot.ZoneB = {4, "大乐透后区", 1, 12, 2, 2, 0, false, false};
    lot.LotName = "dlt";
    return lot;
}

// 七乐彩: 7 of 1..30, the special number drawn from the same zone.
inline TLotteryInfo Qlc() {
    TLotteryInfo lot;
    lot.LotteryID = 3;
    lot.LotteryName = "七乐彩";
    lot.ACount = 7;
    lot.ZoneA = {5, "七乐彩", 1, 30, 7, 7, 1, true, false};
    return lot;
}

// A history from lines "issue|ResultA1|ResultA2".
inline TStatHistory History(const TLotteryInfo& lot, const std::vector<std::string>& lines) {
    std::vector<TStatDraw> draws;
    for (const std::string& l : lines) {
        TStatDraw d;
        const size_t a = l.find('|');
        const size_t b = l.find('|', a + 1);
        d.Issue = l.substr(0, a);
        d.ResultA1 = l.substr(a + 1, b - a - 1);
        d.ResultA2 = b == std::string::npos ? std::string() : l.substr(b + 1);
        draws.push_back(d);
    }
    TStatHistory h;
    h.Assign(lot, std::move(draws));
    return h;
}

// The hot-line numbers of a draw text on the first zone's spiral: every
// number on a row or column holding two or more of the text's numbers.
inline std::string HotCodes(const TLotteryInfo& lot, const std::string& text) {
    const TByteArrayChip nums = StatDrawNumbers(text, "");
    TChipView view;
    view.Assign(nums, static_cast<int>(nums.size()));
    const TGridBoard board = TVekFunc::BuildSpiral(lot.ZoneA);
    TLineCounts counts{};
    TVekFunc::CountRowColumnHits(view, board, counts);
    return TVekFunc::GetHotLineCodes(board, counts);
}

// The omission rows of a history computed as the data module does.
inline std::vector<TStatMissRow> MissRowsOf(const TStatHistory& h) {
    std::vector<TMissDraw> draws;
    for (const TStatDraw* d : h.AllResultDraws())
        draws.push_back({d->Issue, DrawNumberText(d->ResultA1, d->ResultA2, h.Lottery().ZoneA)});
    std::vector<TMissRow> rows;
    ComputeMissRows(draws, 0, h.Lottery().ZoneA, rows);
    std::vector<TStatMissRow> out;
    for (const TMissRow& r : rows) {
        TStatMissRow m;
        m.Issue = r.Issue;
        m.MissSumA = r.MissSumA;
        m.InheritNumA = r.InheritNumA;
        for (int n = 1; n <= 60; ++n) m.Miss[n] = static_cast<uint32_t>(r.Miss[n]);
        out.push_back(m);
    }
    return out;
}

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "vek_stat_XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A copy of a database holding the shipped lotteries and histories.
inline std::string FullDb(const ScratchDir& dir) {
    struct Master {
        fs::path path = fs::temp_directory_path() / ("vek_stat_master_" + std::to_string(::getpid()) + ".db");
        Master() {
            fs::remove(path);
            TLotteryDb::CreateDatabase(path.string(), ProgramFolder::ResourceDir() + "db/");
        }
        ~Master() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    };
    static const Master master;
    const std::string path = dir.File("vek.db");
    fs::copy_file(master.path, path, fs::copy_options::overwrite_existing);
    return path;
}

// A bet file of the given records (TotalBets = count unless given).
inline void WriteBets(const std::string& path, const std::vector<std::string>& bets) {
    TChipRecords recs(static_cast<int32_t>(std::max_element(bets.begin(), bets.end(), [](auto& a, auto& b) {
                                                return a.size() < b.size();
                                            })->size()));
    for (const std::string& b : bets) recs.Add(b);
    SaveChipRecords(path, recs);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vek::stattest
