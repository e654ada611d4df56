/*
 * Gets the account through three dependent service calls: a proposed number, a picture for a time
 * stamp, then a registration that carries both along with the picture's code. A step that yields
 * nothing ends the chain with its reason in *why, and an account comes back only when the
 * registration answers Success.
 */
#include "demo/MonkeyAccount.h"

#include <ctime>

#include "userdata/account/UserQJService.h"

namespace demo {

std::optional<MonkeyAccount> signUpMonkeyAccount(const std::function<std::string(long)>& pictureCode,
                                                 std::string* why) {
    const OptText number = UserQJService::autoGenerateQJAccount();
    if (!number || number->empty()) {
        *why = "no account number proposed";
        return std::nullopt;
    }
    // Read once: the picture request, the code lookup and the registration must all carry the same
    // stamp.
    const long stamp = static_cast<long>(std::time(nullptr));
    const auto picture = UserQJService::getIdentifyingCode_timestamp(std::string(kAccountPlatform), stamp);
    // No picture leaves the code empty, so both failures meet in the check below.
    const std::string code = picture ? pictureCode(stamp) : std::string();
    if (code.empty()) {
        *why = "no picture code";
        return std::nullopt;
    }
    MonkeyAccount account{*number, "monkey2024"};
    UserRegisterInfo signUp;
    signUp.setPlatForm(std::string(kAccountPlatform));
    signUp.setQJAccount(number);
    signUp.setQJPassword(account.password);
    signUp.setUUID(std::string("0123456789ABCDEF0123456789ABCDEF"));
    signUp.setQJMail(std::string("monkey@pellox.example"));
    signUp.setTimeStamp(std::to_string(stamp));
    signUp.setVerify(code);
    RespondMsgInfo answer;
    UserQJService::userRegister_returnMsg(&signUp, &answer);
    if (answer.status() != RespondStatus::Success) {
        *why = "the sign-up was refused";
        return std::nullopt;
    }
    return account;
}

}  // namespace demo
