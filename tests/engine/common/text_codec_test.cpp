#include "engine/common/text_codec.h"

#include <gtest/gtest.h>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "test_temp_dir.h"

using namespace vek;

TEST(TextCodec, DecodeTextPicksTheEncoding) {
    struct Case {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xEF\xBB\xBF" "双色球", "双色球"},             // byte-order mark dropped
        {"\xCB\xAB\xC9\xAB\xC7\xF2", "双色球"},          // GBK from the old program
        {"\xB9\xFD\xC2\xCB=1\r\n", "过滤=1\r\n"},        // GBK with ASCII around it
        {"\x81\x30\x81\x30", "\xC2\x80"},               // a four-byte GB18030 sequence
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL bytes survive
        {"\xC9", "\xEF\xBF\xBD"},                      // a cut GBK character: replacement, no crash
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.expected) << c.bytes;
}

TEST(TextCodec, Utf8Validity) {
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"双色球 01 02", true},
        {"\xF0\x9F\x98\x80", true},       // four-byte sequence
        {"\xC0\xAF", false},              // overlong "/"
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xE5\x8F", false},              // cut at the end
        {"\xCB\xAB\xC9\xAB\xC7\xF2", false},  // GBK
        {"\xCB\xAB\xC9\xAB", true},      // short GBK can pass for UTF-8: whole files are tested
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextCodec, Gb18030RoundTrip) {
    const std::string text = "大乐透 01 02 + 03，过滤：奇偶";
    const std::string gbk = Utf8ToGb18030(text);
    EXPECT_FALSE(IsValidUtf8(gbk));
    EXPECT_EQ(Gb18030ToUtf8(gbk), text);
    EXPECT_THROW(Utf8ToGb18030("\xC9\xCF"), ConversionError);
}

TEST(TextCodec, GbkLengthAndCut) {
    struct Case {
        const char* text;
        int length;
        int cut;
        const char* left;
    } cases[] = {
        {"abc", 3, 2, "ab"},
        {"双色球", 6, 4, "双色"},
        {"双色球", 6, 3, "双"},      // never half a character
        {"a双b", 4, 1, "a"},
        {"a双b", 4, 3, "a双"},
        {"", 0, 5, ""},
        {"\xC9x", 2, 1, "\xC9"},     // an invalid byte counts one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkLength(c.text), c.length) << c.text;
        EXPECT_EQ(GbkLeft(c.text, c.cut), c.left) << c.text;
    }
}

TEST(TextCodec, LinesSplitAtEveryLineEnd) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},            // CR only, as old Mac files
        {"a\nb", {"a", "b"}},              // no final line end
        {"a\r\n\r\nb", {"a", "", "b"}},    // an empty line stays
        {"\r\n", {""}},
        {"", {}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinLines({}), "");
}

TEST(TextCodec, TextFilesAreWrittenUtf8AndReadEitherWay) {
    vek::testing::TempDir dir;
    const std::string path = dir.File("t.txt");
    WriteTextLines(path, {"[玩法切换]", "双色球=1"});
    EXPECT_EQ(ReadFileBytes(path), "[玩法切换]\r\n双色球=1\r\n");
    WriteTextLines(path, {"x"}, "\n");
    EXPECT_EQ(ReadFileBytes(path), "x\n");

    WriteFileAtomic(path, Utf8ToGb18030("[玩法切换]\r\n"));
    EXPECT_EQ(ReadTextFile(path), "[玩法切换]\r\n");
    EXPECT_THROW(ReadTextFile(dir.File("missing.txt")), FileError);
}

TEST(TextCodec, TrimAndLength) {
    EXPECT_EQ(Trim(" \t1 \r\n"), "1");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(" 双 "), "双");
    EXPECT_EQ(Utf8Length("a双b"), 3u);
}

TEST(TextCodec, LinesQuotedInMessages) {
    const std::pair<std::string, std::string> cases[] = {
        {"01 02 03", "01 02 03"},
        {std::string("0\0" "1\0 \0" "2", 7), "0 1   2"},  // the zero bytes of UTF-16 text
        {"\t01\t02\r", "01 02"},
        {std::string(60, '9'), std::string(45, '9') + "…"},
        {std::string(47, 'a') + "号码", std::string(45, 'a') + "…"},  // never half a character
        {std::string(44, 'a') + "号码", std::string(44, 'a') + "号码"},
        {"01 \xBA\xC5", "01 号"},  // GBK bytes of a bet record
    };
    for (const auto& [line, shown] : cases) EXPECT_EQ(ShownLine(line), shown) << line;
}

TEST(TextCodec, WhatCanBeSingleByteText) {
    const std::pair<std::string, bool> cases[] = {
        {"01 02 03\r\n", true},
        {"\xB6\xFE\xC9\xAB\xC7\xF2", true},  // GBK
        {"\xEF\xBB\xBF" "01", true},         // UTF-8 with its mark
        {"", true},
        {"\xFF\xFE" "0\0" "1\0", false},   // UTF-16 LE
        {"\xFE\xFF\0" "0\0" "1", false},   // UTF-16 BE
        {std::string("0\0" "1\0", 4), false},  // UTF-16 without its mark
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), false},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(IsSingleByteText(bytes), text) << bytes;
}
