/*
 * Builds reply frames for the decoder tests and gives socket tests a cleared server and a freshly
 * loaded configuration; derived fixtures start the middleware themselves through startMiddleware.
 */
#include "NetTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"

namespace nettest {

std::string replyFrame(const std::string& body, char flag, int status) {
    // Twelve characters plus the terminator, which the return leaves out: "abcde" gives
    // "00000005200N". The widths hold only for a status of 0 to 999.
    char header[13];
    snprintf(header, sizeof header, "%08zu%03d%c", body.size() % 100000000, status, flag);
    return std::string(header, 12) + body;
}

void ChannelTest::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    UPF_Config_Reset();
    std::string res = server_.folder() + "/res";
    std::filesystem::create_directories(res);
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), res.c_str()));
}

void ChannelTest::startMiddleware(bool enable) {
    Net_Init();
    if (enable) Net_Enable();
}

void ChannelTest::TearDown() {
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
}

}  // namespace nettest
