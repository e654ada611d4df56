// What the keyboard and the desktop's input method need of an editable view beside the
// responder calls of View (insertText, deleteBackward): its traits, the text being
// composed, the caret and a copy of its text for the input method.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextInputTraits.h"

namespace pellox::ui {

class View;

class TextInput {
public:
    virtual ~TextInput() = default;

    virtual TextInputTraits textInputTraits() const = 0;
    // The return key may be pressed now (false while it is disabled for an empty text).
    virtual bool returnKeyEnabled() const = 0;
    // Text being composed by an input method (pinyin before a character is chosen): shown
    // at the caret, underlined, and not yet part of the text. Empty ends the composition.
    virtual void setMarkedText(const std::string& text) = 0;
    virtual const std::string& markedText() const = 0;
    // Moves the caret by a number of characters (negative: to the left).
    virtual void moveCaret(int characters) = 0;
    // The caret in the view's bounds coordinates.
    virtual Rect caretRect() const = 0;
    // The whole text and the caret as a character index, for the input method.
    virtual std::string inputText() const = 0;
    virtual int caretIndex() const = 0;
    // The desktop's copy, paste and select-all keys.
    virtual bool copySelection() = 0;
    virtual bool pasteText() = 0;
    virtual void selectAllText() = 0;
    // The view that takes the keyboard.
    virtual View& inputView() = 0;

    // The input under a view: the view itself when it edits text, else none.
    static TextInput* of(View* view);
};

}  // namespace pellox::ui
