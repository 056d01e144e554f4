/*
 * Turns a chosen file into the condition lines of a filter: the extension picks the plain text
 * reader or the bet file reader, and a VekError from either reaches the caller as one FileError
 * text.
 */
#include "engine/filter/bet_import.h"

#include <string_view>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/text_codec.h"
#include "engine/filter/filter_text.h"

namespace vek {

namespace {

constexpr const char* kImportError = "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";

// A dot before the last slash belongs to a folder, so "/a.b/c" has no extension and gives an empty
// string.
std::string LowerExtension(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return filtertext::LowerAscii(std::string_view(file).substr(dot));
}

}  // namespace

std::vector<std::string> ReadImportLines(const std::string& file) {
    std::vector<std::string> source;
    try {
        if (LowerExtension(file) == ".txt") {
            source = TChipResult::ReadBetTextLines(file);
        } else {
            TVekResult reader;
            reader.LoadBets(file, source, false);
        }
    } catch (const VekError&) {
        throw FileError(kImportError);
    }
    return source;
}

}  // namespace vek
