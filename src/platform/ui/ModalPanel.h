// What alerts and action sheets share: a box of buttons shown above everything on the
// key window, which never blocks the caller. A button tapped by the user reports
// "clicked", then the panel fades out and reports "dismissed"; a dismissal by code
// reports "dismissed" only, once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pellox::ui {

class Button;
class Label;

class ModalPanel : public View {
public:
    ~ModalPanel() override;

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);

    // A view shown between the texts and the buttons (a spinner, a field).
    void setContentView(std::shared_ptr<View> view);
    View* contentView() const { return content_.get(); }

    bool isVisible() const { return shown_ && !dismissing_; }
    // Not shown, or already going: nothing happens.
    void dismissWithClickedButtonIndex_animated(int index, bool animated);
    // The user taps button index (what the button views do).
    void clickButton(int index);
    // The button views, in index order (tests).
    std::vector<Button*> buttons() const;

    std::string text() const override { return title_; }
    // Places the panel for the window's size (after a rotation).
    void placeInWindow(const Rect& windowBounds) { layoutPanel(windowBounds); }

protected:
    ModalPanel() = default;
    // Shows the panel on the key window (stacked above any panel already shown).
    void present();
    void rebuild();
    virtual void layoutPanel(const Rect& windowBounds) = 0;
    virtual void notifyClicked(int index) = 0;
    virtual void notifyDismissed(int index) = 0;

    std::string title_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    std::vector<std::shared_ptr<Button>> buttonViews_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> content_;

private:
    void finishDismiss(int index);
    bool shown_ = false;
    bool dismissing_ = false;
};

}  // namespace pellox::ui
