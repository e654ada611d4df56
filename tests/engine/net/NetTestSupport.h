// Shared pieces of the socket-channel tests: reply frames, and a fixture that points
// the middleware at the reference server.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "RefServerControl.h"
#include "RefServerProbe.h"

namespace nettest {

// A reply as it goes on the wire before the key: the 12-byte header, then the body.
std::string replyFrame(const std::string& body, char flag = 'N', int status = 200);

// Loads the fixture's client configuration and starts the middleware, enabled.
class ChannelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void startMiddleware(bool enable = true);

    RefServerControl server_ = RefServerControl::fromEnvironment();
};

}  // namespace nettest
