#include "filter/kj_rec_filter.h"

#include <bit>

#include "common/text_codec.h"
#include "filter/draw_history.h"
#include "filter/filter_text.h"

namespace vek {

TKjRecFilter::TKjRecFilter() { Name = "开奖记录过滤"; }

bool TKjRecFilter::Prepare(const TFilterContext& ctx) {
    m_draws.clear();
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
    for (const THistoryDraw& d : ctx.History->DrawsBetween(IssueFrom, IssueTo)) {
        const TChipView v = DrawView(d.Result);
        if (v.ACount > 0) m_draws.push_back({d.Issue, v.AMask});
    }
    return true;
}

int32_t TKjRecFilter::Count(const TChipView& bet, std::string_view before, bool& stopped) const {
    stopped = false;
    int32_t count = 0;
    for (const Draw& d : m_draws) {
        if (!before.empty() && d.issue >= before) continue;
        // The bet's numbers the draw does not hold.
        const int diff = bet.ACount - std::popcount(bet.AMask & d.mask);
        if (diff < 0 || diff > 7 || !((Diffs >> diff) & 1)) continue;
        if (IsOverTolerance(++count)) {
            stopped = true;
            break;
        }
    }
    return count;
}

void TKjRecFilter::Explain(const TChipView& bet, std::string_view before, bool showAll,
                           TDebugResult& result) const {
    bool stopped = false;
    const int32_t count = Count(bet, before, stopped);
    // The count itself, so that the share of the total tolerance is read
    // from what Execute counted.
    result.ErrCount = count;
    if (showAll || stopped) result.Items.push_back({CondLines, stopped ? "符合" : "不符合", stopped ? 1 : 0});
}

int32_t TKjRecFilter::Execute(const TChipView& bet) const {
    bool stopped = false;
    return Count(bet, {}, stopped);
}

void TKjRecFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(bet, {}, showAll, result);
}

int32_t TKjRecFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    bool stopped = false;
    return Count(bet, issue, stopped);
}

void TKjRecFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                TDebugResult& result) const {
    Explain(bet, issue, showAll, result);
}

}  // namespace vek
