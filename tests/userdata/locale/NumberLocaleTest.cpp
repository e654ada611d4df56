// Numbers that leave the process (requests, report bodies, stores) read and write the same
// under a locale with a decimal comma as under C. CTest runs this binary with LC_ALL set to
// such a locale; the cases take it as the app's Qt start-up does.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "edbfixture/TempFolder.h"
#include "engine/db/DBArrange.h"
#include "engine/net/URLEnCode.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/text/NumberText.h"
#include "userdata/content/Advertisement.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/account/UserQJService.h"
#include "userdata/content/UserRegister.h"
#include "userdata/store/StoreCommon.h"

namespace {

namespace Slot = EDBSettingSlot;

// Checks that numbers written as text, and text read back as numbers, keep a decimal point while
// the process runs under a decimal-comma locale. The fixture switches the whole process to the
// environment's locale before each case and back to C after it. The cases check known values, and
// use expectSameUnderC to build one text under both locales and compare the results. Each case
// gets its own settings store in a temporary folder.
class NumberLocaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty name takes the locale from the environment. setlocale returns null when that
        // locale is not installed, and the fatal assertion then keeps the case body from running.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, "")) << "the environment's locale is missing: run scripts/setup";
        // Under a locale with a decimal point the comparisons could pass without testing anything.
        ASSERT_STREQ(",", std::localeconv()->decimal_point) << "LC_ALL should name a decimal-comma locale";
        settings_ = std::make_unique<EDBManger>(folder_.file("setting"));
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // The text under C, then under the environment's locale: both must agree.
    static void expectSameUnderC(const std::string& what, const std::function<std::string()>& make) {
        std::setlocale(LC_ALL, "C");
        const std::string underC = make();
        // The environment's locale is set last, so the caller goes on under it, as SetUp left it.
        // make runs twice, so its text must not depend on anything that changes between calls.
        std::setlocale(LC_ALL, "");
        EXPECT_EQ(underC, make()) << what;
    }

    edbfixture::TempFolder folder_;
    // Declared after folder_, so it is destroyed first, while the folder with its file still
    // exists.
    std::unique_ptr<EDBManger> settings_;
};

TEST_F(NumberLocaleTest, TextsAndReadBackKeepThePoint) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* expected;
    };
    const Case cases[] = {
        {"store time text", [] { return userstore::secondsText(1765000800.25); }, "1765000800.250000"},
        {"fixed", [] { return pellox::text::fixedText(-0.5, 2); }, "-0.50"},
        {"general", [] { return pellox::text::generalText(0.1, 17); }, "0.10000000000000001"},
        {"url double", [] { return URLEnCode::url_encode_double(39.9); }, "39.900000"},
        {"db text of a real", [] { return DBValue(2.5).toText(); }, "2.5"},
        {"account reply number as text",
         [] {
             // The reply holds a JSON number, not a string, so the reader has to format it; a
             // locale-bound conversion would give 7200,5.
             const nlohmann::json reply = {{"expires_in", 7200.5}};
             return UserQJService::parseStringJsonNode_key(&reply, "expires_in").value_or("");
         },
         "7200.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.make()) << c.what;
        expectSameUnderC(c.what, c.make);
    }
    // A locale-bound strtod would stop at the point and give 12.
    EXPECT_EQ(12.5, pellox::text::readNumber("12.5"));
    EXPECT_EQ(12.5, DBValue(std::string("12.5")).toDouble());
    expectSameUnderC("quantized position", [] { return std::to_string(userstore::quantize(1000001)); });
}

TEST_F(NumberLocaleTest, UsageReportBodyIsJson) {
    UserRegistEDB ids(*settings_);
    UserRegister reports(*settings_, ids, nullptr);
    const std::string body = reports.activeBody("0123456789ABCDEF0123456789ABCDEF");
    // A decimal comma would turn 0.0 into 0 and a stray number, which is not JSON. The check is
    // fatal because parse throws on such a body.
    ASSERT_TRUE(nlohmann::json::accept(body)) << body;
    EXPECT_EQ(0.0, nlohmann::json::parse(body)["start_time"].get<double>());
    expectSameUnderC("active body", [&] { return reports.activeBody("0123456789ABCDEF0123456789ABCDEF"); });
}

TEST_F(NumberLocaleTest, RequestTextsMatchThoseUnderC) {
    settings_->edb_db_set_single_val_float_type(1765000800.5, Slot::Float::PushMessageTime);
    settings_->edb_db_set_single_val_float_type(1765000900.25, Slot::Float::FeedbackReplyTime);
    PushServerMessageEDB messages(folder_.file("servermessage"));
    IconBarNumManger badge;
    PushServerMessageManger push(messages, *settings_, badge);
    UserRegistEDB ids(*settings_);
    FeedBackEDB feedbackStore(folder_.file("feedback"));
    UIUserFeedBack feedback(feedbackStore, *settings_, ids);

    // Just below the newest send time kept, so that its messages come again.
    EXPECT_NE(std::string::npos, push.requestText().find("timestamp=1765000800.499999")) << push.requestText();
    // Unlike the push timestamp, the kept reply time goes out unchanged: 1765000900.25 becomes
    // 1765000900.250000.
    EXPECT_NE(std::string::npos, feedback.fetchRequestText().find("start_time=1765000900.250000"))
        << feedback.fetchRequestText();
    AdvertisementEDB adStore(folder_.file("advertisement"));
    AdvertisementManger ads(adStore, *settings_);
    EXPECT_NE(std::string::npos, ads.dealUrl().find("loc=0.000000%2C0.000000")) << ads.dealUrl();
    // Whole texts are compared, which also covers numbers the searches above do not look for.
    expectSameUnderC("push request", [&] { return push.requestText(); });
    expectSameUnderC("advertisement request", [&] { return ads.dealUrl(); });
    expectSameUnderC("feedback request", [&] { return feedback.fetchRequestText(); });
}

}  // namespace
