// A one-line text field: text, placeholder, border, clear button, left view, keyboard
// traits and a delegate asked before editing begins and ends, before each change and on
// the return key. Editing begins on a tap; a long press offers copy and paste.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/text/EditorTextInput.h"

namespace pellox::ui {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    // Range in characters of the present text; an empty replacement is a deletion.
    virtual bool textField_shouldChangeCharactersInRange_replacementString(TextField& /*field*/, TextRange /*range*/,
                                                                            const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

// Posted with the field (TextField*) as the object.
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

class TextField : public Control, public EditorTextInput {
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    // Set by code: no delegate call and no change event.
    const std::string& textValue() const { return editor_.buffer().text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle style);
    // Drawn instead of the border when set.
    const Image& background() const { return background_; }
    void setBackground(const Image& image);
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBegin_ = clears; }
    View* leftView() const { return leftView_.get(); }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode mode);

    KeyboardType keyboardType() const { return editor_.traits.keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return editor_.traits.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type);
    bool isSecureTextEntry() const { return editor_.traits.secureTextEntry; }
    void setSecureTextEntry(bool secure);
    bool enablesReturnKeyAutomatically() const { return editor_.traits.enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool enables);
    AutocapitalizationType autocapitalizationType() const { return editor_.traits.autocapitalizationType; }
    void setAutocapitalizationType(AutocapitalizationType type) { editor_.traits.autocapitalizationType = type; }
    bool autocorrection() const { return editor_.traits.autocorrection; }
    void setAutocorrection(bool on) { editor_.traits.autocorrection = on; }

    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }  // not owned
    bool isEditing() const { return editor_.isEditing(); }
    // The selection while editing (characters).
    TextRange selectedRange() const { return editor_.buffer().selection(); }
    void setSelectedRange(TextRange range);

    // Where the text, the clear button and the left view go for given bounds.
    Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    Rect leftViewRectForBounds(const Rect& bounds) const;
    // The clear button's view (tests tap it).
    Button* clearButton() const { return clearButton_.get(); }

    // Responder and keyboard.
    bool canBecomeFirstResponder() const override { return isEnabled() && !isHidden(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // Text input.
    Rect caretRect() const override;
    View& inputView() override { return *this; }

    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void layoutSubviews() override;
    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "TextField"; }
    // What the field shows: a secure text as dots, never in the clear.
    std::string text() const override;

protected:
    void drawContent(Canvas& canvas) override;
    // The border or background image behind the text.
    virtual void drawBackground(Canvas& canvas, const Rect& box);
    // How far the clear button stands in from the right edge: inside what the field draws
    // around its text (a border, a background image, a subclass's own shape).
    virtual double clearButtonInset() const;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool editorShouldChange(TextRange range, const std::string& replacement) override;
    void editorDidChange() override;
    void editorCaretChanged() override;
    void editorCaretBlinked() override { setNeedsDisplay(); }
    void editorReturn() override;
    bool showsForMode(TextFieldViewMode mode) const;
    std::string displayText() const;  // the text as drawn, with the composition at the caret
    int indexAtPoint(const Point& p) const;
    void clearByUser();
    void post(const char* name);

    TextFieldDelegate* delegate_ = nullptr;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle border_ = TextBorderStyle::None;
    Image background_;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    bool clearsOnBegin_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    double scrollX_ = 0;  // how far a long text is moved left to keep the caret in sight
};

}  // namespace pellox::ui
