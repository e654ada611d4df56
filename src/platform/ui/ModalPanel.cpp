/*
 * Shows panels of buttons as a stack kept in the window's panels list, with only the newest
 * visible. present() adds a panel and hides the others; finishDismiss() takes it off and uncovers
 * the one below. A tap goes through clickButton() to the fading dismissal and ends in
 * finishDismiss(), which reports that the panel is gone. The flags shown_ and dismissing_ keep
 * these steps from running twice.
 */
#include "platform/ui/ModalPanel.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/text/MenuController.h"

namespace pellox::ui {

ModalPanel::~ModalPanel() = default;

int ModalPanel::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    if (shown_) rebuild();
    return static_cast<int>(buttonTitles_.size()) - 1;
}

std::string ModalPanel::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<size_t>(index)];
}

void ModalPanel::setTitle(const std::string& title) {
    title_ = title;
    if (shown_) rebuild();
}

void ModalPanel::setContentView(std::shared_ptr<View> view) {
    if (content_) content_->removeFromSuperview();
    content_ = std::move(view);
    if (content_) addSubview(content_);
    setNeedsLayout();
}

std::vector<Button*> ModalPanel::buttons() const {
    std::vector<Button*> out;
    for (auto& b : buttonViews_) out.push_back(b.get());
    return out;
}

// Makes the buttons anew from the titles, so use pointers from buttons() only until the next call.
// The title label is made once and reused.
void ModalPanel::rebuild() {
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(Font::boldSystemFont(17));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        addSubview(titleLabel_);
    }
    titleLabel_->setText(title_);
    // Weak, since the panel owns the buttons and they hold these actions: a strong pointer would
    // close a cycle and keep the panel alive.
    std::weak_ptr<View> weak = weak_from_this();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle_forState(buttonTitles_[static_cast<size_t>(i)], kControlStateNormal);
        // Both special indices start at -1, which matches no button.
        const bool destructive = i == destructiveIndex_;
        b->setBackgroundColor(destructive ? Color::rgb(0xD9342B) : Color::rgb(0xE4E6EA));
        b->setTitleColor_forState(destructive ? whiteColor() : Color::rgb(0x1F5FBF), kControlStateNormal);
        b->setTitleFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->addTarget(ControlEvent::TouchUpInside, [weak, i] {
            if (auto self = weak.lock()) static_cast<ModalPanel*>(self.get())->clickButton(i);
        });
        addSubview(b);
        buttonViews_.push_back(b);
    }
    setNeedsLayout();
}

void ModalPanel::present() {
    Window* w = Application::shared().keyWindow();
    auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
    if (!w || !self || shown_) return;  // a panel needs a key window and shared ownership
    shown_ = true;
    dismissing_ = false;
    setAlpha(1.0);
    rebuild();
    auto& d = w->impl();
    // A covered panel keeps shown_, so isVisible() stays true for it; only its view is hidden
    // until it is the newest again.
    for (auto& p : d.panels) p->setHidden(true);  // the newest panel is on top
    d.panels.push_back(self);
    setHidden(false);
    d.panelLayer->addSubview(self);
    d.panelLayer->setHidden(false);
    layoutPanel(w->bounds());
    // It takes every touch: the keyboard of an input under it goes under it too, and the
    // edit menu of what lies under it goes.
    w->stackKeyboard();
    MenuController::shared().setMenuVisible_animated(false, false);
}

void ModalPanel::clickButton(int index) {
    if (!isVisible() || index < 0 || index >= numberOfButtons()) return;
    // The handler may drop the last outside reference or dismiss the panel itself. Hence this
    // hold, and the second isVisible() test, which lets the handler's own dismissal and index
    // stand.
    auto keep = weak_from_this().lock();
    notifyClicked(index);
    if (isVisible()) dismissWithClickedButtonIndex_animated(index, true);
}

void ModalPanel::dismissWithClickedButtonIndex_animated(int index, bool animated) {
    if (!isVisible()) return;
    // isVisible() turns false here, before the fade, so a second tap or dismissal in the meantime
    // does nothing.
    dismissing_ = true;
    if (!animated) return finishDismiss(index);
    std::weak_ptr<View> weak = weak_from_this();
    animateWithDuration(
        kPanelFadeMs / 1000.0, [this] { setAlpha(0.0); },
        [weak, index](bool) {
            if (auto self = weak.lock()) static_cast<ModalPanel*>(self.get())->finishDismiss(index);
        });
}

void ModalPanel::finishDismiss(int index) {
    if (!shown_) return;
    // The panel list and the layer may hold the last references; both let go below while members
    // are still in use.
    auto keep = weak_from_this().lock();
    if (Window* w = window()) {
        auto& d = w->impl();
        std::erase_if(d.panels, [this](const std::shared_ptr<ModalPanel>& p) { return p.get() == this; });
        // With A, B and C stacked, dismissing C uncovers B, while dismissing A leaves C, still
        // last, showing.
        if (d.panels.empty()) d.panelLayer->setHidden(true);
        else d.panels.back()->setHidden(false);
        w->stackKeyboard();
    }
    removeFromSuperview();
    // Reset before the report, so that its handler can present() the same panel again.
    shown_ = false;
    dismissing_ = false;
    setAlpha(1.0);
    notifyDismissed(index);
}

}  // namespace pellox::ui
