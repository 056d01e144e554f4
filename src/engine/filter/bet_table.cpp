/*
 * Keeps the bets of a run as parsed numbers in one byte pool, with a small record per bet pointing
 * into it. Loading a file maps it, expands compounds in memory when asked, then parses parts side
 * by side and joins them in file order; texts handed over by a caller are parsed one after another
 * instead. The source of the texts must be set before a file is parsed, because the parser reads
 * through Text(). View() then joins the pooled numbers with the text for each judging.
 */
#include "engine/filter/bet_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/work_pool.h"
#include "engine/common/text_codec.h"

namespace vek {

TBetTable::TBetTable() = default;
TBetTable::~TBetTable() = default;

void TBetTable::Add(std::string_view text, bool mustParse, size_t recordNo) {
    static thread_local TChipView scratch;
    Bet b;
    // Both counts are stored in single bytes, so a bet of more than 255 numbers is treated as no
    // bet.
    b.parsed = TVekResult::TextToView(text, scratch) && scratch.ACount + scratch.BCount <= 255;
    if (!b.parsed) {
        if (mustParse)
            throw ConversionError("对不起，第 " + std::to_string(recordNo) + " 条投注记录不是有效的投注号码：" +
                                  ShownLine(text));
        // The entry is added even without numbers, so that bet i and text i stay in step.
        m_bets.push_back(b);
        return;
    }
    // Offsets are 32 bits wide; the margin of 256 leaves room for one more bet of at most 255
    // numbers.
    if (m_pool.size() > std::numeric_limits<uint32_t>::max() - 256)
        throw FileError("对不起，投注结果太大，无法一次处理！");
    b.offset = static_cast<uint32_t>(m_pool.size());
    b.aCount = static_cast<uint8_t>(scratch.ACount);
    b.total = static_cast<uint8_t>(scratch.ACount + scratch.BCount);
    b.aMask = scratch.AMask;
    m_pool.insert(m_pool.end(), scratch.A, scratch.A + scratch.ACount);
    m_pool.insert(m_pool.end(), scratch.B, scratch.B + scratch.BCount);
    m_bets.push_back(b);
}

void TBetTable::LoadFile(const std::string& path, const TLotteryInfo& lottery, bool expand) {
    const int aCount = lottery.ACount;
    const int bCount = lottery.HasZoneB ? lottery.BCount : 0;
    // Cleared before the file is opened, so a load that throws leaves a table without bets.
    m_bets.clear();
    m_pool.clear();
    m_ownTexts.clear();
    m_expanded = false;
    m_file = std::make_unique<TChipFileView>(path, lottery);
    m_header = m_file->Header();
    const size_t n = m_file->Count();
    m_source = Source::File;

    if (expand && aCount > 0) {
        // Expanding in memory keeps the bet file as it was should the run be
        // cancelled or fail; only a finished run writes anything.
        bool any = false;
        // Stops at the first record that expansion would change: one giving several bets, or a
        // single bet shorter or longer than its text. With none, the mapped texts serve directly
        // and nothing is copied.
        for (size_t i = 0; i < n && !any; ++i) {
            const std::string_view t = m_file->Text(i);
            const TCompoundShape s = TVekResult::CompoundShape(t, aCount, bCount);
            any = s.Count > 1 || (s.Count == 1 && s.Length != static_cast<int>(t.size()));
        }
        if (any) {
            std::vector<std::string> singles;
            int32_t longest = 0;
            for (size_t i = 0; i < n; ++i) {
                const std::string_view t = m_file->Text(i);
                const int64_t made = TVekResult::ExpandCompound(t, aCount, bCount, [&](std::string_view bet) {
                    singles.emplace_back(bet);
                    longest = std::max<int32_t>(longest, static_cast<int32_t>(bet.size()));
                });
                // A record with fewer numbers than a bet has no single bets;
                // it is kept as it is rather than lost.
                if (made == 0 && !t.empty()) {
                    singles.emplace_back(t);
                    longest = std::max<int32_t>(longest, static_cast<int32_t>(t.size()));
                }
            }
            m_expandedRecords = TChipRecords(longest);
            m_expandedRecords.Reserve(singles.size());
            for (const std::string& s : singles) m_expandedRecords.Add(s);
            m_header.RecordSize = longest;
            m_source = Source::Expanded;
            m_expanded = true;
        }
    }

    // The parser must cover the records now in use, and expansion can make them more than the file
    // holds.
    const size_t total = m_source == Source::Expanded ? m_expandedRecords.Count() : n;
    ParseAll(total);
}

void TBetTable::ParseAll(size_t total) {
    // Parts of the file are parsed side by side, each into a pool of its own;
    // the pools are then joined in file order, so the table is the one bet
    // after bet parsing gives.
    m_bets.assign(total, Bet{});
    m_pool.clear();
    if (total == 0) return;
    const int threads = PassThreadCount(true, 0, total);
    // At least 8192 bets a part, and at most four parts a thread. With 4 threads, 100000 bets give
    // 12 parts of 8334, the last one holding 8326.
    const size_t parts = std::clamp<size_t>(total / 8192, 1, static_cast<size_t>(threads) * 4);
    const size_t chunk = (total + parts - 1) / parts;
    std::vector<std::vector<uint8_t>> pools(parts);
    // `total` means that no bad record was found, since no index reaches it.
    std::vector<size_t> bad(parts, total);
    TWorkPool::Shared().Run(parts, threads, [&](size_t p) {
        thread_local TChipView scratch;
        const size_t a = std::min(total, p * chunk), b = std::min(total, a + chunk);
        std::vector<uint8_t>& pool = pools[p];
        pool.reserve((b - a) * 7);
        for (size_t i = a; i < b; ++i) {
            if (!TVekResult::TextToView(Text(i), scratch) || scratch.ACount + scratch.BCount > 255) {
                // A part gives up at its first bad record; going through the parts in order later
                // finds the earliest one of the file.
                bad[p] = i;
                return;
            }
            // Each part writes only its own range of m_bets, so no lock is needed.
            Bet& bet = m_bets[i];
            bet.parsed = true;
            // The offset is still relative to the part's own pool. A capped value is never used,
            // because the size check after the join then throws.
            bet.offset = static_cast<uint32_t>(std::min<size_t>(pool.size(), std::numeric_limits<uint32_t>::max()));
            bet.aCount = static_cast<uint8_t>(scratch.ACount);
            bet.total = static_cast<uint8_t>(scratch.ACount + scratch.BCount);
            bet.aMask = scratch.AMask;
            pool.insert(pool.end(), scratch.A, scratch.A + scratch.ACount);
            pool.insert(pool.end(), scratch.B, scratch.B + scratch.BCount);
        }
    });
    for (size_t p = 0; p < parts; ++p) {
        if (bad[p] == total) continue;
        m_bets.clear();
        // The message can still quote the record: Text() reads the source, not the cleared m_bets.
        throw ConversionError("对不起，第 " + std::to_string(bad[p] + 1) + " 条投注记录不是有效的投注号码：" +
                              ShownLine(Text(bad[p])));
    }
    // Running sums of the pool sizes: pools of 10, 20 and 5 bytes start at 0, 10 and 30, and the
    // final entry, 35, is the joined size.
    std::vector<size_t> base(parts + 1, 0);
    for (size_t p = 0; p < parts; ++p) base[p + 1] = base[p] + pools[p].size();
    if (base[parts] > std::numeric_limits<uint32_t>::max() - 256) {
        m_bets.clear();
        throw FileError("对不起，投注结果太大，无法一次处理！");
    }
    m_pool.resize(base[parts]);
    TWorkPool::Shared().Run(parts, threads, [&](size_t p) {
        const size_t a = std::min(total, p * chunk), b = std::min(total, a + chunk);
        // An empty vector may hand out a null pointer, which memcpy must not be given.
        if (!pools[p].empty()) std::memcpy(m_pool.data() + base[p], pools[p].data(), pools[p].size());
        for (size_t i = a; i < b; ++i) m_bets[i].offset += static_cast<uint32_t>(base[p]);
    });
}

void TBetTable::AssignTexts(const std::vector<std::string>& texts) {
    m_bets.clear();
    m_pool.clear();
    m_file.reset();
    m_expanded = false;
    m_header = TChipFileHeader{};
    // Copied because Text() returns views into these strings; the caller's vector need not outlive
    // the table.
    m_ownTexts = texts;
    m_source = Source::Own;
    m_bets.reserve(texts.size());
    for (size_t i = 0; i < m_ownTexts.size(); ++i) Add(m_ownTexts[i], false, i + 1);
}

std::string_view TBetTable::Text(size_t i) const {
    switch (m_source) {
        case Source::File:
            return m_file->Text(i);
        case Source::Expanded:
            return m_expandedRecords.Text(i);
        case Source::Own:
            return m_ownTexts[i];
        case Source::None:
            break;
    }
    return {};
}

void TBetTable::View(size_t i, TChipView& view) const {
    const Bet& b = m_bets[i];
    if (b.parsed)
        view.Assign(m_pool.data() + b.offset, b.total, b.aCount);
    else
        view.Assign(nullptr, 0, 0);
    view.Text = Text(i);
}

int RunThreadCount(bool threadSafe, int wanted, size_t count) {
    if (!threadSafe) return 1;
    int n = wanted > 0 ? wanted : UsableProcessors();
    // A thread for a handful of bets costs more than it saves.
    n = std::min<int>(n, static_cast<int>(std::min<size_t>(count / 2000 + 1, 64)));
    return std::max(n, 1);
}

}  // namespace vek
