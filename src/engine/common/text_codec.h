#pragma once
// Text in memory is UTF-8. Older files are often GBK: a file that is not
// valid UTF-8 is read as GB18030 (a superset of GBK).

#include <string>
#include <string_view>
#include <vector>

namespace vek {

bool IsValidUtf8(std::string_view bytes);

// GB18030 bytes to UTF-8; an undecodable byte becomes U+FFFD.
std::string Gb18030ToUtf8(std::string_view bytes);
// UTF-8 to GB18030; throws ConversionError on invalid UTF-8.
std::string Utf8ToGb18030(std::string_view text);

// Bytes of a text file to UTF-8: a UTF-8 byte-order mark is dropped, valid
// UTF-8 stays as it is, anything else is decoded as GB18030.
std::string DecodeText(std::string_view bytes);

// The whole file, decoded by DecodeText. Throws FileError.
std::string ReadTextFile(const std::string& path);

// The length of a text as GBK counted it: one per ASCII character, two per
// other character. Used where a length limit of the old byte strings must hold.
int GbkLength(std::string_view utf8);

// The first `gbkChars` GBK units of a text, never cutting a character.
std::string GbkLeft(std::string_view utf8, int gbkChars);

// A line or record of an outside file as a message quotes it: decoded as
// files are (GBK when it is not UTF-8), control characters (a zero byte of
// UTF-16 text, a tab) shown as blanks, and a long line cut after about
// `gbkChars` GBK units, never inside a character, marked "…".
std::string ShownLine(std::string_view text, int gbkChars = 48);

// Whether file bytes can be text of this program (UTF-8 or GBK): no zero
// byte and no UTF-16 byte-order mark. UTF-16 text, pictures and other
// binary files hold one of them.
bool IsSingleByteText(std::string_view bytes);
// The refusal of a file that is no such text.
std::string NotSingleByteTextText(const std::string& path);

// Lines split at CR LF, LF or a lone CR. A final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Lines joined with `eol` after each line (CR LF for ini files, plans, sets).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

// Replaces a text file (atomically, UTF-8) with the lines, each followed by
// `eol`. Throws FileError; on failure the old file is untouched.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string_view eol = "\r\n");

// Number of UTF-8 code points (characters) in a text.
size_t Utf8Length(std::string_view utf8);

// Trim blanks and control characters (every byte up to 0x20) at both ends.
std::string Trim(std::string_view s);

}  // namespace vek
