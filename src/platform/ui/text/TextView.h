// A scrolling text of many lines, editable or not: its content height follows the text,
// the caret stays in sight, the return key types a line break (a delegate that wants
// another meaning refuses the change), and a long press offers copy and paste.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/EditorTextInput.h"

namespace pellox::ui {

class TextLayout;
class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*view*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*view*/) {}
    virtual bool textView_shouldChangeTextInRange_replacementText(TextView& /*view*/, TextRange /*range*/,
                                                                  const std::string& /*text*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*view*/) {}
};

// Posted with the view (TextView*) as the object.
inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// The space between the view's edges and its text.
inline constexpr double kTextViewInset = 8.0;

class TextView : public ScrollView, public EditorTextInput {
public:
    explicit TextView(const Rect& frame = {});
    ~TextView() override;

    // Set by code: no delegate call.
    const std::string& textValue() const { return editor_.buffer().text(); }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    KeyboardType keyboardType() const { return editor_.traits.keyboardType; }
    void setKeyboardType(KeyboardType type) { editor_.traits.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return editor_.traits.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { editor_.traits.returnKeyType = type; }
    TextRange selectedRange() const { return editor_.buffer().selection(); }
    void setSelectedRange(TextRange range);
    // Scrolls so that the characters of the range show.
    void scrollRangeToVisible(TextRange range);

    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* delegate);  // not owned; also the scroll delegate
    bool isEditing() const { return editor_.isEditing(); }

    // The height the text needs at the present width, insets included.
    double contentHeightForText() const;

    bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    Rect caretRect() const override;
    View& inputView() override { return *this; }

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void layoutSubviews() override;
    std::string className() const override { return "TextView"; }
    std::string text() const override { return textValue(); }

protected:
    void drawContent(Canvas& canvas) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool editorShouldChange(TextRange range, const std::string& replacement) override;
    void editorDidChange() override;
    void editorCaretChanged() override;
    void editorCaretBlinked() override { setNeedsDisplay(); }
    std::string displayText() const;
    double textWidth() const;
    // The shown text laid out at the present width, kept until the text, the font or the
    // width changes: a key asks for it several times (content size, caret, the delegate's
    // height), and laying out a long text anew each time made typing slow as it grew.
    const TextLayout& layout() const;
    void updateContentSize();
    void keepCaretInSight();
    void post(const char* name);

    TextViewDelegate* delegate_ = nullptr;
    Font font_ = Font::systemFont(17);
    Color textColor_ = blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool touching_ = false;
    mutable std::unique_ptr<TextLayout> layout_;
    mutable std::string layoutText_;
    mutable Font layoutFont_;
    mutable double layoutWidth_ = 0;
    Size laidOutSize_;
};

}  // namespace pellox::ui
