#include "EeyeServerCase.h"

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "platform/foundation/RunLoop.h"

namespace eeyetest {

void ServerCase::SetUp() {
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
    // A whole reply carried with another status.
    if (options.contains("reply_status")) {
        const nlohmann::json status = {{"cmd", "status"}, {"code", code_}, {"status", options["reply_status"]},
                                       {"count", options.value("count", 1)}};
        return server_.command(status).value("ok", false);
    }
    options["cmd"] = "service";
    options["code"] = code_;
    return server_.command(options).value("ok", false);
}

std::vector<std::string> ServerCase::requests() const {
    std::vector<std::string> texts;
    for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        if (text.rfind(code_, 0) == 0) texts.push_back(text);
    }
    return texts;
}

}  // namespace eeyetest
