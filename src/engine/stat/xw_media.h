#pragma once
// Media tips: numbers recommended for an issue by named media, stored per
// lottery, issue and medium with the count of tipped numbers that were drawn
// (MatchNum, null until the draw is known). Computes those counts, answers
// the three views of the media statistics window, and writes the per-medium
// hit ranges as a named template for the media filter.
//
// Template file: an ini file (data/XWMTSet.mtm in the program folder), one
// section per template, one key per medium with the value
// "min-max@_@min'-max'": the hit range, then the same range widened by one
// at each end within 0..13.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class IProgress;
class TdmLottery;
class TExtIniFile;
struct TIssueText;

// One tip of an issue (view "单个期号统计").
struct TIssueTip {
    std::string MediaName;
    std::string Commend;
    int64_t FsCount = 0;
    std::optional<int64_t> MatchNum;
};

// One tip of a medium (view "单个媒体统计").
struct TMediumTip {
    std::string Issue;
    std::string Result;
    std::string Commend;
    int64_t FsCount = 0;
    int64_t MatchNum = 0;
    int64_t Bonus2 = 0;
};

// One medium of the summary (view "高级媒体统计").
struct TMediaSummary {
    std::string MediaName;
    int64_t MtTimes = 0;
    double CountAvg = 0;
    int64_t ShotMin = 0;
    int64_t ShotMax = 0;
};

// The optional limits of the summary; every bound inclusive.
struct TMediaSummaryFilter {
    std::optional<std::pair<std::string, std::string>> Issues;
    std::optional<std::pair<int64_t, int64_t>> Bonus2;
    std::optional<std::pair<int64_t, int64_t>> Times;
    std::optional<std::pair<double, double>> CountAvg;
    int SortColumn = 0;  // 媒体名称, 推荐次数, 平均推荐注数, 最小命中个数, 最大命中个数
    bool Descending = true;
};

class TXwMedia {
public:
    TXwMedia() = delete;

    // Numbers common to the tip and the draw.
    static int MatchNum(std::string_view tip, std::string_view draw);
    // Computes MatchNum for every tip of the lottery whose count is null or
    // 0 and whose draw is known; one query, the updates in one transaction.
    // Returns the number stored. Editing a tip in the draw maintenance sets
    // its count to 0, so 0 means "to be counted": an edited tip gets its new
    // count here, and a tip that really hit nothing is counted again to the
    // same 0.
    // A tip whose draw does not read (typed in wrongly) gets no count: its
    // MatchNum becomes null and, with `damaged`, its draw is listed there
    // once, in issue order.
    static int UpdateMatchNums(TdmLottery& dm, int lotteryId, IProgress* progress = nullptr,
                               std::vector<TIssueText>* damaged = nullptr);
    // Clears every MatchNum of the lottery, then computes them again.
    static int RecalcMatchNums(TdmLottery& dm, int lotteryId, IProgress* progress = nullptr,
                               std::vector<TIssueText>* damaged = nullptr);
    // The distinct media names of the lottery, sorted, each followed by CR LF.
    static std::string GetMediaNames(TdmLottery& dm, int lotteryId);

    // Sort columns: 0 媒体名称, 1 命中号码个数, 2 复式注数.
    static std::vector<TIssueTip> IssueTips(TdmLottery& dm, int lotteryId, const std::string& issue, int sortColumn,
                                            bool descending);
    // The medium's tips with MatchNum > 0 from..to (inclusive). Sort columns:
    // 0 期号, 1 命中号码个数, 2 复式注数, 3 二等奖金.
    static std::vector<TMediumTip> MediaTips(TdmLottery& dm, int lotteryId, const std::string& media,
                                            const std::string& fromIssue, const std::string& toIssue, int sortColumn,
                                            bool descending);
    // "媒体命中范围：" and "二等奖金范围：" of those tips ("%d - %d").
    static void MediaRanges(const std::vector<TMediumTip>& tips, std::string& hitRange, std::string& bonusRange);
    static std::vector<TMediaSummary> Summary(TdmLottery& dm, int lotteryId, const TMediaSummaryFilter& filter);

    // "%d-%d@_@%d-%d" of a hit range.
    static std::string TemplateValue(int64_t shotMin, int64_t shotMax);
    // The template file of a program folder.
    static std::string TemplateFile();
    static bool TemplateExists(const std::string& file, std::string_view name);
    // Why a template file cannot be read or written, as the message says
    // it: a folder, a file that cannot be read or is far larger than any
    // template file, or one that is no text (UTF-16, a picture), which must
    // not be taken for a file without templates and replaced. Empty when it
    // can be used (a missing file is made by the first template saved).
    static std::string TemplateFileProblem(const std::string& file, const TExtIniFile& ini);
    // Replaces the section `name` with one key per medium. Media without a
    // name, or whose name cannot be an ini key, are left out. False with
    // *error when the name is unusable or the file cannot be written.
    static bool SaveTemplate(const std::string& file, std::string_view name, const std::vector<TMediaSummary>& rows,
                             std::string* error = nullptr);
};

inline constexpr std::string_view kMediaProgressText = "正在进行历史媒体数据统计，请稍等 ...";
inline constexpr std::string_view kMediaSummaryError = "统计汇总是出错，可能数据为空！";
inline constexpr std::string_view kMediaTemplateExists = "该模板已经存在，要替换它吗？";

}  // namespace vek
