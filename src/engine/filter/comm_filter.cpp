#include "engine/filter/comm_filter.h"

#include <algorithm>
#include <climits>

#include "engine/chip/features.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter_bet.h"
#include "engine/filter/filter_names.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

std::string Replace(std::string_view s, char from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

const TCommRow* FindRow(std::string_view name) {
    for (const TCommRow& r : kCommRows)
        if (r.Name == name) return &r;
    return nullptr;
}

// One bound of a row: an integer within the row's range. Empty when it
// reads; else why not.
std::string ReadBound(std::string_view text, const TCommRow& row, const char* which, int32_t& value) {
    const std::string t = Trim(text);
    if (t.empty()) return std::string("缺少") + which + "。";
    if (!filtertext::ToInt(t, value)) {
        const size_t digits = t[0] == '-' || t[0] == '+' ? 1 : 0;
        const bool number = t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos;
        if (!number) return std::string(which) + "“" + t + "”不是整数。";
        value = t[0] == '-' ? INT32_MIN : INT32_MAX;  // too long for any row: outside its range below
    }
    if (value < row.Low || value > row.High)
        return std::string(which) + "“" + t + "”超出了" + std::string(row.Name) + "的范围 " + std::to_string(row.Low) +
               " 至 " + std::to_string(row.High) + "。";
    return {};
}

}  // namespace

std::string TCommFilterBase::UnreadableRow(std::string_view condText, std::string* row) {
    for (const std::string& line : SplitLines(Replace(condText, ';', "\r\n"))) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty()) continue;
        if (row) *row = trimmed;
        const size_t colon = trimmed.find(':');
        if (colon == std::string::npos)
            return "常用过滤的条件应写作“条件名:最小值-最大值”，这一行不是。";
        const std::string name = Trim(std::string_view(trimmed).substr(0, colon));
        const TCommRow* def = FindRow(name);
        if (!def) return "常用过滤中没有“" + name + "”这一条件。";
        const std::string range = Trim(std::string_view(trimmed).substr(colon + 1));
        // A minimum may carry a sign of its own: the dash between the bounds
        // is the first one after the minimum's first character.
        const size_t dash = range.find('-', range.empty() ? 0 : 1);
        if (dash == std::string::npos) return "范围应写作“最小值-最大值”，“" + range + "”不是。";
        int32_t lo = 0, hi = 0;
        if (std::string why = ReadBound(std::string_view(range).substr(0, dash), *def, "最小值", lo); !why.empty()) return why;
        if (std::string why = ReadBound(std::string_view(range).substr(dash + 1), *def, "最大值", hi); !why.empty()) return why;
        if (lo > hi)
            return "最小值 " + std::to_string(lo) + " 大于最大值 " + std::to_string(hi) + "，没有投注能通过。";
    }
    if (row) row->clear();
    return {};
}

TCommFilterBase::TCommFilterBase() {
    Name = std::string(kCommFilterName);
    TotalTolerant = true;
    // Each row is a hard condition or one unit of the total tolerance; the
    // set adds the raw count.
    UseTolerance = false;
}

TCommFilterBase::~TCommFilterBase() = default;

bool TCommFilterBase::Prepare(const TFilterContext& ctx) {
    UseTolerance = false;
    m_bigCodeMin = ctx.BigCodeMin();
    Lines.clear();
    CondItems.clear();
    m_lineOf.clear();
    const std::vector<std::string> split = SplitLines(Replace(CondText, ';', "\r\n"));
    for (size_t i = 0; i < split.size(); ++i) {
        const std::string& line = split[i];
        if (Trim(line).empty()) continue;
        TCommFltItem item;
        const size_t colon = line.find(':');
        const std::string_view name =
            colon == std::string::npos ? std::string_view{} : std::string_view(line).substr(0, colon);
        item.Kind = ItemKindOf(name);
        item.CanErr = !name.empty() && filtertext::InTerminatedList(TolNames, name);
        const std::string_view range =
            colon == std::string::npos ? std::string_view(line) : std::string_view(line).substr(colon + 1);
        const size_t dash = range.find('-');
        if (dash != std::string_view::npos && filtertext::ToInt(range.substr(0, dash), item.Min))
            filtertext::ToInt(range.substr(dash + 1, 10), item.Max);
        Lines.push_back(line);
        CondItems.push_back(item);
        m_lineOf.push_back(static_cast<int>(i));
    }
    m_order.clear();
    for (const bool tolerant : {false, true})
        for (size_t i = 0; i < CondItems.size(); ++i) {
            const TCommFltItem& it = CondItems[i];
            if (it.CanErr == tolerant) m_order.push_back({static_cast<int32_t>(i), it.Kind, it.Min, it.Max, it.CanErr});
        }
    return true;
}

int32_t TCommFilterBase::Execute(const TChipView& bet) const {
    int32_t failed = 0;
    for (const OrderedRow& row : m_order) {
        const int32_t v = GetItemValue(row.index, bet);
        if (v >= row.min && v <= row.max) continue;
        if (!row.canErr) return HardReject;
        ++failed;
    }
    return failed;
}

void TCommFilterBase::ExecuteCounts(const TChipView& bet, int32_t& count, int32_t&) const {
    count = 0;
    for (size_t i = 0; i < CondItems.size(); ++i) {
        const int32_t v = GetItemValue(static_cast<int>(i), bet);
        if (v < CondItems[i].Min || v > CondItems[i].Max) ++count;
    }
}

void TCommFilterBase::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    for (size_t i = 0; i < CondItems.size(); ++i) {
        const int32_t v = GetItemValue(static_cast<int>(i), bet);
        const bool outside = v < CondItems[i].Min || v > CondItems[i].Max;
        if (!showAll && !outside) continue;
        result.Items.push_back({Lines[i], std::to_string(v), outside ? 1 : 0});
        if (outside) ++result.ErrCount;
    }
}

int32_t TCommFilterBase::BatchUpdate(std::vector<std::string>& lines, const TBatFltSet& set,
                                     const TFilterContext& ctx) {
    CondText = filtertext::JoinCrLf(lines);
    if (!Prepare(ctx)) return 0;
    const size_t draws = std::min(set.Draws.size(), set.DrawChips.size());
    std::vector<TChipView> views(draws);
    for (size_t j = 0; j < draws; ++j) BetTextToView(set.Draws[j], views[j]);

    int32_t changed = 0;
    std::vector<int32_t> values(draws);
    std::vector<int32_t> histogram;
    for (size_t i = 0; i < CondItems.size(); ++i) {
        // Sized from the values themselves: sums of large lotteries go far
        // beyond the few hundred cells a 6-from-33 game needs.
        int32_t top = 0;
        for (size_t j = 0; j < draws; ++j) {
            values[j] = std::max(0, GetItemValue(static_cast<int>(i), views[j]));
            top = std::max(top, values[j]);
        }
        histogram.assign(static_cast<size_t>(top) + 1, 0);
        for (size_t j = 0; j < draws; ++j) ++histogram[static_cast<size_t>(values[j])];
        const std::string range = TVekFunc::GetCoverRange(histogram, 0, set.OverlayRate);
        if (range.empty()) continue;
        const size_t at = static_cast<size_t>(m_lineOf[i]);
        if (at >= lines.size()) continue;
        std::string& line = lines[at];
        const size_t colon = line.find(':');
        line = (colon == std::string::npos ? std::string() : line.substr(0, colon + 1)) + range;
        Lines[i] = line;
        ++changed;
    }
    return changed;
}

int32_t TCommFilter::Execute(const TChipView& bet) const {
    int32_t failed = 0;
    for (const OrderedRow& row : m_order) {
        const int32_t v = TVekFunc::GetFeatureValue(row.kind, bet, m_bigCodeMin);
        // Whether a row holds depends on the bet, so it is counted without a
        // branch; only a failed hard row leaves the loop.
        const int32_t outside = (v < row.min) | (v > row.max);
        if (row.canErr)
            failed += outside;
        else if (outside)
            return HardReject;
    }
    return failed;
}

int32_t TCommFilter::GetItemValue(int index, const TChipView& bet) const {
    return TVekFunc::GetFeatureValue(CondItems[static_cast<size_t>(index)].Kind, bet, m_bigCodeMin);
}

int32_t TCommFilter::ItemKindOf(std::string_view name) const { return TVekFunc::GetFeatureCode(name); }

}  // namespace vek
