// The safety mail of the current account, where a forgotten password is sent; changing
// it takes the account's password.
#pragma once

#include <optional>
#include <string>

#include "screens/account/Cell_Set_UserForm.h"

class Cell_Set_SafeInstall : public Cell_Set_UserForm {
  public:
    // The mail stored so far, shown to be changed.
    static std::shared_ptr<Cell_Set_SafeInstall> initWithOldSafeMail(const std::optional<std::string>& mail);

    void viewDidLoad() override;
    void savemail() { submit(); }
    void submit() override;

    pellox::ui::TextField* mailTextField() const { return field(0); }
    pellox::ui::TextField* passTextField() const { return field(1); }

  protected:
    std::string barTitle() const override { return "安全设置"; }

  private:
    std::optional<std::string> m_strOldSafeMail;
};
