#include "engine/filter/flt_validate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/chip/chip_file.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/common/work_pool.h"
#include "engine/filter/filter_bet.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/stat_history.h"
#include "engine/stat/stat_html.h"

namespace vek {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int kPollEvery = 20;

// The range text of a debug record carries its own line break ("<br>"
// between the two ranges); everything else in it is escaped.
std::string EscapeRangeText(std::string_view text) {
    return ReplaceAll(HtmlEscape(text), "&lt;br&gt;", "<br>");
}

std::string Verdict(int32_t state) {
    if (state == 1) return "<font color=\"red\">错</font>";
    if (state >= 2) return "<font color=\"red\">超错</font>";
    return "<font color=\"blue\">对</font>";
}

// The rows one filter adds for a bet; `n` counts the rows of the bet so far.
void AppendFilterRows(const TDebugResult& r, std::string& rows, int& n) {
    const std::string name = HtmlEscape(r.FilterName);
    if (!r.Items.empty()) {
        const size_t m = r.Items.size();
        if (n > 0) rows += "<tr align=\"center\">";
        const std::string span = m == 1 ? std::string() : " rowspan=\"" + std::to_string(m) + "\" ";
        rows += "<td " + span + "width=\"80\">" + name + "</td>";
        for (size_t k = 0; k < m; ++k) {
            const TOneDebugResult& item = r.Items[k];
            if (k > 0) rows += "<tr align=\"center\">";
            rows += "<td width=\"180\">" + HtmlEscape(item.Condition) + "</td>";
            rows += "<td width=\"60\">" + HtmlEscape(item.Value) + "</td>";
            rows += "<td width=\"40\">" + Verdict(item.State) + "</td>";
            if (k == 0) {
                rows += "<td " + span + "width=\"60\">" + EscapeRangeText(r.RangeText) + "</td>";
                rows += "<td " + span + "width=\"30\">" + std::to_string(r.ErrCount) + "</td>";
                rows += "<td " + span + "width=\"30\">" + std::to_string(r.OverCount) + "</td>";
                rows += "<td " + span + "width=\"40\">" + std::to_string(r.TotalErr) + "</td>";
            }
            rows += "</tr>";
            ++n;
        }
    } else if (!r.Message.empty()) {
        if (n > 0) rows += "<tr align=\"center\">";
        rows += "<td width=\"60\">" + name + "</td>" + "<td colspan=\"7\" align=\"left\">" +
                HtmlEscapeLines(r.Message) + "</td>" + "</tr>";
        ++n;
    }
}

}  // namespace

std::string HtmlEscapeLines(std::string_view text) {
    const std::string escaped = HtmlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '\r') {
            out += "<br>";
            if (i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "<br>";
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- sources

int TFltValidate::SingleChipMaxLength(const TLotteryInfo& lottery) {
    return lottery.ACount > 0 ? lottery.ACount * 3 - 1 : 0;
}

std::string TFltValidate::GetSingleChip(std::string_view boxText, const TLotteryInfo& lottery) {
    const std::string t = Trim(boxText);
    const int max = SingleChipMaxLength(lottery);
    return max > 0 && static_cast<int>(t.size()) == max ? t : std::string();
}

std::string TFltValidate::SingleChipFault(std::string_view bet, const TLotteryInfo& lottery) {
    const int min = lottery.ZoneA.CodeMin;
    const int max = lottery.ZoneA.CodeMax;
    std::vector<int> seen;
    for (size_t at = 0; at < bet.size(); at += 3) {
        const std::string_view code = bet.substr(at, 2);
        const bool digits = code.size() == 2 && std::isdigit(static_cast<unsigned char>(code[0])) &&
                            std::isdigit(static_cast<unsigned char>(code[1]));
        if (!digits || (at + 2 < bet.size() && bet[at + 2] != ' '))
            return "“" + std::string(bet) + "”格式错误：“" + std::string(code) +
                   "”不是两位数字的号码，号码之间用一个空格分隔！";
        const int n = (code[0] - '0') * 10 + (code[1] - '0');
        char range[64];
        std::snprintf(range, sizeof range, "%02d-%02d", min, max);
        if (n < min || n > max)
            return "号码 " + std::string(code) + " 超出了号码范围 " + range + "，请重新录入！";
        if (std::find(seen.begin(), seen.end(), n) != seen.end())
            return "号码 " + std::string(code) + " 重复出现，请重新录入！";
        seen.push_back(n);
    }
    return {};
}

std::string TFltValidate::ReversedRangeText(const std::string& fromIssue, const std::string& toIssue) {
    return ReversedIssueRangeText(fromIssue, toIssue);
}

std::string TFltValidate::InitialSingleChip(std::string_view stored, const TLotteryInfo& lottery) {
    const size_t max = static_cast<size_t>(SingleChipMaxLength(lottery));
    std::string t(stored);
    if (t.size() < max) t = kDefaultSingleChip;
    if (t.size() > max) t.resize(max);
    return t;
}

std::string TFltValidate::CutToSingleChip(std::string_view drawText, const TLotteryInfo& lottery) {
    const size_t max = static_cast<size_t>(SingleChipMaxLength(lottery));
    return std::string(drawText.substr(0, std::min(max, drawText.size())));
}

TStrArrayChip TFltValidate::LoadHistoryDraws(const TStatHistory& history, std::string_view fromIssue,
                                             std::string_view toIssue, std::vector<std::string>* issues) {
    TStrArrayChip out;
    if (issues) issues->clear();
    for (const TStatDraw* d : history.WindowDraws(fromIssue, toIssue)) {
        out.push_back(Trim(d->ResultA1));
        if (issues) issues->push_back(Trim(d->Issue));
    }
    return out;
}

bool TFltValidate::GatherBets(const TValidateRequest& request, TStrArrayChip& chips, bool& showAll,
                              TValidateNotice& notice, std::vector<std::string>* issues) {
    chips.clear();
    if (issues) issues->clear();
    notice = TValidateNotice{};
    showAll = true;
    auto loadFile = [&](const std::string& file, const char* missing) {
        if (!FileExists(file)) {
            // A folder in its place is damage to name, not an empty list.
            notice.Kind = IsFolder(file) ? TValidateNotice::Box::Warning : TValidateNotice::Box::Information;
            notice.Text = MissingFileText(file, missing);
            return false;
        }
        try {
            TVekResult(request.Lottery).LoadBets(file, chips, false);
        } catch (const VekError& e) {
            chips.clear();
            notice.Kind = TValidateNotice::Box::Warning;
            notice.Text = e.what();
            return false;
        }
        return true;
    };
    switch (request.Kind) {
        case TValidateKind::SingleBet: {
            const std::string bet = GetSingleChip(request.SingleBet, request.Lottery);
            if (bet.empty()) {
                notice.Kind = TValidateNotice::Box::Warning;
                notice.Text = "请录入完整的单式投注结果后执行单注校验！";
                notice.FocusSingleBet = true;
                return false;
            }
            const std::string fault = SingleChipFault(bet, request.Lottery);
            if (!fault.empty()) {
                notice.Kind = TValidateNotice::Box::Warning;
                notice.Text = fault;
                notice.FocusSingleBet = true;
                return false;
            }
            chips.push_back(bet);
            showAll = request.ShowAllTicked;
            return true;
        }
        case TValidateKind::BetFile:
            return loadFile(request.CurTZFile, "投注结果为空，请先进行投注操作！");
        case TValidateKind::RemovedBets:
            // Removed bets of a pass that never finished are no result.
            if (!request.CurTZFile.empty() && FileExists(request.FltTZFile) &&
                !RemovedBetsBelong(request.CurTZFile, request.FltTZFile)) {
                notice.Kind = TValidateNotice::Box::Information;
                notice.Text = "过滤结果为空，请先进行投注和过滤操作！";
                return false;
            }
            return loadFile(request.FltTZFile, "过滤结果为空，请先进行投注和过滤操作！");
        case TValidateKind::History:
            if (request.FromIssue > request.ToIssue) {
                notice.Kind = TValidateNotice::Box::Warning;
                notice.Text = ReversedRangeText(request.FromIssue, request.ToIssue);
                return false;
            }
            if (request.History)
                chips = LoadHistoryDraws(*request.History, request.FromIssue, request.ToIssue, issues);
            if (chips.empty()) {
                notice.Kind = TValidateNotice::Box::Information;
                notice.Text = NoDrawText(request.History && !request.History->AllResultDraws().empty(),
                                         request.FromIssue, request.ToIssue, "校验");
                return false;
            }
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- report

std::string TFltValidate::ReportHead(std::string_view title) {
    std::string s = "<head><title>";
    s += HtmlEscape(title);
    s += "</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    s += kCrLf;
    s += "<STYLE type=text/css>BODY {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}TD {FONT-SIZE: 12px; "
         "COLOR: #666666; FONT-FAMILY: 宋体}Title {FONT-SIZE: 16px; COLOR: #666666; FONT-FAMILY: 宋体}.input "
         "{color: #000000; background-color: #ffffff; border: 1 solid #000000}</STYLE>";
    s += kCrLf;
    s += "</head>";
    return s;
}

std::string TFltValidate::TableOpen(int width) {
    return "<table border=\"1\" width=\"" + std::to_string(width) +
           "\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" style=\"BORDER-COLLAPSE: collapse\" "
           "bordercolor=#669999>";
}

namespace {

// One bet's piece of the report (nothing when no filter has a line for it),
// appended to `out`. `issue` is the issue the bet was drawn at, when known.
void AppendBetPiece(const std::string& bet, const std::string* issue, bool showAll, const TFilterFactoryBase& set,
                    std::string& out) {
    TChipView view;
    std::string rows;
    int n = 0;
    if (!BetTextToView(bet, view)) {
        // A bet that is not bet text is shown with the reason rather
        // than judged as an empty bet.
        rows += "<td width=\"60\">-</td><td colspan=\"7\" align=\"left\">对不起，投注号码格式错误！</td></tr>";
        n = 1;
    } else {
        const bool atIssue = issue && !issue->empty();
        TDebugResult r;
        for (int f = 0; f < set.GetCount(); ++f) {
            const TFilter* filter = set.GetFilter(f);
            r = TDebugResult{};
            if (atIssue)
                filter->DebugChipAtIssue(view, *issue, showAll, r);
            else
                filter->DebugChip(view, showAll, r);
            AppendFilterRows(r, rows, n);
        }
    }
    if (n == 0) return;
    out += TFltValidate::TableOpen(700);
    out += n == 1 ? "<tr align=\"center\"><td nowrap width=\"130\">"
                  : "<tr align=\"center\"><td nowrap rowspan=\"" + std::to_string(n) + "\" width=\"130\">";
    out += HtmlEscape(bet);
    out += "</td>";
    out += rows;
    out += "</tr></table>";
}

}  // namespace

int64_t TFltValidate::CountKept(const TStrArrayChip& chips, const std::vector<std::string>& issues,
                               const TFilterFactoryBase& set) {
    int64_t kept = 0;
    TChipView view;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (!BetTextToView(chips[i], view)) continue;
        const std::string_view issue = i < issues.size() ? std::string_view(issues[i]) : std::string_view();
        // The verdict of TFilterFactoryBase::IsChipRejected, with each filter
        // asked at the draw's issue.
        int64_t sum = 0;
        bool rejected = false;
        for (int f = 0; f < set.GetCount() && !rejected; ++f) {
            const TFilter* filter = set.GetFilter(f);
            const int32_t raw = issue.empty() ? filter->Execute(view) : filter->ExecuteAtIssue(view, issue);
            const int32_t v = filter->UseTolerance ? filter->ApplyTolerance(raw) : raw;
            sum += v;
            rejected = sum > set.TotalMax() || (v > 0 && !filter->TotalTolerant);
        }
        if (!rejected && sum >= set.TotalMin()) ++kept;
    }
    return kept;
}

std::string TFltValidate::FailureText(std::string_view result) {
    return "对不起，过滤校验失败！\r\n" + std::string(result);
}

bool TFltValidate::Validate(const TStrArrayChip& chips, bool showAll, TFilterFactoryBase& set,
                            const TFilterContext& ctx, const TFilterFactoryBase::TAskHook& ask, IProgress* progress,
                            const std::string& reportFile, std::string& result,
                            const std::vector<std::string>* issues) {
    result.clear();
    NullProgress none;
    IProgress& prog = progress ? *progress : none;
    try {
        // Written beside the old report and renamed over it at the end, so a
        // failure never leaves half a page.
        AtomicFile out(reportFile);
        out.Open();
        auto line = [&](std::string_view piece) {
            out.Write(piece);
            out.Write(kCrLf);
        };
        line(ReportHead("Quorva乐透彩过滤校验结果"));
        line("<style type=\"text/css\"> table{table-layout: fixed;}td{word-break: break-all; "
             "word-wrap:break-word;}</style>");
        line("<body text=\"#000000\" leftmargin=\"5\" topmargin=\"5\">");
        line(TableOpen(700) +
             "<tr align=\"center\" bgcolor=\"#C0C0C0\"><td width=\"130\" height=\"25\">被校验投注</td><td "
             "width=\"80\">过滤名称</td><td width=\"180\">过滤条件</td><td width=\"60\">校验结果</td><td "
             "width=\"40\">判定</td><td width=\"60\">容错范围</td><td width=\"30\">本容</td><td "
             "width=\"30\">超容</td><td width=\"40\">总容错</td></tr></table>");

        if (!set.PrepareAll(ctx, ask, &result)) return false;  // the old report stays

        prog.SetMax(static_cast<int64_t>(chips.size()));
        prog.SetInfo("正在进行过滤条件校验，请稍等 ...");
        prog.SetPos(0);
        // The bets of a step are explained in parts on the shared pool, each
        // bet's piece of the page kept apart; the pieces are then written in
        // order, the progress polled before every 20th bet as a bet-by-bet
        // run polls it, so a cancel leaves the page with exactly the bets
        // before it.
        struct Part {
            std::string Text;
            std::vector<size_t> Ends;  // where each bet's piece ends in Text
        };
        const size_t n = chips.size();
        constexpr size_t kStep = kPollEvery * 64;
        constexpr size_t kPart = kPollEvery * 2;
        const int threads = PassThreadCount(set.IsThreadSafe(), 0, n, kPart);
        std::vector<Part> parts;
        bool cancelled = false;
        for (size_t first = 0; first < n && !cancelled; first += kStep) {
            const size_t last = std::min(n, first + kStep);
            parts.assign((last - first + kPart - 1) / kPart, Part{});
            TWorkPool::Shared().Run(parts.size(), threads, [&](size_t p) {
                Part& part = parts[p];
                const size_t end = std::min(last, first + (p + 1) * kPart);
                for (size_t i = first + p * kPart; i < end; ++i) {
                    AppendBetPiece(chips[i], issues && i < issues->size() ? &(*issues)[i] : nullptr, showAll, set,
                                   part.Text);
                    part.Ends.push_back(part.Text.size());
                }
            });
            for (size_t i = first; i < last; ++i) {
                if (i % kPollEvery == 0) {
                    prog.SetPos(static_cast<int64_t>(i));
                    if (prog.Cancelled()) {
                        cancelled = true;
                        break;
                    }
                }
                const Part& part = parts[(i - first) / kPart];
                const size_t j = (i - first) % kPart;
                const size_t from = j == 0 ? 0 : part.Ends[j - 1];
                if (part.Ends[j] > from) line(std::string_view(part.Text).substr(from, part.Ends[j] - from));
            }
        }
        line("</body></html>");
        out.Commit();
    } catch (const VekError& e) {
        result = e.what();
        return false;
    }
    result = reportFile;
    return true;
}

}  // namespace vek
