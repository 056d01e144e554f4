#include "engine/stat/stat_history.h"

#include <algorithm>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_stat.h"
#include "engine/data/sqlite_db.h"

namespace vek {

namespace {

std::string MissColumns() {
    std::string cols;
    for (int n = 1; n <= 60; ++n) cols += ", Miss" + std::to_string(n);
    return cols;
}

TStatMissRow ToStatMissRow(const TMissRow& m) {
    TStatMissRow r;
    r.Issue = m.Issue;
    r.MissSumA = m.MissSumA;
    r.InheritNumA = m.InheritNumA;
    for (int n = 1; n <= 60; ++n) r.Miss[n] = static_cast<uint32_t>(std::max(m.Miss[n], 0));
    return r;
}

}  // namespace

// ---------------------------------------------------------------- history

void TStatHistory::Load(TdmLottery& dm, const TLotteryInfo& lottery) {
    std::vector<TStatDraw> draws;
    auto st = dm.conShare().Prepare(
        "SELECT Issue, ResultA1, ResultA2, EndTime, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3, Pool "
        "FROM LotteryIssue WHERE LotteryID = ? ORDER BY Issue");
    st.Bind(1, lottery.LotteryID);
    while (st.Step()) {
        TStatDraw d;
        d.Issue = st.Text(0);
        if (!st.IsNull(1)) d.ResultA1 = Trim(st.Text(1));
        if (!st.IsNull(2)) d.ResultA2 = Trim(st.Text(2));
        if (!st.IsNull(3)) d.EndTime = Trim(st.Text(3));
        int64_t* const figures[] = {&d.Sale, &d.Count1, &d.Bonus1, &d.Count2, &d.Bonus2, &d.Count3, &d.Bonus3, &d.Pool};
        for (int c = 0; c < 8; ++c) *figures[c] = st.IsNull(4 + c) ? 0 : st.Int(4 + c);
        draws.push_back(std::move(d));
    }
    Assign(lottery, std::move(draws));
}

void TStatHistory::LoadMissStats(TdmLottery& dm) {
    m_missLeftOut.clear();
    if (!dm.RebuildMissStats(m_lottery.LotteryID, false)) {
        // The cache ends before a damaged draw. Computed here with every
        // damaged draw left out, the rows go on past it: the omissions and
        // repeats are those of the history without it.
        std::vector<TMissDraw> draws;
        std::string text;
        for (const TStatDraw& d : m_draws) {
            if (!d.HasResult()) continue;
            if (!StatDrawReads(d, m_lottery.ZoneA, &text)) {
                m_missLeftOut.push_back({d.Issue, text});
                continue;
            }
            draws.push_back({d.Issue, DrawNumberText(d.ResultA1, d.ResultA2, m_lottery.ZoneA)});
        }
        std::vector<TMissRow> computed;
        // A draw whose numbers read but not at the places the omission rows
        // read them (too few numbers) is left out the same way.
        for (int failed = ComputeMissRows(draws, 0, m_lottery.ZoneA, computed); failed >= 0;) {
            const size_t at = static_cast<size_t>(failed);
            m_missLeftOut.push_back({draws[at].Issue, draws[at].DrawText});
            draws.erase(draws.begin() + failed);
            failed = ComputeMissRows(draws, at, m_lottery.ZoneA, computed);
        }
        std::stable_sort(m_missLeftOut.begin(), m_missLeftOut.end(),
                         [](const TIssueText& a, const TIssueText& b) { return a.Issue < b.Issue; });
        std::vector<TStatMissRow> rows;
        rows.reserve(computed.size());
        for (const TMissRow& m : computed) rows.push_back(ToStatMissRow(m));
        AssignMissRows(std::move(rows));
        return;
    }
    std::vector<TStatMissRow> rows;
    auto st = dm.conShare().Prepare("SELECT Issue, MissSumA, InheritNumA" + MissColumns() +
                                    " FROM LotteryStat WHERE LotteryID = ? ORDER BY Issue, ZoneID");
    st.Bind(1, m_lottery.LotteryID);
    while (st.Step()) {
        std::string issue = st.Text(0);
        // One row per issue: the first zone's, the smallest ZoneID.
        if (!rows.empty() && rows.back().Issue == issue) continue;
        TStatMissRow r;
        r.Issue = std::move(issue);
        r.MissSumA = static_cast<int32_t>(st.Int(1));
        r.InheritNumA = static_cast<int32_t>(st.Int(2));
        const int lo = std::max(m_lottery.ZoneA.CodeMin, 1);
        const int hi = std::min(m_lottery.ZoneA.CodeMax, 60);
        for (int n = lo; n <= hi; ++n) r.Miss[n] = static_cast<uint32_t>(std::max<int64_t>(st.Int(2 + n), 0));
        rows.push_back(std::move(r));
    }
    AssignMissRows(std::move(rows));
}

void TStatHistory::Assign(const TLotteryInfo& lottery, std::vector<TStatDraw> draws) {
    m_lottery = lottery;
    std::stable_sort(draws.begin(), draws.end(),
                     [](const TStatDraw& a, const TStatDraw& b) { return a.Issue < b.Issue; });
    m_draws = std::move(draws);
    m_miss.clear();
    m_missLeftOut.clear();
    m_missLoaded = false;
}

void TStatHistory::AssignMissRows(std::vector<TStatMissRow> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TStatMissRow& a, const TStatMissRow& b) { return a.Issue < b.Issue; });
    m_miss = std::move(rows);
    m_missLoaded = true;
}

std::vector<std::string> TStatHistory::IssueList() const {
    std::vector<std::string> out;
    out.reserve(m_draws.size());
    for (auto it = m_draws.rbegin(); it != m_draws.rend(); ++it) out.push_back(it->Issue);
    return out;
}

size_t TStatHistory::LowerBound(std::string_view issue) const {
    auto it = std::lower_bound(m_draws.begin(), m_draws.end(), issue,
                               [](const TStatDraw& d, std::string_view v) { return d.Issue < v; });
    return static_cast<size_t>(it - m_draws.begin());
}

std::vector<const TStatDraw*> TStatHistory::WindowDraws(std::string_view fromIssue, std::string_view toIssue) const {
    std::vector<const TStatDraw*> out;
    for (size_t i = LowerBound(fromIssue); i < m_draws.size() && m_draws[i].Issue <= toIssue; ++i)
        if (m_draws[i].HasResult()) out.push_back(&m_draws[i]);
    return out;
}

std::vector<const TStatMissRow*> TStatHistory::WindowMissRows(std::string_view fromIssue,
                                                              std::string_view toIssue) const {
    std::vector<const TStatMissRow*> out;
    auto it = std::lower_bound(m_miss.begin(), m_miss.end(), fromIssue,
                               [](const TStatMissRow& r, std::string_view v) { return r.Issue < v; });
    for (; it != m_miss.end() && it->Issue <= toIssue; ++it) out.push_back(&*it);
    return out;
}

std::vector<const TStatDraw*> TStatHistory::AllResultDraws() const {
    std::vector<const TStatDraw*> out;
    out.reserve(m_draws.size());
    for (const TStatDraw& d : m_draws)
        if (d.HasResult()) out.push_back(&d);
    return out;
}

std::string TStatHistory::GetPrevIssue(std::string_view issue) const {
    const size_t i = LowerBound(issue);
    return i == 0 ? std::string() : m_draws[i - 1].Issue;
}

std::string TStatHistory::PrevReadableResult(std::string_view issue) const {
    for (size_t i = LowerBound(issue); i > 0; --i) {
        const TStatDraw& d = m_draws[i - 1];
        if (!d.HasResult() || StatDrawReads(d, m_lottery.ZoneA)) return d.ResultA1;
    }
    return {};
}

std::string TStatHistory::GetDrawResult(std::string_view issue, int skip, bool withB) const {
    if (skip < 0) return {};
    // Rows at or below the issue end just before the first row above it.
    size_t end = LowerBound(issue);
    if (end < m_draws.size() && m_draws[end].Issue == issue) ++end;
    if (static_cast<size_t>(skip) >= end) return {};
    const TStatDraw& d = m_draws[end - 1 - static_cast<size_t>(skip)];
    std::string r = d.ResultA1;
    if (withB) r += " " + d.ResultA2;
    return Trim(r);
}

const TStatMissRow* TStatHistory::FindMissRow(std::string_view issue) const {
    auto it = std::lower_bound(m_miss.begin(), m_miss.end(), issue,
                               [](const TStatMissRow& r, std::string_view v) { return r.Issue < v; });
    return it != m_miss.end() && it->Issue == issue ? &*it : nullptr;
}

void TStatHistory::ReadMissStat(std::string_view issue, std::vector<uint32_t>& weights) const {
    weights.assign(kCountSlots, 0);
    if (const TStatMissRow* r = FindMissRow(issue))
        for (int n = 1; n <= 60; ++n) weights[static_cast<size_t>(n - 1)] = r->Miss[n];
}

const TStatMissRow* TStatHistory::MissRowBefore(std::string_view issue) const {
    auto it = std::lower_bound(m_miss.begin(), m_miss.end(), issue,
                               [](const TStatMissRow& r, std::string_view v) { return r.Issue < v; });
    return it == m_miss.begin() ? nullptr : &*(it - 1);
}

void TStatHistory::CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                                  std::vector<TIssueText>* damaged) const {
    counts.assign(kCountSlots, 0);
    uint8_t nums[kMaxCodes * 2];
    for (size_t i = LowerBound(issue); i > 0 && n > 0; --i) {
        const TStatDraw& d = m_draws[i - 1];
        if (!d.HasResult()) continue;
        const int k = TVekResult::ParseCodes(d.ResultA1, nums, kMaxCodes * 2);
        if (k < 0) {
            if (damaged) damaged->push_back({d.Issue, d.ResultA1});
            continue;
        }
        --n;
        for (int j = 0; j < k; ++j)
            if (nums[j] >= 1 && nums[j] <= kCountSlots) ++counts[nums[j] - 1];
    }
}

std::string TStatHistory::PickByGoldenSection(std::string_view issue, int n, std::string_view windows, int pickCount,
                                              int codeMax, std::vector<TIssueText>* damaged) const {
    TArrInteger counts;
    CountFrequency(issue, n, counts, damaged);
    return GoldenSectionPick(counts, windows, pickCount, codeMax);
}

std::string TStatHistory::GetCodesByFrequency(std::string_view issue, int n, int lo, int hi) const {
    TArrInteger counts;
    CountFrequency(issue, n, counts);
    return FrequencyClass(counts, m_lottery.ZoneA.CodeMax, lo, hi);
}

// ---------------------------------------------------------------- window

void TIssueWindow::SetIssues(std::vector<std::string> newestFirst) {
    m_issues = std::move(newestFirst);
    m_from = m_to = -1;
}

void TIssueWindow::FillIssueRange(std::string_view curIssue, int defaultIssues) {
    m_from = m_to = -1;
    if (m_issues.empty()) return;
    auto it = std::find(m_issues.begin(), m_issues.end(), curIssue);
    m_to = it == m_issues.end() ? 0 : std::min(static_cast<int>(it - m_issues.begin()) + 1, Last());
    // A count of 0 would put "from" one issue after "to": a crossed window
    // that finds no draw at all.
    const int64_t from = static_cast<int64_t>(m_to) + std::max(defaultIssues, 1) - 1;
    m_from = from <= Last() ? static_cast<int>(from) : -1;
}

void TIssueWindow::SetFromIndex(int index) { m_from = index >= 0 && index <= Last() ? index : -1; }
void TIssueWindow::SetToIndex(int index) { m_to = index >= 0 && index <= Last() ? index : -1; }

std::string TIssueWindow::FromIssue() const { return m_from >= 0 ? m_issues[static_cast<size_t>(m_from)] : std::string(); }
std::string TIssueWindow::ToIssue() const { return m_to >= 0 ? m_issues[static_cast<size_t>(m_to)] : std::string(); }

void TIssueWindow::Zoom() {
    if (m_issues.empty()) return;
    if (m_from >= 0 && m_to >= 0 && m_from > m_to) {
        if (m_from > 0) --m_from;
        if (m_to < Last()) ++m_to;
    } else if (m_from < 0 && m_to >= 0) {
        // No lower bound: the window reaches the oldest issue.
        m_from = Last() > m_to ? Last() - 1 : m_to;
        if (m_to < Last()) ++m_to;
    } else {
        m_from = m_to;
    }
}

void TIssueWindow::UnZoom() {
    if (m_issues.empty()) return;
    if (m_to > 0) --m_to;
    if (m_from >= 0 && m_from < Last()) ++m_from;
}

void TIssueWindow::Pri() {
    if (m_issues.empty() || m_to <= 0) return;
    --m_to;
    if (m_from > 0) --m_from;
}

void TIssueWindow::Next() {
    if (m_issues.empty() || m_from < 0 || m_from >= Last()) return;
    ++m_from;
    if (m_to >= 0 && m_to < Last()) ++m_to;
}

// ---------------------------------------------------------------- draw text

std::string StatDrawText(const TStatDraw& draw, const TLotBaseRule& zoneA, bool sorted) {
    std::string text = DrawNumberText(draw.ResultA1, draw.ResultA2, zoneA);
    if (!sorted || text.size() == draw.ResultA1.size()) return text;
    uint8_t nums[kMaxCodes * 2];
    const int k = TVekResult::ParseCodes(text, nums, kMaxCodes * 2);
    if (k < 0) return text;  // the reader of the numbers reports it
    std::sort(nums, nums + k);
    return TVekResult::BytesToCodes(TByteArrayChip(nums, nums + k));
}

std::string DamagedDrawWarning(std::string_view what, const std::vector<TIssueText>& draws) {
    std::string text;
    for (const TIssueText& d : draws)
        text += "对不起，第 " + d.Issue + " 期开奖结果有误（" + Trim(d.Result) + "），" + std::string(what) + "不使用该期！\r\n";
    return text + "提示：您可以在数据维护中更正该期的开奖结果。";
}

std::vector<TIssueText> DamagedDraws(const TStatHistory& history) {
    std::vector<TIssueText> out;
    std::string text;
    for (const TStatDraw& d : history.Draws())
        if (d.HasResult() && !StatDrawReads(d, history.Lottery().ZoneA, &text)) out.push_back({d.Issue, text});
    return out;
}

bool StatDrawReads(const TStatDraw& draw, const TLotBaseRule& zoneA, std::string* text) {
    const std::string read = StatDrawText(draw, zoneA, true);
    uint8_t nums[kMaxCodes * 2];
    if (TVekResult::ParseCodes(read, nums, kMaxCodes * 2) < 0) {
        if (text) *text = read;
        return false;
    }
    // The tables that mark the special numbers read ResultA2 on its own.
    if (!draw.ResultA2.empty() && TVekResult::ParseCodes(draw.ResultA2, nums, kMaxCodes * 2) < 0) {
        if (text) *text = Trim(draw.ResultA1 + " " + draw.ResultA2);
        return false;
    }
    return true;
}

TByteArrayChip StatDrawNumbers(std::string_view text, std::string_view issue) {
    uint8_t nums[kMaxCodes * 2];
    const int k = TVekResult::ParseCodes(text, nums, kMaxCodes * 2);
    if (k < 0) throw ConversionError("对不起，" + std::string(issue) + "期开奖结果错误：" + std::string(text));
    return TByteArrayChip(nums, nums + k);
}

}  // namespace vek
