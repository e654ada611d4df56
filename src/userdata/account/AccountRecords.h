// The value records that the account client, the synchronisation codec and their
// callers exchange, the status numbers every caller tests, and the service addresses.
// A text left unset is absent (none), which request builders tell from an empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using OptText = std::optional<std::string>;

// RespondStatus: the status of RespondMsgInfo and UserDataRespondResultInfo.
namespace RespondStatus {
inline constexpr int32_t Other = 0;        // any other code, missing argument, unreadable reply
inline constexpr int32_t Refused = 1;      // "21302"
inline constexpr int32_t RenewToken = 2;   // "21327": renew the token, repeat once
inline constexpr int32_t LoginAgain = 3;   // "21320"
inline constexpr int32_t ElsewhereIn = 4;  // "21321": signed in on another device
inline constexpr int32_t NoAnswer = 5;     // no reply, or an HTTP status outside 200-299
inline constexpr int32_t Success = 6;      // "00000" or no code
}  // namespace RespondStatus

inline constexpr const char* kNetErrorMsg = "网络连接错误";
// unknownError pairs this text with Other, for a body that is no JSON object as well as for a
// granted reply without both tokens.
inline constexpr const char* kUnknownErrorMsg = "未知错误";

// One call's outcome as a status and a message. It starts as Other without a message, so a result
// that no reader has filled does not pass for a success.
class RespondMsgInfo {
  public:
    int32_t status() const { return m_iStatus; }
    void setStatus(int32_t v) { m_iStatus = v; }
    const OptText& msg() const { return m_strMsg; }
    void setMsg(OptText v) { m_strMsg = std::move(v); }
    // Passing no message clears the old one, so a reply without msg does not keep the text of the
    // reply before it.
    void set(int32_t status, OptText msg) {
        m_iStatus = status;
        m_strMsg = std::move(msg);
    }

  private:
    int32_t m_iStatus = 0;
    OptText m_strMsg;
};

// Seven texts, each absent until set. Nothing is checked here, neither presence nor form.
struct UserRegisterInfo {
    OptText m_strPlatform, m_strQJAccount, m_strQJPassword, m_strUUID, m_strQJMail, m_strTimestamp, m_strVerify;
    const OptText& platForm() const { return m_strPlatform; }
    // Setters here take their text by value and move it in: a caller may hand over a temporary
    // without a copy, and passing none makes the text absent again.
    void setPlatForm(OptText v) { m_strPlatform = std::move(v); }
    const OptText& QJAccount() const { return m_strQJAccount; }
    void setQJAccount(OptText v) { m_strQJAccount = std::move(v); }
    const OptText& QJPassword() const { return m_strQJPassword; }
    void setQJPassword(OptText v) { m_strQJPassword = std::move(v); }
    const OptText& UUID() const { return m_strUUID; }
    void setUUID(OptText v) { m_strUUID = std::move(v); }
    const OptText& QJMail() const { return m_strQJMail; }
    void setQJMail(OptText v) { m_strQJMail = std::move(v); }
    const OptText& timeStamp() const { return m_strTimestamp; }
    void setTimeStamp(OptText v) { m_strTimestamp = std::move(v); }
    const OptText& verify() const { return m_strVerify; }
    void setVerify(OptText v) { m_strVerify = std::move(v); }
};

// The counterpart of RefreshTokenInfo: account and password stand where that one has the refresh
// token. Service types Login and RenewToken share one path, so the address does not tell the two
// requests apart.
struct UserLoginRequestInfo {
    OptText m_strClientID, m_strClientSecret, m_strGrantType, m_strQJAccount, m_strQJPassword;
    const OptText& clientID() const { return m_strClientID; }
    void setClientID(OptText v) { m_strClientID = std::move(v); }
    const OptText& clientSecret() const { return m_strClientSecret; }
    void setClientSecret(OptText v) { m_strClientSecret = std::move(v); }
    const OptText& grantType() const { return m_strGrantType; }
    void setGrantType(OptText v) { m_strGrantType = std::move(v); }
    const OptText& QJAccount() const { return m_strQJAccount; }
    void setQJAccount(OptText v) { m_strQJAccount = std::move(v); }
    const OptText& QJPassword() const { return m_strQJPassword; }
    void setQJPassword(OptText v) { m_strQJPassword = std::move(v); }
};

// Carries no account name, so a caller that renews has to remember for whom it asked;
// LoginUserInfo::takeRenewedTokens wants that account and the refresh token spent.
struct RefreshTokenInfo {
    OptText m_strClientID, m_strClientSecret, m_strGrantType, m_strRefreshToken;
    const OptText& clientID() const { return m_strClientID; }
    void setClientID(OptText v) { m_strClientID = std::move(v); }
    const OptText& clientSecret() const { return m_strClientSecret; }
    void setClientSecret(OptText v) { m_strClientSecret = std::move(v); }
    const OptText& grantType() const { return m_strGrantType; }
    void setGrantType(OptText v) { m_strGrantType = std::move(v); }
    const OptText& refreshToken() const { return m_strRefreshToken; }
    void setRefreshToken(OptText v) { m_strRefreshToken = std::move(v); }
};

// The tokens of one login. The reply parser overwrites just the members a reply holds, so values
// already in the record survive a partial reply; start from a fresh record when old and new must
// not mix.
struct OauthInfo {
    OptText m_strAccessToken, m_strRefreshToken;
    // Stays 0 when no reply gave an expiry, which reads the same as an expiry of 0.
    int32_t m_lExpireTime = 0;  // seconds, as the server gave it; never compared with a clock
    // Set from the reply's userid by the parser, and from the account asked for by
    // LoginUserInfo::tokensOf.
    OptText m_strUserAccount;
    const OptText& accessToken() const { return m_strAccessToken; }
    void setAccessToken(OptText v) { m_strAccessToken = std::move(v); }
    const OptText& refreshToken() const { return m_strRefreshToken; }
    void setRefreshToken(OptText v) { m_strRefreshToken = std::move(v); }
    int32_t expireTime() const { return m_lExpireTime; }
    void setExpireTime(int32_t v) { m_lExpireTime = v; }
    const OptText& userAccount() const { return m_strUserAccount; }
    void setUserAccount(OptText v) { m_strUserAccount = std::move(v); }
};

// Both input and output of UserQJService::readProfileReply: infoType must be "base" before the
// call for the profile texts to be filled, and qjAccount goes into the default nickname. Gravatar
// and signature are left untouched there.
struct UserMsgInfo {
    OptText m_strNickName, m_strGravatar, m_strResidence, m_strSex, m_strBirthday, m_strMobile, m_strQQ, m_strWeiBo,
        m_strQJAccount, m_strSignature, m_strInfoType;
    const OptText& nickName() const { return m_strNickName; }
    void setNickName(OptText v) { m_strNickName = std::move(v); }
    const OptText& gravatar() const { return m_strGravatar; }
    void setGravatar(OptText v) { m_strGravatar = std::move(v); }
    const OptText& residence() const { return m_strResidence; }
    void setResidence(OptText v) { m_strResidence = std::move(v); }
    const OptText& sex() const { return m_strSex; }
    void setSex(OptText v) { m_strSex = std::move(v); }
    const OptText& birthday() const { return m_strBirthday; }
    void setBirthday(OptText v) { m_strBirthday = std::move(v); }
    const OptText& mobile() const { return m_strMobile; }
    void setMobile(OptText v) { m_strMobile = std::move(v); }
    const OptText& qq() const { return m_strQQ; }
    void setQq(OptText v) { m_strQQ = std::move(v); }
    const OptText& weiBo() const { return m_strWeiBo; }
    void setWeiBo(OptText v) { m_strWeiBo = std::move(v); }
    const OptText& qjAccount() const { return m_strQJAccount; }
    void setQjAccount(OptText v) { m_strQJAccount = std::move(v); }
    const OptText& signature() const { return m_strSignature; }
    void setSignature(OptText v) { m_strSignature = std::move(v); }
    const OptText& infoType() const { return m_strInfoType; }
    void setInfoType(OptText v) { m_strInfoType = std::move(v); }
};

struct UserDataRespondResultInfo {
    int32_t m_iStauts = 0;
    OptText m_strMsg;
    double m_dTimeStamp = 0;
    // None and an empty list are different values here: none means no list was set, an empty one
    // that a list without entries was.
    std::optional<std::vector<std::string>> m_arrFailIDs;
    int32_t status() const { return m_iStauts; }
    void setStatus(int32_t v) { m_iStauts = v; }
    const OptText& msg() const { return m_strMsg; }
    void setMsg(OptText v) { m_strMsg = std::move(v); }
    double timeStamp() const { return m_dTimeStamp; }
    void setTimeStamp(double v) { m_dTimeStamp = v; }
    const std::optional<std::vector<std::string>>& failIDs() const { return m_arrFailIDs; }
    void setFailIDs(std::optional<std::vector<std::string>> v) { m_arrFailIDs = std::move(v); }
};

// UserQJServiceType: the services of getUserTradeUrl.
namespace UserQJServiceType {
// These numbers are indexes into the address table of getUserTradeUrl. A new service goes at the
// end of both, or the numbers after it shift to other addresses.
inline constexpr int32_t CheckName = 0;
inline constexpr int32_t NewAccount = 1;
inline constexpr int32_t Register = 2;
inline constexpr int32_t FindPassword = 3;
inline constexpr int32_t PictureCode = 4;
inline constexpr int32_t Login = 5;
// Not the RenewToken of RespondStatus, which is 2; both are plain int32_t, so the compiler does
// not catch a mix-up: 2 as a service is Register.
inline constexpr int32_t RenewToken = 6;
inline constexpr int32_t ProfileDownload = 7;
inline constexpr int32_t ProfileUpload = 8;
inline constexpr int32_t FavoritesReceive = 9;
inline constexpr int32_t FavoritesAdd = 10;
inline constexpr int32_t FavoritesUpdate = 11;
inline constexpr int32_t FavoritesDelete = 12;
// The last index of the table; 14 and above give no address.
inline constexpr int32_t FavoritesReceiveById = 13;
}  // namespace UserQJServiceType

class UserQJServiceLib {
  public:
    // The status of a server error code; an absent code is success.
    static int32_t getRespondStatus(const OptText& errorCode);
    // The base address of the type followed directly by its path; none outside 0 to 13.
    static OptText getUserTradeUrl(int32_t type);
};
