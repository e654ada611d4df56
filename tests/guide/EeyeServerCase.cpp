/*
 * Brings the server, configuration and network up for each test and takes them down again. The
 * configuration is loaded before the network starts. The service code picks which service gets the
 * faults and whose requests are listed.
 */
#include "EeyeServerCase.h"

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "platform/foundation/RunLoop.h"

namespace eeyetest {

void ServerCase::SetUp() {
    // A failed assertion here skips the test body, but gtest still runs TearDown.
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_EEYE_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), folder_.path().c_str()));
    Net_Init();
    Net_Enable();
}

void ServerCase::TearDown() {
    pellox::foundation::settleMainQueue();
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
    UPF_Config_Reset();
}

bool ServerCase::fault(nlohmann::json options) const {
    return server_.service(code_, std::move(options));
}

std::vector<std::string> ServerCase::requests() const {
    std::vector<std::string> texts;
    for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        // Searching back from position 0 makes this a prefix test.
        if (text.rfind(code_, 0) == 0) texts.push_back(text);
    }
    return texts;
}

}  // namespace eeyetest
