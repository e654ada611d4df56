/*
 * Stacks a title, optional content and buttons in a sheet along the window's bottom edge, and
 * passes button events to a delegate. The order in which the constructor adds titles gives the
 * indices that layout and delegate calls share. layoutSubviews derives the height from the
 * contents, so layoutPanel places the sheet once before it and once after.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace pellox::ui {
namespace {

constexpr double kSheetPad = 20, kSheetGap = 8, kSheetButtonHeight = 44;

}  // namespace

ActionSheet::ActionSheet(const std::string& title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle,
                         const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : delegate_(delegate) {
    title_ = title;
    // With a destructive title, two others and a cancel title, the indices are 0, 1 and 2, and 3.
    // An empty destructive or cancel title takes no index.
    if (!destructiveButtonTitle.empty()) {
        buttonTitles_.push_back(destructiveButtonTitle);
        destructiveIndex_ = 0;
    }
    for (const auto& t : otherButtonTitles) buttonTitles_.push_back(t);
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = static_cast<int>(buttonTitles_.size());
        buttonTitles_.push_back(cancelButtonTitle);
    }
    setBackgroundColor(Color{0.17f, 0.18f, 0.21f, 0.95f});
}

void ActionSheet::showInView(View* view) {
    // The view serves only as a check: when it is null or in no window, nothing is shown.
    if (view && view->window()) present();
}

void ActionSheet::layoutPanel(const Rect& wb) {
    // The width must be set first, as layoutSubviews wraps the title and sizes the buttons by it.
    setFrame(Rect(0, wb.size.height - bounds().size.height, wb.size.width, bounds().size.height));
    layoutSubviews();
    const double h = bounds().size.height;
    setFrame(Rect(0, wb.size.height - h, wb.size.width, h));
}

void ActionSheet::layoutSubviews() {
    const double w = bounds().size.width;
    const double inner = w - 2 * kSheetPad;
    double y = kSheetPad / 2;
    if (titleLabel_ && !title_.empty()) {
        titleLabel_->setFont(Font::systemFont(13));
        titleLabel_->setTextColor(whiteColor());
        const double h = titleLabel_->font().sizeOfText(title_, inner).height;
        titleLabel_->setFrame(Rect(kSheetPad, y, inner, h));
        y += h + kSheetGap;
    }
    if (content_) {
        const Size s = content_->bounds().size;
        content_->setFrame(Rect((w - s.width) / 2, y, s.width, s.height));
        y += s.height + kSheetGap;
    }
    for (size_t i = 0; i < buttonViews_.size(); ++i) {
        if (static_cast<int>(i) == cancelIndex_) y += kSheetGap;  // the cancel button stands apart
        buttonViews_[i]->setFrame(Rect(kSheetPad, y, inner, kSheetButtonHeight));
        y += kSheetButtonHeight + kSheetGap;
    }
    const double h = y + kSheetPad / 2;
    const Rect f = frame();
    // Keeps the bottom edge in place: growing from 100 to 132 moves the top up by 32.
    if (h != f.size.height) setFrame(Rect(f.origin.x, f.origin.y + f.size.height - h, f.size.width, h));
}

void ActionSheet::notifyClicked(int index) {
    if (delegate_) delegate_->actionSheet_clickedButtonAtIndex(*this, index);
}

void ActionSheet::notifyDismissed(int index) {
    if (delegate_) delegate_->actionSheet_didDismissWithButtonIndex(*this, index);
}

}  // namespace pellox::ui
