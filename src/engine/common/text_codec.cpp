#include "engine/common/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"

namespace vek {

namespace {

// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t Utf8SeqLen(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Converts with iconv. With `lossy`, an invalid input byte becomes
// `replacement` and conversion goes on; otherwise it throws.
std::string Convert(const char* to, const char* from, std::string_view in, bool lossy,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw ConversionError("iconv cannot convert " + std::string(from));
    std::unique_ptr<void, IconvCloser> guard(cd);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 16);
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (!lossy) throw ConversionError("invalid text for conversion");
            // EILSEQ or EINVAL (a cut sequence at the end): skip one byte.
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8SeqLen(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Gb18030ToUtf8(std::string_view bytes) {
    return Convert("UTF-8", "GB18030", bytes, true, "\xEF\xBF\xBD");
}

std::string Utf8ToGb18030(std::string_view text) { return Convert("GB18030", "UTF-8", text, false, ""); }

std::string DecodeText(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Gb18030ToUtf8(bytes);
}

std::string ReadTextFile(const std::string& path) { return DecodeText(ReadFileBytes(path)); }

int GbkLength(std::string_view utf8) {
    int n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = Utf8SeqLen(utf8, i);
        if (len <= 1) {
            n += 1;
            i += 1;
        } else {
            n += 2;
            i += len;
        }
    }
    return n;
}

std::string GbkLeft(std::string_view utf8, int gbkChars) {
    int n = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t len = Utf8SeqLen(utf8, i);
        const int w = len <= 1 ? 1 : 2;
        if (len == 0) len = 1;
        if (n + w > gbkChars) break;
        n += w;
        i += len;
    }
    return std::string(utf8.substr(0, i));
}

std::string ShownLine(std::string_view text, int gbkChars) {
    std::string clean = IsValidUtf8(text) ? std::string(text) : Gb18030ToUtf8(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const std::string shown = Trim(clean);
    if (GbkLength(shown) <= gbkChars) return shown;
    return GbkLeft(shown, gbkChars - 3) + "…";
}

bool IsSingleByteText(std::string_view bytes) {
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) return false;
    return bytes.find('\0') == std::string_view::npos;
}

std::string NotSingleByteTextText(const std::string& path) {
    return "对不起，文件不是 GBK 或 UTF-8 编码的文本（可能是 UTF-16 编码的文本或其他格式的文件），"
           "请另存为 ANSI 或 UTF-8 编码的文本后再调入：\r\n" + path;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + eol.size();
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string_view eol) {
    WriteFileAtomic(path, JoinLines(lines, eol));
}

size_t Utf8Length(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace vek
