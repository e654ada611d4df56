/*
 * Builds a row with a check box and a label and installs it as the alert's content view. A tap on
 * the box or on the label's text ends in buttonPress, which flips the state, redraws the box and
 * then tells the hint delegate. Setting the state from code takes the shorter path through
 * setBtnChecked and tells nobody.
 */
#include "screens/widgets/Actor_Hint_Dialog.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "screens/framework/UILib_Common.h"

using pellox::ui::Rect;

namespace {

// The alert leaves a gap of its own below its content; the row takes the rest, so the
// buttons sit box height + spacing below the top of the row.
constexpr double kAlertContentGap = 8;
constexpr double kAlertWidth = 284;

}  // namespace

Actor_Hint_Dialog::Actor_Hint_Dialog(const std::string& title, const std::string& message,
                                     pellox::ui::AlertViewDelegate* delegate, const std::string& cancelButtonTitle,
                                     const std::vector<std::string>& otherButtonTitles)
    : AlertView(title, message, delegate, cancelButtonTitle, otherButtonTitles) {
    addCustomSubviews();
}

void Actor_Hint_Dialog::addCustomSubviews() {
    // The height is 28 + 16 - 8 = 36; with the alert's own gap of 8 the buttons start 44 below the
    // row's top.
    auto row = std::make_shared<pellox::ui::View>(Rect(0, 0, kAlertWidth, kBoxSize + kRowSpacing - kAlertContentGap));
    row->setName("hintRow");
    row->setBackgroundColor(pellox::ui::clearColor());

    m_checkButton = std::make_shared<pellox::ui::Button>(Rect(kBoxX, 0, kBoxSize, kBoxSize));
    m_checkButton->setName("m_checkButton");
    // Set before showBoxPicture, which picks the image from this flag.
    m_bChecked = false;
    showBoxPicture();
    // Captures a plain this, so the button must not deliver taps after the dialog is gone.
    m_checkButton->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { buttonPress(); });
    row->addSubview(m_checkButton);

    const pellox::ui::Font font = pellox::ui::Font::systemFont(20);
    const pellox::ui::Size text = font.sizeOfText(kHintText);
    // Starts at 28 + 14 + 3 = 45, just right of the box. The frame is exactly the measured text,
    // which also makes it the area touchesEnded accepts.
    m_hintLabel = std::make_shared<pellox::ui::Label>(Rect(kBoxSize + kBoxX + 3, 0, text.width, text.height));
    m_hintLabel->setName("m_hintLabel");
    m_hintLabel->setFont(font);
    m_hintLabel->setText(kHintText);
    m_hintLabel->setTextColor(pellox::ui::whiteColor());
    m_hintLabel->setBackgroundColor(pellox::ui::clearColor());
    row->addSubview(m_hintLabel);
    setContentView(std::move(row));
}

void Actor_Hint_Dialog::showBoxPicture() {
    m_checkButton->setImage_forState(UILib_Common::Instance().getUIImageObject(m_bChecked ? "hookimg.png" : "check.png"),
                                     pellox::ui::kControlStateNormal);
}

void Actor_Hint_Dialog::setBtnChecked(bool checked) {
    m_bChecked = checked;
    showBoxPicture();
}

void Actor_Hint_Dialog::checkedChange() { setBtnChecked(!m_bChecked); }

void Actor_Hint_Dialog::buttonPress() {
    // Flips first, so the delegate receives the new state.
    checkedChange();
    if (hintDialogDelegate_) hintDialogDelegate_->clickedHintButton_checked(*this, m_bChecked);
}

void Actor_Hint_Dialog::touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) {
    // The label has no target of its own, so a single one-finger tap on it is recognised here.
    if (touches.size() == 1 && touches.front().tapCount == 1 && m_hintLabel) {
        // The point is in the label's own coordinates, so it is compared with 0 and the size,
        // edges included.
        const pellox::ui::Point p = touches.front().locationInView(m_hintLabel.get());
        const pellox::ui::Size s = m_hintLabel->bounds().size;
        if (p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height) {
            buttonPress();
            // A tap used for the box is not passed on to the alert.
            return;
        }
    }
    AlertView::touchesEnded(touches, event);
}
