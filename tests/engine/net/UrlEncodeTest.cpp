/*
 * Checks the text that goes into service requests, and the codes that come back as pushes. The
 * encoder and decoder tests are plain calls on literals. ServiceTextTest first loads a small
 * configuration from a temporary directory, because the key that gets appended comes from there
 * and not from an argument.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/config/Config.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"

namespace {

TEST(URLEnCodeTest, EncodesEveryByteClass) {
    struct Case {
        std::string in, out;
    };
    // A space becomes '+', letters, digits, '-', '.' and '_' stay, and other bytes, '~' included,
    // become '%' with two upper-case hex digits. The text starting with a zero byte needs its
    // explicit length.
    const Case cases[] = {
        {"a b&c", "a+b%26c"},
        {"AZaz09-._", "AZaz09-._"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // one Chinese character in UTF-8
        {"~*/:?=%+,", "%7E%2A%2F%3A%3F%3D%25%2B%2C"},
        {std::string("\x00\x7F\x80\xFF", 4), "%00%7F%80%FF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the empty text also proves the length is written.
        int length = -1;
        EXPECT_EQ(c.out, URLEnCode::URLEncode__encode_length_returnLength(
                             c.in.data(), static_cast<int>(c.in.size()), &length))
            << c.in;
        EXPECT_EQ(static_cast<int>(c.out.size()), length);
        EXPECT_EQ(c.out, URLEnCode::url_encode_NSString(c.in));
    }
    EXPECT_EQ("a+b%26c", URLEnCode::url_encode_chars("a b&c"));
    EXPECT_EQ("", URLEnCode::url_encode_chars(nullptr));
}

TEST(URLEnCodeTest, FormatsNumbersBeforeEncoding) {
    EXPECT_EQ("1.500000", URLEnCode::url_encode_double(1.5));
    EXPECT_EQ("-0.250000", URLEnCode::url_encode_double(-0.25));
    EXPECT_EQ("116.397428", URLEnCode::url_encode_double(116.3974281));
    EXPECT_EQ("-42", URLEnCode::url_encode_int(-42));
    // INT_MIN has no positive counterpart in an int, so formatting by negating first would
    // overflow.
    EXPECT_EQ("-2147483648", URLEnCode::url_encode_int(INT_MIN));
}

TEST(URLEnCodeTest, DecodesInPlace) {
    char text[] = "a+b%26c%e4%B8%ad%zz%4";
    // Lower-case hex is accepted, while "%zz" and the cut-off "%4" stay as they are: 21 characters
    // shrink to 13.
    int n = URLEnCode::URLEncode_decode_Length(text, static_cast<int>(strlen(text)));
    EXPECT_EQ("a b&c\xE4\xB8\xAD%zz%4", std::string(text, n));
    EXPECT_EQ('\0', text[n]);
    // A decoded text as long as its input gets no terminator written past it.
    char exact[3] = {'a', 'b', 'c'};
    EXPECT_EQ(3, URLEnCode::URLEncode_decode_Length(exact, 3));
    EXPECT_EQ(74, URLEnCode::URLEncode_htoi("4a"));
    EXPECT_EQ(255, URLEnCode::URLEncode_htoi("FF"));
    EXPECT_EQ(-1, URLEnCode::URLEncode_htoi("g0"));
}

class ServiceTextTest : public ::testing::Test {
  protected:
    static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "net-service-text";
        std::filesystem::create_directories(dir_ / "res");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load reads it.
        std::ofstream(dir_ / "cfg") << "$RESPATH,.\n$EDBPATH,.\n$SERVICEKEY," << kKey << "\n";
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load((dir_ / "cfg").c_str(), (dir_ / "res").c_str()));
    }
    void TearDown() override {
        UPF_Config_Reset();
        // Taking an error code keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

TEST_F(ServiceTextTest, AppendsKeyThenVersionOnlyWhenEachFits) {
    const std::string suffix = std::string("&key=") + kKey + "&vercode=98";
    const std::string keyOnly = std::string("&key=") + kKey;
    struct Case {
        size_t length;  // of the text before appending, in a 512-byte buffer
        std::string added;
    };
    // The key part is 37 characters and the version part 11, with 511 usable. At 464 the key leads
    // to 501 and the version would need 512, so only the key goes in. At 500 the version alone
    // would fit, yet nothing is added: it never goes in without the key.
    const Case cases[] = {
        {20, suffix},
        {511 - suffix.size(), suffix},       // exactly fits
        {511 - suffix.size() + 1, keyOnly},  // the version no longer fits
        {511 - keyOnly.size(), keyOnly},
        {511 - keyOnly.size() + 1, ""},  // the key no longer fits: nothing
        {500, ""},
        {511, ""},
    };
    for (const auto& c : cases) {
        char buffer[512];
        // The 8 stands for the length of kServiceArea; if that changed, the texts would no longer
        // have the lengths listed above.
        std::string text = std::string(pellox::net::kServiceArea) + std::string(c.length - 8, 'x');
        memcpy(buffer, text.c_str(), text.size() + 1);
        joinServerMonitiorFieldToUrl(buffer);
        EXPECT_EQ(text + c.added, buffer) << "length " << c.length;
    }
    char contact[512] = "10100003key=k";
    joinServerVercodeToUrl(contact);
    EXPECT_STREQ("10100003key=k&vercode=98", contact);
}

// Zero means no event, for unlisted and negative codes alike.
TEST(ServiceCodesTest, OnlyTwoPushedCodesRaiseEvents) {
    EXPECT_EQ(0x4010, pellox::net::pushEventForCode(10100001));
    EXPECT_EQ(0x400F, pellox::net::pushEventForCode(10070002));
    EXPECT_EQ(0, pellox::net::pushEventForCode(10070001));
    EXPECT_EQ(0, pellox::net::pushEventForCode(-1));
}

}  // namespace
