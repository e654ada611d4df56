// The login of the cloud account: account number and password (or one of the accounts
// used on this device from a drop-down list), the password grant in the background, and
// the current user switched to the account with what the next start needs stored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/AccountDropDown.h"
#include "screens/account/Cell_Set_UserBase.h"

namespace pellox::ui {
class TableView;
}

class Cell_Set_UserLogin : public Cell_Set_UserBase,
                           public pellox::ui::TableViewDataSource,
                           public pellox::ui::TableViewDelegate,
                           public pellox::ui::TextFieldDelegate {
  public:
    static constexpr int kLoginDialogId = 1;
    static constexpr size_t kAccountMost = 8;
    static constexpr size_t kPasswordMost = 16;

    Cell_Set_UserLogin();
    ~Cell_Set_UserLogin() override;
    void initMemberVal() override;
    void viewDidLoad() override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;

    void userLogin() { login(); }
    void login();
    void userRegister();
    void findPassword();
    void skipLogin();
    void dealReturn() override;
    void downAccount() { m_dropDown.downAccount(); }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;

    bool textField_shouldChangeCharactersInRange_replacementString(pellox::ui::TextField& field,
                                                                    pellox::ui::TextRange range,
                                                                    const std::string& replacement) override;
    void textFieldDidBeginEditing(pellox::ui::TextField& field) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    pellox::ui::TextField* accountTextfield() const { return m_accountField.get(); }
    pellox::ui::TextField* passwordTextfield() const { return m_passwordField.get(); }
    pellox::ui::TableView* tableView() const { return m_tableView.get(); }
    pellox::ui::TableView* insertTableView() const { return m_dropDown.list(); }
    const std::vector<std::string>& historyAccounts() const { return m_dropDown.accounts(); }
    bool insertRowOpen() const { return m_dropDown.isOpen(); }

  protected:
    std::string barTitle() const override { return "登录"; }

  private:
    void editTableView_indexPaths_operation(bool insert);
    // The stack up to and including the first screen of the class (this one left out);
    // false when there is none.
    bool cutStackAfter(const std::string& className);

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::string> m_arrTitles;
    AccountDropDown m_dropDown;
    OptText m_strAutoAccount;
    std::string m_strPassword;
    std::shared_ptr<pellox::ui::Button> m_landBtn;
    std::shared_ptr<pellox::ui::Button> m_shortLandBtn;
    std::shared_ptr<pellox::ui::Button> m_skipBtn;
    std::shared_ptr<pellox::ui::Button> m_findPasswordBtn;
    std::shared_ptr<pellox::ui::TextField> m_accountField;
    std::shared_ptr<pellox::ui::TextField> m_passwordField;
};
