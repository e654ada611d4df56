// The text of an editable control with its caret, selection and the text an input method
// is composing. Positions and ranges count characters.
#pragma once

#include <string>

namespace pellox::ui {

struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

class TextBuffer {
public:
    const std::string& text() const { return text_; }
    // Replaces everything; the caret goes to the end, composition and selection end.
    void setText(const std::string& text);
    int length() const { return length_; }

    // The selection; an empty one is the caret.
    TextRange selection() const { return selection_; }
    int caret() const { return selection_.end(); }
    void setSelection(TextRange range);
    void selectAll() { setSelection({0, length_}); }
    // Moves the caret by characters; a selection collapses to the side moved to.
    void moveCaret(int delta);
    std::string selectedText() const;

    // What typing replaces: the selection, or nothing at the caret.
    TextRange replacementRange() const { return selection_; }
    // What the delete key removes: the selection, or the character before the caret.
    TextRange deletionRange() const;
    // Puts text in place of the range; the caret follows the inserted text.
    void replace(TextRange range, const std::string& text);

    const std::string& markedText() const { return marked_; }
    void setMarkedText(const std::string& marked) { marked_ = marked; }

private:
    TextRange clamp(TextRange r) const;
    std::string text_;
    int length_ = 0;
    TextRange selection_;
    std::string marked_;
};

}  // namespace pellox::ui
