/*
 * Prepares the reference server once for the whole test program and gives the tests two readers
 * for the requests it received. The environment loads the configuration before it opens the
 * settings and starts the network. received() picks out the texts of one service, and field() then
 * reads single values from them.
 */
#include "ServerEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/settings/EDBManger.h"
#include "platform/life/WayOut.h"

namespace screenserver {

namespace {

class ServerEnv : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(server().ready()) << "no reference server in $PELLOX_REFSERVER_DIR";
        const std::string res = server().folder() + "/res";
        std::filesystem::create_directories(res);
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load(server().clientConfig().c_str(), res.c_str()));
        EDBManger::Instance();
        Net_Init();
        Net_Enable();
    }
    // The app's way out: every worker ends before what it uses goes.
    void TearDown() override { pellox::life::runWayOut(); }
};

// Registers the environment before main; googletest takes ownership.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ServerEnv);

}  // namespace

RefServerControl& server() {
    static RefServerControl control = RefServerControl::fromEnvironment();
    return control;
}

std::vector<std::string> received(const std::string& code) {
    std::vector<std::string> texts;
    for (const auto& m : server().received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        // Matches only at position 0, so a code inside a text does not count.
        if (text.rfind(code, 0) == 0) texts.push_back(text);
    }
    return texts;
}

// In "10100002ba=1&a=2" the search for "a" skips the hit at 9, which follows 'b', and returns "2"
// from the hit at 13.
std::string field(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name + "="); at != std::string::npos; at = text.find(name + "=", at + 1)) {
        // A whole name: right after the service code, or after '&'.
        if (at != 8 && (at == 0 || text[at - 1] != '&')) continue;
        const size_t from = at + name.size() + 1;
        // For the last field find gives npos; the huge count is cut at the end of the text.
        return text.substr(from, text.find('&', from) - from);
    }
    return "";
}

}  // namespace screenserver
