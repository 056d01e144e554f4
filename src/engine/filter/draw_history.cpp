#include "engine/filter/draw_history.h"

#include <algorithm>
#include <bit>
#include <map>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/draw_stat.h"
#include "engine/data/sqlite_db.h"
#include "engine/filter/filter_bet.h"

namespace vek {

namespace {

constexpr uint64_t kAllNumbers = ((uint64_t{1} << 61) - 1) & ~uint64_t{1};  // 1..60

// Omission counts over masks of draws given newest first: a number's count
// is the number of draws newer than its latest appearance.
template <class NextMask>
void CountMisses(NextMask&& next, TIntArrayChip& counts) {
    uint64_t seen = 0;
    uint64_t mask = 0;
    while (seen != kAllNumbers && next(mask)) {
        seen |= mask;
        for (uint64_t open = kAllNumbers & ~seen; open != 0; open &= open - 1)
            ++counts[static_cast<size_t>(std::countr_zero(open) - 1)];
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Defaults of the draw-history interface, walking the rows one by one.

std::vector<THistoryDraw> IDrawHistory::DrawsBefore(std::string_view issue) const {
    std::vector<THistoryDraw> out;
    std::string last(issue);
    for (std::string p = PrevIssue(issue); !p.empty() && p < last; p = PrevIssue(p)) {
        out.push_back({p, DrawResult(p, 0, false)});
        last = p;
    }
    return out;
}

std::vector<THistoryDraw> IDrawHistory::DrawsBetween(std::string_view from, std::string_view to) const {
    std::vector<THistoryDraw> out;
    if (to < from) return out;
    std::string cur = PrevIssue(to);
    if (NextIssue(cur) == to) cur = std::string(to);
    std::string last = cur + "~";  // above cur, so the first step passes the guard
    for (; !cur.empty() && cur >= from && cur < last; cur = PrevIssue(cur)) {
        out.push_back({cur, DrawResult(cur, 0, false)});
        last = cur;
    }
    return out;
}

void IDrawHistory::MissBefore(std::string_view issue, TIntArrayChip& counts) const {
    counts.assign(kCountSlots, 0);
    const std::vector<THistoryDraw> rows = DrawsBefore(issue);
    if (rows.empty() || rows.front().Result.empty()) return;
    size_t i = 0;
    CountMisses(
        [&](uint64_t& mask) {
            while (i < rows.size() && rows[i].Result.empty()) ++i;
            if (i >= rows.size()) return false;
            mask = DrawNumberMask(rows[i++].Result);
            return true;
        },
        counts);
}

void IDrawHistory::CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                                  std::vector<THistoryDraw>* damaged) const {
    counts.assign(kCountSlots, 0);
    if (n <= 0) return;
    uint8_t nums[kMaxCodes * 2];
    for (const THistoryDraw& d : DrawsBefore(issue)) {
        if (Trim(d.Result).empty()) continue;
        const int k = TVekResult::ParseCodes(Trim(d.Result), nums, kMaxCodes * 2);
        if (k < 0) {
            if (damaged) damaged->push_back(d);
            continue;
        }
        for (int j = 0; j < k; ++j)
            if (nums[j] >= 1 && nums[j] <= kCountSlots) ++counts[nums[j] - 1];
        if (--n == 0) break;
    }
}

// ---------------------------------------------------------------------------
// TDrawHistory

TDrawHistory::TDrawHistory() = default;
TDrawHistory::~TDrawHistory() = default;

TDrawHistory::TDrawHistory(const TDrawHistory& other) : IDrawHistory(other) { *this = other; }

TDrawHistory& TDrawHistory::operator=(const TDrawHistory& other) {
    if (this == &other) return *this;
    other.EnsureLoaded();
    m_deferred.reset();
    m_stat = other.m_stat;
    m_drawn = other.m_drawn;
    m_loads = other.m_loads;
    m_readAt = other.m_readAt;
    return *this;
}

void TDrawHistory::Load(TdmLottery& dm, const TLotteryInfo& lottery) {
    m_deferred.reset();
    ReadRows(dm, lottery);
}

void TDrawHistory::LoadOnFirstUse(TdmLottery& dm, const TLotteryInfo& lottery) {
    m_stat.Assign(lottery, {});
    m_drawn.clear();
    m_deferred = std::make_unique<TDeferred>();
    m_deferred->Dm = &dm;
    // Refresh compares against the database as it is now; rows read later
    // are at least as new.
    m_readAt = dm.ChangeCount();
}

void TDrawHistory::LoadDeferred() const {
    TDeferred& d = *m_deferred;
    const std::lock_guard<std::mutex> lock(d.Lock);
    if (d.Done.load(std::memory_order_relaxed)) return;
    // The rows are the history's value, fixed from the start; reading them
    // late changes nothing a caller can see but the time it is done.
    auto& self = const_cast<TDrawHistory&>(*this);
    const int64_t readAt = m_readAt;
    self.ReadRows(*d.Dm, m_stat.Lottery());
    self.m_readAt = readAt;
    d.Done.store(true, std::memory_order_release);
}

std::string TDrawHistory::NewestIssue() const {
    if (m_deferred && !m_deferred->Done.load(std::memory_order_acquire)) {
        auto st = m_deferred->Dm->conShare().Prepare("SELECT MAX(Issue) FROM LotteryIssue WHERE LotteryID = ?");
        st.Bind(1, Lottery().LotteryID);
        return st.Step() && !st.IsNull(0) ? st.Text(0) : std::string();
    }
    const auto& rows = m_stat.Draws();
    return rows.empty() ? std::string() : rows.back().Issue;
}

void TDrawHistory::ReadRows(TdmLottery& dm, const TLotteryInfo& lottery) {
    const int64_t changeCount = dm.ChangeCount();
    m_readAt = 0;  // stays so when the read fails half-way
    ++m_loads;
    m_stat.Load(dm, lottery);
    BuildMasks();
    m_readAt = changeCount;
}

bool TDrawHistory::Refresh(TdmLottery& dm, const TLotteryInfo& lottery) {
    // Change counts are never shared between modules, so an equal count also
    // means the same database.
    if (m_readAt != 0 && m_readAt == dm.ChangeCount() && Lottery() == lottery) return false;
    Load(dm, lottery);
    return true;
}

void TDrawHistory::Assign(const TLotteryInfo& lottery, std::vector<TStatDraw> rows) {
    m_deferred.reset();
    m_readAt = 0;
    m_stat.Assign(lottery, std::move(rows));
    BuildMasks();
}

void TDrawHistory::BuildMasks() {
    const auto& rows = m_stat.Draws();
    m_drawn.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].HasResult())
            m_drawn[i] = DrawNumberMask(DrawNumberText(rows[i].ResultA1, rows[i].ResultA2, Lottery().ZoneA));
}

size_t TDrawHistory::LowerBound(std::string_view issue) const {
    const auto& rows = m_stat.Draws();
    auto it = std::lower_bound(rows.begin(), rows.end(), issue,
                               [](const TStatDraw& d, std::string_view v) { return d.Issue < v; });
    return static_cast<size_t>(it - rows.begin());
}

std::string TDrawHistory::DrawResult(std::string_view issue, int skip, bool withB) const {
    EnsureLoaded();
    return m_stat.GetDrawResult(issue, skip, withB);
}

std::string TDrawHistory::PrevIssue(std::string_view issue) const {
    EnsureLoaded();
    return m_stat.GetPrevIssue(issue);
}

std::string TDrawHistory::NextIssue(std::string_view issue) const {
    EnsureLoaded();
    const auto& rows = m_stat.Draws();
    size_t i = LowerBound(issue);
    if (i < rows.size() && rows[i].Issue == issue) ++i;
    return i < rows.size() ? rows[i].Issue : std::string();
}

std::vector<THistoryDraw> TDrawHistory::DrawsBefore(std::string_view issue) const {
    EnsureLoaded();
    const auto& rows = m_stat.Draws();
    std::vector<THistoryDraw> out;
    const size_t end = LowerBound(issue);
    out.reserve(end);
    for (size_t i = end; i > 0; --i) out.push_back({rows[i - 1].Issue, rows[i - 1].ResultA1});
    return out;
}

std::vector<THistoryDraw> TDrawHistory::DrawsBetween(std::string_view from, std::string_view to) const {
    EnsureLoaded();
    const auto& rows = m_stat.Draws();
    std::vector<THistoryDraw> out;
    if (to < from) return out;
    const size_t begin = LowerBound(from);
    size_t end = LowerBound(to);
    if (end < rows.size() && rows[end].Issue == to) ++end;
    for (size_t i = end; i > begin; --i) out.push_back({rows[i - 1].Issue, rows[i - 1].ResultA1});
    return out;
}

void TDrawHistory::MissBefore(std::string_view issue, TIntArrayChip& counts) const {
    EnsureLoaded();
    counts.assign(kCountSlots, 0);
    const auto& rows = m_stat.Draws();
    size_t i = LowerBound(issue);
    // The omission table has a row only for a draw with a result: without
    // one just before the issue the omissions are unknown.
    if (i == 0 || !rows[i - 1].HasResult()) return;
    TIntArrayChip all(kCountSlots, 0);
    CountMisses(
        [&](uint64_t& mask) {
            while (i > 0 && !rows[i - 1].HasResult()) --i;
            if (i == 0) return false;
            mask = m_drawn[--i];
            return true;
        },
        all);
    const int lo = std::max(Lottery().ZoneA.CodeMin, 1);
    const int hi = std::min(Lottery().ZoneA.CodeMax, kCountSlots);
    for (int n = lo; n <= hi; ++n) counts[static_cast<size_t>(n - 1)] = all[static_cast<size_t>(n - 1)];
}

void TDrawHistory::CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                                  std::vector<THistoryDraw>* damaged) const {
    EnsureLoaded();
    std::vector<TIssueText> left;
    m_stat.CountFrequency(issue, n, counts, damaged ? &left : nullptr);
    for (TIssueText& d : left) damaged->push_back({std::move(d.Issue), std::move(d.Result)});
}

// ---------------------------------------------------------------------------

std::string THistoryLookup::DrawBefore(int skip) const {
    return m_history ? m_history->DrawResult(m_issue, skip, false) : std::string();
}

std::vector<std::string> PairDrawIssues(const IDrawHistory* history, const TBatFltSet& set) {
    const size_t n = std::min(set.Draws.size(), set.DrawChips.size());
    std::vector<std::string> issues(n);
    if (!history || n == 0) return issues;
    const std::string lo = std::min(Trim(set.IssueMin), Trim(set.IssueMax));
    const std::string hi = std::max(Trim(set.IssueMin), Trim(set.IssueMax));
    // Issues by result, newest first; each is taken once, so a result drawn
    // twice pairs with both of its issues.
    std::map<std::string, std::vector<std::string>, std::less<>> byResult;
    const std::vector<THistoryDraw> rows = history->DrawsBetween(lo, hi);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const std::string r = Trim(it->Result);
        if (!r.empty()) byResult[r].push_back(it->Issue);
    }
    for (size_t j = 0; j < n; ++j) {
        auto it = byResult.find(Trim(set.Draws[j]));
        if (it == byResult.end() || it->second.empty()) continue;
        issues[j] = std::move(it->second.back());
        it->second.pop_back();
    }
    return issues;
}

TChipView DrawView(std::string_view text) {
    TChipView v;
    const std::string t = Trim(text);
    if (!BetTextToView(t, v)) v.Assign(nullptr, 0, 0);
    v.Text = {};
    v.BCount = 0;
    v.BMask = 0;
    return v;
}

bool IsDamagedDraw(std::string_view result) {
    return !Trim(result).empty() && DrawView(result).ACount == 0;
}

std::string DamagedDrawWarning(std::string_view what, const std::vector<THistoryDraw>& draws) {
    std::vector<TIssueText> texts;
    for (const THistoryDraw& d : draws) texts.push_back({d.Issue, d.Result});
    return DamagedDrawWarning(what, texts);
}

}  // namespace vek
