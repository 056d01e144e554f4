#pragma once
// Pieces of the statistics pages: escaping every text that comes from data,
// number cells, the number formats the pages use, and pouring rows into a
// template page at its markers.

#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// The markers of the statistics templates.
inline constexpr std::string_view kCaptionMarker = "#caption#";
inline constexpr std::string_view kContentMarker = "#content#";
inline constexpr std::string_view kUpdateTimeMarker = "#updatetime#";

// &, <, >, " and ' as entities; everything else as it is.
std::string HtmlEscape(std::string_view text);
// Every occurrence of `marker` replaced by `value` (the value itself is not
// searched again).
std::string ReplaceAll(std::string_view text, std::string_view marker, std::string_view value);

// The template with every "#caption#" replaced by the escaped caption, every
// "#content#" by the rows (already HTML) and every "#updatetime#" by the
// escaped time text.
std::string FillStatTemplate(std::string_view templ, std::string_view caption, std::string_view rows,
                             std::string_view updateTime = {});

// The page used when a template file is missing or holds no "#content#":
// a UTF-8 page with the caption above one table.
std::string DefaultStatTemplate(bool withUpdateTime);
// The template file's text (UTF-8, or GB18030 for an old file); the default
// page when the file cannot be read or holds no "#content#".
std::string LoadStatTemplate(const std::string& path, bool withUpdateTime);
// Writes a page through a temporary file and a rename. False with *error.
bool WriteStatPage(const std::string& path, std::string_view html, std::string* error = nullptr);

// Two digits with a leading zero below 10 ("07"); larger numbers as they are.
std::string Code2(int n);
// printf "%.<decimals>f".
std::string FormatFixed(double value, int decimals);
// The shortest general form with up to 15 significant digits
// (16.6666666666667, 20, -3.5).
std::string FormatGeneral(double value);
// "yyyy-mm-dd hh:nn:ss" of local time; `secondsSince1970` 0 means now.
std::string FormatLocalTime(int64_t secondsSince1970 = 0);

// Ready-made cells.
std::string TdCenter(std::string_view html);
std::string TdColor(std::string_view color, std::string_view html);

}  // namespace vek
