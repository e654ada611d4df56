/*
 * Checks the text, identifier and geometry helpers reached through the UILib_Common singleton.
 * Text goes from UTF-8 into fixed buffers, as GB18030 or unchanged, and is read back to show that
 * cuts fall between characters and that bad bytes give a defined result. The remaining tests pin
 * down the conventions callers depend on, such as the zero direction of angles and the rounding of
 * pixels. Only the line-break test starts a harness, because it measures text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screens/framework/UILib_Common.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

UILib_Common& lib() { return UILib_Common::Instance(); }

TEST(TextServicesTest, ChineseTravelsThroughGb18030AndBack) {
    char buf[64];
    // The limit counts text bytes without the terminator, hence one less than the buffer's size.
    lib().changeUTF8ToGBK_target_targetLen("北京市朝阳区", buf, sizeof buf - 1);
    EXPECT_EQ(std::strlen(buf), 12u) << "two bytes a character";
    EXPECT_EQ(lib().changeUnicodeToUTF8(buf), "北京市朝阳区");
}

TEST(TextServicesTest, CopiesIntoShortBuffersEndOnAWholeCharacter) {
    struct Case {
        bool gb18030;
        const char* text;
        int maxBytes;
        const char* back;  // the buffer read back as UTF-8
    };
    // A Chinese character here takes two bytes in GB18030 and three in UTF-8. In 5 bytes, GB18030
    // therefore keeps two characters (4 bytes) and UTF-8 keeps one (3 bytes).
    for (const Case& c : {Case{true, "北京市", 5, "北京"}, Case{true, "北京市", 6, "北京市"},
                          Case{true, "a北京", 2, "a"}, Case{true, "北", 1, ""},
                          Case{false, "北京市", 5, "北"}, Case{false, "北京市", 9, "北京市"},
                          Case{false, "ab北", 4, "ab"}}) {
        char buf[16];
        // The filler makes any byte written past the limit visible.
        std::memset(buf, 'Z', sizeof buf);
        if (c.gb18030) lib().changeUTF8ToGBK_target_targetLen(c.text, buf, c.maxBytes);
        else lib().changeUTF8ToChar_target_targetLen(c.text, buf, c.maxBytes);
        ASSERT_LE(std::strlen(buf), static_cast<size_t>(c.maxBytes)) << c.text;
        const std::string back = c.gb18030 ? lib().changeUnicodeToUTF8(buf) : std::string(buf);
        EXPECT_EQ(back, c.back) << c.text << " in " << c.maxBytes << " bytes";
        // Index maxBytes may hold the terminator, so the next one must still be filler; for a
        // limit of 9 that is buf[10] of 16.
        EXPECT_EQ(buf[c.maxBytes + 1], 'Z') << "nothing past the terminator's byte";
    }
}

// Not even a terminator is written for an empty source, so a caller must initialise the buffer
// itself. A text too long for the limit differs: it leaves an empty string.
TEST(TextServicesTest, AnEmptyTextLeavesTheBufferAlone) {
    char buf[8] = "keep";
    lib().changeUTF8ToGBK_target_targetLen("", buf, 7);
    EXPECT_STREQ(buf, "keep");
    lib().changeUTF8ToChar_target_targetLen("", buf, 7);
    EXPECT_STREQ(buf, "keep");
}

TEST(TextServicesTest, BytesThatAreNotTextDecodeSafely) {
    // Undecodable GB18030 and null both come back as one space, whereas charToNSString reports bad
    // UTF-8 and null as nullopt.
    EXPECT_EQ(lib().changeUnicodeToUTF8("\xFF\xFF"), " ");
    EXPECT_EQ(lib().changeUnicodeToUTF8("\xB1"), " ") << "a character cut at the end";
    EXPECT_EQ(lib().changeUnicodeToUTF8(nullptr), " ");
    EXPECT_EQ(lib().charToNSString("\xE5\x8C"), std::nullopt);
    EXPECT_EQ(lib().charToNSString("\xC0\xAF"), std::nullopt) << "overlong";
    EXPECT_EQ(lib().charToNSString(nullptr), std::nullopt);
    EXPECT_EQ(lib().charToNSString("北京"), std::optional<std::string>("北京"));
    EXPECT_STREQ(lib().NsstringToChar("北京").get(), "北京");
    EXPECT_EQ(lib().changeIntToUTF8(-42), "-42");
}

TEST(TextServicesTest, IdentifiersAreThirtyTwoHexDigits) {
    const std::string a = lib().createUUId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    EXPECT_NE(a, lib().createUUId());
}

TEST(TextServicesTest, MarkedSubstrings) {
    using List = std::vector<std::string>;
    EXPECT_EQ(lib().cutoutSubStringByFlags_endFlag_sourceString("<", ":", "<Cell_Map_Main: 0x1>"), List{"Cell_Map_Main"});
    // The second mark is never closed, so its text is dropped.
    EXPECT_EQ(lib().cutoutSubStringByFlags_endFlag_sourceString("<", ">", "<a><b"), List{"a"});
    EXPECT_EQ(lib().cutoutSubStringByFlags_endFlag_sourceString("[", "]", "[北][京]x[市]"), (List{"北", "京", "市"}));
    EXPECT_EQ(lib().cutoutSubStringByFlags_endFlag_sourceString("<", ">", "no marks"), List{});
    EXPECT_EQ(lib().cutoutSubStringByFlags_endFlag_sourceString("", ">", "<a>"), List{});
}

TEST(TextServicesTest, DirectionAndDistanceBetweenPoints) {
    // Coordinates count 3600 * 2560 = 9216000 units a degree; 116 degrees make 1069056000, which
    // still fits 32 bits.
    const GeoLocation centre(116 * 3600 * 2560, 40 * 3600 * 2560);
    const int32_t step = 3600 * 2560 / 100;  // a hundredth of a degree
    // Angles start at south and grow through east: south 0, east 90, north 180, west 270.
    EXPECT_EQ(lib().calcAnglePointAndPoint(centre, GeoLocation(centre.longitude, centre.latitude + step)), 180);
    EXPECT_EQ(lib().calcAnglePointAndPoint(centre, GeoLocation(centre.longitude + step, centre.latitude)), 90);
    EXPECT_EQ(lib().calcAnglePointAndPoint(centre, GeoLocation(centre.longitude - step, centre.latitude)), 270);
    EXPECT_EQ(lib().calcAnglePointAndPoint(centre, GeoLocation(centre.longitude, centre.latitude - step)), 0);
    const uint32_t north = lib().calcDistancePointToPoint(centre, GeoLocation(centre.longitude, centre.latitude + step));
    EXPECT_NEAR(north, 1112, 5);
}

TEST(TextServicesTest, LineBreaksByWidth) {
    UiHarness h;  // text is measured in the pinned font
    const std::string text = "北京市朝阳区";
    EXPECT_EQ(lib().breakText_FontSize_width(text, 16, 1000), 6);
    EXPECT_EQ(lib().breakText_FontSize_width(text, 16, 1), 1) << "never below one character";
    const int n = lib().breakText_FontSize_width(text, 16, 40);
    EXPECT_GE(n, 2);
    EXPECT_LT(n, 6);
    // The minimum of one holds for an empty text too, so the result can exceed the text's length.
    EXPECT_EQ(lib().breakText_FontSize_width("", 16, 10), 1);
}

TEST(TextServicesTest, LogicalPointsBecomeWholePixels) {
    ui::Point px;
    // At two pixels a point, 10.7 gives 21.4 and 3.3 gives 6.6; the fraction is cut off, not
    // rounded, so 6 and not 7.
    lib().changeLogicPosToRealPos_target({10.7, 3.3}, &px);
    EXPECT_EQ(px.x, 21);
    EXPECT_EQ(px.y, 6);
}

}  // namespace
}  // namespace pellox::test
