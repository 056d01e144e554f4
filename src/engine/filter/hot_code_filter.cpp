#include "engine/filter/hot_code_filter.h"

#include <algorithm>
#include <bit>

#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/data/draw_stat.h"
#include "engine/common/bit_count.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

struct TClass {
    std::string_view Code;
    int Lo;
    int Hi;
};
constexpr TClass kClasses[3] = {{"RH", 15, 10000}, {"WH", 5, 15}, {"LH", 0, 5}};

int ClassOf(std::string_view code) {
    const std::string up = [&] {
        std::string s(code);
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    }();
    for (int i = 0; i < 3; ++i)
        if (kClasses[i].Code == up) return i;
    return -1;
}

}  // namespace

THotCodeFilter::THotCodeFilter() { Name = std::string(kFilterName); }

uint64_t THotCodeFilter::ClassCodes(const IDrawHistory& history, std::string_view issue, int n, int lo, int hi,
                                    int codeMax, std::vector<THistoryDraw>* damaged) {
    TArrInteger counts;
    std::vector<THistoryDraw> left;
    history.CountFrequency(issue, n, counts, damaged ? &left : nullptr);
    for (THistoryDraw& d : left)
        if (std::none_of(damaged->begin(), damaged->end(), [&](const THistoryDraw& x) { return x.Issue == d.Issue; }))
            damaged->push_back(std::move(d));
    return DrawNumberMask(FrequencyClass(counts, codeMax, lo, hi));
}

std::string THotCodeFilter::UnreadableRow(std::string_view condText, std::string* row) {
    const std::vector<std::string> rows = TSupFilter::ConditionRows(condText);
    if (rows.empty()) return {};
    const auto refuse = [row](const std::string& at, std::string why) {
        if (row) *row = at;
        return why;
    };
    const std::string& first = rows.front();
    int32_t n = 0;
    if (filtertext::LowerAscii(first.substr(0, 4)) != "lwr:" || !filtertext::ToInt(Trim(first.substr(4)), n) ||
        n < 1)
        return refuse(first, "第一行应写作“LWR:统计期数”，期数为 1 以上的整数。");
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string& line = rows[i];
        const size_t colon = line.find(':');
        if (colon == std::string::npos || ClassOf(Trim(line.substr(0, colon))) < 0)
            return refuse(line, "冷温热号的条件应写作“RH:最小值-最大值”（RH 热号、WH 温号、LH 冷号）。");
        const std::string range = Trim(line.substr(colon + 1));
        const size_t dash = range.find('-');
        int32_t lo = 0, hi = 0;
        if (dash == std::string::npos || !filtertext::ToInt(Trim(range.substr(0, dash)), lo) ||
            !filtertext::ToInt(Trim(range.substr(dash + 1)), hi) || lo < 0 || hi < 0)
            return refuse(line, "个数范围应写作“最小值-最大值”，两者都是 0 以上的整数。");
        if (lo > hi)
            return refuse(line, "最小值 " + std::to_string(lo) + " 大于最大值 " + std::to_string(hi) +
                                    "，没有投注能通过。");
    }
    if (row) row->clear();
    return {};
}

bool THotCodeFilter::Prepare(const TFilterContext& ctx) {
    Sets.clear();
    m_lines.clear();
    IssueCount = 0;
    m_history = ctx.History;
    m_codeMax = ctx.Lottery.ZoneA.CodeMax;
    if (!LoadConditionLines() || !m_history) return false;
    const std::string& first = Lines.front();
    if (!filtertext::ToInt(first.size() > 4 ? std::string_view(first).substr(4) : std::string_view{}, IssueCount))
        return false;
    // A draw of the window whose numbers do not read is left out of the
    // count, and the user is told which draw to correct.
    std::vector<THistoryDraw> damaged;
    for (size_t i = 1; i < Lines.size(); ++i) {
        const std::string_view text = Lines[i];
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || colon < 1) return false;
        const int cls = ClassOf(text.substr(0, colon));
        if (cls < 0) return false;
        const std::string_view range = text.substr(colon + 1);
        const size_t dash = range.find('-');
        TCommZoneSet set;
        if (dash == std::string_view::npos || !filtertext::ToInt(range.substr(0, dash), set.Min) ||
            !filtertext::ToInt(filtertext::Left(range.substr(dash + 1), 10), set.Max))
            return false;
        const uint64_t codes =
            ClassCodes(*m_history, ctx.Issue, IssueCount, kClasses[cls].Lo, kClasses[cls].Hi, m_codeMax, &damaged);
        set.Codes = MaskToCodes(codes);
        m_lines.push_back({cls, codes, set.Min, set.Max});
        Sets.push_back(std::move(set));
    }
    if (!damaged.empty() && ctx.Warn) ctx.Warn(DamagedDrawWarning(Name, damaged));
    return true;
}

std::vector<THotCodeFilter::Line> THotCodeFilter::LinesAt(std::string_view issue) const {
    std::vector<Line> lines = m_lines;
    if (!m_history) return lines;
    for (Line& l : lines)
        l.codes = ClassCodes(*m_history, issue, IssueCount, kClasses[l.cls].Lo, kClasses[l.cls].Hi, m_codeMax);
    return lines;
}

int32_t THotCodeFilter::Count(const std::vector<Line>& lines, const TChipView& bet) const {
    int32_t count = 0;
    for (const Line& l : lines) {
        const int n = BitCount(bet.AMask & l.codes);
        if ((n < l.min || n > l.max) && IsOverTolerance(++count)) break;
    }
    return count;
}

void THotCodeFilter::Explain(const std::vector<Line>& lines, const TChipView& bet, bool showAll,
                             TDebugResult& result) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = BitCount(bet.AMask & lines[i].codes);
        const bool bad = n < lines[i].min || n > lines[i].max;
        if (!bad && !showAll) continue;
        result.Items.push_back({Lines[i + 1], std::to_string(n), bad ? 1 : 0});
        if (bad) ++result.ErrCount;
    }
}

int32_t THotCodeFilter::Execute(const TChipView& bet) const { return Count(m_lines, bet); }

void THotCodeFilter::Debug(const TChipView& bet, bool showAll, TDebugResult& result) const {
    Explain(m_lines, bet, showAll, result);
}

int32_t THotCodeFilter::ExecuteAtIssue(const TChipView& bet, std::string_view issue) const {
    return Count(LinesAt(issue), bet);
}

void THotCodeFilter::DebugAtIssue(const TChipView& bet, std::string_view issue, bool showAll,
                                  TDebugResult& result) const {
    Explain(LinesAt(issue), bet, showAll, result);
}

void THotCodeFilter::ExecuteCountsAtIssue(const TChipView& bet, std::string_view issue, int32_t& count, int32_t&) const {
    count = ExecuteAtIssue(bet, issue);
}

}  // namespace vek
