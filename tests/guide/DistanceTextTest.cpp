/*
 * Checks how distances become prompt text: three text forms of one number, the replacement of the
 * "*" mark in a sentence by one of them, and the building of a sound request from a prompt too
 * long for it. The first test feeds bare distances to the formatters, the second passes whole
 * sentences and a byte limit to FillDistanceMark, and the last reads back what
 * RG_SoundManage::MakeRequest wrote. Limits count bytes while the Chinese characters used here
 * take three bytes each in UTF-8, so the cuts are checked at character borders.
 */
#include <gtest/gtest.h>

#include <string>

#include "guide/prompt/DistanceText.h"
#include "guide/prompt/RG_SoundManage.h"
#include "engine/sound/SoundManager.h"

namespace {

struct DistanceCase {
    uint32_t metres;
    const char* metric;
    const char* spoken;
    const char* camera;
};

// The steps grow with the distance, and rounding goes down in metres: 299 m reads 280 in the
// metric and spoken forms but 250 for cameras. Small values are lifted to 10 m, or to 50 m for
// cameras. From 10 km on the metric form rounds to the nearest kilometre while the spoken one
// cuts, so 15600 m gives 16km but 15公里. Both stop at 9999.
TEST(DistanceText, EachFormRoundsByItsTable) {
    const DistanceCase cases[] = {
        {0, "10m", "10米", "50米"},
        {9, "10m", "10米", "50米"},
        {10, "10m", "10米", "50米"},
        {49, "40m", "40米", "50米"},
        {99, "90m", "90米", "50米"},
        {199, "180m", "180米", "150米"},
        {299, "280m", "280米", "250米"},
        {499, "450m", "450米", "400米"},
        {999, "900m", "900米", "900米"},
        {1000, "1km", "1公里", ""},
        {1050, "1km", "1公里", ""},
        {1150, "1.1km", "1.1公里", ""},
        {1200, "1.2km", "1.2公里", ""},
        {9999, "9.9km", "9.9公里", ""},
        {10000, "10km", "10公里", ""},
        {15400, "15km", "15公里", ""},
        {15600, "16km", "15公里", ""},
        {9999499, "9999km", "9999公里", ""},
        {9999999, "9999km", "9999公里", ""},
        {10000000, "9999km", "9999公里", ""},
        {4294967295u, "9999km", "9999公里", ""},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(FormatDistanceMetric(c.metres), c.metric);
        EXPECT_EQ(FormatDistanceSpoken(c.metres), c.spoken);
        EXPECT_EQ(FormatDistanceCamera(c.metres), c.camera);
        // The limit is in bytes: "9999公里" is 4 digits and two characters of three bytes, 10 in
        // total.
        EXPECT_LE(FormatDistanceSpoken(c.metres).size(), kDistanceTextMax);
    }
}

TEST(DistanceText, FillReplacesEveryMarkAndCutsWholeCharacters) {
    EXPECT_EQ(FillDistanceMark(kDistanceFormatMetric, "沿长安街行驶*，右转", 1500, 128),
              "沿长安街行驶1.5km，右转");
    EXPECT_EQ(FillDistanceMark(kDistanceFormatSpoken, "*后*", 480, 128), "450米后450米");
    // The camera form has no text from 1000 m on, so the mark is taken out and the sentence still
    // reads.
    EXPECT_EQ(FillDistanceMark(kDistanceFormatCamera, "前方*有电子眼", 1200, 128), "前方有电子眼");
    EXPECT_EQ(FillDistanceMark(7, "前方*右转", 300, 128), "前方右转") << "an unknown form has no distance";
    EXPECT_EQ(FillDistanceMark(kDistanceFormatMetric, "不变", 300, 128), "不变");
    // Cut to the buffer: "右" is three bytes, so 7 bytes of room keep two characters.
    EXPECT_EQ(FillDistanceMark(kDistanceFormatMetric, "右右右", 0, 8), "右右");
    // With a limit of 0 there is no room even for the one byte held back above, and the answer is
    // empty.
    EXPECT_EQ(FillDistanceMark(kDistanceFormatMetric, "右右右", 0, 0), "");
    const std::string longText(400, 'a');
    // The caller's limit does not lift the function's own: 400 bytes fit into 1000, yet the text
    // is cut to kFilledTextMax.
    EXPECT_EQ(FillDistanceMark(kDistanceFormatMetric, longText, 0, 1000).size(), kFilledTextMax);
    EXPECT_EQ(StripDistanceMark("前方*右转*", 128), "前方右转");
}

// A prompt longer than its 256-byte request is spoken cut before the first character that
// would not fit, after its kind's prefix, not dropped to the chime alone.
TEST(PromptRequest, ALongTextIsCutAtTheLastWholeCharacter) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "前";  // 300 bytes
    struct Case {
        int kind;
        std::string prefix;
    };
    // The prefix uses up room: without one, 85 characters fill 255 bytes; after the 4 bytes of
    // "*12," 83 characters fit, 253 in total; after the 3 bytes of "*15" 84 fit, again 255.
    for (const Case& c : {Case{0, ""}, Case{1, "*12,"}, Case{3, "*15"}}) {
        SCOPED_TRACE(c.kind);
        tagSM_SoundData_t request;
        RG_SoundManage::MakeRequest(text.c_str(), 2, c.kind, &request);
        const std::string made(request.acText);
        ASSERT_EQ(made.rfind(c.prefix, 0), 0u) << made;
        const size_t spoken = made.size() - c.prefix.size();
        EXPECT_EQ(spoken % 3, 0u) << "a character cut in two";
        EXPECT_EQ(made.substr(c.prefix.size()), text.substr(0, spoken));
        EXPECT_LE(made.size(), 255u);
        EXPECT_GT(made.size(), 252u) << "no room left unused";
        // The request's length counts the terminating zero too.
        EXPECT_EQ(request.uiTextLen, made.size() + 1);
    }
}

}  // namespace
