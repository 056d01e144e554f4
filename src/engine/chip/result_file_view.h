#pragma once
// Opening a bet file for reading its records, with the warning an operation
// shows when there is nothing to read.

#include <memory>
#include <string>

#include "engine/chip/chip_file.h"

namespace vek {

// A checked view of the records of `file`, a bet file of `lottery`; null when
// the file is missing (the no-result warning goes to `error`), a folder, or
// is refused by the door (its text goes to `error`). `error` may be null.
std::unique_ptr<TChipFileView> OpenResultFileView(const std::string& file, const TLotteryInfo& lottery,
                                                  std::string* error);

}  // namespace vek
