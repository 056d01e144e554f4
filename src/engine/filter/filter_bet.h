#pragma once
// Bet texts of draws and bets turned into the view filters judge, for the
// places where a filter reads texts itself (history, batch updates).

#include <string_view>

#include "chip/chip_view.h"

namespace vek {

// "01 02 03" or "01 02 03 + 04 05": two-digit numbers separated by blanks,
// the second zone after "+". False (and an empty view) when a number does
// not read. The view's Text is set to `text`.
bool BetTextToView(std::string_view text, TChipView& view);

}  // namespace vek
