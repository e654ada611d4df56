// Fuzzes the readers of the account services' replies with one input each.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "userdata/account/UserQJService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    OauthInfo oauth;
    RespondMsgInfo result;
    const bool filled = UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(text, &oauth, &result);
    if (!filled && (oauth.accessToken() || oauth.refreshToken())) std::abort();
    if (result.status() < 0 || result.status() > 6) std::abort();

    UserMsgInfo profile;
    profile.setQjAccount(std::string("12345678"));
    profile.setInfoType(std::string("base"));
    RespondMsgInfo profileResult;
    UserQJService::readProfileReply(text, &profile, &profileResult);
    // A success always leaves a whole profile; anything else leaves it untouched.
    if (profileResult.status() == 6 && (!profile.nickName() || !profile.sex() || !profile.birthday())) std::abort();
    if (profileResult.status() != 6 && profile.nickName()) std::abort();

    RespondMsgInfo plain;
    UserQJService::readDefaultReply(text, &plain);
    if (plain.status() < 0 || plain.status() > 6) std::abort();
    return 0;
}
