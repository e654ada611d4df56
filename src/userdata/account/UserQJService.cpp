/*
 * Sends the account server's requests as form posts, JSON posts or GETs, and turns each reply into
 * a result record, tokens or a plain value. A call takes its address by service type, builds its
 * parameters, has the service key and version code joined to them, sends, and hands the reply body
 * to a reader. Calls on a logged-in account first fetch its access token from the account store
 * and stop before any request when there is none. Token renewal has two entries: the shared one
 * goes through TokenRenewal, the other sends a single grant and stores nothing. Nothing is kept
 * here between calls.
 */
#include "userdata/account/UserQJService.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/config/Config.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/text/NumberText.h"
#include "userdata/account/AccountReplies.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserServiceData.h"

using nlohmann::json;
using namespace accountreply;

namespace {

// Goes out with each request built here: as text in form bodies and addresses, as a number in JSON
// bodies.
constexpr int kVerCode = 98;

std::string serviceKey() {
    const char* key = UPF_Config_GetServiceKey();
    // Building a std::string from a null pointer is undefined behaviour, so a missing key becomes
    // an empty one.
    return key ? key : "";
}

// A type without an address gives an empty string, so callers need no check of their own before
// sending.
std::string url(int32_t type) { return UserQJServiceLib::getUserTradeUrl(type).value_or(""); }

// A form body: every value percent-encoded, so that "&", "=" or "+" in a password
// neither cuts the body nor adds a parameter.
using Form = std::vector<std::pair<const char*, OptText>>;
// A value that is absent is still sent, as "name=" with nothing after it, so the server sees the
// same set of parameters whatever was filled in. The JSON calls differ: putIfPresent leaves the
// field out.
std::string formBody(const Form& pairs) {
    std::string body;
    for (const auto& [name, value] : pairs) {
        // The separator goes before each pair but the first, so {a: 1, b: "x&y"} gives
        // "a=1&b=x%26y" with no "&" at either end.
        if (!body.empty()) body += '&';
        body += name;
        body += '=';
        body += URLEnCode::url_encode_NSString(value.value_or(""));
    }
    // body.empty() is evaluated before the call appends anything; it is true only for a form
    // without pairs, where "key=" must not follow an "&".
    UserQJService::joinServerMonitiorFieldToUrlByPost_firstPara_joinUUID_joinQJCode(body, body.empty());
    return body;
}

// The reply body of a POST; none for no reply or a status outside 200-299.
std::optional<std::string> postForm(const std::string& address, const Form& pairs) {
    const std::string body = formBody(pairs);
    std::string reply;
    if (!UINetDeal::Instance()->sendRequestByPost_body_returnData(address.c_str(), &body, &reply)) return std::nullopt;
    return reply;
}

// Takes the object by value because the service key and version are added to it; the caller's
// fields are complete by then and dump() must come after the join.
std::optional<std::string> postJson(int32_t type, json object) {
    UserQJService::joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(object);
    const std::string body = object.dump();
    const std::string address = url(type);
    std::string reply;
    if (!UINetDeal::Instance()->sendRequestByPostJson_body_returnData(address.c_str(), &body, &reply))
        return std::nullopt;
    return reply;
}

// `first` says whether the address still lacks a query: true appends "?key=", false "&key=", which
// suits an address whose query has already begun.
std::optional<std::string> getRequest(std::string address, bool first) {
    UserQJService::joinServerMonitiorFieldToUrlByGet_firstPara_joinUUID_joinQJCode(address, first);
    std::string reply;
    if (!UINetDeal::Instance()->sendRequest_body_returnData(address.c_str(), nullptr, &reply)) return std::nullopt;
    return reply;
}

// A null result is allowed: the caller then learns nothing beyond the return value, if the call
// has one.
void netError(RespondMsgInfo* result) {
    if (result) result->set(RespondStatus::NoAnswer, std::string(kNetErrorMsg));
}

// The default handling of a reply: none, a failed status, an empty body, or its code.
void defaultHandling(const std::optional<std::string>& reply, RespondMsgInfo* result) {
    if (!reply) return netError(result);
    // An empty body leaves the result as the caller passed it in, so a caller that must tell this
    // case apart sets a status beforehand.
    if (reply->empty()) return;
    UserQJService::readDefaultReply(*reply, result);
}

// The stored access token of the account; none (with status 0) when a call cannot go out.
OptText storedAccessToken(const OptText& account, RespondMsgInfo* result) {
    std::unique_ptr<OauthInfo> stored;
    // The token is looked up anew for each call, so tokens renewed between two calls are picked up
    // by the second.
    if (account) stored = UserQJEDBManger::Instance().getUserOauthInfo(*account);
    // Two cases end here alike: no account or stored row, and a row whose access token is absent.
    // The result is already filled, so callers simply return.
    if (!stored || !stored->accessToken()) {
        unknownError(result);
        return std::nullopt;
    }
    return stored->accessToken();
}

// Shared by login and renewal, which differ only in address and form. Unlike defaultHandling, an
// empty body is passed on to the parser too, which decides what it means.
void oauthCall(int32_t type, const Form& form, OauthInfo* oauth, RespondMsgInfo* result) {
    const auto reply = postForm(url(type), form);
    if (!reply) return netError(result);
    UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(*reply, oauth, result);
}

void putIfPresent(json& object, const char* name, const OptText& value) {
    if (value) object[name] = *value;
}

}  // namespace

void UserQJService::joinServerMonitiorFieldToUrlByPost_firstPara_joinUUID_joinQJCode(std::string& body, bool first,
                                                                                   bool, bool) {
    // With "a=1" already in the body and `first` false it becomes "a=1&key=...&vercode=98"; an
    // empty body with `first` true starts at "key=".
    body += first ? "key=" : "&key=";
    body += serviceKey() + "&vercode=" + std::to_string(kVerCode);
}

void UserQJService::joinServerMonitiorFieldToUrlByGet_firstPara_joinUUID_joinQJCode(std::string& address,
                                                                                  bool first, bool, bool) {
    address += first ? "?key=" : "&key=";
    address += serviceKey() + "&vercode=" + std::to_string(kVerCode);
}

void UserQJService::joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(json& object, bool, bool) {
    // Assignment by key overwrites, so a field of the same name set by the caller would be lost.
    object["key"] = serviceKey();
    object["vercode"] = kVerCode;
}

std::string UserQJService::clientID() {
    const char* id = UPF_Config_GetOAuthClientID();
    return id ? id : "";
}

std::string UserQJService::clientSecret() {
    const char* secret = UPF_Config_GetOAuthClientSecret();
    return secret ? secret : "";
}

OptText UserQJService::autoGenerateQJAccount() {
    // The address carries no query of its own, hence `first` is true.
    const auto reply = getRequest(url(UserQJServiceType::NewAccount), true);
    if (!reply) return std::nullopt;
    const auto object = parseObject(*reply);
    if (!object) return std::nullopt;
    // The number is read only once the code maps to Success, so a refusal that happens to carry a
    // "qjcode" yields no account.
    if (UserQJServiceLib::getRespondStatus(parseStringJsonNode_key(&*object, "error_code")) != RespondStatus::Success)
        return std::nullopt;
    int64_t number = 0;
    if (!parseIntJsonNode_key_result(&*object, "qjcode", &number)) return std::nullopt;
    return std::to_string(number);
}

bool UserQJService::checkUserQJAccount_returnMsg(const OptText& name, RespondMsgInfo* result) {
    if (!name || name->empty()) {
        unknownError(result);
        return false;
    }
    // The encoded name ends the address and `first` is false, so the address for this type must
    // end where the name's value begins.
    const auto reply = getRequest(url(UserQJServiceType::CheckName) + URLEnCode::url_encode_NSString(*name), false);
    if (!reply) {
        netError(result);
        return false;
    }
    if (reply->empty()) {
        unknownError(result);
        return false;
    }
    // Success here means only that the server answered. The answer itself is the return value, so
    // a false with this status differs from a false after a network error.
    if (result) result->setStatus(RespondStatus::Success);
    // The comparison is exact: "false", "True" or a body with a trailing line break all count as
    // false.
    return *reply == "true";
}

void UserQJService::userRegister_returnMsg(const UserRegisterInfo* info, RespondMsgInfo* result) {
    // Without a request nothing is sent and the result stays untouched, as in the login, renewal
    // and password recovery calls.
    if (!info) return;
    defaultHandling(postForm(url(UserQJServiceType::Register),
                             {{"platform", info->platForm()},
                              {"qjcode", info->QJAccount()},
                              {"password", info->QJPassword()},
                              {"uuid", info->UUID()},
                              {"safemail", info->QJMail()},
                              {"checkid", info->timeStamp()},
                              {"verify", info->verify()}}),
                    result);
}

void UserQJService::userLogin_respondInfo_returnMsg(const UserLoginRequestInfo* request, OauthInfo* oauth,
                                                    RespondMsgInfo* result) {
    if (!request) return;
    oauthCall(UserQJServiceType::Login,
              {{"client_id", request->clientID()},
               {"client_secret", request->clientSecret()},
               {"grant_type", request->grantType()},
               {"userid", request->QJAccount()},
               {"password", request->QJPassword()}},
              oauth, result);
}

// Fills the request from the configuration and runs it through userLogin_respondInfo_returnMsg;
// whether the tokens in *oauth count is read from the returned record's status. Nothing is stored
// here, so keeping the login is up to the caller.
RespondMsgInfo UserQJService::passwordLogin(const OptText& account, const std::string& password, OauthInfo* oauth) {
    UserLoginRequestInfo request;
    request.setClientID(clientID());
    request.setClientSecret(clientSecret());
    request.setGrantType(std::string("password"));
    request.setQJAccount(account);
    request.setQJPassword(password);
    RespondMsgInfo result;
    userLogin_respondInfo_returnMsg(&request, oauth, &result);
    return result;
}

void UserQJService::refreshToken_respondInfo_returnMsg(const RefreshTokenInfo* request, OauthInfo* oauth,
                                                       RespondMsgInfo* result) {
    if (!request) return;
    oauthCall(UserQJServiceType::RenewToken,
              {{"client_id", request->clientID()},
               {"client_secret", request->clientSecret()},
               {"grant_type", request->grantType()},
               {"refresh_token", request->refreshToken()}},
              oauth, result);
}

void UserQJService::findUserPassword_account_returnMsg(const OptText& platform, const OptText& account,
                                                       RespondMsgInfo* result) {
    if (!account) return;
    defaultHandling(postForm(url(UserQJServiceType::FindPassword), {{"platform", platform}, {"qjcode", account}}),
                    result);
}

void UserQJService::changePassword_newPassword_account_returnMsg(const OptText& oldPassword,
                                                                 const OptText& newPassword, const OptText& account,
                                                                 RespondMsgInfo* result) {
    // All three are checked before the token lookup, since the lines below dereference them.
    if (!oldPassword || !newPassword || !account) return unknownError(result);
    const OptText token = storedAccessToken(account, result);
    if (!token) return;
    // The same address takes password, safety mail and profile changes; "infotype" tells the
    // server which one is meant. A brace list whose items are all pairs starting with a string
    // becomes a JSON object, not an array.
    defaultHandling(postJson(UserQJServiceType::ProfileUpload,
                             {{"access_token", *token}, {"infotype", "password"}, {"oldpwd", *oldPassword},
                              {"newpwd", *newPassword}}),
                    result);
}

void UserQJService::setUserSafeMail_account_password_returnMsg(const OptText& mail, const OptText& account,
                                                               const OptText& password, RespondMsgInfo* result) {
    // The account password travels along as "oldpwd", the same field the password change uses for
    // the current one.
    if (!mail || !account || !password) return unknownError(result);
    const OptText token = storedAccessToken(account, result);
    if (!token) return;
    defaultHandling(postJson(UserQJServiceType::ProfileUpload,
                             {{"access_token", *token}, {"infotype", "safemail"}, {"oldpwd", *password},
                              {"safemail", *mail}}),
                    result);
}

OptText UserQJService::getUserSafeMail_returnMsg(const OptText& account, RespondMsgInfo* result) {
    if (!account) {
        unknownError(result);
        return std::nullopt;
    }
    const OptText token = storedAccessToken(account, result);
    if (!token) return std::nullopt;
    const auto reply = postJson(UserQJServiceType::ProfileDownload, {{"access_token", *token}, {"infotype", "safemail"}});
    if (!reply) {
        netError(result);
        return std::nullopt;
    }
    if (reply->empty()) return std::nullopt;
    const auto object = parseObject(*reply);
    if (!object) {
        unknownError(result);
        return std::nullopt;
    }
    // The code and message go into the result, but the mail is returned whatever the code says; it
    // is absent when the reply has no such field.
    readCodeAndMsg(*object, result);
    return parseStringJsonNode_key(&*object, "safemail");
}

void UserQJService::getUserMsgInfo_returnMsg(UserMsgInfo* info, RespondMsgInfo* result) {
    if (!info || !info->qjAccount()) return unknownError(result);
    const OptText token = storedAccessToken(info->qjAccount(), result);
    if (!token) return;
    // The stamp of the last profile download or upload goes along as text, and the reply's stamp
    // replaces it below.
    const std::string stamp = pellox::text::fixedText(getDataTimeStampWithCategory(kAccountManagerCategory));
    json request = {{"access_token", *token}, {"tiemstamp", stamp}};
    putIfPresent(request, "infotype", info->infoType());
    const auto reply = postJson(UserQJServiceType::ProfileDownload, std::move(request));
    if (!reply) return netError(result);
    // An empty body is an error here, while the profile upload leaves the result alone in that
    // case.
    if (reply->empty()) return unknownError(result);
    std::optional<double> replyStamp;
    readProfileReply(*reply, info, result, &replyStamp);
    // Stored only when the reader got a stamp from the reply, so an unreadable reply keeps the old
    // one for the next download.
    if (replyStamp) updateDataTimeStamp_category(*replyStamp, kAccountManagerCategory);
}

void UserQJService::setUserMsgInfo_returnMsg(const UserMsgInfo* info, RespondMsgInfo* result) {
    if (!info || !info->qjAccount()) return unknownError(result);
    const OptText token = storedAccessToken(info->qjAccount(), result);
    if (!token) return;
    json request = {{"access_token", *token}};
    putIfPresent(request, "infotype", info->infoType());
    // The profile fields are sent for the "base" kind only; an absent kind compares unequal to it.
    // Fields that are not set are left out of the JSON object, not sent as empty text.
    if (info->infoType() == OptText("base")) {
        putIfPresent(request, "nickname", info->nickName());
        putIfPresent(request, "residence", info->residence());
        putIfPresent(request, "sex", info->sex());
        putIfPresent(request, "birthday", info->birthday());
        putIfPresent(request, "mobile", info->mobile());
        putIfPresent(request, "qq", info->qq());
        putIfPresent(request, "sina", info->weiBo());
    }
    const auto reply = postJson(UserQJServiceType::ProfileUpload, std::move(request));
    if (!reply) return netError(result);
    if (reply->empty()) return;
    const auto object = parseObject(*reply);
    if (!object) return unknownError(result);
    double stamp = 0;
    parseDoubleJsonNode_key_result(&*object, "timestamp", &stamp);
    updateDataTimeStamp_category(stamp, kAccountManagerCategory);
    readCodeAndMsg(*object, result);
}

std::optional<std::string> UserQJService::getIdentifyingCode_timestamp(const OptText& platform, long timestamp) {
    std::string reply;
    const std::string body = formBody({{"platform", platform}});
    // The time stamp is appended directly, so the address for this type must end where its value
    // belongs.
    const std::string address = url(UserQJServiceType::PictureCode) + std::to_string(timestamp);
    // The returned flag is dropped and the bytes alone decide, which lets an image through that
    // came with a failed status.
    UINetDeal::Instance()->sendRequestByPost_body_returnData(address.c_str(), &body, &reply);
    if (reply.empty()) return std::nullopt;
    return reply;
}

int32_t UserQJService::refleshAccountTokenInfo_oauthInfo(const OptText& account, OauthInfo* oauth,
                                                         bool* toTell) {
    TokenRenewal::Outcome renewal = TokenRenewal::Instance().renew(account);
    // The caller's record is written on success only; after a failure it still holds what it held
    // before. The outcome is this call's own copy, so its tokens can be moved out.
    if (oauth && renewal.status == RespondStatus::Success) *oauth = std::move(renewal.tokens);
    if (toTell) *toTell = renewal.toTell;
    return renewal.status;
}

// Calling this directly bypasses the sharing and storing that TokenRenewal adds, so ordinary
// callers go through refleshAccountTokenInfo_oauthInfo.
int32_t UserQJService::spendRefreshToken(const std::string& refreshToken, OauthInfo* oauth, bool* unanswered) {
    RefreshTokenInfo request;
    request.setClientID(clientID());
    request.setClientSecret(clientSecret());
    request.setGrantType(std::string("refresh_token"));
    request.setRefreshToken(refreshToken);
    RespondMsgInfo result;
    refreshToken_respondInfo_returnMsg(&request, oauth, &result);
    // The failure is this thread's last request's: none when a reply came.
    if (unanswered) *unanswered = !UINetDeal::lastHttpFailure().empty();
    return result.status();
}

bool UserQJService::updateDataTimeStamp_category(double timestamp, const std::string& category) {
    return UserServiceData::Instance().updateDataTimeStamp_category(timestamp, category);
}

double UserQJService::getDataTimeStampWithCategory(const std::string& category) {
    return UserServiceData::Instance().getDataTimeStampWithCategory(category);
}
