// The one rule of blank input: which texts are nothing but blanks, and what trimming keeps.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

TEST(BlankTextTest, BlanksAreEveryUnicodeSpaceLineBreaksAndZeroWidthCharacters) {
    struct Case {
        const char* what;
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII spaces", "   ", ""},
        {"full-width spaces of the input method", "\u3000\u3000", ""},
        {"tabs and line breaks", "\t\r\n \n\v\f", ""},
        {"no-break, em, thin and narrow spaces", "\u00A0\u2003\u2009\u202F", ""},
        {"line and paragraph separators, next line", "\u2028\u2029\u0085", ""},
        {"zero-width space, word joiner, byte-order mark", "\u200B\u2060\uFEFF", ""},
        {"a name between blanks", "\u3000 回家路\t\u00A0", "回家路"},
        {"inner blanks stay", " 工作单位 二楼\u3000东 ", "工作单位 二楼\u3000东"},
        {"one letter", "x", "x"},
        {"ideographic full stop is no blank", "\u3002", "\u3002"},
        // Bytes that are no character, or a space written overlong, are kept as they are.
        {"a stray byte", " \x85 ", "\x85"},
        {"an overlong space", "\xC0\xA0", "\xC0\xA0"},
        {"a cut sequence", "\xE3\x80", "\xE3\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trimmedBlanks(c.text), c.trimmed);
        EXPECT_EQ(isBlankText(c.text), c.trimmed.empty());
    }
}

}  // namespace
}  // namespace pellox::ui
