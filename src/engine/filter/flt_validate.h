#pragma once
// Filter validation: why each bet of a source would be kept or removed by a
// filter set, line by line, as the report page "~FltCheck.htm".
//
// Four sources feed a validation (kinds 0 to 3): one typed single bet, the
// current bet file, the file of bets removed by the last filter run, and the
// draws of an issue range. GatherBets turns a request into the bet texts and
// says what to show when a source is missing; Validate writes the report one
// bet at a time. The batch reports use the same sources.
//
// Every text put into a page (bets, names, conditions, values, messages) is
// HTML-escaped; pages declare UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/lottery_types.h"
#include "engine/filter/filter_factory.h"

namespace vek {

class IProgress;
class TStatHistory;

enum class TValidateKind : int {
    SingleBet = 0,    // "单注校验"
    BetFile = 1,      // "过滤前校验"
    RemovedBets = 2,  // "被滤除注校验"
    History = 3,      // "历史开奖校验"
};

// Where the bets of a validation come from.
struct TValidateRequest {
    TValidateKind Kind = TValidateKind::SingleBet;
    TLotteryInfo Lottery;
    std::string SingleBet;      // the single-bet box (kind 0)
    bool ShowAllTicked = true;  // "显示全部校验结果" (kind 0)
    std::string CurTZFile;      // kind 1
    std::string FltTZFile;      // kind 2
    const TStatHistory* History = nullptr;  // kind 3
    std::string FromIssue;                   // kind 3, both included
    std::string ToIssue;
};

// What the window shows instead of a report when a source has no bets.
struct TValidateNotice {
    enum class Box { None, Information, Warning };
    Box Kind = Box::None;
    std::string Text;
    bool FocusSingleBet = false;  // the single-bet box takes the focus
};

class TFltValidate {
public:
    TFltValidate() = delete;

    // The single-bet box holds one first-zone single bet: A × 3 − 1
    // characters, A being the lottery's first-zone count.
    static int SingleChipMaxLength(const TLotteryInfo& lottery);
    // The box's text when its trimmed length is exactly the maximum, else "".
    static std::string GetSingleChip(std::string_view boxText, const TLotteryInfo& lottery);
    // The text the box starts with: the stored one, replaced by the default
    // "01 02 03 04 05 06 07" when it is shorter than the maximum, then cut to it.
    static std::string InitialSingleChip(std::string_view stored, const TLotteryInfo& lottery);
    static constexpr const char* kDefaultSingleChip = "01 02 03 04 05 06 07";
    // A draw chosen with "历史" (zone A, " + ", zone B) cut to the box.
    static std::string CutToSingleChip(std::string_view drawText, const TLotteryInfo& lottery);

    // The first-zone draws of the range (both ends included), ascending issue;
    // issues without a result are left out. `issues` gets each draw's issue.
    static TStrArrayChip LoadHistoryDraws(const TStatHistory& history, std::string_view fromIssue,
                                          std::string_view toIssue, std::vector<std::string>* issues = nullptr);

    // The bets of the request and whether every condition line is shown;
    // for past draws `issues` gets each draw's issue (else it is emptied).
    // False with the notice to show when there is nothing to validate (a
    // missing source file, an incomplete single bet, a damaged bet file).
    // Why a complete single bet cannot be validated, naming the bad number
    // (not two digits, outside the first zone's range, repeated); empty
    // when it is a bet. The numbers need not be in order.
    static std::string SingleChipFault(std::string_view bet, const TLotteryInfo& lottery);
    // The message for an issue range whose start lies after its end.
    static std::string ReversedRangeText(const std::string& fromIssue, const std::string& toIssue);
    static bool GatherBets(const TValidateRequest& request, TStrArrayChip& chips, bool& showAll,
                           TValidateNotice& notice, std::vector<std::string>* issues = nullptr);

    // Writes the report of `chips` judged by `set` to `reportFile`. The set
    // is prepared first (`ask` answers the question for a filter that fails;
    // No ends the validation). Polls the progress every 20 bets; a cancel ends
    // the loop and the report shows the bets done so far. True with the
    // report's path in `result`; false with `result` empty (refused at a
    // question) or holding the reason (the filters' refusal for want of past
    // draws among them). With `issues` (past draws), each bet is explained
    // as of its own issue, so history-based filters judge a draw against the
    // draws before it rather than against itself.
    static bool Validate(const TStrArrayChip& chips, bool showAll, TFilterFactoryBase& set,
                         const TFilterContext& ctx, const TFilterFactoryBase::TAskHook& ask, IProgress* progress,
                         const std::string& reportFile, std::string& result,
                         const std::vector<std::string>* issues = nullptr);

    // How many of `chips` the set keeps, each past draw judged at its own
    // issue (`issues[i]`; an empty or missing issue judges the bet as it
    // is), with the set's total tolerance as a filter pass applies it. The
    // set must be prepared. A text that is not a bet counts as removed.
    static int64_t CountKept(const TStrArrayChip& chips, const std::vector<std::string>& issues,
                             const TFilterFactoryBase& set);

    // The warning shown when Validate returns no report.
    static std::string FailureText(std::string_view result);

    // The page head shared by the validation and batch reports: title,
    // character set and style block, up to and including "</head>".
    static std::string ReportHead(std::string_view title);
    // The attributes of every report table with the given width.
    static std::string TableOpen(int width);
};

// `text` escaped for a page, with CR LF (and any lone CR or LF) turned into
// "<br>".
std::string HtmlEscapeLines(std::string_view text);

}  // namespace vek
