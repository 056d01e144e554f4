#include "engine/stat/result_stat.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/common/work_pool.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

// Value counters over the values features really take; a value outside the
// direct table (never seen for bets of up to 60) still counts.
class ValueCounter {
public:
    void Add(int64_t v) {
        if (v >= kLow && v < kLow + kSize) ++m_direct[static_cast<size_t>(v - kLow)];
        else ++m_other[v];
        if (m_empty || v < m_min) m_min = v;
        if (m_empty || v > m_max) m_max = v;
        m_empty = false;
    }
    int64_t Count(int64_t v) const {
        if (v >= kLow && v < kLow + kSize) return m_direct[static_cast<size_t>(v - kLow)];
        auto it = m_other.find(v);
        return it == m_other.end() ? 0 : it->second;
    }
    bool Empty() const { return m_empty; }
    // Adds the counts of another counter (of another part of the records).
    void Merge(const ValueCounter& o) {
        if (o.m_empty) return;
        for (size_t i = 0; i < m_direct.size(); ++i) m_direct[i] += o.m_direct[i];
        for (const auto& [v, c] : o.m_other) m_other[v] += c;
        if (m_empty || o.m_min < m_min) m_min = o.m_min;
        if (m_empty || o.m_max > m_max) m_max = o.m_max;
        m_empty = false;
    }
    int64_t Min() const { return m_min; }
    int64_t Max() const { return m_max; }

private:
    static constexpr int64_t kLow = -1024;
    static constexpr int64_t kSize = 4096;
    std::vector<int64_t> m_direct = std::vector<int64_t>(kSize, 0);
    std::map<int64_t, int64_t> m_other;
    int64_t m_min = 0, m_max = 0;
    bool m_empty = true;
};

}  // namespace

bool TResultStat::Distribution(const std::string& betFile, std::string_view name, std::string_view mask,
                               const TLotteryInfo& lottery, TResultDistribution& out, std::string* error,
                               IProgress* progress) {
    out = TResultDistribution();
    out.Name = Trim(name);
    out.Code = TVekFunc::GetFeatureCode(out.Name);
    if (out.Code <= 0) {
        if (error) *error = "对不起，没有这个统计项目：" + out.Name;
        return false;
    }
    if (!FileExists(betFile)) {
        if (error) *error = MissingFileText(betFile, kResultEmptyWarning);
        return false;
    }
    // The count below parses every record through the check of the lottery
    // and refuses the file at the first that is no bet.
    std::unique_ptr<TChipFileView> records;
    try {
        records = TChipFileView::OpenParsedByReader(betFile, lottery);
    } catch (const VekError& e) {
        if (error) *error = e.what();
        return false;
    }
    const TPositionMask bits = ParsePositionMask(mask);
    const int big = BigCodeMinOf(lottery);
    const TBetRecordCheck check(lottery);
    const size_t n = records->Count();
    if (progress) {
        progress->SetMax(static_cast<int64_t>(n));
        progress->SetPos(0);
    }
    // Steps of kPollStep records, each counted in parts on the shared pool
    // and merged; the progress is polled where a record-by-record count
    // polls it, before record 65,536 × s, and a record that is no bet text
    // stops the count there as it would.
    constexpr size_t kPollStep = 65536;
    constexpr size_t kPart = 8192;
    const int threads = PassThreadCount(true, 0, n);
    struct Part {
        ValueCounter counter;
        size_t bad = SIZE_MAX;  // the first record that is no bet text
    };
    std::vector<Part> parts;
    ValueCounter counter;
    for (size_t first = 0; first < n; first += kPollStep) {
        const size_t last = std::min(n, first + kPollStep);
        const size_t count = (last - first + kPart - 1) / kPart;
        parts.assign(count, Part{});
        TWorkPool::Shared().Run(count, threads, [&](size_t p) {
            uint8_t nums[2 * kMaxCodes];
            TChipView bet, view;
            Part& part = parts[p];
            const size_t end = std::min(last, first + (p + 1) * kPart);
            for (size_t i = first + p * kPart; i < end; ++i) {
                // The check reads the record's zones as it checks it.
                if (!check.ToView(records->Raw(i), bet)) {
                    part.bad = i;
                    return;
                }
                // Positions run over both zones, as the position frame offers them.
                std::copy(bet.A, bet.A + bet.ACount, nums);
                std::copy(bet.B, bet.B + bet.BCount, nums + bet.ACount);
                const int k = bet.ACount + bet.BCount;
                view.Assign(nums, k, k);
                part.counter.Add(TVekFunc::GetMaskedFeatureValue(out.Code, view, bits, big));
            }
        });
        size_t bad = SIZE_MAX;
        for (const Part& part : parts) bad = std::min(bad, part.bad);
        const size_t poll = first + kPollStep - 1;  // polled before this record
        if (progress && poll < last && bad >= poll) {
            progress->SetPos(static_cast<int64_t>(poll + 1));
            if (progress->Cancelled()) {
                const std::string name = out.Name;
                out = TResultDistribution();
                out.Name = name;
                if (error) error->clear();
                return false;
            }
        }
        if (bad != SIZE_MAX) {
            if (error) *error = BetRecordRefusal(lottery, static_cast<int64_t>(bad) + 1, records->Raw(bad), betFile);
            return false;
        }
        for (const Part& part : parts) counter.Merge(part.counter);
    }
    out.RecordCount = static_cast<int64_t>(n);
    if (!counter.Empty())
        for (int64_t v = counter.Min(); v <= counter.Max(); ++v) out.Values.emplace_back(v, counter.Count(v));
    return true;
}

std::string TResultStat::DistributionRows(const TResultDistribution& d) {
    std::string values = "<tr bgcolor=\"#F1EDEE\">" + TdCenter("<b>" + HtmlEscape(d.Name) + "</b>");
    std::string counts = "<tr>" + TdCenter("结果注数");
    std::string shares = "<tr>" + TdCenter("百分比(%)");
    for (const auto& [v, c] : d.Values) {
        values += TdCenter("<b>" + std::to_string(v) + "</b>");
        counts += TdCenter(std::to_string(c));
        shares += TdCenter(d.RecordCount > 0 ? FormatFixed(c * 100.0 / static_cast<double>(d.RecordCount), 2)
                                             : std::string("0.00"));
    }
    values += TdCenter("<b>合计</b>") + "</tr>\n";
    counts += TdCenter(std::to_string(d.RecordCount)) + "</tr>\n";
    // No bet: no share of anything.
    shares += TdCenter(d.RecordCount > 0 ? "100.00" : "0.00") + "</tr>\n";
    return values + counts + shares;
}

std::string TResultStat::DistributionPage(std::string_view templ, const TResultDistribution& d,
                                          std::string_view updateTime) {
    return FillStatTemplate(templ, d.Name, DistributionRows(d), updateTime);
}

bool TResultStat::ParseRange(bool all, std::string_view startText, std::string_view endText, int64_t total,
                             int64_t& start, int64_t& end, std::string* error) {
    auto fail = [&] {
        if (error) *error = std::string(kResultBadRange);
        return false;
    };
    if (all) {
        start = 1;
        end = total;
        return total > 0 ? true : fail();
    }
    auto toInt = [](std::string_view s, int64_t& v) {
        const std::string t = Trim(s);
        if (t.empty() || t.size() > 12) return false;
        v = 0;
        for (char c : t) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    if (!toInt(startText, start) || !toInt(endText, end)) return fail();
    end = std::min(end, total);
    if (start < 1 || start > end) return fail();
    return true;
}

TSingleCount TResultStat::CountSingles(const std::vector<std::string_view>& entries, int64_t start, int64_t end,
                                       const TLotteryInfo& lottery) {
    TSingleCount out;
    TChipView view;
    TBetContent content;
    start = std::max<int64_t>(start, 1);
    end = std::min<int64_t>(end, static_cast<int64_t>(entries.size()));
    for (int64_t i = start; i <= end; ++i) {
        // An entry that is no bet text holds nothing and stands for no bet.
        if (!TVekResult::ReadBet(entries[static_cast<size_t>(i - 1)], lottery, view, content)) continue;
        for (int j = 0; j < view.ACount; ++j)
            if (view.A[j] >= 1 && view.A[j] <= 60) ++out.Counts[view.A[j]];
        // Each entry's own bet count: a file of singles and compounds mixed
        // is counted as it is. A draw of fewer numbers than a bet (the
        // 历史数据 source) still counts once.
        if (!content.Compound) out.TotalDS += std::max<int64_t>(content.Bets, 1);
        else out.TotalFS = content.Bets > INT64_MAX - out.TotalFS ? INT64_MAX : out.TotalFS + content.Bets;
    }
    out.TotalNum = out.TotalFS > INT64_MAX - out.TotalDS ? INT64_MAX : out.TotalDS + out.TotalFS;
    out.TotalMoney = out.TotalNum > INT64_MAX / 2 ? INT64_MAX : out.TotalNum * 2;
    return out;
}

std::vector<TCombCountRow> TResultStat::CountCombinations(const std::vector<std::string_view>& entries, int n,
                                                          bool onlyShown, const TLotteryInfo& lottery,
                                                          IProgress* progress, bool* cancelled) {
    std::vector<TCombCountRow> rows;
    if (cancelled) *cancelled = false;
    if (entries.empty() || n < 1 || n > 3) return rows;
    const int lo = std::max(lottery.ZoneA.CodeMin, 1);
    const int hi = std::min(lottery.ZoneA.CodeMax, 60);
    if (hi < lo) return rows;

    // counts[a][b][c] over the entries' own subsets (numbers 1..60).
    constexpr size_t kSide = 61;
    const size_t cells = n == 1 ? kSide : n == 2 ? kSide * kSide : kSide * kSide * kSide;
    std::vector<int32_t> counts(cells, 0);
    TChipView view;
    TBetContent content;
    uint8_t nums[2 * kMaxCodes];
    for (size_t e = 0; e < entries.size(); ++e) {
        if (progress && e % 65536 == 65535 && progress->Cancelled()) {
            if (cancelled) *cancelled = true;
            return rows;
        }
        if (!TVekResult::ReadBet(entries[e], lottery, view, content)) view.ACount = 0;
        // Distinct first-zone numbers of the zone's range, ascending.
        uint64_t set = 0;
        for (int i = 0; i < view.ACount; ++i)
            if (view.A[i] >= lo && view.A[i] <= hi) set |= uint64_t{1} << view.A[i];
        int k = 0;
        for (uint64_t s = set; s != 0; s &= s - 1) nums[k++] = static_cast<uint8_t>(std::countr_zero(s));
        if (n == 1) {
            for (int i = 0; i < k; ++i) ++counts[nums[i]];
        } else if (n == 2) {
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j) ++counts[nums[i] * kSide + nums[j]];
        } else {
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j) {
                    const size_t base = (nums[i] * kSide + nums[j]) * kSide;
                    for (int l = j + 1; l < k; ++l) ++counts[base + nums[l]];
                }
        }
    }

    const int items = hi - lo + 1;
    int64_t total = 1;
    for (int i = 0; i < n; ++i) total = total * (items - i) / (i + 1);
    if (progress) {
        progress->SetInfo("正在生成统计图表，请稍等 ...");
        progress->SetMax(total);
        progress->SetPos(0);
    }
    const double size = static_cast<double>(entries.size());
    int idx[3] = {lo, lo + 1, lo + 2};
    for (int64_t c = 0; c < total; ++c) {
        if (c % 10 == 1 && progress) {
            progress->SetPos(c + 1);
            if (progress->Cancelled()) {
                if (cancelled) *cancelled = true;
                break;
            }
        }
        size_t cell = 0;
        std::string text;
        for (int i = 0; i < n; ++i) {
            cell = cell * kSide + static_cast<size_t>(idx[i]);
            if (i) text += ' ';
            text += Code2(idx[i]);
        }
        const int64_t count = counts[cell];
        if (!onlyShown || count > 0) rows.push_back({c + 1, std::move(text), count, FormatFixed(count * 100.0 / size, 2)});
        // Next combination in generator (lexicographic) order.
        int i = n - 1;
        while (i >= 0 && idx[i] == hi - (n - 1 - i)) --i;
        if (i < 0) break;
        ++idx[i];
        for (int j = i + 1; j < n; ++j) idx[j] = idx[j - 1] + 1;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TCombCountRow& a, const TCombCountRow& b) { return a.Count > b.Count; });
    return rows;
}

std::string TResultStat::ExportCombinations(const std::vector<TCombCountRow>& rows) {
    std::string out;
    for (const TCombCountRow& r : rows) out += r.Codes + "\r\n";
    return out;
}

}  // namespace vek
