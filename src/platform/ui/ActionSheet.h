// An action sheet: a title and a column of buttons at the bottom of the key window.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ModalPanel.h"

namespace pellox::ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*index*/) {}
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
};

class ActionSheet : public ModalPanel {
public:
    // Button indices: the destructive button first, then the others, the cancel button last.
    ActionSheet(const std::string& title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle = {},
                const std::string& destructiveButtonTitle = {}, const std::vector<std::string>& otherButtonTitles = {});

    // Shown on the key window, which holds the view.
    void showInView(View* view);
    int destructiveButtonIndex() const { return destructiveIndex_; }
    ActionSheetDelegate* delegate() const { return delegate_; }
    void setDelegate(ActionSheetDelegate* delegate) { delegate_ = delegate; }  // not owned

    std::string className() const override { return "ActionSheet"; }
    void layoutSubviews() override;

protected:
    void layoutPanel(const Rect& windowBounds) override;
    void notifyClicked(int index) override;
    void notifyDismissed(int index) override;

private:
    ActionSheetDelegate* delegate_;
};

}  // namespace pellox::ui
