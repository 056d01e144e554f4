#pragma once
// What a window says when the draws it would count are not there. Four of
// the lotteries ship without a draw history, so a new user of them meets the
// statistics windows, the assistants and the validation with nothing to
// count: each of them says so in the same words, naming the range when there
// is one and otherwise where draws come from, and shows no figure instead.

#include <string>
#include <string_view>

namespace vek {

class TStatHistory;

// The message for an issue range whose start lies after its end.
std::string ReversedIssueRangeText(std::string_view fromIssue, std::string_view toIssue);

// Why nothing can be done (`what`: "统计", "校验", "统计容错") over the draws
// from `fromIssue` to `toIssue`:
//  - the lottery has no draw at all (`hasHistory` false), or there is no
//    issue to name: that its history does not exist yet, and how to get it;
//  - a range whose start lies after its end: ReversedIssueRangeText;
//  - else: that the range holds no draw.
std::string NoDrawText(bool hasHistory, std::string_view fromIssue, std::string_view toIssue, std::string_view what);
// The same for a history in memory (a history without a drawn result has
// none to count).
std::string NoDrawText(const TStatHistory& history, std::string_view fromIssue, std::string_view toIssue,
                       std::string_view what);

// The rows of a statistics page that shows `text` (escaped, its line breaks
// kept) in place of a table.
std::string NoticeRows(std::string_view text);

}  // namespace vek
