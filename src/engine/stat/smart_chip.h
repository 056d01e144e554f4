#pragma once
// Smart number selection: a proposal of numbers for an issue by the golden
// section of the recent frequencies, or by the hot lines (rows and columns
// holding two or more drawn numbers) of the previous draw on the spiral
// board.

#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TStatHistory;
struct TIssueText;

class TSmartChip {
public:
    TSmartChip() = delete;

    // The golden-section pick as of `issue` over its `issueCount` previous
    // draws, windows "1,3,5,7", the first zone's CodeMax. A draw whose
    // numbers do not read is left out and added to `damaged` when given.
    static std::string GoldenSection(const TStatHistory& history, std::string_view issue, int issueCount,
                                     int pickCount, std::vector<TIssueText>* damaged = nullptr);
    // Every number on a hot line of the draw before `issue` (its special
    // numbers on the board too when `withSpecial`), as bet text; empty when
    // there is no draw before it.
    static std::string SpiralHotCodes(const TStatHistory& history, std::string_view issue, bool withSpecial);

    // The pick count of a track-bar position (1..10): position + 4.
    static int PickCountOf(int trackPosition) { return trackPosition + 4; }
};

}  // namespace vek
