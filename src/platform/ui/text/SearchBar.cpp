/*
 * Assembles a search bar from a text field and a cancel button, and passes text, placeholder,
 * keyboard and focus calls straight to the field. Events travel the other way: the field's
 * delegate questions go through Bridge, while text changes and cancel taps arrive through control
 * targets, and both end at the bar's own delegate. That delegate is read anew at each event, so it
 * can be set, changed or cleared at any time. Without one, the yes-or-no questions are answered
 * yes and the notices are dropped.
 */
#include "platform/ui/text/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/controls/BarButton.h"
#include "platform/ui/text/TextField.h"

namespace pellox::ui {
namespace {

constexpr double kSearchMargin = 7, kFieldHeight = 30, kCancelWidth = 52;

// The pill-shaped field of the bar.
class SearchField : public TextField {
public:
    using TextField::TextField;

protected:
    void drawBackground(Canvas& c, const Rect& box) override {
        // Half the height makes each end a semicircle, 15 for a field 30 high.
        const double r = box.size.height / 2;
        c.fillRoundedRect(box, r, whiteColor());
        c.strokeRoundedRect(box, r, grayColor(0.55f), 1);
    }
    // Inside the pill's rounded end, clear of its stroke.
    double clearButtonInset() const override { return 6; }
};

// The magnifier in front of the text, inset from the pill's rounded end so that it stays
// inside the field's border.
class MagnifierView : public View {
public:
    static constexpr double kInset = 10;
    // The width is the inset of 10 plus 15 for the glyph, so the text after it starts clear of the
    // handle.
    MagnifierView() : View(Rect(0, 0, kInset + 15, 15)) { setUserInteractionEnabled(false); }

protected:
    void drawContent(Canvas& c) override {
        const Color grey = grayColor(0.5f);
        c.strokeEllipse(Rect(kInset + 1, 1, 9, 9), grey, 1.6);
        // The handle starts near the lower right of the lens, which spans 11 to 20 across and 1 to
        // 10 down, and ends at (24, 14), just inside the 25 by 15 view.
        c.drawLine({kInset + 9, 9}, {kInset + 14, 14}, grey, 2);
    }
};

}  // namespace

// The bar is its field's delegate and passes each question on in the bar's terms.
struct SearchBar::Bridge : TextFieldDelegate {
    // A plain reference is enough because the bar owns its bridge.
    SearchBar& bar;
    explicit Bridge(SearchBar& b) : bar(b) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        // The delegate is asked only when there is one, and then its answer alone decides.
        return !bar.delegate_ || bar.delegate_->searchBarShouldBeginEditing(bar);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (bar.delegate_) bar.delegate_->searchBarTextDidBeginEditing(bar);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        return !bar.delegate_ || bar.delegate_->searchBarShouldEndEditing(bar);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (bar.delegate_) bar.delegate_->searchBarTextDidEndEditing(bar);
    }
    bool textField_shouldChangeCharactersInRange_replacementString(TextField&, TextRange range,
                                                                    const std::string& text) override {
        // The range is handed on unchanged, so it counts characters of the field's text.
        return !bar.delegate_ || bar.delegate_->searchBar_shouldChangeTextInRange_replacementText(bar, range, text);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (bar.delegate_) bar.delegate_->searchBarSearchButtonClicked(bar);
        return false;  // the bar keeps the keyboard
    }
};

// The bridge is made before the body runs, since the field is given its address there.
SearchBar::SearchBar(const Rect& frame) : View(frame), bridge_(std::make_unique<Bridge>(*this)) {
    field_ = std::make_shared<SearchField>();
    field_->setFont(Font::systemFont(14));
    field_->setLeftView(std::make_shared<MagnifierView>());
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setEnablesReturnKeyAutomatically(true);
    field_->setAutocorrection(false);
    field_->setDelegate(bridge_.get());
    // The handler captures the bar by raw pointer, which is why the destructor has to remove it.
    // The text passed on is read from the field when the event fires.
    field_->addTarget(ControlEvent::EditingChanged, [this] {
        if (delegate_) delegate_->searchBar_textDidChange(*this, field_->textValue());
    });
    addSubview(field_);
    cancel_ = std::make_shared<Button>();
    cancel_->setTitle_forState("取消", kControlStateNormal);
    cancel_->setTitleFont(Font::boldSystemFont(13));
    cancel_->setBackgroundColor(Color::rgb(0x8E99A8));
    cancel_->setHidden(true);
    // A tap is only reported. Clearing the text, hiding the button or giving up the keyboard is
    // left to the delegate.
    cancel_->addTarget(ControlEvent::TouchUpInside, [this] {
        if (delegate_) delegate_->searchBarCancelButtonClicked(*this);
    });
    addSubview(cancel_);
}

// Members are destroyed in reverse order of declaration, so bridge_ goes before field_ and
// cancel_. Without these calls a surviving field would keep the address of a dead bridge, and both
// controls would keep handlers that point at a dead bar.
SearchBar::~SearchBar() {
    // The field and the button may outlive the bar (a touch on them holds them).
    field_->setDelegate(nullptr);
    field_->removeAllTargets();
    cancel_->removeAllTargets();
}

std::string SearchBar::textValue() const { return field_->textValue(); }
void SearchBar::setText(const std::string& text) { field_->setText(text); }
std::string SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }
KeyboardType SearchBar::keyboardType() const { return field_->keyboardType(); }
void SearchBar::setKeyboardType(KeyboardType type) { field_->setKeyboardType(type); }

// Only the wish is recorded here; layoutSubviews shows or hides the button and resizes the field
// in the same pass. The change is not animated, whatever the second argument says.
void SearchBar::setShowsCancelButton_animated(bool shows, bool) {
    showsCancel_ = shows;
    setNeedsLayout();
}

// Style and tint affect only the background, so a repaint is enough and no layout is asked for.
void SearchBar::setBarStyle(BarStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void SearchBar::setTintColor(const Color& color) {
    tint_ = color;
    setNeedsDisplay();
}

bool SearchBar::canBecomeFirstResponder() const { return field_->canBecomeFirstResponder(); }
bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
// True while the field has the keyboard, so callers can treat the bar itself as the control being
// edited.
bool SearchBar::isFirstResponder() const { return field_->isFirstResponder(); }

// In a bar 320 by 44 the field starts at (7, 7) and is 306 wide. With the cancel button it shrinks
// to 247 and ends at 254, and the button starts at 261, leaving the usual margin of 7 between
// them. The max keeps the field's width from going negative in a very narrow bar.
void SearchBar::layoutSubviews() {
    const Size s = bounds().size;
    const double right = showsCancel_ ? kCancelWidth + kSearchMargin : 0;
    field_->setFrame(Rect(kSearchMargin, (s.height - kFieldHeight) / 2, std::max(0.0, s.width - 2 * kSearchMargin - right), kFieldHeight));
    cancel_->setHidden(!showsCancel_);
    cancel_->setFrame(Rect(s.width - kSearchMargin - kCancelWidth, (s.height - kFieldHeight) / 2, kCancelWidth, kFieldHeight));
}

void SearchBar::drawContent(Canvas& c) { drawBarBackground(c, bounds(), tint_, style_ == BarStyle::Black); }

}  // namespace pellox::ui
