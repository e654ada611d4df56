// The account client against the reference account server over HTTPS: sign-up, login,
// the status of every kind of answer, token renewal, profile and safety mail.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "AccountServerCase.h"
#include "engine/net/UINetDeal.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"

namespace accounttest {
namespace {

using nlohmann::json;
using AccountServiceTest = AccountServerCase;

// Comparing sets of names ignores their order, yet one missing or one extra name makes the
// comparison fail.
std::set<std::string> namesOf(const json& object) {
    std::set<std::string> names;
    for (const auto& [name, value] : object.items()) names.insert(name);
    return names;
}

TEST(AccountRecordsTest, StatusOfCodesAndServiceAddresses) {
    // The match is exact. A missing code counts as success (6) while an empty one gives 0, and
    // "21327 " with its trailing space gives 0 where "21327" gives 2.
    const std::pair<OptText, int32_t> codes[] = {
        {std::string("00000"), 6}, {std::nullopt, 6}, {std::string("21302"), 1}, {std::string("21327"), 2},
        {std::string("21320"), 3}, {std::string("21321"), 4}, {std::string("0"), 0},  {std::string(""), 0},
        {std::string("21327 "), 0}};
    for (const auto& [code, status] : codes) EXPECT_EQ(status, UserQJServiceLib::getRespondStatus(code)) << code.value_or("none");
    EXPECT_FALSE(UserQJServiceLib::getUserTradeUrl(14));
    EXPECT_FALSE(UserQJServiceLib::getUserTradeUrl(-1));
}

TEST_F(AccountServiceTest, SignUpWithPictureCodeThenLoginKeepsAnOddPasswordIntact) {
    const OptText account = UserQJService::autoGenerateQJAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(8u, account->size());
    RespondMsgInfo check;

    // One stamp ties three steps together: it is sent when the picture is fetched, it finds that
    // picture's code in the server's record, and it goes into the registration.
    const long stamp = static_cast<long>(std::time(nullptr));
    const auto picture = UserQJService::getIdentifyingCode_timestamp(std::string(kAccountPlatform), stamp);
    ASSERT_TRUE(picture);
    // Finding the prefix at position 0 means that the reply starts with the PNG signature, so it
    // is an image and not an error text.
    EXPECT_EQ(0u, picture->rfind("\x89PNG", 0));
    // In a form body a raw "&" would end the value, "=" could be read as a separator and "+" would
    // turn into a space. The password comes through whole only if the client encodes it.
    const std::string password = "a&b=c+d 密码";
    UserRegisterInfo info;
    info.setPlatForm(std::string(kAccountPlatform));
    info.setQJAccount(account);
    info.setQJPassword(password);
    info.setUUID(std::string("0123456789ABCDEF0123456789ABCDEF"));
    info.setQJMail(std::string("new@pellox.example"));
    info.setTimeStamp(std::to_string(stamp));
    // The code can be looked up only after the picture was fetched, since the server's record of
    // that fetch is where it comes from.
    info.setVerify(pictureCode(stamp));
    RespondMsgInfo registered;
    UserQJService::userRegister_returnMsg(&info, &registered);
    ASSERT_EQ(6, registered.status()) << registered.msg().value_or("");

    OauthInfo oauth;
    // Logging in with the same password shows that registration and login encode it alike; the
    // form checked below shows that it also arrived unchanged.
    const RespondMsgInfo result = login(*account, password, oauth);
    ASSERT_EQ(6, result.status()) << result.msg().value_or("");
    EXPECT_TRUE(oauth.accessToken());
    EXPECT_TRUE(oauth.refreshToken());
    EXPECT_EQ(7200, oauth.expireTime());
    EXPECT_EQ(*account, oauth.userAccount().value_or("?"));

    // What the server got: the password whole, every parameter once, form-encoded.
    const auto requests = received();
    // Taking the last element of an empty vector is undefined, so this has to stop the test before
    // the next line.
    ASSERT_FALSE(requests.empty());
    const json& last = requests.back();
    EXPECT_EQ("/oauth2/access_token", last.value("path", ""));
    EXPECT_EQ("application/x-www-form-urlencoded", last.value("content_type", ""));
    EXPECT_EQ(password, last["form"].value("password", ""));
    EXPECT_EQ("password", last["form"].value("grant_type", ""));
    EXPECT_EQ((std::set<std::string>{"client_id", "client_secret", "grant_type", "userid", "password", "key",
                                     "vercode"}),
              namesOf(last["form"]));

    // The name is taken now; a wrong password is refused with the server's message.
    EXPECT_FALSE(UserQJService::checkUserQJAccount_returnMsg(account, &check));
    // False together with status 6 means that the question was answered and the name is taken; a
    // failed check would also return false, but with another status.
    EXPECT_EQ(6, check.status());
    // A fresh record, because the one above already holds tokens and could not show that a refused
    // login leaves none.
    OauthInfo none;
    const RespondMsgInfo refused = login(*account, "a", none);
    EXPECT_EQ(1, refused.status());
    EXPECT_TRUE(refused.msg());
    EXPECT_FALSE(none.accessToken());
}

TEST_F(AccountServiceTest, NameCheckAnswers) {
    struct Case {
        const char* body;
        bool free;
        int32_t status;
    };
    // Only the exact text "true" means that a name is free. A space before it or a newline after
    // it gives "not free", still with status 6, whereas an empty body is no answer at all and
    // gives 0.
    const Case cases[] = {{"true", true, 6}, {"false", false, 6}, {" true", false, 6}, {"true\n", false, 6},
                          {"", false, 0}};
    for (const Case& c : cases) {
        // The forced reply is used up by the request of its own round, so the checks after the
        // loop get the server's real answers.
        ASSERT_TRUE(knob("account/checkname", {{"fault", "body"}, {"text", c.body}}));
        RespondMsgInfo result;
        EXPECT_EQ(c.free, UserQJService::checkUserQJAccount_returnMsg(std::string("abc&key=x"), &result)) << c.body;
        EXPECT_EQ(c.status, result.status()) << c.body;
    }
    // The name is one encoded value: it adds no parameter.
    RespondMsgInfo result;
    // Sent raw, this name would end at "abc" and bring a second "key" parameter with it.
    EXPECT_TRUE(UserQJService::checkUserQJAccount_returnMsg(std::string("abc&key=x"), &result));
    // An empty name is reported as not free with status 0, unlike a taken name, which comes with
    // status 6.
    EXPECT_FALSE(UserQJService::checkUserQJAccount_returnMsg(std::string(""), &result));
    EXPECT_EQ(0, result.status());
    EXPECT_FALSE(UserQJService::checkUserQJAccount_returnMsg(std::string(kSeedAccount), &result));
}

TEST_F(AccountServiceTest, StatusOfEveryKindOfAnswer) {
    struct Case {
        const char* name;
        json knob;
        int32_t status;
    };
    // Failures of the exchange itself (an HTTP 500, a dropped connection, a reply cut short) share
    // status 5. A complete 200 reply that is not JSON did arrive, so it gives 0, the same as a
    // code the client does not know.
    const Case cases[] = {
        {"00000", {{"fault", "code"}, {"error_code", "00000"}}, 6},
        {"no code", {{"fault", "omit"}, {"key", "error_code"}}, 6},
        {"21302", {{"fault", "code"}, {"error_code", "21302"}, {"msg", "拒绝"}}, 1},
        {"21327", {{"fault", "code"}, {"error_code", "21327"}}, 2},
        {"21320", {{"fault", "code"}, {"error_code", "21320"}}, 3},
        {"21321", {{"fault", "code"}, {"error_code", "21321"}}, 4},
        {"other", {{"fault", "code"}, {"error_code", "99999"}}, 0},
        {"HTTP 500", {{"fault", "status"}, {"status", 500}}, 5},
        {"dropped", {{"fault", "drop"}}, 5},
        {"cut", {{"fault", "cut"}, {"at", 3}}, 5},
        {"non-JSON 200", {{"fault", "garbage"}}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(knob("account/findPwd", c.knob));
        RespondMsgInfo result;
        UserQJService::findUserPassword_account_returnMsg(std::string(kAccountPlatform), std::string(kSeedAccount),
                                                          &result);
        EXPECT_EQ(c.status, result.status()) << c.name;
        // For status 5 the message is the client's own network text, as there is no usable server
        // message to show.
        if (c.status == 5) { EXPECT_EQ(kNetErrorMsg, result.msg().value_or("")) << c.name; }
    }
    // With no knob set, this request gets the real answer, which shows that the faults above did
    // not outlast the loop and that the server's message reaches the caller.
    RespondMsgInfo result;
    UserQJService::findUserPassword_account_returnMsg(std::string(kAccountPlatform), std::string(kSeedAccount),
                                                      &result);
    EXPECT_EQ(6, result.status());
    EXPECT_EQ("密码已发送到安全邮箱", result.msg().value_or(""));
}

TEST_F(AccountServiceTest, AnUnverifiedPeerGetsNothing) {
    // Replaces one address in the configuration that set-up loaded and leaves the other lines as
    // they were. The port belongs to the server's second HTTPS endpoint, whose certificate the
    // client must reject.
    loadConfigWith("$USERLANDREGISTHTTPSIP", "https://127.0.0.1:" + std::to_string(server_.port("https_rogue")) + "/");
    OauthInfo oauth;
    const RespondMsgInfo result = login(kSeedAccount, kSeedPassword, oauth);
    EXPECT_EQ(5, result.status());
    // Status 5 alone would also fit a closed port or a dropped connection; the recorded reason
    // shows that the certificate check ended the attempt.
    EXPECT_NE(std::string::npos, UINetDeal::lastHttpFailure().find("certificate is not trusted"));
    EXPECT_FALSE(oauth.accessToken());
    // Both records must be empty: the client neither sent the password to the unverified endpoint
    // nor fell back to the genuine one.
    EXPECT_TRUE(received().empty());
    EXPECT_TRUE(server_.received("https_rogue").value("messages", json::array()).empty());
}

// A login answered with no usable token has failed, whatever code it carries.
TEST_F(AccountServiceTest, ALoginWithoutATokenFails) {
    // The token is in turn absent, absent despite a success code, empty, an object, blank, null
    // and an array. None of these may count as a login, so the type and the content matter as well
    // as the presence of the field.
    for (const char* reply :
         {"{}", R"({"error_code":"00000","msg":"ok"})", R"({"access_token":"","refresh_token":"r1"})",
          R"({"access_token":{},"refresh_token":{}})", R"({"access_token":"   ","expires_in":7200})",
          R"({"access_token":null,"error_code":"00000"})", R"({"access_token":["a1"]})"}) {
        SCOPED_TRACE(reply);
        // The body is replaced whole, so the correct account and password sent below cannot bring
        // in a real token.
        ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "body"}, {"text", reply}}));
        OauthInfo oauth;
        const RespondMsgInfo result = login(kSeedAccount, kSeedPassword, oauth);
        EXPECT_NE(RespondStatus::Success, result.status());
        // The client's own message is expected even where the reply carries "ok", because showing
        // the server's text would tell the user that the login had worked.
        EXPECT_EQ(kUnknownErrorMsg, result.msg().value_or(""));
        EXPECT_FALSE(oauth.accessToken());
    }
}

TEST_F(AccountServiceTest, RenewalRotatesTheStoredTokensAndSpendsTheOldOne) {
    // The renewal runs on a thread of its own. Capturing by reference is sound because offMain
    // joins that thread before it returns, while the arguments are still alive.
    const auto renew = [](const OptText& account, OauthInfo* oauth) {
        return offMain([&] { return UserQJService::refleshAccountTokenInfo_oauthInfo(account, oauth); });
    };
    // Nobody to renew for: nothing asked.
    OauthInfo none;
    // No account, an empty one and the public account give 0, which differs from the 3 below:
    // there is no user here who could be asked to log in again.
    for (const OptText& nobody : {OptText(), OptText(""), OptText(kPublicAccount)})
        EXPECT_EQ(0, renew(nobody, &none));
    // An account whose login kept no usable refresh token can never be renewed: it must
    // log in again, as when the server refuses, and nothing is asked.
    EXPECT_EQ(3, renew(std::string(kSeedAccount), &none));
    // The record has an access token but no usable refresh token, so the result 3 can only come
    // from the refresh token.
    OauthInfo blank;
    blank.setUserAccount(std::string(kSeedAccount));
    blank.setAccessToken(std::string("a1"));
    // Blank covers more than ASCII: the no-break space U+00A0 and the wide space U+3000 must count
    // as empty too. A check for spaces and tabs alone would send them to the server.
    for (const char* refresh : {"", " \t", "\u00A0", "\u3000"}) {
        blank.setRefreshToken(std::string(refresh));
        UserQJEDBManger::Instance().refleshUserOauthInfo(&blank);
        EXPECT_EQ(3, renew(std::string(kSeedAccount), &none)) << refresh;
    }
    // Checked before the first login, since that login would itself add a request to the record.
    EXPECT_TRUE(received().empty());

    loginAndStore(kSeedAccount, kSeedPassword);
    // Read before the renewal, because the store holds the new tokens afterwards. The old pair is
    // needed twice: to compare with the new one, and to be put back as a spent token.
    const auto first = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, first);
    OauthInfo renewed;
    EXPECT_EQ(6, renew(std::string(kSeedAccount), &renewed));
    const auto second = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, second);
    // The refresh token must change in the store too, and the access token handed to the caller
    // must equal the stored one; otherwise the next renewal would start from a spent token.
    EXPECT_NE(first->refreshToken(), second->refreshToken());
    EXPECT_EQ(renewed.accessToken(), second->accessToken());
    EXPECT_EQ("refresh_token", received().back()["form"].value("grant_type", ""));

    // The spent refresh token is never sent again: the user must log in again.
    UserQJEDBManger::Instance().refleshUserOauthInfo(first.get());
    // Counted after the old tokens are put back and before the attempt. An equal count afterwards
    // shows that the client refused by itself, without asking the server.
    const size_t asked = received().size();
    OauthInfo again;
    EXPECT_EQ(3, renew(std::string(kSeedAccount), &again));
    EXPECT_EQ(asked, received().size());
}

TEST_F(AccountServiceTest, ProfileDownloadAndUpload) {
    UserMsgInfo missing;
    RespondMsgInfo result;
    missing.setQjAccount(std::string("20140003"));
    missing.setInfoType(std::string("base"));
    // The account has not logged in yet, so there is no token to send. The call ends with status 0
    // before any request, which the empty record confirms.
    UserQJService::getUserMsgInfo_returnMsg(&missing, &result);
    EXPECT_EQ(0, result.status());  // no stored tokens: nothing sent
    EXPECT_TRUE(received().empty());

    loginAndStore(kSeedAccount, kSeedPassword);
    UserMsgInfo profile;
    profile.setQjAccount(std::string(kSeedAccount));
    profile.setInfoType(std::string("base"));
    UserQJService::getUserMsgInfo_returnMsg(&profile, &result);
    ASSERT_EQ(6, result.status());
    EXPECT_EQ("林晓雨", profile.nickName().value_or(""));
    EXPECT_EQ("北平市", profile.residence().value_or(""));
    EXPECT_EQ("女", profile.sex().value_or(""));
    EXPECT_EQ("晓雨的微博", profile.weiBo().value_or(""));

    // Without a profile on the server: the defaults.
    loginAndStore("20140003", "qing he 3");
    // Starts from an empty record, so that the values checked below can only come from this
    // download.
    missing = UserMsgInfo();
    missing.setQjAccount(std::string("20140003"));
    missing.setInfoType(std::string("base"));
    UserQJService::getUserMsgInfo_returnMsg(&missing, &result);
    ASSERT_EQ(6, result.status());
    // The default nickname is a fixed prefix followed by the account number.
    EXPECT_EQ("峦汐20140003", missing.nickName().value_or(""));
    EXPECT_EQ("男", missing.sex().value_or(""));
    EXPECT_EQ("1980-01-01", missing.birthday().value_or(""));
    // The fallback "?" tells an absent value from an empty one: the residence must be present and
    // empty.
    EXPECT_EQ("", missing.residence().value_or("?"));

    // Status 2 leaves the record as it was.
    ASSERT_TRUE(knob("users/receive.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "过期"}}));
    // Left without a nickname on purpose; the check below fails if a refused download fills in
    // any, even the default one.
    UserMsgInfo untouched;
    untouched.setQjAccount(std::string(kSeedAccount));
    untouched.setInfoType(std::string("base"));
    UserQJService::getUserMsgInfo_returnMsg(&untouched, &result);
    EXPECT_EQ(2, result.status());
    EXPECT_FALSE(untouched.nickName());

    // A "custom" upload carries only the token, the type, the key and the version.
    UserMsgInfo custom = profile;
    // The copy still holds the nickname, the residence and the other downloaded values. That gives
    // the next check its force: these fields are there to send and must stay out of the request.
    custom.setInfoType(std::string("custom"));
    UserQJService::setUserMsgInfo_returnMsg(&custom, &result);
    EXPECT_EQ(6, result.status());
    EXPECT_EQ((std::set<std::string>{"access_token", "infotype", "key", "vercode"}), namesOf(received().back()["json"]));
    // The body is JSON, as the names just read from it show, but it travels under this content
    // type and not under a JSON one.
    EXPECT_EQ("bin/raw", received().back().value("content_type", ""));

    // This record still has the type "base", so unlike the custom upload it carries the profile
    // fields, the new nickname among them.
    profile.setNickName(std::string("晓雨"));
    UserQJService::setUserMsgInfo_returnMsg(&profile, &result);
    EXPECT_EQ(6, result.status());
    // Reading into a fresh record proves that the server kept the name; the uploaded record holds
    // it already and would prove nothing.
    UserMsgInfo reread;
    reread.setQjAccount(std::string(kSeedAccount));
    reread.setInfoType(std::string("base"));
    UserQJService::getUserMsgInfo_returnMsg(&reread, &result);
    EXPECT_EQ("晓雨", reread.nickName().value_or(""));
}

TEST_F(AccountServiceTest, SafetyMailPasswordChangeAndSignInElsewhere) {
    loginAndStore(kSeedAccount, kSeedPassword);
    RespondMsgInfo result;
    EXPECT_EQ("xiaoyu@pellox.example",
              UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result).value_or(""));
    EXPECT_EQ(6, result.status());
    // A wrong password gives 0 here, whereas a login with a wrong password gives 1; callers cannot
    // treat the two alike.
    UserQJService::setUserSafeMail_account_password_returnMsg(std::string("yu@pellox.example"),
                                                              std::string(kSeedAccount), std::string("wrong"),
                                                              &result);
    EXPECT_EQ(0, result.status());
    UserQJService::setUserSafeMail_account_password_returnMsg(std::string("yu@pellox.example"),
                                                              std::string(kSeedAccount), std::string(kSeedPassword),
                                                              &result);
    EXPECT_EQ(6, result.status());
    // The address is asked for again because status 6 alone would not show that the server stored
    // it.
    EXPECT_EQ("yu@pellox.example",
              UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result).value_or(""));
    // The new password again holds "&", "=" and a space, so this request must encode it just as
    // the login does.
    UserQJService::changePassword_newPassword_account_returnMsg(std::string(kSeedPassword), std::string("n&w=1 新"),
                                                                std::string(kSeedAccount), &result);
    EXPECT_EQ(6, result.status());
    OauthInfo other;
    // The old password is refused with 1, so the change took effect on the server and was not
    // merely acknowledged.
    EXPECT_EQ(1, login(kSeedAccount, kSeedPassword, other).status());

    // Another device logs in: this device's token answers as an invalid one, so that the
    // device renews, and the renewal says that it was signed in elsewhere.
    EXPECT_EQ(6, login(kSeedAccount, "n&w=1 新", other).status());
    // The login just above filled only "other" and stored nothing. The store therefore still holds
    // the earlier tokens, and this call acts as the first device.
    EXPECT_FALSE(UserQJService::getUserSafeMail_returnMsg(std::string(kSeedAccount), &result));
    EXPECT_EQ(2, result.status());
    OauthInfo refused;
    // Two answers in sequence: the plain request gives 2, which only says that the token no longer
    // works, and the renewal gives 4, which tells the reason.
    EXPECT_EQ(4, offMain([&] {
                  return UserQJService::refleshAccountTokenInfo_oauthInfo(std::string(kSeedAccount), &refused);
              }));
    // This account has not logged in here, so no tokens are stored for it and the result is 0, not
    // the 2 of a token that the server rejected.
    EXPECT_FALSE(UserQJService::getUserSafeMail_returnMsg(std::string("87654321"), &result));
    EXPECT_EQ(0, result.status());

    // The seed account is every later case's in this process: its password and mail go back.
    UserQJEDBManger::Instance().refleshUserOauthInfo(&other);
    // The working tokens had to be stored first, as the ones kept until then were rejected. The
    // password goes back before the mail, because the mail request is confirmed with the seed
    // password.
    UserQJService::changePassword_newPassword_account_returnMsg(std::string("n&w=1 新"), std::string(kSeedPassword),
                                                                std::string(kSeedAccount), &result);
    EXPECT_EQ(6, result.status());
    UserQJService::setUserSafeMail_account_password_returnMsg(std::string("xiaoyu@pellox.example"),
                                                              std::string(kSeedAccount), std::string(kSeedPassword),
                                                              &result);
    EXPECT_EQ(6, result.status());
}

TEST(AccountRepliesTest, OauthReplies) {
    OauthInfo oauth;
    RespondMsgInfo result;
    // The parser is called directly on fixed texts, so these cases need neither a server nor a
    // configuration.
    EXPECT_TRUE(UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(
        std::string(R"({"access_token":"a1","refresh_token":"r1","expires_in":7200,"userid":"12345678"})"), &oauth,
        &result));
    EXPECT_EQ(6, result.status());
    EXPECT_EQ("a1", oauth.accessToken().value_or(""));
    EXPECT_EQ("r1", oauth.refreshToken().value_or(""));
    EXPECT_EQ(7200, oauth.expireTime());
    EXPECT_EQ("12345678", oauth.userAccount().value_or(""));
    // A separate record, since the first one now holds "a1" and would hide a refusal that wrongly
    // filled in a token.
    OauthInfo empty;
    EXPECT_FALSE(UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(
        std::string(R"({"error_code":"21302","msg":"用户名或密码错误"})"), &empty, &result));
    EXPECT_EQ(1, result.status());
    EXPECT_EQ("用户名或密码错误", result.msg().value_or(""));
    EXPECT_FALSE(empty.accessToken());
    // No reply at all and valid JSON that is not an object both return false; neither may be taken
    // for a reply without an error code, which elsewhere means success.
    EXPECT_FALSE(UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(std::nullopt, &empty, &result));
    EXPECT_FALSE(UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(std::string("[1]"), &empty, &result));
    EXPECT_EQ(0, result.status());
    // A success without a token signs nobody in.
    for (const char* reply : {"{}", R"({"error_code":"00000"})", R"({"refresh_token":"r1","expires_in":7200})"}) {
        SCOPED_TRACE(reply);
        // A new result for each reply, so that a status left by the previous round cannot satisfy
        // the check.
        RespondMsgInfo answer;
        UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(std::string(reply), &empty, &answer);
        EXPECT_EQ(0, answer.status());
        EXPECT_FALSE(empty.accessToken());
    }
    // Nor one whose refresh token is missing or blank: that login could never be renewed.
    for (const char* reply : {R"({"access_token":"a1","expires_in":7200})", R"({"access_token":"a1","refresh_token":""})",
                              R"({"access_token":"a1","refresh_token":"\u00a0\t "})",
                              "{\"access_token\":\"a1\",\"refresh_token\":\"\u3000\"}"}) {
        // The third reply passes its escapes on to the JSON parser, while the fourth already
        // contains the wide space itself. Blank refresh tokens must be caught in both forms.
        SCOPED_TRACE(reply);
        RespondMsgInfo answer;
        OauthInfo tokens;
        UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(std::string(reply), &tokens, &answer);
        // A valid access token does not rescue the reply: the status is 0 and the message is the
        // client's own.
        EXPECT_EQ(0, answer.status());
        EXPECT_EQ(kUnknownErrorMsg, answer.msg().value_or(""));
    }
}

}  // namespace
}  // namespace accounttest
