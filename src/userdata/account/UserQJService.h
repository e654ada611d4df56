// The account server's client: name check, new account number, sign-up with its picture
// code, password login and token renewal, password recovery and change, safety mail and
// profile. Stateless and synchronous: each call sends one HTTP request (never from the
// main thread) and reports through the result record. Neither bodies nor addresses of
// these calls are ever logged: they carry passwords and tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "userdata/account/AccountRecords.h"

inline constexpr const char* kAccountPlatform = "mobile";
// The category of the profile's time stamp in the account-manager database.
inline constexpr const char* kAccountManagerCategory = "accountmanager";

class UserQJService {
  public:
    // --- readers of a parsed reply ---
    static OptText parseStringJsonNode_key(const nlohmann::json* node, const char* key);
    static bool parseIntJsonNode_key_result(const nlohmann::json* node, const char* key, int64_t* result);
    static bool parseDoubleJsonNode_key_result(const nlohmann::json* node, const char* key, double* result);

    // --- closing parameters (the service key and the protocol version) ---
    static void joinServerMonitiorFieldToUrlByPost_firstPara_joinUUID_joinQJCode(std::string& body, bool first,
                                                                               bool = false, bool = false);
    static void joinServerMonitiorFieldToUrlByGet_firstPara_joinUUID_joinQJCode(std::string& url, bool first,
                                                                              bool = false, bool = false);
    static void joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(nlohmann::json& object, bool = false,
                                                                       bool = false);

    // --- calls ---
    static OptText autoGenerateQJAccount();
    static bool checkUserQJAccount_returnMsg(const OptText& name, RespondMsgInfo* result);
    static void userRegister_returnMsg(const UserRegisterInfo* info, RespondMsgInfo* result);
    static void userLogin_respondInfo_returnMsg(const UserLoginRequestInfo* request, OauthInfo* oauth,
                                                RespondMsgInfo* result);
    // A "password" grant with the configured client, as the login screen makes it; the
    // tokens filled in *oauth.
    static RespondMsgInfo passwordLogin(const OptText& account, const std::string& password, OauthInfo* oauth);
    static void refreshToken_respondInfo_returnMsg(const RefreshTokenInfo* request, OauthInfo* oauth,
                                                   RespondMsgInfo* result);
    static bool parseRespondOauthInfo_repondInfo_returnMsg(const OptText& reply, OauthInfo* oauth,
                                                           RespondMsgInfo* result);
    static void findUserPassword_account_returnMsg(const OptText& platform, const OptText& account,
                                                   RespondMsgInfo* result);
    static void changePassword_newPassword_account_returnMsg(const OptText& oldPassword, const OptText& newPassword,
                                                             const OptText& account, RespondMsgInfo* result);
    static void setUserSafeMail_account_password_returnMsg(const OptText& mail, const OptText& account,
                                                           const OptText& password, RespondMsgInfo* result);
    static OptText getUserSafeMail_returnMsg(const OptText& account, RespondMsgInfo* result);
    static void getUserMsgInfo_returnMsg(UserMsgInfo* info, RespondMsgInfo* result);
    static void setUserMsgInfo_returnMsg(const UserMsgInfo* info, RespondMsgInfo* result);
    // The picture code's image bytes, whatever the HTTP status; none when nothing came.
    static std::optional<std::string> getIdentifyingCode_timestamp(const OptText& platform, long timestamp);
    // Renews the account's tokens through the one renewal in flight (TokenRenewal): 0 for
    // nobody; on success the current tokens in *oauth, stored and in the current user. On a
    // refusal *toTell says whether this caller ends the login and tells the user (the
    // others that shared the renewal keep quiet).
    static int32_t refleshAccountTokenInfo_oauthInfo(const OptText& account, OauthInfo* oauth,
                                                     bool* toTell = nullptr);
    // One refresh-token grant with the configured client, as it stands (TokenRenewal's
    // own request: nothing stored). *unanswered, when given: no reply came at all (a
    // deadline, a cut connection, the network stopped), as apart from a failed status.
    static int32_t spendRefreshToken(const std::string& refreshToken, OauthInfo* oauth, bool* unanswered = nullptr);

    static bool updateDataTimeStamp_category(double timestamp, const std::string& category);
    static double getDataTimeStampWithCategory(const std::string& category);

    // --- reply readers (the calls' own; also what the fuzz target drives) ---
    // The default handling of a reply body that came with a success status.
    static void readDefaultReply(const std::string& body, RespondMsgInfo* result);
    // Steps 2 to 5 of the profile download on a reply body that came with a success status;
    // the reply's time stamp, for the caller to store, in `timestamp` when it was read.
    static void readProfileReply(const std::string& body, UserMsgInfo* info, RespondMsgInfo* result,
                                 std::optional<double>* timestamp = nullptr);

    // The built-in OAuth client of the configuration.
    static std::string clientID();
    static std::string clientSecret();
};
