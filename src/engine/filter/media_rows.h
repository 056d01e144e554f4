#pragma once
// What the media dialog does with its rows (media_file.h), without the
// window: checking them before they become a filter, stepping their ranges,
// sorting them, and filling them from past draws, from a bet file or from the
// media tips of an issue in the draw database (FL_MediaCommend, which the
// media statistics read).

#include <string>
#include <string_view>
#include <vector>

#include "engine/filter/media_file.h"

namespace vek {

class TChipResult;
class TdmLottery;

inline constexpr std::string_view kMediaCheckHead = "超级媒体过滤条件设置错误！\r\n";
inline constexpr std::string_view kMediaDuplicateRow = "出错原因：过滤条件中包含重复媒体推荐数据！";
inline constexpr std::string_view kMediaBadRange = "出错原因：匹配范围或容错范围格式错误（应为“最小值-最大值”）！";
inline constexpr std::string_view kMediaReversedRange = "出错原因：最小范围值不能大于最大范围值，请重新设置！";
inline constexpr std::string_view kMediaBadMedium = "出错原因：媒体名称中不能包含“|”或“;”！";
inline constexpr std::string_view kMediaRowsValid = "恭喜，您的超级媒体过滤条件设置有效（条件合法、无重复媒体）！";
// The medium of rows taken from a bet file.
inline constexpr std::string_view kMediaBetFileMedium = "投注结果";
inline constexpr std::string_view kMediaDbEmpty = "对不起，您的数据库中本期媒体推荐数据为空！";
inline constexpr std::string_view kMediaDbSaveAsk = "确实要将当前数据保存到数据库中吗？";
// The report after saving: this text, the count, kMediaDbSavedTail.
inline constexpr std::string_view kMediaDbSavedHead = "媒体推荐数据保存完毕，本次共计保存成功：";
inline constexpr std::string_view kMediaDbSavedTail = " 个媒体推荐数据！";

// The outcome of checking the rows: the first invalid row (-1: all valid)
// and the whole message to show for it.
struct TMediaRowCheck {
    int Row = -1;
    std::string Message;
    bool Ok() const { return Row < 0; }
};

// Checks the rows in order and stops at the first invalid one: a prediction
// that is not bet text (the codec's message; an empty prediction is refused
// too, since a filter cannot use it), a medium holding "|" or ";" (they
// separate the fields and lines of the condition), a used row whose ranges
// do not read as "min-max" (its filter could not be prepared) or read with
// the minimum above the maximum (no count lies in such a range), or a row
// whose whole text (tick included) occurs again further down.
TMediaRowCheck CheckMediaRows(const std::vector<TMediaRow>& rows, const TChipResult& codec);

// The minimum before the "-" and the maximum from at most `maxDigits`
// characters after it; false when either does not read.
bool ReadMediaRange(std::string_view range, int& min, int& max, size_t maxDigits = 2);
// A range written as it is read ("3-100" is read, and so written, 3-10), so
// that the dialog's list, its editors and the filter show one reading; a
// range that does not read stays as it is.
std::string MediaRangeAsRead(std::string_view range);
// An editor's new minimum: it, then the old "-" and at most two characters
// after it.
std::string WithRangeMin(std::string_view range, int min);
// An editor's new maximum: everything up to and including the old "-", then it.
std::string WithRangeMax(std::string_view range, int max);
// One step of a range: 1 minimum + 1, 2 minimum − 1, 3 maximum + 1,
// 4 maximum − 1 (the maximum read from at most three digits); the minimum
// is raised to 0, the maximum lowered to 13, and the minimum may pass the
// maximum. A range that does not read stays as it is.
std::string StepMediaRange(std::string_view range, int step);
// The range steps of the dialog's menus by their tag: tag / 10 picks the
// range (2 the match range, 3 the tolerance range), tag % 10 the step.
void StepMediaRow(TMediaRow& row, int tag);

// Sort kinds.
inline constexpr int kMediaSortByMedium = 0;
inline constexpr int kMediaSortByBetCount = 1;
// Sorts ascending, rows with equal keys keeping their order: kind 1 by the
// number of single bets of the prediction, otherwise by medium (compared as
// GBK texts, so media keep their familiar order).
void SortMediaRows(std::vector<TMediaRow>& rows, int kind, const TChipResult& codec);

// A row of `pattern`'s ranges and action (what the editors hold), used,
// with the given medium and prediction.
TMediaRow MediaRowLike(const TMediaRow& pattern, std::string medium, std::string prediction);

// One row per past draw of the lottery that has a result, ascending issue:
// medium = the issue, prediction = the first-zone numbers (both trimmed).
// Throws VekError when the query fails.
std::vector<TMediaRow> MediaRowsFromDraws(TdmLottery& dm, int lotteryId, const TMediaRow& pattern);
// One row per bet of a bet file (medium "投注结果"). Throws FileError for a
// damaged file.
std::vector<TMediaRow> MediaRowsFromBetFile(const TChipResult& codec, const std::string& path,
                                            const TMediaRow& pattern);

// The media tips of an issue as rows, ordered by medium. Throws VekError
// when the query fails.
std::vector<TMediaRow> LoadIssueMediaRows(TdmLottery& dm, int lotteryId, const std::string& issue,
                                          const TMediaRow& pattern);
// Stores every row (used or not) as a media tip of the issue, in one
// transaction: medium, prediction and its bet count; the hit count stays
// empty until the media statistics compute it. A row that cannot be stored
// (no medium, a prediction that is not bet text, a medium the issue has
// already) is skipped. Returns the number stored. Throws VekError when the
// transaction cannot be had or committed (then nothing is stored).
int SaveIssueMediaRows(TdmLottery& dm, int lotteryId, const std::string& issue, const std::vector<TMediaRow>& rows,
                       const TChipResult& codec);

}  // namespace vek
