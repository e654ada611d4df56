#include "screens/account/Cell_Set_UserFindPassword.h"

#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"

using namespace pellox::ui;

void Cell_Set_UserFindPassword::viewDidLoad() {
    Cell_Set_UserForm::viewDidLoad();
    buildForm({{"峦汐号", "accountTextField", 1, "", 8}}, "m_landBtn", "找回密码");
    accountTextField()->setText(UserQJEDBManger::Instance().getAutoLoginAccount().value_or(""));
}

void Cell_Set_UserFindPassword::submit() {
    view()->endEditing(true);
    const std::string account = trimmed(accountTextField()->textValue());
    const char* refusal = nullptr;
    if (account.empty()) refusal = kNoAccountText;
    else if (!checkQJAccount(account)) refusal = kBadAccountText;
    if (!passes(refusal, kBottomGravity)) return;
    send(
        [account](RespondMsgInfo& reply) {
            UserQJService::findUserPassword_account_returnMsg(std::string(kAccountPlatform), account, &reply);
        },
        kBottomGravity);
}
