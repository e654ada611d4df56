/*
 * Edits and shows wrapped text in a scroll view. The editor's buffer holds the text, caret and
 * selection, and a cached layout holds the geometry. Typed keys and taps go to the editor while
 * the view is being edited; the editor hooks ask the delegate, resize the content and bring the
 * caret into sight. The layout is made from the text with the composition inserted at the caret,
 * so indices into it count the composed characters too. Its coordinates start at the text's top
 * left, so the inset is added to what comes out of it and taken from touch points going in.
 */
#include "platform/ui/text/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {

TextView::TextView(const Rect& frame) : ScrollView(frame), EditorTextInput(true) {
    setBackgroundColor(whiteColor());
    setAlwaysBounceVertical(true);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget([](GestureRecognizer& g) {
        auto* view = static_cast<TextView*>(g.view());
        if (!view || g.state() != GestureState::Began) return;
        // An editable text must have the focus before the menu shows, so a delegate that refuses
        // editing also prevents the menu. A read-only text shows it without focus.
        if (view->editable_ && !view->isFirstResponder() && !view->becomeFirstResponder()) return;
        const Rect b = view->bounds();
        // The target is the top strip of the bounds, at most 40 high: a view 300 high gives 40,
        // one 25 high gives 25.
        view->editor_.showMenu(*view, Rect(b.origin.x, b.origin.y, b.size.width, std::min(b.size.height, 40.0)),
                               view->editable_);
    });
    addGestureRecognizer(press);
}

TextView::~TextView() = default;

void TextView::setDelegate(TextViewDelegate* delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(const std::string& text) {
    editor_.buffer().setText(text);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& c) {
    // The color is handed over at painting time, so the cached layout stays valid and a repaint is
    // enough.
    textColor_ = c;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    editor_.buffer().setSelection(range);
    editorCaretChanged();
}

// At least 1, because TextLayout takes a width of 0 or less as a request never to wrap. A view 320
// wide gives 304; one 10 wide gives 1, not -6.
double TextView::textWidth() const { return std::max(1.0, bounds().size.width - 2 * kTextViewInset); }

std::string TextView::displayText() const {
    const TextBuffer& b = editor_.buffer();
    // The caret counts characters while the string is cut in bytes. With "ab中c" and caret 3 the
    // cut is at byte 5, so a composed "ni" gives "ab中nic".
    const size_t at = utf8Offset(b.text(), b.caret());
    return b.text().substr(0, at) + b.markedText() + b.text().substr(at);
}

const TextLayout& TextView::layout() const {
    std::string text = displayText();
    const double width = textWidth();
    // The returned reference lasts until the next rebuild, so no caller may hold it across a
    // change of text, font or width.
    if (!layout_ || text != layoutText_ || width != layoutWidth_ || font_.family != layoutFont_.family ||
        font_.size != layoutFont_.size || font_.bold != layoutFont_.bold) {
        layout_ = std::make_unique<TextLayout>(text, font_, width);
        layoutText_ = std::move(text);
        layoutFont_ = font_;
        layoutWidth_ = width;
    }
    return *layout_;
}

double TextView::contentHeightForText() const {
    // Rounded up so that the last line is not cut: a layout 61.2 high gives 62 + 16 = 78.
    return std::ceil(layout().size().height) + 2 * kTextViewInset;
}

void TextView::updateContentSize() { setContentSize({bounds().size.width, contentHeightForText()}); }

void TextView::layoutSubviews() {
    updateContentSize();
    // A box made smaller (the keyboard came up below it) brings the caret back in sight;
    // any other layout leaves where the user scrolled to.
    const Size size = bounds().size;
    if (isEditing() && (size.width != laidOutSize_.width || size.height != laidOutSize_.height)) keepCaretInSight();
    // Recorded on passes without editing too; otherwise an earlier resize would count as new once
    // editing starts and scroll the text.
    laidOutSize_ = size;
}

void TextView::keepCaretInSight() {
    const Rect caret = caretRect();
    // One inset is added on both sides of the caret, so the first and last lines show with their
    // margin: a caret at 100, 20 high, asks for 92 to 128.
    scrollRectToVisible_animated(Rect(caret.origin.x, caret.origin.y - kTextViewInset, caret.size.width,
                                      caret.size.height + 2 * kTextViewInset),
                                 false);
}

Rect TextView::caretRect() const {
    const TextBuffer& b = editor_.buffer();
    // The caret stands behind the composition: caret 3 with two composed characters is index 5 of
    // the layout.
    const Rect c = layout().caretRect(b.caret() + utf8Length(b.markedText()));
    return Rect(c.origin.x + kTextViewInset, c.origin.y + kTextViewInset, 2, c.size.height);
}

void TextView::scrollRangeToVisible(TextRange range) {
    const TextLayout& laid = layout();
    const Rect a = laid.caretRect(range.location), z = laid.caretRect(range.end());
    // The layout's y lies one inset above the drawn line, so two insets of extra height leave one
    // on either side. Lines at 100 to 140 in the layout are drawn at 108 to 148, and 100 to 156 is
    // asked for.
    scrollRectToVisible_animated(Rect(0, a.origin.y, bounds().size.width, z.maxY() - a.origin.y + 2 * kTextViewInset),
                                 false);
}

void TextView::drawContent(Canvas& c) {
    const TextLayout& layout = this->layout();
    const TextBuffer& buf = editor_.buffer();
    const TextRange marked{buf.caret(), utf8Length(buf.markedText())};
    const double width = textWidth();
    double x = kTextViewInset;
    // Alignment of a text of one line; wrapped text stays left aligned.
    if (layout.size().height <= layout.lineHeight() + 0.5 && alignment_ != TextAlignment::Left) {
        x += (width - layout.size().width) * (alignment_ == TextAlignment::Center ? 0.5 : 1.0);
    }
    // No selection is passed during a composition: its indices refer to the buffer's text, while
    // the layout also holds the composed characters.
    layout.draw(c, {x, kTextViewInset}, textColor_, marked.length ? TextRange{} : buf.selection(), marked);
    if (editor_.caretShown() && buf.selection().length == 0) {
        const Rect caret = layout.caretRect(buf.caret() + marked.length);
        c.fillRect(Rect(x + caret.origin.x, kTextViewInset + caret.origin.y, 2, caret.size.height), kCaretColor);
    }
}

// --- editing ---------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    return !delegate_ || delegate_->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder() {
    // The delegate or an observer may drop the last outside reference to the view; this one keeps
    // it alive to the end of the method.
    auto keep = weak_from_this().lock();
    // Must come before editorCaretChanged, which only repaints while the view is not editing.
    editor_.beginEditing();
    editorCaretChanged();
    if (delegate_) delegate_->textViewDidBeginEditing(*this);
    post(kTextViewTextDidBeginEditingNotification);
}

void TextView::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    editor_.endEditing();
    if (auto& menu = MenuController::shared(); menu.isMenuVisible()) menu.setMenuVisible_animated(false, false);
    if (delegate_) delegate_->textViewDidEndEditing(*this);
    post(kTextViewTextDidEndEditingNotification);
}

void TextView::insertText(const std::string& text) {
    if (isEditing()) editor_.type(text);
}

void TextView::deleteBackward() {
    if (isEditing()) editor_.deleteBackward();
}

bool TextView::editorShouldChange(TextRange range, const std::string& replacement) {
    return !delegate_ || delegate_->textView_shouldChangeTextInRange_replacementText(*this, range, replacement);
}

void TextView::editorDidChange() {
    auto keep = weak_from_this().lock();
    // Done before the delegate is told, so that it finds the content size already fitting the new
    // text.
    updateContentSize();
    if (delegate_) delegate_->textViewDidChange(*this);
    post(kTextViewTextDidChangeNotification);
}

void TextView::editorCaretChanged() {
    // Repaints even without editing, since setSelectedRange comes through here as well.
    setNeedsDisplay();
    if (!isEditing()) return;
    // The content grows before the scroll, so a caret on a new last line already lies inside it.
    updateContentSize();
    keepCaretInSight();
    if (Window* w = window(); w && isFirstResponder()) inputFocusChanged(*w);
}

// A touch that only halted a scroll is no tap, and touchesEnded then ignores it.
void TextView::touchesBegan(const TouchSet&, const TouchEvent&) { touching_ = !touchStoppedScrolling(); }

void TextView::touchesCancelled(const TouchSet&, const TouchEvent&) { touching_ = false; }

void TextView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (!touching_ || touches.empty() || !editable_) return;
    touching_ = false;
    auto keep = weak_from_this().lock();
    const Point p = touches.front().locationInView(this);
    // The first tap only asks for the focus; taps after that place the caret at the touched point.
    if (!isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    editor_.placeCaret(layout().indexAtPoint({p.x - kTextViewInset, p.y - kTextViewInset}));
}

void TextView::post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name, static_cast<TextView*>(this));
}

}  // namespace pellox::ui
