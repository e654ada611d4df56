// Service requests against the reference server, with the faults it injects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>

#include "NetTestSupport.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/NetSocket.h"
#include "engine/net/NetState.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/Tuning.h"
#include "net/RefusedPort.h"
#include "support/wait/WaitFor.h"

namespace {

using nlohmann::json;

class RequestChannelTest : public nettest::ChannelTest {
  protected:
    void SetUp() override {
        ChannelTest::SetUp();
        startMiddleware();
    }
    static int request(const std::string& text, ChunkStruct* chunk, int timeoutSeconds = 10) {
        return UINetDeal::Instance()->getNetData_chunkStruct_outTime(text.c_str(), chunk, timeoutSeconds);
    }
    std::vector<std::string> requestsSeen() {
        return server_.received("rrp").value("messages", std::vector<std::string>{});
    }
    // A request that must give exactly this body.
    void expectReply(const std::string& text, const std::string& body, const std::string& context) {
        ChunkStruct chunk;
        ASSERT_EQ(0, request(text, &chunk)) << context;
        ASSERT_NE(nullptr, chunk.data) << context;
        ASSERT_EQ(body.size(), static_cast<size_t>(chunk.length)) << context;
        EXPECT_TRUE(body == std::string(chunk.data, chunk.length)) << context;
        EXPECT_EQ('\0', chunk.data[chunk.length]) << context;
        EXPECT_EQ(body.size() < 131071 ? 131072 : 262144, chunk.capacity) << context;
    }
};

TEST_F(RequestChannelTest, RepliesSurviveSplitsAroundHeaderAndKey) {
    // Short replies: cut at every offset of the frame (12-byte header, body, 16-byte key).
    for (size_t size : {5u, 0u}) {
        const std::string body = refserver::sizedBody(size);
        const size_t frame = 12 + size + 16;
        for (size_t cut = 1; cut < frame; ++cut) {
            ASSERT_TRUE(server_.fault({{"split", {cut}}}));
            expectReply("99000001size=" + std::to_string(size), body,
                        "size " + std::to_string(size) + " cut " + std::to_string(cut));
        }
    }
    // Compressed replies: cut near the start and, counting from the end, inside the key.
    const std::string body = refserver::sizedBody(200000);
    for (const char* compress : {"gzip", "zlib"}) {
        for (int k = 1; k <= 20; ++k) {
            ASSERT_TRUE(server_.fault({{"split", {k, -k}}}));
            expectReply(std::string("99000001size=200000&compress=") + compress, body,
                        std::string(compress) + " cut " + std::to_string(k));
        }
    }
}

TEST_F(RequestChannelTest, IdleConnectionClosedByServerReconnectsOnce) {
    // Connections left by earlier tests go first, so only this test's one is counted.
    server_.command({{"cmd", "close_idle"}, {"channel", "rrp"}});
    server_.command({{"cmd", "clear"}});
    expectReply("99000002first", "99000002first", "first");
    ASSERT_EQ(1, server_.command({{"cmd", "close_idle"}, {"channel", "rrp"}}).value("closed", 0));
    expectReply("99000002second", "99000002second", "after the close");
    EXPECT_EQ((std::vector<std::string>{"99000002first", "99000002second"}), requestsSeen());
    EXPECT_EQ(2, server_.received("rrp").value("handshakes", 0));
}

int stopAtOnce(const char*, int, void*) {
    return 0;
}

TEST_F(RequestChannelTest, BrokenRepliesRepeatOnlyWhileNothingWasTaken) {
    const std::string body = refserver::sizedBody(5000);
    struct Case {
        const char* name;
        json fault;
        bool refuse;
        int timeoutSeconds;
        bool ok;
        size_t timesSent;
    };
    const Case cases[] = {
        {"closed inside the header", {{"close_at", 20}}, false, 10, true, 2},
        {"closed mid-body", {{"close_at", 2000}}, false, 10, false, 1},
        {"consumer refuses", json::object(), true, 10, false, 1},
        {"stalled past the time-out", {{"stall_ms", 1500}}, false, 1, false, 1},
        // Each byte comes well within the time-out, the whole reply never.
        {"trickled past the time-out", {{"trickle_ms", 200}}, false, 1, false, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(server_.clear());
        if (!c.fault.empty()) {
            ASSERT_TRUE(server_.fault(c.fault));
        }
        ChunkCallback stop{stopAtOnce, this};
        ChunkStruct chunk;
        if (c.refuse) chunk.callback = &stop;
        int r = request("99000001size=5000", &chunk, c.timeoutSeconds);
        if (c.ok) {
            EXPECT_EQ(0, r) << c.name;
            EXPECT_TRUE(chunk.length == 5000 && body == std::string(chunk.data, chunk.length)) << c.name;
        } else {
            EXPECT_EQ(-1, r) << c.name;
            EXPECT_EQ(nullptr, chunk.data) << c.name;
            EXPECT_EQ(0, chunk.length) << c.name;
        }
        EXPECT_EQ(c.timesSent, requestsSeen().size()) << c.name;
        // Nothing of the broken reply may be read as the next one.
        expectReply("99000002next", "99000002next", std::string("after ") + c.name);
    }
}

TEST_F(RequestChannelTest, ThirdConcurrentRequestFailsAfterThePoolWait) {
    pellox::tuning::override("net.pool.wait", 200);
    ASSERT_TRUE(server_.hold(true));
    auto held = [](const std::string& text) {
        ChunkStruct chunk;
        int r = request(text, &chunk);
        return r == 0 ? std::string(chunk.data, chunk.length) : std::string("failed");
    };
    auto first = std::async(std::launch::async, held, "99000002one");
    auto second = std::async(std::launch::async, held, "99000002two");
    ASSERT_TRUE(server_.waitFor("rrp", "held", 2));
    ChunkStruct third;
    EXPECT_EQ(-1, request("99000002three", &third));
    EXPECT_EQ(2u, requestsSeen().size());
    ASSERT_TRUE(server_.hold(false));
    EXPECT_EQ("99000002one", first.get());
    EXPECT_EQ("99000002two", second.get());
}

// Shutting the channel down under requests still under way: each fails at once and is
// waited for, so nothing is freed under it (the sanitizers catch a use after free).
TEST_F(RequestChannelTest, ShutdownUnderRequestsInFlightFailsThemAndWaitsForThem) {
    struct Case {
        const char* name;
        std::function<void(RefServerControl&)> arrange;
        int requests;
        std::function<bool(RefServerControl&)> underWay;
    };
    const std::vector<Case> cases = {
        {"waiting for the reply", [](RefServerControl& s) { ASSERT_TRUE(s.hold(true)); }, 1,
         [](RefServerControl& s) { return s.waitFor("rrp", "held", 1); }},
        {"two waiting for replies and a third for a session",
         [](RefServerControl& s) {
             pellox::tuning::override("net.pool.wait", 60000);
             ASSERT_TRUE(s.hold(true));
         },
         3, [](RefServerControl& s) { return s.waitFor("rrp", "held", 2); }},
        {"pausing between connect attempts",
         [](RefServerControl& s) {
             pellox::tuning::override("net.connect.retry", 60000);
             ASSERT_TRUE(s.command({{"cmd", "refuse"}, {"channel", "rrp"}, {"count", -1}}).value("ok", false));
         },
         1, [](RefServerControl& s) { return s.waitFor("rrp", "refused", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_.clear());
        startMiddleware();
        c.arrange(server_);
        std::vector<std::future<int>> inFlight;
        for (int i = 0; i < c.requests; ++i) {
            inFlight.push_back(std::async(std::launch::async, [i] {
                ChunkStruct chunk;
                return request("99000002held" + std::to_string(i), &chunk, 60);
            }));
        }
        ASSERT_TRUE(c.underWay(server_));
        Net_Shutdown();
        // Woken, not left to wait out its time-out of a minute.
        EXPECT_EQ(std::future_status::ready, inFlight.front().wait_for(std::chrono::seconds(30)));
        for (auto& f : inFlight) EXPECT_EQ(-1, f.get());
        ChunkStruct after;
        EXPECT_EQ(-1, request("99000002after", &after));
        pellox::tuning::reset();
        // The server lets go of the closed connections before the next case counts.
        ASSERT_TRUE(server_.hold(false));
        ASSERT_TRUE(pellox::test::waitFor([&] { return server_.received("rrp").value("held", -1) == 0; }));
    }
}

TEST_F(RequestChannelTest, NothingGoesOutBeforeEnable) {
    Net_Shutdown();
    Net_Init();
    ChunkStruct chunk;
    EXPECT_EQ(-1, request("99000002early", &chunk));
    EXPECT_FALSE(UINetDeal::Instance()->postNetData("early"));
    EXPECT_EQ(0, server_.received("rrp").value("connections", -1));
    EXPECT_EQ(0, server_.received("ppp").value("connections", -1));
    Net_Enable();
    expectReply("99000002late", "99000002late", "after enable");
}

TEST_F(RequestChannelTest, ResetConnectionsFailTheRequest) {
    // The reset may come before the connect completes (a second attempt follows) or
    // during the handshake; either way the request fails.
    pellox::tuning::override("net.connect.retry", 10);
    ASSERT_TRUE(server_.command({{"cmd", "refuse"}, {"channel", "rrp"}, {"count", -1}}).value("ok", false));
    ChunkStruct chunk;
    EXPECT_EQ(-1, request("99000002refused", &chunk));
    EXPECT_GE(server_.received("rrp").value("refused", 0), 1);
    EXPECT_TRUE(requestsSeen().empty());
    ASSERT_TRUE(server_.command({{"cmd", "refuse"}, {"channel", "rrp"}, {"count", 0}}).value("ok", false));
    expectReply("99000002again", "99000002again", "after the refusals");
}

TEST_F(RequestChannelTest, BadArgumentsFail) {
    ChunkStruct chunk;
    EXPECT_EQ(-1, UINetDeal::Instance()->getNetData_chunkStruct_outTime(nullptr, &chunk, 10));
    EXPECT_EQ(-1, UINetDeal::Instance()->getNetData_chunkStruct_outTime("99000002x", nullptr, 10));
    EXPECT_EQ(-1, Net_RRPRequest(-1, "x", ChunkStruct_Append, &chunk, 1000));
    EXPECT_EQ(-1, Net_RRPRequest(3, nullptr, ChunkStruct_Append, &chunk, 1000));
}

TEST_F(RequestChannelTest, TrafficCountersCountFramesAndHandshakes) {
    UINetDeal* deal = UINetDeal::Instance();
    deal->initNetFlow();
    const std::string text = "99000002count me";
    expectReply(text, text, "counted");
    // Sent: the key answering the challenge, then the request and its key.
    EXPECT_EQ(static_cast<int>(16 + text.size() + 16), deal->getSendFlow());
    // Received: vector and challenge, then header, body and key.
    EXPECT_EQ(static_cast<int>(32 + 12 + text.size() + 16), deal->getRecFlow());
    deal->initNetFlow();
    EXPECT_EQ(0, deal->getSendFlow());
    EXPECT_EQ(0, deal->getRecFlow());
}

TEST_F(RequestChannelTest, OneWaySendsConnectAnewEachTime) {
    EXPECT_TRUE(UINetDeal::Instance()->postNetData("first send"));
    // Two connections: the server may take in the second before it has read the first.
    ASSERT_TRUE(server_.waitFor("ppp", "messages", 1));
    EXPECT_EQ(0, Net_PPPSend(11, "second send"));
    ASSERT_TRUE(server_.waitFor("ppp", "messages", 2));
    json seen = server_.received("ppp");
    EXPECT_EQ((std::vector<std::string>{"first send", "second send"}), seen["messages"]);
    EXPECT_EQ(2, seen.value("handshakes", 0));
}

TEST_F(RequestChannelTest, ConcurrentOneWaySendsUseTheirOwnSessions) {
    using namespace pellox::net;
    ASSERT_EQ(0, Net_PPPSend(5, "first"));
    // The two sends that may now run at once must not be given one session (one socket
    // and one key for two writers).
    NetContext* context = netState().context.get();
    ASSERT_NE(nullptr, context);
    int a = context->acquire(kChannelPPP);
    int b = context->acquire(kChannelPPP);
    ASSERT_TRUE(a != 0 && b != 0);
    ASSERT_NE(a, b);
    context->release(a, kChannelPPP, 1);
    context->release(b, kChannelPPP, 1);

    // Two sends under way at once, their handshakes held back: both arrive, each on its
    // own connection.
    ASSERT_TRUE(server_.fault({{"target", "handshake"}, {"stall_ms", 300}, {"count", 2}}, "ppp"));
    auto one = std::async(std::launch::async, [] { return Net_PPPSend(3, "one"); });
    auto two = std::async(std::launch::async, [] { return Net_PPPSend(3, "two"); });
    EXPECT_EQ(0, one.get());
    EXPECT_EQ(0, two.get());
    ASSERT_TRUE(server_.waitFor("ppp", "messages", 3));
    json seen = server_.received("ppp");
    auto messages = seen["messages"].get<std::vector<std::string>>();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ((std::vector<std::string>{"first", "one", "two"}), messages);
    EXPECT_EQ(3, seen.value("handshakes", 0));
}

TEST(NetSocketTest, UnusableAddressesFailWithoutConnecting) {
    pellox::tuning::override("net.connect.retry", 10);
    // A port that nothing listens on: both attempts are refused.
    const nettest::RefusedPort nobody;
    pellox::net::NetSocket socket;
    ASSERT_EQ(0, socket.setHost("127.0.0.1", nobody.port()));
    EXPECT_EQ(-1, socket.open());
    ASSERT_EQ(0, socket.setHost("255.255.255.255", 80));
    EXPECT_EQ(-1, socket.open());
    EXPECT_EQ(-1, socket.setHost("", 80));
    EXPECT_EQ(-1, socket.setHost(std::string(64, 'h').c_str(), 80));
    size_t n = 0;
    char buffer[4];
    EXPECT_EQ(-1, socket.receive(buffer, sizeof buffer, 10, &n));
    EXPECT_EQ(-1, socket.send("x", 1));
    pellox::tuning::reset();
}

}  // namespace
