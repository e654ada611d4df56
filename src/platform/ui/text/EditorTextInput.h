// Internal to the interface layer: the answers to the keyboard and the input method that
// the text field and the text view share, both editing through a TextEditor.
#pragma once

#include <string>

#include "platform/ui/text/TextEditor.h"
#include "platform/ui/text/TextInput.h"

namespace pellox::ui {

class EditorTextInput : public TextInput, protected TextEditor::Client {
public:
    TextInputTraits textInputTraits() const override { return editor_.traits; }
    bool returnKeyEnabled() const override { return editor_.returnKeyEnabled(); }
    void setMarkedText(const std::string& text) override { editor_.setMarkedText(text); }
    const std::string& markedText() const override { return editor_.buffer().markedText(); }
    void moveCaret(int characters) override { editor_.moveCaret(characters); }
    std::string inputText() const override { return editor_.buffer().text(); }
    int caretIndex() const override { return editor_.buffer().caret(); }
    bool copySelection() override { return editor_.copy(); }
    bool pasteText() override { return editor_.isEditing() && editor_.paste(); }
    void selectAllText() override {
        editor_.buffer().selectAll();
        editorCaretChanged();
    }

protected:
    explicit EditorTextInput(bool multiline) : editor_(*this, multiline) {}
    TextEditor editor_;
};

}  // namespace pellox::ui
