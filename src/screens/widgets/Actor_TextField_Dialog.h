// The short-text prompt: an alert with one text field that takes the keyboard when shown.
// The caller reads the text when its button answer comes. Main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/text/TextField.h"

class Actor_TextField_Dialog : public pellox::ui::AlertView, private pellox::ui::TextFieldDelegate {
  public:
    Actor_TextField_Dialog(const std::string& title, const std::string& message,
                           pellox::ui::AlertViewDelegate* delegate, const std::string& cancelButtonTitle,
                           const std::vector<std::string>& otherButtonTitles);

    // Shows the alert and gives its field the keyboard.
    void show();
    // The field's text; the const text() of a view stays the title.
    using pellox::ui::AlertView::text;
    std::string text();
    pellox::ui::TextField* textField() const { return m_textField.get(); }
    void setSecureTextEntry(bool secure);
    bool secureTextEntry() const { return m_secure; }
    std::string className() const override { return "Actor_TextField_Dialog"; }

  private:
    void init();
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;
    void textFieldChanged();

    std::shared_ptr<pellox::ui::TextField> m_textField;
    std::string m_text;
    std::atomic<bool> m_secure = false;
};
