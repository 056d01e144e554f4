#include "engine/stat/stat_engine.h"

#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_html.h"

namespace vek {

TStatEngine::TStatEngine(const TStatHistory& history) : m_history(history) {}

void TStatEngine::FillIssueRange(std::string_view curIssue, int defaultIssues) {
    m_window.SetIssues(m_history.IssueList());
    m_window.FillIssueRange(curIssue, defaultIssues);
}

bool TStatEngine::SelectStatKind(int32_t tag) {
    for (const TStatAction& a : kStatActions) {
        if (a.Tag == 0 || a.Tag != tag) continue;
        StatKind = tag;
        StatTitle = std::string(a.Caption);
        return true;
    }
    return false;
}

void TStatEngine::SetValueCallback(IHelp* provider) {
    if (provider) m_value = provider;
}

void TStatEngine::SetMatchCallback(IHtml* provider) {
    if (provider) m_match = provider;
}

std::string TStatEngine::NoDrawsText(std::string_view what) const {
    const std::string from = m_window.FromIssue(), to = m_window.ToIssue();
    return m_history.WindowDraws(from, to).empty() ? NoDrawText(m_history, from, to, what) : std::string();
}

TStatView TStatEngine::ShowStat(int32_t kind) {
    StatKind = kind;
    TStatView view;
    view.Kind = kind;
    const std::string from = m_window.FromIssue(), to = m_window.ToIssue();
    // Without a draw every table would be zeros and every chart empty, and
    // the chart's figures its start values: say why there is nothing.
    if (std::string why = NoDrawsText("统计"); !why.empty()) {
        view.NoDraws = true;
        view.Rows = NoticeRows(why);
        return view;
    }
    if (kind < 10000) {
        TStatTableArgs args;
        args.FromIssue = from;
        args.ToIssue = to;
        args.IndicatorParam = IndicatorParam;
        args.MatchCallback = m_match;
        args.StatPoints = &view.Points;
        view.Rows = BuildStatTable(kind, m_history, args);
        return view;
    }
    // The common-filter frame passes the indicator's name as its parameter,
    // which would otherwise be taken for a mask.
    const bool plain = StatTitle.find("常用过滤") != std::string::npos;
    TChartRequest req;
    req.Code = kind - 10000;
    req.Arg = plain ? std::string() : IndicatorArg;
    req.Param = plain ? std::string() : IndicatorParam;
    req.Mode = ChartMode;
    req.Title = StatTitle;
    req.ValueCallback = m_value;
    view.IsChart = true;
    view.Chart = BuildChartSeries(req, m_history, from, to);
    // The table's value column is headed by the window's parameter, also
    // where the run itself got none.
    if (ChartMode == ChartTable && view.Chart.Parsed) view.Rows = BuildChartTableRows(view.Chart, IndicatorParam);
    return view;
}

TStatView TStatEngine::Refresh() {
    if (IndicatorParam.empty()) IndicatorParam = StatTitle;
    return ShowStat(StatKind);
}

std::string TStatEngine::BuildPage(std::string_view templ, const TStatView& view) const {
    return FillStatTemplate(templ, StatTitle, view.Rows);
}

}  // namespace vek
