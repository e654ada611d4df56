// Notices to the user: each said once, kept until the app can show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os/UserNotice.h"

namespace {

TEST(UserNotice, KeptUntilAHandlerComesAndEachToldOnce) {
    pellox::notice::resetForTest();
    pellox::notice::say("甲");
    pellox::notice::say("甲");
    std::vector<std::string> shown;
    pellox::notice::setHandler([&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ((std::vector<std::string>{"甲"}), shown);
    pellox::notice::say("乙");
    pellox::notice::say("甲");
    EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), shown);
    EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), pellox::notice::said());
    pellox::notice::resetForTest();
    EXPECT_TRUE(pellox::notice::said().empty());
}

}  // namespace
