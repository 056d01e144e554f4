/*
 * Judges a bet by condition lines, each naming positions, a feature and a range that must either
 * hold or not hold. Prepare turns the lines into Sets and m_masks, which share one index, and then
 * loads the past-draw references, so it has to run before any judging. Counting and explaining
 * apply the same test; the variants differ in the features they accept, the references they load
 * and the way LineValue computes a line. Judging reads m_refs, or a local set of references when
 * another issue is asked for and RefsAt can supply it.
 */
#include "engine/filter/code_count_filter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

#include "engine/chip/features.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_text.h"
#include "engine/filter/learn_util.h"

namespace vek {

namespace {

constexpr int32_t kDispersion = 71;
constexpr int32_t kDeviation = 601;

bool IsComputedFeature(int32_t code) {
    return std::find(std::begin(kComputedFeatureCodes), std::end(kComputedFeatureCodes), code) !=
           std::end(kComputedFeatureCodes);
}

// Holds a sum outside the 32-bit range at the nearer limit, so that it cannot wrap round into a
// line's range.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------
// TCodeCountFilter

TCodeCountFilter::TCodeCountFilter() {
    Name = "号码个数过滤";
    FuncKind = 0;
    m_refs.Miss.assign(kCountSlots, 0);
}

bool TCodeCountFilter::AcceptsFeature(int32_t code) const { return IsComputedFeature(code); }

bool TCodeCountFilter::LoadReference(const TFilterContext&) { return true; }

// False sends the calls for a given issue back to m_refs, which suits a filter whose values do not
// depend on past draws.
bool TCodeCountFilter::RefsAt(std::string_view, TRefs&) const { return false; }

int32_t TCodeCountFilter::LineValue(size_t index, const TChipView& bet, const TRefs&) const {
    return TVekFunc::GetMaskedFeatureValue(Sets[index].FuncIndex, bet, m_masks[index], m_bigCodeMin);
}

bool TCodeCountFilter::Prepare(const TFilterContext& ctx) {
    // BatchUpdate prepares again on the same object, so results of an earlier call must go first.
    Sets.clear();
    m_masks.clear();
    m_history = ctx.History;
    m_issue = ctx.Issue;
    m_bigCodeMin = ctx.BigCodeMin();
    if (!LoadConditionLines()) return false;
    for (const std::string& text : Lines) {
        TFZFltSet set;
        // A leading D inverts the line and the first two characters are then skipped: "D:G:F:3-5"
        // gives group G, feature name F, minimum 3 and maximum 5, and counts against a bet whose
        // value lies within 3 to 5.
        set.Delete = !text.empty() && text[0] == 'D';
        std::string_view rest = text.size() > 2 ? std::string_view(text).substr(2) : std::string_view{};
        const size_t c1 = rest.find(':');
        if (c1 == std::string_view::npos) return false;
        set.Group = std::string(rest.substr(0, c1));
        rest = rest.substr(c1 + 1);
        const size_t c2 = rest.find(':');
        if (c2 == std::string_view::npos) return false;
        set.FuncIndex = TVekFunc::GetFeatureCode(rest.substr(0, c2));
        if (set.FuncIndex < 0 || !AcceptsFeature(set.FuncIndex)) return false;
        rest = rest.substr(c2 + 1);
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !filtertext::ToInt(rest.substr(0, dash), set.Min) ||
            !filtertext::ToInt(filtertext::Left(rest.substr(dash + 1), 10), set.Max))
            return false;
        m_masks.push_back(ParsePositionMask(set.Group));
        Sets.push_back(std::move(set));
    }
    // Comes last because a variant may build tables that need every set and mask in place.
    return LoadReference(ctx);
}

int32_t TCodeCountFilter::Count(const TChipView& bet, const TRefs& refs) const {
    int32_t count = 0;
    const bool early = StopsEarly();
    for (size_t i = 0; i < Sets.size(); ++i) {
        const int32_t v = LineValue(i, bet, refs);
        const bool holds = v >= Sets[i].Min && v <= Sets[i].Max;
        // A line counts when its range holds although it should not, or fails although it should.
        // For range 2-4 and value 3, a D line counts and a plain one passes.
        if (holds != Sets[i].Delete) continue;
        ++count;
        // Once the tolerance is passed further lines cannot lower the count, so the number
        // returned may be short of the full one.
        if (early && IsOverTolerance(count)) break;
    }
    return count;
}

void TCodeCountFilter::Explain(const TChipView& bet, const TRefs& refs, bool showAll, TDebugResult& result) const {
    // Unlike Count this never stops early, so ErrCount takes in every failing line.
    for (size_t i = 0; i < Sets.size(); ++i) {
        const int32_t v = LineValue(i, bet, refs);
        const bool bad = (v >= Sets[i].Min && v <= Sets[i].Max) == Sets[i].Delete;
        if (!bad && !showAll) continue;
        result.Items.push_back({Lines[i], std::to_string(v), bad ? 1 : 0});
        if (bad) ++result.ErrCount;
    }
}

int32_t TCodeCountFilter::Execute(const TChipView& bet) const { return Count(bet, m_refs); }

void TCodeCountFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(bet, m_refs, showAll, result);
}

int32_t TCodeCountFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    // The references go into a local object; m_refs keeps those of the prepared issue for other
    // calls.
    TRefs refs;
    return RefsAt(issue, refs) ? Count(bet, refs) : Count(bet, m_refs);
}

void TCodeCountFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                    TDebugResult& result) const {
    TRefs refs;
    Explain(bet, RefsAt(issue, refs) ? refs : m_refs, showAll, result);
}

int32_t TCodeCountFilter::BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                                      const TFilterContext& ctx) {
    CondText = filtertext::JoinCrLf(lines);
    if (!Prepare(ctx)) return 0;
    // Maps a set to its place in `lines`; a negative offset means they cannot be matched, and no
    // line is changed.
    const int offset = learn::LineOffset(lines.size(), Sets.size());
    if (offset < 0) return 0;

    // Each draw with the references of its own issue; a draw that is no
    // draw of the history (typed in) with those of the issue bet on.
    const size_t draws = std::min(set.Draws.size(), set.DrawChips.size());
    const std::vector<std::string> issues = PairDrawIssues(m_history, set);
    std::vector<TChipView> views;
    // Looked up once per draw and shared by all lines, rather than once for each line and draw.
    std::vector<TRefs> refs(draws);
    std::vector<bool> own(draws, false);
    views.reserve(draws);
    for (size_t j = 0; j < draws; ++j) {
        views.push_back(DrawView(set.Draws[j]));
        own[j] = !issues[j].empty() && RefsAt(issues[j], refs[j]);
    }

    int32_t changed = 0;
    std::vector<int64_t> values;
    for (size_t i = 0; i < Sets.size(); ++i) {
        values.clear();
        for (size_t j = 0; j < draws; ++j) values.push_back(LineValue(i, views[j], own[j] ? refs[j] : m_refs));
        const std::string range = learn::CoverRange(values, 0, set.OverlayRate);
        // Without a learned range the line keeps its old one and is not counted as changed.
        if (range.empty()) continue;
        if (learn::ReplaceAfterColon(lines[static_cast<size_t>(offset) + i], 2, range)) ++changed;
    }
    return changed;
}

// ---------------------------------------------------------------------------

TCodeSumFilter::TCodeSumFilter() {
    Name = "号码和值过滤";
    FuncKind = 1;
}

TSeqCodeCountFilter::TSeqCodeCountFilter() {
    Name = "连续号码过滤";
    FuncKind = 2;
}

// ---------------------------------------------------------------------------
// TCodeMissFilter

TCodeMissFilter::TCodeMissFilter() {
    Name = "遗漏总值过滤";
    FuncKind = 3;
}

// LineValue of this filter does not look at the feature, so any name that GetFeatureCode knows
// will do.
bool TCodeMissFilter::AcceptsFeature(int32_t) const { return true; }

bool TCodeMissFilter::LoadReference(const TFilterContext& ctx) {
    m_refs.Miss.assign(kCountSlots, 0);
    // Without the draws the omissions are unknown; judging by zeros would
    // remove or keep bets for no reason.
    if (!ctx.History) return false;
    ctx.History->MissBefore(ctx.Issue, m_refs.Miss);
    // Brings the list to exactly kCountSlots entries, whatever size the history gave it.
    m_refs.Miss.resize(kCountSlots, 0);
    return true;
}

bool TCodeMissFilter::RefsAt(std::string_view issue, TRefs& refs) const {
    if (!m_history) return false;
    m_history->MissBefore(issue, refs.Miss);
    refs.Miss.resize(kCountSlots, 0);
    return true;
}

int32_t TCodeMissFilter::LineValue(size_t index, const TChipView& bet, const TRefs& refs) const {
    // Adds up the omissions of the bet's numbers at the positions chosen by the line.
    return Clamp32(TVekFunc::GetMaskedWeightSum(refs.Miss, bet, m_masks[index]));
}

// ---------------------------------------------------------------------------
// TDisperseFilter

TDisperseFilter::TDisperseFilter() {
    Name = "散度偏度过滤";
    FuncKind = 4;
}

bool TDisperseFilter::AcceptsFeature(int32_t code) const { return code == kDispersion || code == kDeviation; }

bool TDisperseFilter::ReadsPastDraws() const {
    // Searches the raw condition text, so it needs no parsed sets. Only the deviation compares a
    // bet with an earlier draw; dispersion uses the bet alone.
    return CondText.find("号码偏度") != std::string::npos;
}

bool TDisperseFilter::LoadReference(const TFilterContext& ctx) {
    const std::string prev = ctx.History ? ctx.History->PrevIssue(ctx.Issue) : std::string();
    const std::string draw = prev.empty() ? std::string() : ctx.History->DrawResult(prev, 0, false);
    // A missing or damaged draw is only warned about, and preparation still succeeds; Warn itself
    // is optional.
    if (Trim(draw).empty() && ctx.Warn) ctx.Warn("注意：第 " + prev + " 期开奖记录不完整，可能导致过滤出错！");
    if (IsDamagedDraw(draw) && ctx.Warn) ctx.Warn(DamagedDrawWarning(Name, std::vector<TIssueText>{{prev, draw}}));
    m_refs.Draw = DrawView(draw);
    // The distance tables are computed from this draw, so it has to be stored first.
    BuildNearest(m_refs);
    return true;
}

bool TDisperseFilter::RefsAt(std::string_view issue, TRefs& refs) const {
    if (!m_history) return false;
    const std::string prev = m_history->PrevIssue(issue);
    refs.Draw = DrawView(prev.empty() ? std::string() : m_history->DrawResult(prev, 0, false));
    BuildNearest(refs);
    return true;
}

// Builds for each line the distance from every number 0 to 63 to the nearest chosen draw number,
// so that judging a bet is a table lookup. With 3 and 10 chosen, number 6 gets min(3, 4) = 3 and
// number 9 gets 1; a bet choosing 6 and 9 then has the value 3.
void TDisperseFilter::BuildNearest(TRefs& refs) const {
    refs.Nearest.assign(Sets.size(), TNearest{});
    const TChipView& ref = refs.Draw;
    const int k = std::clamp(ref.ACount, 0, kMaxCodes);
    for (size_t i = 0; i < Sets.size(); ++i) {
        TNearest& t = refs.Nearest[i];
        t.None = true;
        for (int x = 0; x < 64; ++x) t.Dist[x] = 1000;
        for (int p = 0; p < k && p < 64; ++p) {
            // The mask that picks positions in the bet picks the same positions in the draw.
            if (!((m_masks[i] >> p) & 1)) continue;
            t.None = false;
            for (int x = 0; x < 64; ++x)
                t.Dist[x] = static_cast<uint16_t>(std::min<int>(t.Dist[x], std::abs(x - ref.A[p])));
        }
    }
}

int32_t TDisperseFilter::LineValue(size_t index, const TChipView& bet, const TRefs& refs) const {
    if (Sets[index].FuncIndex != kDeviation) return TVekFunc::GetMaskedDispersion(bet, m_masks[index]);
    // Without a table for this line the deviation is computed directly from the draw.
    if (index >= refs.Nearest.size()) return TVekFunc::GetMaskedDeviation(bet, refs.Draw, m_masks[index]);
    // The largest distance of a chosen number of the bet to the nearest
    // chosen number of the draw, read from the table.
    const TNearest& t = refs.Nearest[index];
    if (t.None) return 1000;
    const int k = std::clamp(bet.ACount, 0, kMaxCodes);
    // Drops positions beyond the bet's length: 7 numbers keep the low 7 bits. A length of 64 is
    // handled apart, as shifting by 64 is undefined.
    const uint64_t chosen = m_masks[index] & (k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1);
    int32_t best = 0;
    // Each round clears the lowest set bit, so mask 1010 in binary visits positions 1 and 3.
    for (uint64_t m = chosen; m != 0; m &= m - 1) {
        const int x = bet.A[std::countr_zero(m)];
        // The table ends at 63; one larger number makes the whole line fall back to the direct
        // computation.
        if (x >= 64) return TVekFunc::GetMaskedDeviation(bet, refs.Draw, m_masks[index]);
        best = std::max<int32_t>(best, t.Dist[x]);
    }
    return best;
}

void TCodeCountFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count, int32_t&) const {
    // The second counter is not written and keeps the caller's value.
    count = ExecuteAtIssue(bet, issue);
}

}  // namespace vek
