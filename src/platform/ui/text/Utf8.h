// Characters of UTF-8 text: the text controls count, cut and place the caret in
// characters (code points), never in bytes.
#pragma once

#include <string>
#include <vector>

namespace pellox::ui {

// Number of characters; a broken sequence counts each of its bytes as one.
int utf8Length(const std::string& text);
// Byte offset of a character index (clamped to the text).
size_t utf8Offset(const std::string& text, int index);
// The characters [from, from + count) (clamped to the text).
std::string utf8Substr(const std::string& text, int from, int count);
// The text cut into its characters.
std::vector<std::string> utf8Characters(const std::string& text);

// Blank input, the one rule of every form that refuses an empty entry: nothing but white
// space (every Unicode space, the ideographic one of a Chinese input method among them,
// tabs and line breaks) and the invisible zero-width characters. The empty text is blank.
bool isBlankText(const std::string& text);
// The text without the blanks it begins and ends with.
std::string trimmedBlanks(const std::string& text);

}  // namespace pellox::ui
