#pragma once
// Small text routines shared by the filter kinds: reading the numbers of
// condition lines and cutting lines at their separators, the way the old
// condition texts were written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek::filtertext {

// A decimal integer: optional leading blanks, an optional sign, digits, and
// nothing after them; false on anything else or outside 32 bits.
bool ToInt(std::string_view text, int32_t& value);

// The text before the first `sep` (all of it when absent) and the text after
// it (empty when absent).
std::string_view Before(std::string_view s, char sep);
std::string_view After(std::string_view s, char sep);

// At most `units` characters from the start, counted as GBK counted them
// (two per Chinese character); a character is never cut.
std::string_view Left(std::string_view s, int units);

// ASCII letters to lower case; other bytes unchanged.
std::string LowerAscii(std::string_view s);

// Whether `name` is one of the entries of a list where each entry ends in
// `sep` ("a|b|"): whole entries compared, so "b" is not found in "ab|".
bool InTerminatedList(std::string_view list, std::string_view name, char sep = '|');

// The lines of a condition text joined with CR LF after each.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace vek::filtertext
