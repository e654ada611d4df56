/*
 * Uploads the account's base data when it has local changes, and downloads that data and the safe
 * mail into the local store. Each transfer takes the current account first, does nothing without
 * one, and repeats its request once if the service asks for new tokens and renewing succeeds.
 * Uploads follow a state in the store, from changed through sending to in step. Downloads are
 * stored only if the same account is still current.
 */
#include "userdata/sync/AccountManagerSendData.h"

#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserServiceData.h"

namespace {

UserMsgInfo baseRequest(const std::string& account) {
    UserMsgInfo info;
    info.setQjAccount(account);
    info.setInfoType(std::string("base"));
    return info;
}

}  // namespace

// No account and nothing to send both count as success. The sending state is accepted too, so an
// upload that broke off earlier is tried again.
int32_t AccountManagerSendData::sendAccountMaagerData() {
    const OptText account = LoginUserInfo::Instance().userAccount();
    if (!account) return RespondStatus::Success;
    UserServiceData& store = UserServiceData::Instance();
    const int32_t state = store.getUserAccountMangerInfoState(*account);
    if (state != UserServiceState::Changed && state != UserServiceState::Sending) return RespondStatus::Success;
    // Marked as on its way: an edit meanwhile puts it back to 1, which goes next pass.
    store.setUserAccountMangerInfoState_state(*account, UserServiceState::Sending);
    UserMsgInfo info = baseRequest(*account);
    store.getUserAccoutMangerInfo(info);
    // Set again after the store has worked on the record, so the request goes out as "base"
    // whatever that call left there.
    info.setInfoType(std::string("base"));
    RespondMsgInfo result;
    UserQJService::setUserMsgInfo_returnMsg(&info, &result);
    if (result.status() == RespondStatus::RenewToken) {
        if (Login::renewTokens(account) != RespondStatus::Success) {
            // The upload did not get through, so the data is marked as changed again for a later
            // pass.
            store.setUserAccountMangerInfoState_state(*account, UserServiceState::Changed);
            return RespondStatus::RenewToken;
        }
        // A fresh result keeps the first answer from mixing with the second. There is no third
        // try: a further token request is returned to the caller.
        result = RespondMsgInfo();
        UserQJService::setUserMsgInfo_returnMsg(&info, &result);
    }
    // The expected old state is passed as well, so that an edit made during the upload keeps its
    // changed mark.
    if (result.status() == RespondStatus::Success)
        store.replaceUserAccountMangerInfoState(*account, UserServiceState::Sending, UserServiceState::InStep);
    return result.status();
}

void AccountManagerSendData::downLoadAccountManagerData() {
    const OptText account = LoginUserInfo::Instance().userAccount();
    if (!account) return;
    UserMsgInfo info = baseRequest(*account);
    RespondMsgInfo result;
    UserQJService::getUserMsgInfo_returnMsg(&info, &result);
    if (result.status() == RespondStatus::RenewToken && Login::renewTokens(account) == RespondStatus::Success) {
        // The call writes its answer into the request record, so the repeat starts from a new one.
        info = baseRequest(*account);
        result = RespondMsgInfo();
        UserQJService::getUserMsgInfo_returnMsg(&info, &result);
    }
    if (result.status() != RespondStatus::Success) return;
    // An account switch meanwhile: the answer belongs to no open store.
    if (LoginUserInfo::Instance().userAccount() != account) return;
    UserServiceData::Instance().setUserAccountMangerInfo(info);
}

void AccountManagerSendData::downLoadAccountManagerSafeMail() {
    const OptText account = LoginUserInfo::Instance().userAccount();
    if (!account) return;
    RespondMsgInfo result;
    OptText mail = UserQJService::getUserSafeMail_returnMsg(account, &result);
    if (result.status() == RespondStatus::RenewToken && Login::renewTokens(account) == RespondStatus::Success) {
        result = RespondMsgInfo();
        mail = UserQJService::getUserSafeMail_returnMsg(account, &result);
    }
    // Only a successful answer says what the mail is; a failed fetch keeps the stored one.
    if (result.status() != RespondStatus::Success) return;
    // The mail was requested for the account read at the start; after a switch it is dropped.
    if (LoginUserInfo::Instance().userAccount() != account) return;
    UserServiceData::Instance().setUserAccountMangerSafeMail_account(mail.value_or(""), *account);
}
