/*
 * Shows the safety mail known so far, checks a new one together with the account's password and
 * sends both. When the server accepts, the same mail is written to the account's record in
 * UserServiceData, so the device and the server agree.
 */
#include "screens/account/Cell_Set_SafeInstall.h"

#include "platform/ui/text/Utf8.h"

#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/sync/UserServiceData.h"

using namespace pellox::ui;

std::shared_ptr<Cell_Set_SafeInstall> Cell_Set_SafeInstall::initWithOldSafeMail(
    const std::optional<std::string>& mail) {
    auto screen = CellBase::create<Cell_Set_SafeInstall>();
    // Set before the screen is handed out, because viewDidLoad() fills the field from it.
    screen->m_strOldSafeMail = mail;
    return screen;
}

void Cell_Set_SafeInstall::viewDidLoad() {
    Cell_Set_UserForm::viewDidLoad();
    buildForm({{"邮箱", "mailTextField", 3, "请输入您的邮箱地址", 0},
               {"密码", "passTextField", 2, "请输入当前峦汐帐号的密码", 16}},
              "savemailBtn", "确定");
    if (m_strOldSafeMail && !m_strOldSafeMail->empty()) {
        mailTextField()->setText(*m_strOldSafeMail);
        mailTextField()->setClearButtonMode(TextFieldViewMode::Always);
    }
}

void Cell_Set_SafeInstall::submit() {
    view()->endEditing(true);
    // Only the mail is trimmed; blanks around the password count and make its check fail.
    const std::string mail = trimmed(mailTextField()->textValue());
    const std::string password = passTextField()->textValue();
    const char* refusal = nullptr;
    if (mail.empty()) refusal = "邮箱不能为空";
    else if (!checkQJMail(mail)) refusal = "输入的安全邮箱格式不正确";
    else if (isBlankText(password)) refusal = kNoPasswordText;
    else if (!checkQJPassword(password)) refusal = "密码错误请重试！";
    if (!passes(refusal, kCenterGravity)) return;
    if (!hasAccessToken()) return;
    send(
        [mail, password](RespondMsgInfo& reply) {
            UserQJService::setUserSafeMail_account_password_returnMsg(mail, LoginUserInfo::Instance().userAccount(),
                                                                      password, &reply);
        },
        AnswerToast{.gravity = kCenterGravity},
        [mail](const RespondMsgInfo& reply, int32_t) {
            // The record changes only after a Success reply, so a refused change keeps the old
            // mail on the device. Without a current account there is no record to write to.
            const OptText account = LoginUserInfo::Instance().userAccount();
            if (reply.status() == RespondStatus::Success && account)
                UserServiceData::Instance().setUserAccountMangerSafeMail_account(mail, *account);
        });
}
