#include "common/share_func.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using vek::TShareFunc;

TEST(ShareFunc, CombinationCount) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int n, k, fixed;
        int64_t expected;
    } cases[] = {
        {33, 6, 0, 1107568},
        {33, 7, 1, 906192},
        {10, 3, 3, 1},  // every number fixed
        {35, 7, 0, 6724520},
        {5, 6, 0, 0},  // more numbers per bet than there are
        {60, 30, 0, 118264581564861424LL},
        {67, 33, 0, 14226520737620288370ULL > static_cast<uint64_t>(kMax) ? kMax : 0},  // past 2^63
    };
    for (const auto& c : cases)
        EXPECT_EQ(TShareFunc::CombinationCount(c.n, c.k, c.fixed), c.expected) << c.n << " " << c.k << " " << c.fixed;
}

TEST(ShareFunc, UrlEncodeAndTextHelpers) {
    EXPECT_EQ(TShareFunc::UrlEncode("a /"), "a+%2F");
    EXPECT_EQ(TShareFunc::UrlEncode("\xC9\xCF"), "%C9%CF");  // one GBK character: two groups
    EXPECT_EQ(TShareFunc::MaxOf({}, -7), -7);
    EXPECT_EQ(TShareFunc::MinOf({4}, -7), 4);
    EXPECT_EQ(TShareFunc::CharPos('c', "abc"), 3);
    EXPECT_EQ(TShareFunc::CharPos('z', "abc"), 0);
    EXPECT_EQ(TShareFunc::TextBefore("E|1-2", "|"), "E");
    EXPECT_EQ(TShareFunc::TextBefore("abc", "|"), "abc");
    EXPECT_EQ(TShareFunc::TextAfter("E|1-2", "|"), "1-2");
    EXPECT_TRUE(TShareFunc::FindSorted({"a", "b", "d"}, "d"));
    EXPECT_FALSE(TShareFunc::FindSorted({"a", "b", "d"}, "D"));
}

TEST(ShareFunc, MatchMask) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"~*.*", "~CurTZ.vek", true}, {"~*.*", "~undo1.int", true}, {"~*.*", "~nodot", true},
        {"~*.*", "vek.ini", false},   {"*.tmp", "LastProj.tmp", true}, {"a?c", "abc", true},
        {"a?c", "ac", false},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::MatchMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
}
