// The push subscription against the reference server.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/NetState.h"
#include "engine/os/Tuning.h"

namespace {

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<uint16_t, void*>> seen;

    bool waitForCount(size_t n) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::seconds(5), [&] { return seen.size() >= n; });
    }
};

Events* events = nullptr;

void onEvent(uint16_t id, void* arg) {
    std::lock_guard<std::mutex> g(events->lock);
    events->seen.emplace_back(id, arg);
    events->changed.notify_all();
}

class PushChannelTest : public nettest::ChannelTest {
  protected:
    void SetUp() override {
        ChannelTest::SetUp();
        events = &events_;
        startMiddleware();
        Net_SetEventCallback(onEvent, &events_);
    }
    void TearDown() override {
        ChannelTest::TearDown();
        events = nullptr;
        pellox::net::netState().keepAliveStarted = nullptr;
    }
    // Both subscription texts, `times` times over.
    bool subscribed(int times) {
        return server_.waitFor("psp", "messages", times, 5000, "SUBSCRIBE:ms.device42") &&
               server_.waitFor("psp", "messages", times, 5000, "SUBSCRIBE:ns.servicekey.98");
    }

    Events events_;
};

TEST_F(PushChannelTest, SubscribesAndTurnsPushedCodesIntoEvents) {
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    ASSERT_TRUE(subscribed(1));
    auto messages = server_.received("psp")["messages"];
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ("SUBSCRIBE:ms.device42", messages[0]);
    EXPECT_EQ("SUBSCRIBE:ns.servicekey.98", messages[1]);

    // A code that raises nothing, then the two that do, in order.
    for (const char* code : {"10070001", "10100001", "10070002"}) ASSERT_EQ(1, server_.push(code));
    ASSERT_TRUE(events_.waitForCount(2));
    std::lock_guard<std::mutex> g(events_.lock);
    ASSERT_EQ(2u, events_.seen.size());
    EXPECT_EQ(0x4010, events_.seen[0].first);
    EXPECT_EQ(0x400F, events_.seen[1].first);
    EXPECT_EQ(&events_, events_.seen[0].second);
}

TEST_F(PushChannelTest, SilenceLeadsToResubscriptionAfterBackoff) {
    pellox::tuning::override("net.psp.read", 300);
    pellox::tuning::override("net.psp.backoff", 20);
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    ASSERT_TRUE(subscribed(2));
    EXPECT_GE(server_.received("psp").value("handshakes", 0), 2);
}

// Holds the listen thread just after it started the keep-alive thread, until the first
// "^" arrives (bounded): a keep-alive thread that ends at once never sends it.
const RefServerControl* keepAliveServer = nullptr;
void awaitFirstKeepAlive() {
    keepAliveServer->waitFor("psp", "messages", 1, 2000, "^");
}

TEST_F(PushChannelTest, KeepAliveGoesOutWhileSubscribed) {
    pellox::tuning::override("net.psp.keepalive", 50);
    keepAliveServer = &server_;
    pellox::net::netState().keepAliveStarted = awaitFirstKeepAlive;
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    ASSERT_TRUE(subscribed(1));
    EXPECT_TRUE(server_.waitFor("psp", "messages", 2, 5000, "^"));
    // The server's answers to "^" raise nothing.
    std::lock_guard<std::mutex> g(events_.lock);
    EXPECT_TRUE(events_.seen.empty());
}

TEST_F(PushChannelTest, OversizedPushDropsTheConnection) {
    pellox::tuning::override("net.psp.backoff", 20);
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    ASSERT_TRUE(subscribed(1));
    ASSERT_EQ(1, server_.push(std::string(70000, '7')));
    ASSERT_TRUE(subscribed(2));
    ASSERT_TRUE(server_.waitFor("psp", "handshakes", 2));
    std::lock_guard<std::mutex> g(events_.lock);
    EXPECT_TRUE(events_.seen.empty());
}

TEST_F(PushChannelTest, ServerClearForgetsEarlierSubscribers) {
    // A test's clear must leave no subscriber of before for the next test's pushes to count.
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    ASSERT_TRUE(subscribed(1));
    ASSERT_TRUE(server_.clear());
    EXPECT_EQ(0, server_.push("10100001"));
}

TEST_F(PushChannelTest, ListenBeforeEnableSubscribesNothing) {
    Net_Shutdown();
    Net_Init();
    ASSERT_EQ(0, Net_Listen("device42", "servicekey", "98"));
    Net_Shutdown();  // joins the listen thread, which ended at once
    EXPECT_EQ(0, server_.received("psp").value("connections", -1));
}

}  // namespace
