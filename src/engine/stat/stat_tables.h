#pragma once
// The HTML table kinds of the statistics windows (kinds below 10000): each
// builder reads the draws of the issue window from the history in memory and
// returns the table rows, which the window pours into its template page.
//
//   1-4     regular feature tables (per-draw columns, totals and averages)
//   5       distribution of the drawn numbers
//   6       distribution with omission values and a data area
//   10, 11  omission table; omission sum and inherited-number count
//   12      co-occurrence ("生克") matrix
//   13      co-occurrence count lists ("同出")
//   20 + N  remainder table modulo N (N = 1..9)
//   30      match table through a match provider
//   31      follow table (numbers of a draw against the draw before it)
//
// Kinds 6, 10 and 11 read the stored omission rows: the history must have
// them loaded (TStatHistory::LoadMissStats). Every text from the database is
// HTML-escaped. A stored draw whose numbers do not read is left out, as if
// it were not stored (StatDrawReads); the omission kinds leave it out through
// the omission rows (TStatHistory::MissLeftOut).

#include <string>
#include <string_view>

#include "engine/stat/stat_history.h"
#include "engine/stat/stat_types.h"

namespace vek {

struct TStatTableArgs {
    std::string FromIssue;
    std::string ToIssue;
    // Kind 30: the heading of its last column, the provider, and the points
    // it fills (issue, numbers, description, matched).
    std::string IndicatorParam;
    IHtml* MatchCallback = nullptr;
    TArrStatRec* StatPoints = nullptr;
};

// True for the kinds this file builds.
bool IsStatTableKind(int kind);

// The rows of one table kind; empty for a kind without a table.
std::string BuildStatTable(int kind, const TStatHistory& history, const TStatTableArgs& args);

// The explanation under the co-occurrence matrix.
inline constexpr std::string_view kXsxkNote =
    "两号码交叉点的数字表示这两个号码在开奖结果中同时出现的次数，该数字越大则表示这两个号码的相生关系越显著，"
    "该数字越小则表示这两个号码的相克关系越显著。";

}  // namespace vek
