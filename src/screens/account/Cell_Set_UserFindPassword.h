// Recovery of a forgotten password: the server mails it to the account's safety mail. The
// account is typed or picked from the drop-down of the accounts used on this device.
#pragma once

#include "screens/account/AccountDropDown.h"
#include "screens/account/Cell_Set_UserForm.h"

// The base lays out the form and runs the request; the drop-down adds one row at index 1, under
// the account row. The table methods overridden here exist for that extra row.
class Cell_Set_UserFindPassword : public Cell_Set_UserForm {
  public:
    Cell_Set_UserFindPassword();

    void initMemberVal() override;
    void viewDidLoad() override;
    void findPassword() { submit(); }
    void submit() override;
    void dealReturnLastCell() { returnLastCell(true); }
    void dealReturnMainCell() { MaxReturnCell(true); }
    void downAccount() { m_dropDown.downAccount(); }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void textFieldDidBeginEditing(pellox::ui::TextField& field) override;
    void portraitActorPostion(int) override { m_marker = true; }
    void orientationActorPostion(int) override { m_marker = false; }
    void portraitActorPostionInIOS6(int) override { m_marker = true; }
    void orientationActorPostionInIOS6(int) override { m_marker = false; }

    // Null until viewDidLoad() has built the form.
    pellox::ui::TextField* accountTextField() const { return field(0); }
    const AccountDropDown& dropDown() const { return m_dropDown; }

  protected:
    std::string barTitle() const override { return "找回密码"; }

  private:
    // True adds the list row, false takes it away. Table and button shift by the same height in
    // either direction, so one opening must be paired with one closing or the layout drifts.
    void editTableView_indexPaths_operation(bool insert);

    // Its callbacks hold this object's address, so it must not be handed on to outlive the screen.
    AccountDropDown m_dropDown;
    bool m_marker = true;  // portrait
};
