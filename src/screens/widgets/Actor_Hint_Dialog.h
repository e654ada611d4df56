// An alert with a check box "下次不再显示" under its message, whose state goes to a
// delegate, so that a screen can stop repeating a hint. The box does not close the alert.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace pellox::ui {
// Declared only, since this header holds these types through pointers; code that uses their
// members must include their headers.
class Button;
class Label;
}  // namespace pellox::ui

class Actor_Hint_Dialog;

// Hears of the user's changes to the box; the empty default lets an implementer ignore them.
class Actor_Hint_Dialog_Delegate {
  public:
    virtual ~Actor_Hint_Dialog_Delegate() = default;
    // Called from buttonPress after the flip, so checked is the state now shown.
    virtual void clickedHintButton_checked(Actor_Hint_Dialog& /*dialog*/, bool /*checked*/) {}
};

class Actor_Hint_Dialog : public pellox::ui::AlertView {
  public:
    static constexpr double kBoxSize = 28;
    static constexpr double kBoxX = 14;
    // Distance from the box's bottom to the alert's buttons, part of which the alert's own gap
    // supplies.
    static constexpr double kRowSpacing = 16;
    static constexpr const char* kHintText = "下次不再显示";

    Actor_Hint_Dialog(const std::string& title, const std::string& message, pellox::ui::AlertViewDelegate* delegate,
                      const std::string& cancelButtonTitle = {},
                      const std::vector<std::string>& otherButtonTitles = {});

    // Clear it with null before the delegate is destroyed; buttonPress skips a null delegate.
    void setHintDialogDelegate(Actor_Hint_Dialog_Delegate* delegate) { hintDialogDelegate_ = delegate; }  // not owned
    Actor_Hint_Dialog_Delegate* hintDialogDelegate() const { return hintDialogDelegate_; }
    // Changes the flag and the picture without telling the delegate, so it suits restoring a saved
    // state.
    void setBtnChecked(bool checked);
    bool btnChecked() const { return m_bChecked; }
    // Flips silently; buttonPress is the form that also reports.
    void checkedChange();
    void buttonPress();

    pellox::ui::Label* hintLabel() const { return m_hintLabel.get(); }
    void setHintLabel(std::shared_ptr<pellox::ui::Label> label) { m_hintLabel = std::move(label); }
    pellox::ui::Button* checkButton() const { return m_checkButton.get(); }
    // Must not be null, because showBoxPicture uses the button unchecked.
    void setCheckButton(std::shared_ptr<pellox::ui::Button> button) { m_checkButton = std::move(button); }

    void touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "Actor_Hint_Dialog"; }

  private:
    void addCustomSubviews();
    void showBoxPicture();

    std::shared_ptr<pellox::ui::Label> m_hintLabel;
    std::shared_ptr<pellox::ui::Button> m_checkButton;
    bool m_bChecked = false;
    Actor_Hint_Dialog_Delegate* hintDialogDelegate_ = nullptr;
};
