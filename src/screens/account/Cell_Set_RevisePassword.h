// The change of the current account's password: the old one to prove it, the new one
// hidden while typed unless the user asks to see it.
#pragma once

#include "screens/account/Cell_Set_UserForm.h"

class Cell_Set_RevisePassword : public Cell_Set_UserForm {
  public:
    void initMemberVal() override;
    void viewDidLoad() override;

    void savepassword() { submit(); }
    void submit() override;
    void btnCheck();

    pellox::ui::TextField* oldpasswordField() const { return field(0); }
    pellox::ui::TextField* newpasswordField() const { return field(1); }
    pellox::ui::Button* checkBtn() const { return m_checkBtn.get(); }
    bool checked() const { return m_bChecked; }

  protected:
    std::string barTitle() const override { return "修改密码"; }

  private:
    std::shared_ptr<pellox::ui::Button> m_checkBtn;
    bool m_bChecked = false;
};
