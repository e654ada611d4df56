/*
 * Builds a form with the old and the new password, checks both on the device and sends the change
 * for the current account. One flag, m_bChecked, decides both the check box picture and whether
 * the new password is readable, so the two are updated together. submit() stops at the first
 * refusal, then at a missing access token, and only then hands the call to send().
 */
#include "screens/account/Cell_Set_RevisePassword.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/Utf8.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"

using namespace pellox::ui;

void Cell_Set_RevisePassword::initMemberVal() {
    Cell_Set_UserForm::initMemberVal();
    // Hidden while typed: someone may be looking over the user's shoulder.
    m_bChecked = false;
}

void Cell_Set_RevisePassword::viewDidLoad() {
    Cell_Set_UserForm::viewDidLoad();
    // The check box row is placed back from this value: a bottom of 300 puts it at y 225.
    const double bottom =
        buildForm({{"旧密码", "oldpasswordField", 2, "请输入当前峦汐帐号的密码", 16},
                   {"新密码", "newpasswordField", 2, "6－16个字符，区分大小写", 16}},
                  "savepasswordBtn", "确定");
    m_checkBtn = std::make_shared<Button>(Rect(20, bottom - 75, 22, 22));
    m_checkBtn->setName("m_checkBtn");
    m_checkBtn->addTarget(ControlEvent::TouchUpInside, [this] { btnCheck(); });
    auto label = std::make_shared<Label>(Rect(48, bottom - 75, 150, 22));
    label->setName("m_checkLabel");
    label->setFont(Font::systemFont(14));
    label->setText("显示新密码");
    putInForm({m_checkBtn, label}, {m_checkBtn, m_submitBtn});
    setBtnCheckImage_btn(m_bChecked, *m_checkBtn);
    newpasswordField()->setSecureTextEntry(!m_bChecked);
}

void Cell_Set_RevisePassword::btnCheck() {
    m_bChecked = !m_bChecked;
    // Typing ends before the field changes between hidden and readable.
    newpasswordField()->endEditing(true);
    newpasswordField()->setSecureTextEntry(!m_bChecked);
    setBtnCheckImage_btn(m_bChecked, *m_checkBtn);
}

void Cell_Set_RevisePassword::submit() {
    view()->endEditing(true);
    // Passwords are taken as typed, not trimmed; a space inside one fails checkQJPassword().
    const std::string oldPassword = oldpasswordField()->textValue();
    const std::string newPassword = newpasswordField()->textValue();
    const char* refusal = nullptr;
    if (isBlankText(oldPassword)) refusal = "旧密码不能为空";
    else if (!checkQJPassword(oldPassword)) refusal = "输入的旧密码格式不正确";
    else if (isBlankText(newPassword)) refusal = "新密码不能为空";
    else if (!checkQJPassword(newPassword)) refusal = "输入的新密码格式不正确";
    if (!passes(refusal, kCenterGravity)) return;
    if (!hasAccessToken()) return;
    send(
        [oldPassword, newPassword](RespondMsgInfo& reply) {
            // The passwords were copied when the button was pressed, while the account is read
            // when the call runs.
            UserQJService::changePassword_newPassword_account_returnMsg(
                oldPassword, newPassword, LoginUserInfo::Instance().userAccount(), &reply);
        },
        AnswerToast{.durationMs = kAnswerToastMs});
}
