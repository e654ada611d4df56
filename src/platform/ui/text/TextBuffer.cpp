/*
 * Keeps UTF-8 text together with a selection counted in characters, and turns those counts into
 * byte offsets only when it cuts or replaces. The length is cached, so each change of the text
 * must update it. Ranges from callers are clamped rather than refused.
 */
#include "platform/ui/text/TextBuffer.h"

#include <algorithm>

#include "platform/ui/text/Utf8.h"

namespace pellox::ui {

void TextBuffer::setText(const std::string& text) {
    text_ = text;
    length_ = utf8Length(text_);
    selection_ = {length_, 0};
    marked_.clear();
}

// The location is fixed first because the room for the length depends on it: in five characters
// {4, 3} becomes {4, 1}.
TextRange TextBuffer::clamp(TextRange r) const {
    r.location = std::clamp(r.location, 0, length_);
    r.length = std::clamp(r.length, 0, length_ - r.location);
    return r;
}

void TextBuffer::setSelection(TextRange range) { selection_ = clamp(range); }

// With {2, 3} selected, a negative delta gives 2 and any other gives 5, whatever its size.
void TextBuffer::moveCaret(int delta) {
    int at = selection_.length == 0 ? selection_.location + delta
             : delta < 0            ? selection_.location
                                    : selection_.end();
    at = std::clamp(at, 0, length_);
    selection_ = {at, 0};
}

std::string TextBuffer::selectedText() const { return utf8Substr(text_, selection_.location, selection_.length); }

// An empty range at the start of the text means there is nothing to delete.
TextRange TextBuffer::deletionRange() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location == 0) return {0, 0};
    return {selection_.location - 1, 1};
}

void TextBuffer::replace(TextRange range, const std::string& text) {
    range = clamp(range);
    const size_t a = utf8Offset(text_, range.location);
    const size_t b = utf8Offset(text_, range.end());
    text_.replace(a, b - a, text);
    const int inserted = utf8Length(text);
    length_ += inserted - range.length;
    selection_ = {range.location + inserted, 0};
}

}  // namespace pellox::ui
