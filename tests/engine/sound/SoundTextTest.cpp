/*
 * Checks how SM_MakeSoundText edits a prompt text in place: type 0 appends, type 1 puts a recorded
 * prompt's lead in front and type 2 appends between "[=" and "]". A table drives the edits and
 * their length limits, and a second test passes a null buffer and one without a terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sound/SoundManager.h"

namespace {

TEST(SoundText, BuildsPromptTextsAndRefusesWhatDoesNotFit) {
    // These lengths sit at the limit of 255 bytes plus terminator. A lead takes 3 bytes, so 252 +
    // 3 = 255 fits and 253 + 3 = 256 does not; marks also cost 3, leaving 2 of the 5 free bytes
    // after x250.
    const std::string x250(250, 'x');
    const std::string x252(252, 'x');
    const std::string x253(253, 'x');
    const std::string ten(10, 'y');
    struct Case {
        const char* name;
        std::string before;
        const void* value;
        int type;
        int result;
        std::string after;
    } cases[] = {
        {"append", "abc", "前方", 0, 0, "abc前方"},
        {"lead", "abc", SM_PromptNumber(12), 1, 0, "*12abc"},
        {"lead one digit", "", SM_PromptNumber(5), 1, 0, "*05"},
        {"lead 16", "x", SM_PromptNumber(16), 1, 0, "*16x"},
        {"lead 0 does nothing", "abc", SM_PromptNumber(0), 1, 0, "abc"},
        {"lead 17 refused", "abc", SM_PromptNumber(17), 1, -2, "abc"},
        {"marked", "", "x", 2, 0, "[=x]"},
        {"marked after text", "a,", "路口", 2, 0, "a,[=路口]"},
        {"append fills to 255", x250, "yyyyy", 0, 0, x250 + "yyyyy"},
        {"append past 255 refused", x250, ten.c_str(), 0, -2, x250},
        {"append to exactly 256 refused", x250, "yyyyyy", 0, -2, x250},
        {"lead fits", x252, SM_PromptNumber(1), 1, 0, "*01" + x252},
        {"lead past 255 refused", x253, SM_PromptNumber(1), 1, -2, x253},
        {"marks fill to 255", x250, "yy", 2, 0, x250 + "[=yy]"},
        {"marks past 255 refused", x250, "yyy", 2, -2, x250},
        {"no text", "abc", nullptr, 0, -2, "abc"},
        {"no marked text", "abc", nullptr, 2, -2, "abc"},
        {"unknown type", "abc", "d", 3, -2, "abc"},
    };
    for (const auto& c : cases) {
        char buffer[SM_TEXT_SIZE] = {};
        std::memcpy(buffer, c.before.data(), c.before.size());
        EXPECT_EQ(c.result, SM_MakeSoundText(buffer, c.value, c.type)) << c.name;
        // A refused call must leave the text as it was, with nothing half written.
        EXPECT_EQ(c.after, std::string(buffer)) << c.name;
    }
}

TEST(SoundText, NeverReadsPastTheBuffer) {
    EXPECT_EQ(-2, SM_MakeSoundText(nullptr, "a", 0));
    char full[SM_TEXT_SIZE];
    std::memset(full, 'z', sizeof full);  // no terminator anywhere
    EXPECT_EQ(-2, SM_MakeSoundText(full, "a", 0));
    EXPECT_EQ(-2, SM_MakeSoundText(full, SM_PromptNumber(3), 1));
    // The last byte is still 'z', so a refusal does not terminate the buffer either.
    EXPECT_EQ('z', full[SM_TEXT_SIZE - 1]);
}

}  // namespace
