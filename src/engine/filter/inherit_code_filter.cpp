#include "engine/filter/inherit_code_filter.h"

#include <algorithm>
#include <bit>

#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/common/bit_count.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/learn_util.h"

namespace vek {

namespace {

bool IsPrime(int n) { return n >= 0 && n < 64 && ((PrimeCodeSet >> n) & 1) != 0; }

// Whether a line has the form "[D|K|]name:Gdkk:min-max" (the range itself is
// read by the parser, which refuses what does not convert).
bool InForm(std::string_view text) {
    if (!text.empty() && (text[0] == 'D' || text[0] == 'K')) text.remove_prefix(std::min<size_t>(2, text.size()));
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view rest = text.substr(colon + 1);
    return rest.find(':') == 4 && rest[1] >= '0' && rest[1] <= '9' && rest.find('-', 5) != std::string_view::npos;
}

// The reference draws of one issue, with a draw whose numbers do not read
// given as no draw and noted (with its issue), so that its line alone is
// left out.
class TSoundLookup : public IDrawLookup {
public:
    TSoundLookup(const IDrawHistory* history, std::string_view issue) : m_history(history), m_issue(issue) {}
    std::string DrawBefore(int skip) const override {
        LastDamaged = false;
        std::string text = m_history ? m_history->DrawResult(m_issue, skip, false) : std::string();
        if (!IsDamagedDraw(text)) return text;
        LastDamaged = true;
        // Its issue: the issue's own row or one of the rows before it, the
        // one `skip` back whose text this is.
        std::vector<THistoryDraw> rows{{m_issue, m_history->DrawResult(m_issue, 0, false)}};
        for (THistoryDraw& d : m_history->DrawsBefore(m_issue)) rows.push_back(std::move(d));
        std::string issue;
        for (size_t i : {static_cast<size_t>(skip), static_cast<size_t>(skip) + 1})
            if (issue.empty() && i < rows.size() && Trim(rows[i].Result) == Trim(text)) issue = rows[i].Issue;
        if (std::none_of(Damaged.begin(), Damaged.end(), [&](const THistoryDraw& d) { return d.Issue == issue; }))
            Damaged.push_back({issue, text});
        return {};
    }
    mutable bool LastDamaged = false;
    mutable std::vector<THistoryDraw> Damaged;

private:
    const IDrawHistory* m_history;
    std::string m_issue;
};

TChipView RefView(const TByteArrayChip& nums) {
    TChipView v;
    v.Assign(nums, static_cast<int>(nums.size()));
    return v;
}

}  // namespace

TInheritCodeFilter::TInheritCodeFilter() { Name = "遗传号码过滤"; }

int32_t TInheritCodeFilter::InheritValue(int32_t kind, const TChipView& ref, const TChipView& bet, uint64_t mask) {
    const int refCount = std::clamp(ref.ACount, 0, kMaxCodes);
    if (kind == 0) {
        uint64_t chosen = 0;
        for (uint64_t m = mask & (refCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << refCount) - 1); m; m &= m - 1) {
            const int n = ref.A[std::countr_zero(m)];
            if (n < 64) chosen |= uint64_t{1} << n;
        }
        return BitCount(chosen & bet.AMask);
    }
    const int k = std::min({refCount, std::clamp(bet.ACount, 0, kMaxCodes), 64});
    int32_t v = 0;
    for (uint64_t m = mask & (k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1); m; m &= m - 1) {
        const int i = std::countr_zero(m);
        const int a = bet.A[i], b = ref.A[i];
        if (kind == 1) v += (a & 1) == (b & 1);
        else if (kind == 2) v += IsPrime(a) == IsPrime(b);
        else v += a == b;
    }
    return v;
}

bool TInheritCodeFilter::Prepare(const TFilterContext& ctx) {
    Sets.clear();
    m_lines.clear();
    m_history = ctx.History;
    if (!LoadConditionLines() || !m_history) return false;
    const TSoundLookup lookup(m_history, ctx.Issue);
    for (const std::string& text : Lines) {
        if (!InForm(text)) return false;
        TCodeShotSet set;
        try {
            TVekFunc::ParseCodeShotSet(text, lookup, set);
        } catch (const ConversionError&) {
            return false;
        }
        m_lines.push_back({ParsePositionMask(set.Name), RefView(set.RefDraw), lookup.LastDamaged});
        Sets.push_back(std::move(set));
    }
    if (!lookup.Damaged.empty() && ctx.Warn) ctx.Warn(DamagedDrawWarning(Name, lookup.Damaged));
    return true;
}

bool TInheritCodeFilter::Violated(size_t index, int32_t value) const {
    const bool holds = value >= Sets[index].Min && value <= Sets[index].Max;
    return Sets[index].Delete ? holds : !holds;
}

std::vector<TInheritCodeFilter::Line> TInheritCodeFilter::LinesAt(std::string_view issue) const {
    std::vector<Line> lines = m_lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string draw = m_history ? m_history->DrawResult(issue, Sets[i].Depth, false) : std::string();
        lines[i].ref = DrawView(draw);
        lines[i].leftOut = IsDamagedDraw(draw);
    }
    return lines;
}

int32_t TInheritCodeFilter::Count(const std::vector<Line>& lines, const TChipView& bet) const {
    int32_t count = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].leftOut && Violated(i, InheritValue(Sets[i].Kind, lines[i].ref, bet, lines[i].mask)) &&
            IsOverTolerance(++count))
            break;
    return count;
}

void TInheritCodeFilter::Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll,
                                 TDebugResult& result) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t v = InheritValue(Sets[i].Kind, lines[i].ref, bet, lines[i].mask);
        const bool bad = !lines[i].leftOut && Violated(i, v);
        if (!bad && !showAll) continue;
        result.Items.push_back({Lines[i], std::to_string(v), bad ? 1 : 0});
        if (bad) ++result.ErrCount;
    }
}

int32_t TInheritCodeFilter::Execute(const TChipView& bet) const { return Count(m_lines, bet); }

void TInheritCodeFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(m_lines, bet, showAll, result);
}

int32_t TInheritCodeFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    return Count(LinesAt(issue), bet);
}

void TInheritCodeFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                      TDebugResult& result) const {
    Explain(LinesAt(issue), bet, showAll, result);
}

int32_t TInheritCodeFilter::BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                                        const TFilterContext& ctx) {
    CondText = filtertext::JoinCrLf(lines);
    if (!Prepare(ctx)) return 0;
    const int offset = learn::LineOffset(lines.size(), Sets.size());
    if (offset < 0) return 0;
    const size_t draws = std::min(set.Draws.size(), set.DrawChips.size());
    const std::vector<std::string> issues = PairDrawIssues(m_history, set);
    std::vector<TChipView> views;
    views.reserve(draws);
    for (size_t j = 0; j < draws; ++j) views.push_back(DrawView(set.Draws[j]));

    int32_t changed = 0;
    std::vector<int64_t> values;
    for (size_t i = 0; i < Sets.size(); ++i) {
        values.clear();
        for (size_t j = 0; j < draws; ++j) {
            // A draw typed in has no issue of its own: the reference of the
            // issue bet on serves.
            const TChipView ref = issues[j].empty() ? m_lines[i].ref
                                                    : DrawView(m_history->DrawResult(issues[j], Sets[i].Depth, false));
            values.push_back(InheritValue(Sets[i].Kind, ref, views[j], m_lines[i].mask));
        }
        const std::string range = learn::CoverRange(values, 0, set.OverlayRate);
        if (range.empty()) continue;
        if (learn::ReplaceAfterColon(lines[static_cast<size_t>(offset) + i], 2, range)) ++changed;
    }
    return changed;
}

void TInheritCodeFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count, int32_t&) const {
    count = ExecuteAtIssue(bet, issue);
}

}  // namespace vek
