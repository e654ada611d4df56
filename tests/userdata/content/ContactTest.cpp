// Contact values: the configuration's built-in ones, replaced key by key from the server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ContentServerCase.h"
#include "engine/config/Config.h"
#include "userdata/content/QJCompanyInf.h"

namespace {

using contenttest::ContentCase;

using ContactTest = ContentCase;

// The values checked here are the ones the refresh cases below must either replace or leave alone,
// read before any request is made.
TEST_F(ContactTest, StartsWithTheConfiguredValues) {
    QJCompanyInf contact;
    EXPECT_EQ("31415926", contact.QQ());
    EXPECT_EQ("峦汐导航", contact.SinaWeibo());
    EXPECT_EQ(contact.SinaWeibo(), contact.TencWeibo());
    EXPECT_EQ("pellox_nav", contact.WeiXin());
    EXPECT_EQ(contact.WeiXin(), contact.TencId());
    EXPECT_EQ("2718281828", contact.SinaId());
    EXPECT_EQ("16180339", contact.BusinessQQ());
    EXPECT_EQ("business@pellox.example", contact.BusinessMail());
    EXPECT_FALSE(contact.CompanyInfoUpdate());
}

TEST_F(ContactTest, RefreshTakesEveryValueTheServerGives) {
    QJCompanyInf contact;
    EXPECT_TRUE(contact.UpdataCompanyInf());
    // The service code runs straight into "key=" with no separator. Comparing the whole list also
    // proves that the refresh sent exactly one request.
    EXPECT_EQ((std::vector<std::string>{std::string("10100003key=") + UPF_Config_GetServiceKey() + "&vercode=98"}),
              requests("10100003"));
    EXPECT_EQ("27182818", contact.QQ());
    EXPECT_EQ("峦汐导航官方", contact.TencWeibo());
    EXPECT_EQ("pellox_daohang", contact.WeiXin());
    EXPECT_EQ("bd@pellox.example", contact.BusinessMail());
    EXPECT_EQ("1414213562", contact.SinaId());
}

TEST_F(ContactTest, MissingEmptyOrFailedRepliesKeepValues) {
    struct Case {
        const char* name;
        nlohmann::json knob;
        bool taken;
        const char* qq;
    };
    // UpdataCompanyInf returns true only where a usable value came: a non-empty string. An empty
    // text or a number counts as missing, so those replies end like a failed one, with false and
    // the built-in values.
    const Case cases[] = {
        {"only qq", {{"fault", "items"}, {"items", {{"qq", "10000"}}}}, true, "10000"},
        {"empty mail", {{"fault", "items"}, {"items", {{"email", ""}}}}, false, "31415926"},
        {"not a string", {{"fault", "items"}, {"items", {{"qq", 12345}}}}, false, "31415926"},
        {"garbage", {{"fault", "garbage"}}, false, "31415926"},
        {"server down", {{"fault", "drop"}, {"count", -1}}, false, "31415926"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object each round, so the "10000" taken in the first case cannot carry over into
        // the next.
        QJCompanyInf contact;
        ASSERT_TRUE(knob("10100003", c.knob));
        EXPECT_EQ(c.taken, contact.UpdataCompanyInf());
        EXPECT_EQ(c.qq, contact.QQ());
        EXPECT_EQ("business@pellox.example", contact.BusinessMail());
        EXPECT_EQ("pellox_nav", contact.WeiXin());
        ASSERT_TRUE(server_.clear());
    }
}

TEST_F(ContactTest, VersionIsAppendedOnlyWhenItFits) {
    // The suffix is 11 characters. After 500 used ones it makes 511 and leaves the last of the 512
    // bytes for the terminator; after 501 it would need 513, so the address stays as it was.
    for (size_t used : {0u, 500u, 501u, 511u}) {
        SCOPED_TRACE(used);
        char url[512] = {};
        memset(url, 'k', used);
        QJCompanyInf::joinServerMonitiorFieldToUrl(url);
        EXPECT_EQ(used <= 500 ? used + 11 : used, strlen(url));
    }
}

}  // namespace
