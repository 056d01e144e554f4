#include "engine/filter/kj_rec_filter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

#include "engine/common/text_codec.h"
#include "engine/common/bit_count.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

// Counters of up to 127 shared numbers, one bit plane each.
constexpr int kPlanes = 7;

}  // namespace

TKjRecFilter::TKjRecFilter() { Name = std::string(kKjRecFilterName); }

bool TKjRecFilter::IsIssueNumber(std::string_view text) {
    return text.size() >= 5 && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string TKjRecFilter::UnreadableRow(std::string_view condText, std::string* row) {
    // An empty condition, or tolerance lines that do not read, are refused
    // when the filter prepares, with the question of the pass.
    const std::vector<std::string> rows = TSupFilter::ConditionRows(condText);
    if (rows.empty()) return {};
    if (row) *row = rows.front();
    const std::string_view first = rows.front();
    if (first.find('-') == std::string_view::npos)
        return "期号范围应写作“起始期号-结束期号”，“" + rows.front() + "”不是。";
    const std::string from = Trim(filtertext::Before(first, '-'));
    const std::string to = Trim(filtertext::After(first, '-'));
    for (const auto& [issue, which] : {std::pair{&from, "起始"}, std::pair{&to, "结束"}}) {
        if (IsIssueNumber(*issue)) continue;
        return issue->empty() ? std::string("期号范围缺少") + which + "期号。"
                              : std::string(which) + "期号“" + *issue + "”不是期号。";
    }
    if (from > to) return "起始期号 " + from + " 大于结束期号 " + to + "，这个范围不含任何一期。";
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string& line = rows[i];
        if (line.size() == 2 && (line[0] == 'D' || line[0] == 'd') && line[1] >= '0' && line[1] <= '7') continue;
        if (row) *row = line;
        return "“" + line + "”不是相差号码个数的条件（D0 至 D7）。";
    }
    if (row) row->clear();
    return {};
}

bool TKjRecFilter::Prepare(const TFilterContext& ctx) {
    m_issues.clear();
    m_has.clear();
    m_words = 0;
    Diffs = 0;
    CondLines.clear();
    IssueFrom.clear();
    IssueTo.clear();
    if (!LoadConditionLines() || !ctx.History) return false;
    CondLines = filtertext::JoinCrLf(Lines);
    if (CondLines.size() >= 2) CondLines.resize(CondLines.size() - 2);
    const std::string_view first = Lines.front();
    IssueFrom = Trim(filtertext::Before(first, '-'));
    IssueTo = Trim(filtertext::Left(filtertext::After(first, '-'), 100));
    for (size_t i = 1; i < Lines.size(); ++i) {
        const std::string& line = Lines[i];
        if (line.size() < 2 || line[1] < '0' || line[1] > '9') return false;
        if (line[1] <= '7') Diffs |= static_cast<uint8_t>(1u << (line[1] - '0'));
    }
    // A row of the range without a result is no record to compare with.
    // A row whose numbers do not read is left out too, and named.
    std::vector<uint64_t> masks;
    std::vector<THistoryDraw> damaged;
    for (const THistoryDraw& d : ctx.History->DrawsBetween(IssueFrom, IssueTo)) {
        const TChipView v = DrawView(d.Result);
        if (v.ACount == 0) {
            if (IsDamagedDraw(d.Result)) damaged.push_back(d);
            continue;
        }
        m_issues.push_back(d.Issue);
        masks.push_back(v.AMask);
    }
    m_words = (masks.size() + 63) / 64;
    m_has.assign(64 * m_words, 0);
    for (size_t d = 0; d < masks.size(); ++d)
        for (uint64_t m = masks[d]; m != 0; m &= m - 1)
            m_has[static_cast<size_t>(std::countr_zero(m)) * m_words + d / 64] |= uint64_t{1} << (d % 64);
    if (!damaged.empty() && ctx.Warn) ctx.Warn(DamagedDrawWarning(Name, damaged));
    return true;
}

size_t TKjRecFilter::FirstBefore(std::string_view issue) const {
    if (issue.empty()) return 0;
    size_t i = 0;
    while (i < m_issues.size() && m_issues[i] >= issue) ++i;
    return i;
}

int32_t TKjRecFilter::Count(const TChipView& bet, size_t first, bool& stopped) const {
    stopped = false;
    // The count at which the bet can no longer pass the own tolerance.
    const int64_t stopAt = HasTolerance ? std::max<int64_t>(1, int64_t{TolMax} + 1) : 1;
    const int k = bet.ACount;
    // The shared counts that mean a chosen difference: k - d.
    int wanted[8];
    int nWanted = 0;
    for (int d = 0; d < 8; ++d)
        if (((Diffs >> d) & 1) && k - d >= 0 && k - d < (1 << kPlanes)) wanted[nWanted++] = k - d;
    if (nWanted == 0) return 0;
    // No draw shares more numbers than the bet has: that many planes hold
    // every count.
    const int planes = std::min(kPlanes, static_cast<int>(std::bit_width(static_cast<unsigned>(k))));

    const size_t draws = m_issues.size();
    int64_t total = 0;
    for (size_t w = first / 64; w < m_words; ++w) {
        // The draws of this word that are judged: past the first, not past
        // the last.
        uint64_t active = ~uint64_t{0};
        if (w == first / 64) active &= ~uint64_t{0} << (first % 64);
        if (w == m_words - 1 && draws % 64 != 0) active &= (uint64_t{1} << (draws % 64)) - 1;
        uint64_t plane[kPlanes] = {};
        for (uint64_t m = bet.AMask; m != 0; m &= m - 1) {
            uint64_t carry = m_has[static_cast<size_t>(std::countr_zero(m)) * m_words + w];
            for (int j = 0; j < planes && carry != 0; ++j) {
                const uint64_t t = plane[j] & carry;
                plane[j] ^= carry;
                carry = t;
            }
        }
        for (int i = 0; i < nWanted; ++i) {
            uint64_t eq = active;
            for (int j = 0; j < planes; ++j) eq &= ((wanted[i] >> j) & 1) ? plane[j] : ~plane[j];
            total += BitCount(eq);
        }
        if (total >= stopAt) break;
    }
    if (total >= stopAt) {
        stopped = true;
        total = stopAt;
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void TKjRecFilter::Explain(const TChipView& bet, size_t first, bool showAll, TDebugResult& result) const {
    bool stopped = false;
    const int32_t count = Count(bet, first, stopped);
    // The count itself, so that the share of the total tolerance is read
    // from what Execute counted.
    result.ErrCount = count;
    if (showAll || stopped) result.Items.push_back({CondLines, stopped ? "符合" : "不符合", stopped ? 1 : 0});
}

int32_t TKjRecFilter::Execute(const TChipView& bet) const {
    bool stopped = false;
    return Count(bet, 0, stopped);
}

void TKjRecFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(bet, 0, showAll, result);
}

int32_t TKjRecFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    bool stopped = false;
    return Count(bet, FirstBefore(issue), stopped);
}

void TKjRecFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                TDebugResult& result) const {
    Explain(bet, FirstBefore(issue), showAll, result);
}

void TKjRecFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count, int32_t&) const {
    count = ExecuteAtIssue(bet, issue);
}

}  // namespace vek
