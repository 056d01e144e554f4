#pragma once
// Packing the shipped configuration store qv.cfg from a folder of wheel-table
// texts and a folder of pictures (used by the build's packer, tools/cfgpack).
//
// A wheel-table file is named after its key, "C<n>S<p>E<q>" (picked numbers,
// and the p and q of "中p保q"), with any extension (".txt"); a prefix
// "S<k>_" or a parent folder "S<k>" may name the numbers per bet, which are
// otherwise taken from the rows. Its text is one row per line, each row the
// 1-based indexes of one bet as two-digit decimals without separators.
// Pictures are the JPEG files (".jpg", ".jpeg") of the picture folder, stored
// under their file names in section "image" of "sys".

#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TWheelName {
    int NumbersPerBet = 0;  // 0: not given by the name
    int Picked = 0;
    int P = 0;
    int Q = 0;
};

// Reads a wheel-table file name (without extension) and its parent folder's
// name. False when the name is not a wheel table's.
bool ParseWheelFileName(std::string_view stem, std::string_view parentFolder, TWheelName& name);

// Checks a wheel table and returns its rows, each ending in CR LF. Throws VekError
// naming the first fault: an empty table, a row of another length than the
// first, a row that is not two-digit indexes in 1..picked, an index twice in
// a row, or numbers per bet that differ from `name.NumbersPerBet` when given.
// Sets `numbersPerBet` from the rows.
std::string CheckWheelTable(std::string_view text, const TWheelName& name, int& numbersPerBet);

struct TCfgPackResult {
    int Tables = 0;
    int Pictures = 0;
    std::vector<std::string> Skipped;  // files that are neither tables nor JPEG pictures
};

// Writes a new store at `outFile` (built under a temporary name and renamed
// over the old file, so a failed pack leaves the old store whole). Either
// folder may be empty or missing. Throws VekError on a bad table or picture
// and when the store cannot be written.
TCfgPackResult PackConfigStore(const std::string& outFile, const std::string& password,
                               const std::string& wheelsDir, const std::string& imagesDir);

}  // namespace vek
