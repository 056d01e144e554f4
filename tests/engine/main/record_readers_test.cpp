// Every reader of bet records takes a record the same way: its zones split at
// "+" alone, a compound when a zone holds more numbers than a single bet, and
// the same count of single bets. The readers: the result-set statistics (the
// single-number count, the combination count, the feature distribution), the
// win query, 分解复式, 随机选注, the print's split into compounds and
// single bets, and 调出 of a bet text.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/chip/vek_result.h"
#include "engine/common/text_codec.h"
#include "engine/main/print_output.h"
#include "engine/main/rand_select.h"
#include "engine/main/result_edit.h"
#include "engine/stat/result_stat.h"
#include "engine/stat/shot_query.h"
#include "../chip/bet_file_test_util.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

// 大乐透: 5 of 01-35 and 2 of 01-12.
TLotteryInfo Dlt() { return test::Lotto5Plus2(); }

std::set<int> Numbers(const uint8_t* nums, int count) { return {nums, nums + count}; }

std::string Codes(const std::set<int>& nums) {
    std::string out;
    for (int n : nums) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02d", n);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

struct Read {
    std::set<int> Front, Back;
    TBetContent Content;
};

Read ReadRecord(const std::string& text, const TLotteryInfo& lot) {
    Read r;
    TChipView view;
    EXPECT_TRUE(TVekResult::ReadBet(text, lot, view, r.Content)) << text;
    r.Front = Numbers(view.A, view.ACount);
    r.Back = Numbers(view.B, view.BCount);
    return r;
}

// Every grade a single bet can get against a draw of both zones: one per hit
// text, so each single bet's row names how the win query read its zones.
TArrWinMod EveryHitText(const TLotteryInfo& lot) {
    TArrWinMod grades;
    for (int f = 0; f <= lot.ACount; ++f)
        for (int b = 0; b <= lot.BCount; ++b) {
            const std::string hit = std::to_string(f) + (lot.BCount > 0 ? "+" + std::to_string(b) : "");
            grades.push_back({hit, static_cast<int32_t>(grades.size() + 1), hit, "", 0, true});
        }
    return grades;
}

// Runs every reader over a bet file of `records` and checks that each takes
// every record as ReadBet says: its zones' numbers and its single bets.
void ExpectReadersAgree(const TLotteryInfo& lot, const std::vector<std::string>& records, const std::string& draw) {
    ProgramDir dir;
    const std::string file = dir.File("bets.vek");
    WriteBets(file, records);
    const TVekResult lib(lot);

    std::vector<Read> reads;
    int64_t bets = 0, singles = 0, compounds = 0;
    std::array<int64_t, 61> frontCounts{};
    std::map<int64_t, int64_t> sums;
    for (const std::string& r : records) {
        reads.push_back(ReadRecord(r, lot));
        const Read& read = reads.back();
        // The same content however the text is taken.
        const TBetContent byText = TVekResult::ContentOfText(r, lot);
        EXPECT_EQ(byText.FrontCount, read.Content.FrontCount) << r;
        EXPECT_EQ(byText.BackCount, read.Content.BackCount) << r;
        EXPECT_EQ(byText.Bets, read.Content.Bets) << r;
        EXPECT_EQ(byText.Compound, read.Content.Compound) << r;
        EXPECT_EQ(lib.GetBetCount(r), read.Content.Bets) << r;
        EXPECT_EQ(lib.IsCompoundBet(r), read.Content.Compound) << r;
        bets += read.Content.Bets;
        (read.Content.Compound ? compounds : singles) += read.Content.Bets;
        for (int n : read.Front) ++frontCounts[static_cast<size_t>(n)];
        int64_t sum = 0;
        for (int n : read.Front) sum += n;
        for (int n : read.Back) sum += n;
        ++sums[sum];
    }

    // 号码分布统计: the first zone's numbers and the bets of every record.
    {
        const std::vector<std::string_view> views(records.begin(), records.end());
        const TSingleCount c = TResultStat::CountSingles(views, 1, static_cast<int64_t>(views.size()), lot);
        for (int n = 1; n <= 60; ++n) EXPECT_EQ(c.Counts[static_cast<size_t>(n)], frontCounts[static_cast<size_t>(n)]) << n;
        EXPECT_EQ(c.TotalNum, bets);
        EXPECT_EQ(c.TotalDS, singles);
        EXPECT_EQ(c.TotalFS, compounds);
        EXPECT_EQ(c.TotalMoney, bets * 2);

        // 多码组合统计 (单码): the records holding each first-zone number.
        const std::vector<TCombCountRow> rows = TResultStat::CountCombinations(views, 1, true, lot);
        std::map<std::string, int64_t> got, want;
        for (const TCombCountRow& r : rows) got[r.Codes] = r.Count;
        for (int n = 1; n <= 60; ++n)
            if (frontCounts[static_cast<size_t>(n)] > 0) want[Codes({n})] = frontCounts[static_cast<size_t>(n)];
        EXPECT_EQ(got, want);
    }

    // 结果分布统计: every record once, its numbers over both zones.
    {
        TResultDistribution d;
        std::string error;
        ASSERT_TRUE(TResultStat::Distribution(file, "号码和值", std::string(40, 'Y'), lot, d, &error)) << error;
        EXPECT_EQ(d.RecordCount, static_cast<int64_t>(records.size()));
        std::map<int64_t, int64_t> got;
        for (const auto& [v, c] : d.Values)
            if (c > 0) got[v] = c;
        EXPECT_EQ(got, sums);
    }

    // The print lists the compounds apart from the single bets.
    {
        TStrArrayChip printedCompounds, printedSingles;
        TPrintOutput::SplitBets(lib, file, printedCompounds, printedSingles);
        TStrArrayChip wantCompounds, wantSingles;
        for (size_t i = 0; i < records.size(); ++i)
            (reads[i].Content.Compound ? wantCompounds : wantSingles).push_back(records[i]);
        EXPECT_EQ(printedCompounds, wantCompounds);
        EXPECT_EQ(printedSingles, wantSingles);

        // The printable report lists them so, and reads back so.
        const std::string report = dir.File("report.txt");
        std::string error;
        TReportContext context;
        context.Issue = "2026001";
        context.ChipCode = records.front();
        ASSERT_TRUE(lib.WriteReport(report, file, 3, 2, 0, "", context, &error)) << error;
        TStrArrayChip readCompounds, readSingles;
        lib.ReadTextBets(report, readCompounds, readSingles);
        EXPECT_EQ(readCompounds, wantCompounds);
        EXPECT_EQ(readSingles, wantSingles);
    }

    // 调出 of the records as a bet text after a single bet of the lottery:
    // every line the lottery takes is a compound or a single bet as ReadBet
    // says (the import reads both from its one check of the line), the
    // compounds first and the single bets after them, each in text order.
    {
        std::set<int> front, back;
        for (int n = 1; n <= lot.ACount; ++n) front.insert(n);
        for (int n = 1; n <= lot.BCount; ++n) back.insert(n);
        const std::string single = Codes(front) + (back.empty() ? "" : " + " + Codes(back));
        const std::string text = dir.File("bets.txt"), imported = dir.File("imported.vek");
        std::string lines = single + "\r\n";
        for (const std::string& r : records) lines += r + "\r\n";
        WriteText(text, lines);
        const bool taken =
            std::all_of(records.begin(), records.end(), [&](const std::string& r) { return lib.IsLotteryBet(r); });
        std::string error;
        EXPECT_EQ(lib.ImportResultFile(text, imported, &error), taken) << error;
        if (taken) {
            std::vector<std::string> want, got;
            for (size_t i = 0; i < records.size(); ++i)
                if (reads[i].Content.Compound) want.push_back(records[i]);
            want.push_back(single);
            for (size_t i = 0; i < records.size(); ++i)
                if (!reads[i].Content.Compound) want.push_back(records[i]);
            for (const std::string& bet : ReadBets(imported)) got.push_back(Trim(bet));
            EXPECT_EQ(got, want);
        }
    }

    // 分解复式 (and the expansion of a bet file a function plug-in is
    // given): each record gives its bets, every one a single bet of the
    // record's own zones.
    std::vector<std::string> expanded;
    {
        const std::string copy = dir.File("expand.vek");
        WriteBets(copy, records);
        TVekResult(lot).ExpandFile(copy);
        expanded = ReadBets(copy);
        WriteBets(copy, records);
        const TResultOutcome out = TResultEdit::ExpandCompounds(lib, copy, lot.ACount);
        ASSERT_TRUE(out.Ok) << out.Message;
        EXPECT_EQ(out.Count, bets);
        EXPECT_EQ(ReadBets(copy), expanded);
        ASSERT_EQ(static_cast<int64_t>(expanded.size()), bets);
        size_t at = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            std::set<std::string> seen;
            for (int64_t k = 0; k < reads[i].Content.Bets; ++k, ++at) {
                const std::string one = Trim(expanded[at]);
                SCOPED_TRACE(records[i] + " -> " + one);
                const Read s = ReadRecord(one, lot);
                EXPECT_FALSE(s.Content.Compound);
                EXPECT_EQ(s.Content.Bets, 1);
                EXPECT_EQ(s.Content.HasBack, reads[i].Content.HasBack);
                EXPECT_TRUE(std::includes(reads[i].Front.begin(), reads[i].Front.end(), s.Front.begin(), s.Front.end()));
                EXPECT_TRUE(std::includes(reads[i].Back.begin(), reads[i].Back.end(), s.Back.begin(), s.Back.end()));
                EXPECT_TRUE(seen.insert(one).second);
            }
        }
    }

    // 随机选注 with room for every bet keeps the bets the records stand for.
    {
        const std::string copy = dir.File("~CurTZ.vek");
        WriteBets(copy, records);
        TRandSelectSettings settings;
        settings.Money = "1000000";
        const TRandSelectResult r = TRandSelect::Run(lib, copy, settings, [](uint64_t) { return uint64_t{0}; });
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Kept, bets);
    }

    // 中奖查询: every single bet checked, each with the hits of its own zones.
    {
        const TShotQueryResult r = TShotQuery::MatchBetFile(file, draw, EveryHitText(lot), lot);
        EXPECT_EQ(r.Checked, bets);
        const Read d = ReadRecord(draw, lot);
        std::multiset<std::pair<std::string, std::string>> got, want;
        for (const TShotQueryRow& row : r.Rows()) got.insert({row.ChipStr, row.WinName});
        for (const std::string& raw : expanded) {
            const std::string one = Trim(raw);
            const Read s = ReadRecord(one, lot);
            int f = 0, b = 0;
            for (int n : s.Front) f += static_cast<int>(d.Front.count(n));
            for (int n : s.Back) b += static_cast<int>(d.Back.count(n));
            want.insert({one, std::to_string(f) + (lot.BCount > 0 ? "+" + std::to_string(b) : "")});
        }
        EXPECT_EQ(got, want);
    }
}

TEST(BetRecordReaders, EveryReaderTakesARecordAsItsZonesSayAndCountsItsBets) {
    struct Case {
        TLotteryInfo lot;
        const char* record;
        int front, back;
        int64_t bets;
        bool compound;
    } cases[] = {
        {Ssq(true), "01 02 03 04 05 06", 6, 0, 1, false},  // the first zone alone
        {Ssq(true), "01 02 03 04 05 06 + 07", 6, 1, 1, false},
        {Ssq(true), "01 02 03 04 05 06 07", 7, 0, 7, true},  // no "+": seven red numbers, never a blue 07
        {Ssq(true), "01 02 03 04 05 06 07 + 08", 7, 1, 7, true},
        {Ssq(true), "01 02 03 04 05 06 07 08", 8, 0, 28, true},
        {Ssq(true), "01 02 03 04 05 06 + 07 08", 6, 2, 2, true},
        {Ssq(true), "01 02 03 04 05 06 07 + 08 09 10", 7, 3, 21, true},
        {Ssq(true), "01 02 03 04 05 06+07", 6, 1, 1, false},  // a "+" without blanks splits the same
        {Ssq(false), "01 02 03 04 05 06 07", 7, 0, 7, true},
        {Dlt(), "01 02 03 04 05", 5, 0, 1, false},
        {Dlt(), "01 02 03 04 05 + 06 07", 5, 2, 1, false},
        {Dlt(), "01 02 03 04 05 06 07", 7, 0, 21, true},  // five and two without "+": seven first-zone numbers
        {Dlt(), "01 02 03 04 05 + 06 07 08", 5, 3, 3, true},
        {Dlt(), "01 02 03 04 05 06 + 07 08 09", 6, 3, 18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lot.LotteryName) + ": " + c.record);
        const Read r = ReadRecord(c.record, c.lot);
        EXPECT_EQ(r.Content.FrontCount, c.front);
        EXPECT_EQ(r.Content.BackCount, c.back);
        EXPECT_EQ(r.Content.HasBack, c.back > 0);
        EXPECT_EQ(r.Content.Bets, c.bets);
        EXPECT_EQ(r.Content.Compound, c.compound);
        const char* draw = c.lot.BCount == 2   ? "01 02 03 04 05 + 06 07"
                           : c.lot.BCount == 1 ? "01 02 03 04 05 06 + 07"
                                               : "01 02 03 04 05 06";
        ExpectReadersAgree(c.lot, {c.record}, draw);
    }
}

TEST(BetRecordReaders, AMixedFileIsReadRecordByRecord) {
    // Lines of 6, 7, 6 and 8 numbers: 1 + 7 + 1 + 28 bets.
    const std::vector<std::string> mixed = {"01 02 03 04 05 06", "01 02 03 04 05 06 07", "02 03 04 05 06 07",
                                            "01 02 03 04 05 06 07 08"};
    const std::vector<std::string_view> views(mixed.begin(), mixed.end());
    const TSingleCount c = TResultStat::CountSingles(views, 1, 4, Ssq(true));
    EXPECT_EQ(c.TotalNum, 37);
    EXPECT_EQ(c.TotalDS, 2);
    EXPECT_EQ(c.TotalFS, 35);
    EXPECT_EQ(c.Counts[7], 3);
    EXPECT_EQ(c.Counts[8], 1);
    ExpectReadersAgree(Ssq(true), mixed, "01 02 03 04 05 06 + 07");
    // Both zones' forms in one file.
    ExpectReadersAgree(Ssq(true),
                       {"01 02 03 04 05 06 + 07", "01 02 03 04 05 06 07", "03 05 07 09 11 13 15 + 01 02",
                        "02 04 06 08 10 12", "01 02 03 04 05 06 07 08 + 16"},
                       "01 02 03 04 05 06 + 07");
    ExpectReadersAgree(Dlt(), {"01 02 03 04 05 + 06 07", "01 02 03 04 05 06 07", "01 02 03 04 05 06 + 01 02 03"},
                       "01 02 03 04 05 + 06 07");
}

}  // namespace
}  // namespace vek
