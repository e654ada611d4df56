/*
 * Carries out the user's edits on the buffer and tells the client about them. Typing, deleting and
 * pasting meet in apply, which asks the client first and reports afterwards. Composed text is kept
 * apart from the real text, so changing it asks no permission and reports only a caret change.
 * Edits and caret moves light the caret through showCaret, which starts the blinking only between
 * beginEditing and endEditing.
 */
#include "platform/ui/text/TextEditor.h"

#include "platform/ui/View.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

constexpr double kBlinkSeconds = 0.5;

}  // namespace

// The client is asked while the buffer still holds the old text, so the range fits what it sees,
// and a refusal leaves everything as it was. The caret is lit before the callbacks so that a
// repaint they cause shows it.
bool TextEditor::apply(TextRange range, const std::string& text) {
    if (!client_.editorShouldChange(range, text)) return false;
    buffer_.replace(range, text);
    showCaret();
    client_.editorDidChange();
    client_.editorCaretChanged();
    return true;
}

void TextEditor::type(const std::string& text) {
    std::string accepted;
    // Accepted characters are gathered so that the client judges a run as one change. In one-line
    // text "ab\ncd" applies "ab", presses return, then applies "cd". The run is cleared even when
    // refused, so it is not offered again.
    auto flush = [&] {
        if (!accepted.empty()) apply(buffer_.replacementRange(), accepted);
        accepted.clear();
    };
    buffer_.setMarkedText({});  // a commit replaces the composition
    for (const std::string& c : utf8Characters(text)) {
        if (c == "\n" && !multiline_) {
            // The text before the newline must be in the buffer first, as the return key may
            // depend on the text not being empty.
            flush();
            if (returnKeyEnabled()) client_.editorReturn();
            continue;
        }
        if (c == "\n" ? !keyboardHasReturnKey(traits.keyboardType) : !keyboardCanType(traits.keyboardType, c)) continue;
        accepted += c;
    }
    flush();
    // Needed even when no character was accepted, since the composition was dropped above.
    client_.editorCaretChanged();
}

// While something is being composed, delete shortens only that, and the text before the caret
// stays untouched.
void TextEditor::deleteBackward() {
    if (const std::string& m = buffer_.markedText(); !m.empty()) {
        buffer_.setMarkedText(utf8Substr(m, 0, utf8Length(m) - 1));
        client_.editorCaretChanged();
        return;
    }
    const TextRange r = buffer_.deletionRange();
    if (r.length > 0) apply(r, {});
}

void TextEditor::setMarkedText(const std::string& text) {
    buffer_.setMarkedText(text);
    showCaret();
    client_.editorCaretChanged();
}

void TextEditor::moveCaret(int characters) {
    buffer_.moveCaret(characters);
    showCaret();
    client_.editorCaretChanged();
}

void TextEditor::placeCaret(int index) {
    buffer_.setSelection({index, 0});
    showCaret();
    client_.editorCaretChanged();
}

bool TextEditor::returnKeyEnabled() const {
    if (!keyboardHasReturnKey(traits.keyboardType)) return false;
    // Text still being composed does not count towards the length.
    return !traits.enablesReturnKeyAutomatically || buffer_.length() > 0;
}

bool TextEditor::copy() {
    if (traits.secureTextEntry || buffer_.selection().length == 0) return false;
    Pasteboard::generalPasteboard().setString(buffer_.selectedText());
    return true;
}

bool TextEditor::paste() {
    std::string text = Pasteboard::generalPasteboard().string();
    // Stripped before the test for empty, so a pasteboard of line breaks alone changes nothing in
    // a one-line control.
    if (!multiline_) std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    if (text.empty()) return false;
    buffer_.setMarkedText({});
    return apply(buffer_.replacementRange(), text);
}

void TextEditor::beginEditing() {
    // Set before showCaret, which would otherwise return without starting the timer.
    editing_ = true;
    showCaret();
}

void TextEditor::endEditing() {
    editing_ = false;
    blink_.invalidate();
    buffer_.setMarkedText({});
    // A selection collapses to its end, where caret() already places the caret.
    buffer_.setSelection({buffer_.caret(), 0});
    client_.editorCaretChanged();
}

// The caret is lit at once and first goes dark half a second later.
void TextEditor::showCaret() {
    caretOn_ = true;
    if (!editing_) return;
    blink_ = foundation::Timer::scheduledTimer(kBlinkSeconds, true, [this] {
        caretOn_ = !caretOn_;
        client_.editorCaretBlinked();
    });
}

void TextEditor::showMenu(View& view, const Rect& target, bool editable) {
    std::vector<MenuItem> items;
    std::weak_ptr<View> weak = view.weak_from_this();
    // The actions find this editor again through the view, which may be gone by then.
    if (buffer_.length() > 0) {
        // Everything is selected before the menu shows, so "拷贝" takes the whole text and "粘贴"
        // replaces it. Secure text is selected too, but gets no copy item.
        buffer_.selectAll();
        client_.editorCaretChanged();
        if (!traits.secureTextEntry) {
            items.push_back({"拷贝", [weak, this] {
                                 if (weak.lock()) copy();
                             }});
        }
    }
    if (editable && Pasteboard::generalPasteboard().hasString()) {
        items.push_back({"粘贴", [weak, this] {
                             if (weak.lock()) paste();
                         }});
    }
    auto& menu = MenuController::shared();
    menu.setMenuItems(std::move(items));
    menu.setTargetRect_inView(target, &view);
    menu.setMenuVisible_animated(true, true);
}

}  // namespace pellox::ui
