#pragma once
// Reading the lines a filter imports its conditions from: a plain text file
// line by line, or the bets of a bet file.

#include <string>
#include <vector>

namespace vek {

// The raw lines of `file`: split lines when it ends in ".txt" (any case),
// otherwise the bets it holds. Throws FileError with the import message when
// the file cannot be read.
std::vector<std::string> ReadImportLines(const std::string& file);

}  // namespace vek
