// Recovery of a forgotten password: the server mails it to the account's safety mail.
#pragma once

#include "screens/account/Cell_Set_UserForm.h"

class Cell_Set_UserFindPassword : public Cell_Set_UserForm {
  public:
    void viewDidLoad() override;
    void findPassword() { submit(); }
    void submit() override;
    void dealReturnLastCell() { returnLastCell(true); }
    void dealReturnMainCell() { MaxReturnCell(true); }

    pellox::ui::TextField* accountTextField() const { return field(0); }

  protected:
    std::string barTitle() const override { return "找回密码"; }
};
