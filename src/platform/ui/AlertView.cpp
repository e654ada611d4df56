/*
 * Builds a fixed-width alert whose height follows its title, message, content and buttons, and
 * passes button events to a delegate. layoutSubviews stacks the parts from the top down and
 * resizes the frame to fit; layoutPanel then uses that height to centre the alert in the window.
 * Button indices follow the order in which the constructor adds the titles.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace pellox::ui {
namespace {

constexpr double kAlertWidth = 284, kAlertPad = 16, kAlertGap = 8, kAlertButtonHeight = 44;

}  // namespace

AlertView::AlertView(const std::string& title, const std::string& message, AlertViewDelegate* delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : message_(message), delegate_(delegate) {
    title_ = title;
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (const auto& t : otherButtonTitles) buttonTitles_.push_back(t);
    setBackgroundColor(Color::rgb(0xF7F7F7));
    // The height of 120 is provisional; layoutSubviews replaces it with the one the contents need.
    setFrame(Rect(0, 0, kAlertWidth, 120));
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    // Before the first layout there is no label yet; message_ keeps the text until layoutSubviews
    // makes one.
    if (messageLabel_) messageLabel_->setText(message);
    setNeedsLayout();
}

void AlertView::layoutPanel(const Rect& wb) {
    layoutSubviews();
    const double h = bounds().size.height;
    // An alert too tall to centre with a margin keeps its top at 16: in a window 480 high, a
    // height of 460 would give 10.
    setFrame(Rect((wb.size.width - kAlertWidth) / 2, std::max(kAlertPad, (wb.size.height - h) / 2), kAlertWidth, h));
}

void AlertView::layoutSubviews() {
    if (!messageLabel_) {
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setFont(Font::systemFont(15));
        messageLabel_->setTextAlignment(TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        addSubview(messageLabel_);
    }
    messageLabel_->setText(message_);
    const double inner = kAlertWidth - 2 * kAlertPad;
    double y = kAlertPad;
    if (titleLabel_ && !title_.empty()) {
        const double h = titleLabel_->font().sizeOfText(title_, inner).height;
        titleLabel_->setFrame(Rect(kAlertPad, y, inner, h));
        y += h + kAlertGap;
    }
    if (!message_.empty()) {
        const double h = messageLabel_->font().sizeOfText(message_, inner).height;
        messageLabel_->setFrame(Rect(kAlertPad, y, inner, h));
        y += h + kAlertGap;
    }
    if (content_) {
        const Size s = content_->bounds().size;
        content_->setFrame(Rect((kAlertWidth - s.width) / 2, y, s.width, s.height));
        y += s.height + kAlertGap;
    }
    if (buttonViews_.size() == 2) {  // two buttons share one row, the first on the left
        // The inner width is 252, so each button is 122 wide; the second starts at 146 and ends at
        // 268, leaving the same 16 as on the left.
        const double w = (inner - kAlertGap) / 2;
        buttonViews_[0]->setFrame(Rect(kAlertPad, y, w, kAlertButtonHeight));
        buttonViews_[1]->setFrame(Rect(kAlertPad + w + kAlertGap, y, w, kAlertButtonHeight));
        y += kAlertButtonHeight + kAlertGap;
    } else {
        // Any other number of buttons is stacked at full width in index order, so a cancel button
        // comes on top.
        for (auto& b : buttonViews_) {
            b->setFrame(Rect(kAlertPad, y, inner, kAlertButtonHeight));
            y += kAlertButtonHeight + kAlertGap;
        }
    }
    const Rect f = frame();
    // Replaces the gap after the last part with the bottom padding: with two buttons alone, y ends
    // at 68 and the height is 76.
    const double h = y - kAlertGap + kAlertPad;
    if (h != f.size.height) {
        // Grow or shrink about the centre so the alert stays centred.
        setFrame(Rect(f.origin.x, f.origin.y + (f.size.height - h) / 2, kAlertWidth, h));
    }
}

void AlertView::notifyClicked(int index) {
    if (delegate_) delegate_->alertView_clickedButtonAtIndex(*this, index);
}

void AlertView::notifyDismissed(int index) {
    if (delegate_) delegate_->alertView_didDismissWithButtonIndex(*this, index);
}

}  // namespace pellox::ui
