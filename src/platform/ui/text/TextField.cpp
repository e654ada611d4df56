/*
 * Edits, lays out and draws one line of text. The text, selection and composition live in the
 * editor's buffer; typed input goes to the editor while the field is being edited, and the editor
 * overrides here turn changes into layout, redraws, delegate calls, control events and
 * notifications. Drawing, the caret rectangle and hit testing share scrollX_, which
 * editorCaretChanged() brings up to date, so code that alters the buffer directly has to call it
 * afterwards. Visibility of the side views depends on the editing state and the text, so those
 * changes also request layout.
 */
#include "platform/ui/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

constexpr double kInset = 7, kClearSize = 19, kLeftGap = 4, kClearGap = 4, kClearEdge = 5;
const Color kPlaceholderColor = grayColor(0.7f);

// The grey circle with a cross that clears the field.
class ClearButton : public Button {
public:
    using Button::Button;
    std::string className() const override { return "ClearButton"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect b = bounds();
        c.fillEllipse(b, isHighlighted() ? grayColor(0.45f) : grayColor(0.7f));
        // The arms reach 0.3 of the width from the centre on both axes: 5.7 for a 19-point button,
        // a diagonal of about 8.1, which stays inside the circle's radius of 9.5.
        const double k = b.size.width * 0.3;
        const Point m = rectCenter(b);
        c.drawLine({m.x - k, m.y - k}, {m.x + k, m.y + k}, whiteColor(), 2);
        c.drawLine({m.x - k, m.y + k}, {m.x + k, m.y - k}, whiteColor(), 2);
    }
};

// One dot per character, not per byte, so caret and selection indexes of the real text also fit
// the masked one. Zero gives an empty string.
std::string dots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "●";
    return s;
}

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame), EditorTextInput(false) {
    clearButton_ = std::make_shared<ClearButton>(Rect(0, 0, kClearSize, kClearSize));
    // Stays hidden until layoutSubviews() finds that the mode and the text call for it.
    clearButton_->setHidden(true);
    // The target holds a bare this, which is why the destructor removes it.
    clearButton_->addTarget(ControlEvent::TouchUpInside, [this] { clearByUser(); });
    addSubview(clearButton_);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget([](GestureRecognizer& g) {
        auto* field = static_cast<TextField*>(g.view());
        // Acting on Began alone opens the menu once per press, while the finger is still down.
        if (!field || g.state() != GestureState::Began || !field->isEnabled()) return;
        // The menu works on an editing field, so a press first takes the focus; if that is
        // refused, no menu appears.
        if (!field->isFirstResponder() && !field->becomeFirstResponder()) return;
        field->editor_.showMenu(*field, field->textRectForBounds(field->bounds()), true);
    });
    addGestureRecognizer(press);
}

// The button is shared and may outlive the field if someone else holds it; without this its target
// would call into a destroyed field.
TextField::~TextField() { clearButton_->removeAllTargets(); }

// Writing to the buffer directly is what skips the delegate and the change event. The scroll is
// then recomputed for the new text, and layout runs because the clear button depends on whether
// the text is empty.
void TextField::setText(const std::string& text) {
    editor_.buffer().setText(text);
    editorCaretChanged();
    setNeedsLayout();
}

void TextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    setNeedsDisplay();
}
void TextField::setFont(const Font& f) {
    font_ = f;
    setNeedsDisplay();
}
void TextField::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}
void TextField::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle s) {
    border_ = s;
    // The border decides the insets of the left view and the clear button, so a redraw alone would
    // leave them in their old places.
    setNeedsLayout();
    setNeedsDisplay();
}
void TextField::setBackground(const Image& image) {
    background_ = image;
    setNeedsDisplay();
}
void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearMode_ = m;
    setNeedsLayout();
}
// The old view leaves the hierarchy before its reference is replaced; afterwards the field could
// no longer reach it. Null just removes the present one.
void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}
void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftMode_ = m;
    setNeedsLayout();
}

// Traits take effect on the keyboard at once when the field has it.
#define PELLOX_TRAIT_SETTER(Setter, Type, member)  \
    void TextField::Setter(Type value) {           \
        editor_.traits.member = value;             \
        if (Window* w = window()) {                \
            if (isFirstResponder()) inputFocusChanged(*w); \
        }                                          \
        setNeedsDisplay();                         \
    }
// The value is stored before the window is told, so whoever reads the traits then finds the new
// one. The redraw matters most for secureTextEntry, which switches the drawn text between
// characters and dots.
PELLOX_TRAIT_SETTER(setKeyboardType, KeyboardType, keyboardType)
PELLOX_TRAIT_SETTER(setReturnKeyType, ReturnKeyType, returnKeyType)
PELLOX_TRAIT_SETTER(setSecureTextEntry, bool, secureTextEntry)
PELLOX_TRAIT_SETTER(setEnablesReturnKeyAutomatically, bool, enablesReturnKeyAutomatically)
#undef PELLOX_TRAIT_SETTER

void TextField::setSelectedRange(TextRange range) {
    editor_.buffer().setSelection(range);
    editorCaretChanged();
}

bool TextField::showsForMode(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return isEditing();
        case TextFieldViewMode::UnlessEditing: return !isEditing();
        case TextFieldViewMode::Always: return true;
    }
    // Reached only by a value outside the four enumerators.
    return false;
}

// Keeps the view's own size and centres it vertically: a 20 by 20 view in a bordered field 31 high
// lands at x 7, y 5.5. Without a view the result is an empty rectangle.
Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return {};
    const Size s = leftView_->bounds().size;
    const double inset = border_ == TextBorderStyle::None ? 0 : kInset;
    return Rect(b.origin.x + inset, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

// With neither border nor background there is nothing to stand inside of, so the button goes flush
// to the right edge.
double TextField::clearButtonInset() const {
    return border_ == TextBorderStyle::None && background_.isNull() ? 0 : kClearEdge;
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    return Rect(b.origin.x + b.size.width - kClearSize - clearButtonInset(),
                b.origin.y + (b.size.height - kClearSize) / 2, kClearSize, kClearSize);
}

// Starts from the border insets and lets a visible side view replace the inset on its side. For a
// bordered field 200 wide the text runs from 7 to 193; a 20-wide left view moves the start to 7 +
// 20 + 4 = 31, and the clear button, at 200 - 19 - 5 = 176, moves the end to 172. The visibility
// tests must match those in layoutSubviews(), or text would run under a view or leave a hole.
Rect TextField::textRectForBounds(const Rect& b) const {
    const double inset = border_ == TextBorderStyle::None ? 0 : kInset;
    double left = b.origin.x + inset, right = b.origin.x + b.size.width - inset;
    if (leftView_ && showsForMode(leftMode_)) left = leftViewRectForBounds(b).maxX() + kLeftGap;
    if (showsForMode(clearMode_) && !textValue().empty()) right = clearButtonRectForBounds(b).origin.x - kClearGap;
    // In a field too narrow for its side views right falls below left; the width then becomes 0
    // instead of negative.
    return Rect(left, b.origin.y, std::max(0.0, right - left), b.size.height);
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    clearButton_->setFrame(clearButtonRectForBounds(b));
    clearButton_->setHidden(!showsForMode(clearMode_) || textValue().empty());
    if (leftView_) {
        leftView_->setFrame(leftViewRectForBounds(b));
        leftView_->setHidden(!showsForMode(leftMode_));
    }
}

// Takes the offered width, or 100 when none is given. A border adds 14 to the rounded-up line
// height, so a line of 20.3 gives 21 + 14 = 35.
Size TextField::sizeThatFits(const Size& size) const {
    return {size.width > 0 ? size.width : 100, std::ceil(font_.lineHeight()) + (border_ == TextBorderStyle::None ? 0 : 14)};
}

// Code that needs the real characters of a secure field has to use textValue().
std::string TextField::text() const {
    return isSecureTextEntry() ? dots(editor_.buffer().length()) : textValue();
}

std::string TextField::displayText() const {
    const TextBuffer& b = editor_.buffer();
    const std::string shown = isSecureTextEntry() ? dots(b.length()) : b.text();
    // The caret counts characters while substr() counts bytes. In "añb" with the caret at 2 the
    // split is at byte 3, because "ñ" takes two bytes.
    const size_t at = utf8Offset(shown, b.caret());
    return shown.substr(0, at) + b.markedText() + shown.substr(at);
}

Rect TextField::caretRect() const {
    const Rect tr = textRectForBounds(bounds());
    const TextLayout layout(displayText(), font_, 0);
    const TextBuffer& b = editor_.buffer();
    // The composition sits at the caret in displayText(), so the insertion point comes after it:
    // caret 3 with two marked characters is index 5 of the drawn text.
    const Rect c = layout.caretRect(b.caret() + utf8Length(b.markedText()));
    const double y = tr.origin.y + (tr.size.height - layout.lineHeight()) / 2;
    return Rect(tr.origin.x + c.origin.x - scrollX_, y, 2, layout.lineHeight());
}

int TextField::indexAtPoint(const Point& p) const {
    const Rect tr = textRectForBounds(bounds());
    const TextLayout layout(displayText(), font_, 0);
    // Adding the scroll turns a field position into a layout position: 10 points into the text
    // rectangle with a scroll of 40 is x 50. With a single line y can stay 0, wherever the finger
    // was vertically.
    return layout.indexAtPoint({p.x - tr.origin.x + scrollX_, 0});
}

void TextField::drawBackground(Canvas& c, const Rect& box) {
    if (!background_.isNull()) {
        c.drawImage(background_, box);
        return;
    }
    switch (border_) {
        case TextBorderStyle::None: break;
        case TextBorderStyle::Line: c.strokeRect(box, blackColor(), 1); break;
        case TextBorderStyle::Bezel:
            c.fillRect(box, whiteColor());
            c.strokeRect(box, grayColor(0.55f), 1);
            // Two points thick and centred one point down, this covers the box's top two points
            // and gives the sunken edge; it has to come after the outline to lie over it.
            c.drawLine({box.minX(), box.minY() + 1}, {box.maxX(), box.minY() + 1}, grayColor(0.3f), 2);
            break;
        case TextBorderStyle::RoundedRect:
            c.fillRoundedRect(box, 7, whiteColor());
            c.strokeRoundedRect(box, 7, grayColor(0.6f), 1);
            break;
    }
}

void TextField::drawContent(Canvas& c) {
    const Rect b = bounds();
    drawBackground(c, b);
    const Rect tr = textRectForBounds(b);
    const std::string shown = displayText();
    c.save();
    // A scrolled text extends past its rectangle on either side; the clip keeps it off the left
    // view and the clear button. The restore() at the end lifts it again.
    c.clipToRect(tr);
    // The composition is part of the shown string, so the placeholder goes as soon as composing
    // starts, while the text itself is still empty.
    if (shown.empty()) {
        if (!placeholder_.empty()) c.drawText(placeholder_, tr, font_, kPlaceholderColor, alignment_, 1);
    } else if (!isEditing() && font_.sizeOfText(shown).width > tr.size.width) {
        // Not being edited, a text too long for its room shows its whole characters that
        // fit and "…", none of them cut by the clip or the clear button.
        c.drawText(shown, tr, font_, isEnabled() ? textColor_ : grayColor(0.6f), TextAlignment::Left, 1);
    } else {
        const TextLayout layout(shown, font_, 0);
        const double width = layout.size().width;
        double x = tr.origin.x - scrollX_;
        // Alignment applies just when the text fits; a longer one follows the scroll. A 60-wide
        // text in 100 points of room starts 20 in when centred and 40 in when right-aligned.
        if (width <= tr.size.width && alignment_ != TextAlignment::Left) {
            x = tr.origin.x + (tr.size.width - width) * (alignment_ == TextAlignment::Center ? 0.5 : 1.0);
        }
        const double y = tr.origin.y + (tr.size.height - layout.lineHeight()) / 2;
        const TextBuffer& buf = editor_.buffer();
        const TextRange marked{buf.caret(), utf8Length(buf.markedText())};
        // Selection indexes do not count the marked characters inserted at the caret, so during a
        // composition the underline is drawn and the selection is left out.
        layout.draw(c, {x, y}, isEnabled() ? textColor_ : grayColor(0.6f), marked.length ? TextRange{} : buf.selection(),
                    marked);
        if (editor_.caretShown() && buf.selection().length == 0) {
            const Rect caret = layout.caretRect(buf.caret() + marked.length);
            c.fillRect(Rect(x + caret.origin.x, y, 2, layout.lineHeight()), kCaretColor);
        }
    }
    // An empty text skips the layout branch above, so its caret is placed here from the alignment
    // and the font's line height. On the right it stands two points in, as the clip would
    // otherwise cut off its whole width.
    if (shown.empty() && editor_.caretShown()) {
        const double h = font_.lineHeight();
        const double x = alignment_ == TextAlignment::Left     ? tr.origin.x
                         : alignment_ == TextAlignment::Center ? tr.origin.x + tr.size.width / 2
                                                               : tr.maxX() - 2;
        c.fillRect(Rect(x, tr.origin.y + (tr.size.height - h) / 2, 2, h), kCaretColor);
    }
    c.restore();
}

// --- editing ---------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
    // A field that already has the focus answers before the delegate is asked, so repeated calls
    // do not ask it again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

// The delegate takes a non-const field, hence the cast. This query runs delegate code each time it
// is called.
bool TextField::canResignFirstResponder() const { return !delegate_ || delegate_->textFieldShouldEndEditing(const_cast<TextField&>(*this)); }

void TextField::didBecomeFirstResponder() {
    // The callbacks below may drop the last outside reference to the field; this one keeps it
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    if (clearsOnBegin_ && !textValue().empty() && (!delegate_ || delegate_->textFieldShouldClear(*this))) {
        // Goes straight to the buffer, so clearing on begin sends no EditingChanged event.
        editor_.buffer().setText({});
    }
    editor_.buffer().setSelection({editor_.buffer().length(), 0});
    // Must come before editorCaretChanged(), which sets the scroll to 0 for a field that is not
    // editing and would leave the caret at the end of a long text out of sight.
    editor_.beginEditing();
    setNeedsLayout();
    editorCaretChanged();
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    post(kTextFieldTextDidBeginEditingNotification);
}

void TextField::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    editor_.endEditing();
    scrollX_ = 0;
    // The menu is shared, so it would stay on screen after the field lost the focus.
    if (auto& menu = MenuController::shared(); menu.isMenuVisible()) menu.setMenuVisible_animated(false, false);
    setNeedsLayout();
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    post(kTextFieldTextDidEndEditingNotification);
}

void TextField::insertText(const std::string& text) {
    if (isEditing()) editor_.type(text);
}

void TextField::deleteBackward() {
    if (isEditing()) editor_.deleteBackward();
}

bool TextField::editorShouldChange(TextRange range, const std::string& replacement) {
    return !delegate_ || delegate_->textField_shouldChangeCharactersInRange_replacementString(*this, range, replacement);
}

// Expects the buffer to hold the new text already, since targets and observers called here may
// read it.
void TextField::editorDidChange() {
    auto keep = weak_from_this().lock();
    setNeedsLayout();  // the clear button comes and goes with the text
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    post(kTextFieldTextDidChangeNotification);
}

void TextField::editorCaretChanged() {
    // Keep the caret inside the text rectangle of a long text.
    if (isEditing()) {
        const Rect tr = textRectForBounds(bounds());
        const TextLayout layout(displayText(), font_, 0);
        const TextBuffer& b = editor_.buffer();
        const double caretX = layout.caretRect(b.caret() + utf8Length(b.markedText())).origin.x;
        const double maxScroll = std::max(0.0, layout.size().width + 2 - tr.size.width);
        // Scrolls just far enough, leaving two points for the caret's own width. With 100 points
        // of room, a text 250 wide and the caret at 180, the scroll becomes 82 and the caret
        // stands at 98.
        if (caretX - scrollX_ > tr.size.width - 2) scrollX_ = caretX - tr.size.width + 2;
        if (caretX - scrollX_ < 0) scrollX_ = caretX;
        // After a deletion the old scroll may exceed what the text needs: once it is 90 wide in
        // 100 points of room, maxScroll is 0 and the text returns to its start.
        scrollX_ = std::clamp(scrollX_, 0.0, maxScroll);
    } else {
        scrollX_ = 0;
    }
    setNeedsDisplay();
    // Comes after the scroll is settled, because caretRect() subtracts scrollX_.
    if (Window* w = window(); w && isFirstResponder()) inputFocusChanged(*w);
}

// Return alone does not end editing: the delegate must agree and an EditingDidEndOnExit target
// must exist, otherwise the field keeps the focus.
void TextField::editorReturn() {
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
    if (hasTargetsForEvent(ControlEvent::EditingDidEndOnExit)) {
        sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
}

// Unlike setText(), this takes the focus first, asks the delegate and reports the change. The
// question is textFieldShouldClear, not the per-range one used for typing.
void TextField::clearByUser() {
    auto keep = weak_from_this().lock();
    if (!isEnabled()) return;
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    if (delegate_ && !delegate_->textFieldShouldClear(*this)) return;
    editor_.buffer().setText({});
    editorDidChange();
    editorCaretChanged();
}

void TextField::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // Read before the base class handles the touch, since that may reset the highlight.
    const bool inside = !touches.empty() && pointInside(touches.front().locationInView(this)) && isHighlighted();
    auto keep = weak_from_this().lock();
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    if (!isFirstResponder()) {
        // The first tap only starts editing, with the caret at the end of the text; a tap while
        // editing places it under the finger.
        becomeFirstResponder();
    } else {
        editor_.placeCaret(indexAtPoint(touches.front().locationInView(this)));
    }
}

void TextField::post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name, static_cast<TextField*>(this));
}

}  // namespace pellox::ui
