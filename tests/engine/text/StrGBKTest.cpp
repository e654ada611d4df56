#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/StrGBK.h"

namespace {

// "中文" and "导航" in GBK.
const std::string kZhongWen = "\xD6\xD0\xCE\xC4";
const std::string kDaoHang = "\xB5\xBC\xBA\xBD";

// Copies into a heap buffer of exactly `size` bytes pre-filled with 'x' and returns it whole.
std::string copied(const std::string& src, int size) {
    std::vector<char> dst(size, 'x');
    Str_CopyGBK(dst.data(), src.c_str(), size);
    return std::string(dst.begin(), dst.end());
}

TEST(StrGBKTest, CopyKeepsWholeCharactersAndZeroFills) {
    using std::string;
    struct Case {
        const char* name;
        string src;
        int size;
        string expected;
    } cases[] = {
        {"fits", "ab", 5, string("ab\0\0\0", 5)},
        {"exactly fits", "abc", 4, string("abc\0", 4)},
        {"cut single bytes", "abcdef", 4, string("abc\0", 4)},
        {"two-byte fits", kZhongWen, 5, kZhongWen + string(1, '\0')},
        {"one byte short for the last character", kZhongWen, 4, string("\xD6\xD0\0\0", 4)},
        {"lead before the terminator", "a\xD6", 5, string("a\0\0\0\0", 5)},
        {"0xFF is a single byte", "\xFF" "a", 3, string("\xFF" "a\0", 3)},
        {"size one", "abc", 1, string(1, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copied(c.src, c.size), c.expected) << c.name;

    char buf[3] = {'x', 'x', 'x'};
    Str_CopyGBK(buf, nullptr, 3);
    EXPECT_EQ(std::string(buf, 3), std::string(3, '\0'));
    Str_CopyGBK(buf, "a", 0);  // nothing to write into
}

TEST(StrGBKTest, AppendUsesTheRoomLeft) {
    char buf[8];
    Str_CopyGBK(buf, "ab", sizeof buf);
    Str_AppendGBK(buf, kZhongWen.c_str(), sizeof buf);
    EXPECT_EQ(std::string(buf), "ab" + kZhongWen);
    Str_AppendGBK(buf, kDaoHang.c_str(), sizeof buf);  // one byte left: no room for a character
    EXPECT_EQ(std::string(buf), "ab" + kZhongWen);
    Str_AppendGBK(buf, "z", sizeof buf);
    EXPECT_EQ(std::string(buf), "ab" + kZhongWen + "z");
    Str_AppendGBK(buf, "y", sizeof buf);  // full
    EXPECT_EQ(std::string(buf), "ab" + kZhongWen + "z");

    // A destination without a terminator inside its size counts as full.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    Str_AppendGBK(unterminated, "e", sizeof unterminated);
    EXPECT_EQ(std::string(unterminated, 4), "abcd");
}

TEST(StrGBKTest, Tokens) {
    char out[16];
    const char* text = ",,ab,cd";
    const char* rest = Str_GetToken(text, ",", out, sizeof out);
    EXPECT_STREQ(out, "ab");
    ASSERT_EQ(rest, text + 5);
    EXPECT_EQ(Str_GetToken(rest, ",", out, sizeof out), nullptr);
    EXPECT_STREQ(out, "cd");

    // Delimiters after the last token, an empty text, no text.
    EXPECT_EQ(Str_GetToken("ab,,", ",", out, sizeof out), nullptr);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(Str_GetToken(",,,", ",", out, sizeof out), nullptr);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "old");
    EXPECT_EQ(Str_GetToken(nullptr, ",", out, sizeof out), nullptr);
    EXPECT_STREQ(out, "");

    // The trail byte of 0x817C is '|': it does not split the character.
    const std::string gbk = "\x81\x7C|" + kZhongWen;
    rest = Str_GetToken(gbk.c_str(), "|", out, sizeof out);
    EXPECT_STREQ(out, "\x81\x7C");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(rest), kZhongWen);

    // A small out buffer takes whole characters only; the rest pointer still moves on.
    char small[4];
    const std::string two = kZhongWen + kDaoHang + ";x";
    rest = Str_GetToken(two.c_str(), ";", small, sizeof small);
    EXPECT_STREQ(small, "\xD6\xD0");
    EXPECT_STREQ(rest, "x");
}

TEST(StrGBKTest, Utf8AndGbkConversions) {
    char gbk[32];
    ASSERT_EQ(Str_UTF8ToGBK("中文 nav 导航", gbk, sizeof gbk), 0);
    EXPECT_EQ(std::string(gbk), kZhongWen + " nav " + kDaoHang);
    char utf8[32];
    ASSERT_EQ(Str_GBKToUTF8(gbk, utf8, sizeof utf8), 0);
    EXPECT_STREQ(utf8, "中文 nav 导航");

    // A small destination takes whole characters and is terminated.
    char small[4];
    Str_UTF8ToGBK("中文", small, sizeof small);
    EXPECT_EQ(std::string(small), "\xD6\xD0");
    char small8[6];
    Str_GBKToUTF8(kZhongWen.c_str(), small8, sizeof small8);
    EXPECT_STREQ(small8, "中");

    // Texts are carried through at most 260 characters.
    const std::string longText(300, 'a');
    std::vector<char> big(400, 'x');
    Str_UTF8ToGBK(longText.c_str(), big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(std::strlen(big.data()), static_cast<size_t>(STR_CONVERT_MAX_CHARS));
    Str_GBKToUTF8(longText.c_str(), big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(std::strlen(big.data()), static_cast<size_t>(STR_CONVERT_MAX_CHARS));

    // Null source gives an empty text.
    Str_UTF8ToGBK(nullptr, gbk, sizeof gbk);
    EXPECT_STREQ(gbk, "");
}

}  // namespace
