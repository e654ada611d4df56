// Internal to the interface layer: what the text field and the text view share when the
// user edits: typing through the keyboard's keys and the delegate's veto, deleting, the
// input method's composition, the caret and its blinking, and copy and paste from the
// long-press menu.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Timer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextBuffer.h"
#include "platform/ui/text/TextInputTraits.h"

namespace pellox::ui {

class View;

class TextEditor {
public:
    struct Client {
        virtual ~Client() = default;
        // The delegate's veto of a change by the user.
        virtual bool editorShouldChange(TextRange range, const std::string& replacement) = 0;
        // The user changed the text (after the change).
        virtual void editorDidChange() = 0;
        // Caret, selection or composition moved: repaint, keep the caret in sight.
        virtual void editorCaretChanged() = 0;
        // The caret blinked: repaint only, the text stays where the user scrolled it.
        virtual void editorCaretBlinked() = 0;
        // The return key of a one-line control.
        virtual void editorReturn() {}
    };

    TextEditor(Client& client, bool multiline) : client_(client), multiline_(multiline) {}

    TextBuffer& buffer() { return buffer_; }
    const TextBuffer& buffer() const { return buffer_; }
    TextInputTraits traits;

    // Keys typed or text committed by an input method. Characters the keyboard has no
    // key for are dropped; in one-line text a newline is the return key.
    void type(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void moveCaret(int characters);
    void placeCaret(int index);
    bool returnKeyEnabled() const;

    // Copies the selection (never secure text); pastes over the selection. Pasted text
    // passes the delegate like typed text; one-line text loses its line breaks.
    bool copy();
    bool paste();

    // The caret blinks on the interface clock while editing; any edit shows it again.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    bool caretShown() const { return editing_ && caretOn_; }

    // The long-press menu over target (bounds coordinates of view): selects all and
    // offers "拷贝" and, when editable and something is on the pasteboard, "粘贴".
    void showMenu(View& view, const Rect& target, bool editable);

private:
    bool apply(TextRange range, const std::string& text);
    void showCaret();
    Client& client_;
    bool multiline_;
    TextBuffer buffer_;
    bool editing_ = false;
    bool caretOn_ = true;
    foundation::Timer blink_;
};

}  // namespace pellox::ui
