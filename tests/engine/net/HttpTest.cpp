// The HTTP operations against the reference server's HTTP and HTTPS endpoints.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/UINetDeal.h"

namespace {

using nlohmann::json;

// Uses the reference server of the base class, reached as server_, and the client configuration
// that goes with it.
class HttpTest : public nettest::ChannelTest {
  protected:
    // The echo page answers with a JSON object that describes the request it received, so a test
    // can check what was really sent. A query changes the answer, as status=404 does.
    std::string echo(const std::string& endpoint, const std::string& query = "") {
        return server_.url(endpoint, "/echo" + query);
    }
};

TEST_F(HttpTest, MethodsBodiesAndContentTypes) {
    UINetDeal* deal = UINetDeal::Instance();
    const std::string body = "{\"name\":\"\xE5\x8C\x97\xE4\xBA\xAC\"}";
    struct Case {
        const char* name;
        // A member pointer lets one loop run all the request functions, which share this
        // signature.
        bool (UINetDeal::*call)(const char*, const std::string*, std::string*);
        const std::string* body;
        const char* method;
        const char* contentType;  // nullptr: any
    };
    // An empty content type means that none may be sent, unlike nullptr, which skips the check.
    const Case cases[] = {
        {"GET", &UINetDeal::sendRequest_body_returnData, nullptr, "GET", ""},
        {"GET with body", &UINetDeal::sendRequest_body_returnData, &body, "GET", nullptr},
        {"GET by URL", &UINetDeal::sendRequestByURL_body_returnData, nullptr, "GET", ""},
        {"POST", &UINetDeal::sendRequestByPost_body_returnData, &body, "POST", nullptr},
        {"POST JSON", &UINetDeal::sendRequestByPostJson_body_returnData, &body, "POST", "bin/raw"},
    };
    for (const auto& c : cases) {
        for (const char* endpoint : {"http", "https"}) {
            std::string reply;
            ASSERT_TRUE((deal->*c.call)(echo(endpoint).c_str(), c.body, &reply)) << c.name << " " << endpoint;
            // With exceptions turned off, a reply that is not JSON gives a value that is no
            // object, and the next line reports the text instead of throwing.
            json seen = json::parse(reply, nullptr, false);
            ASSERT_TRUE(seen.is_object()) << reply;
            EXPECT_EQ(c.method, seen.value("method", "")) << c.name;
            EXPECT_EQ(c.body ? *c.body : "", seen.value("body", "")) << c.name;
            if (c.contentType) {
                // The default "?" keeps a missing field from passing as an empty content type.
                EXPECT_EQ(c.contentType, seen.value("content_type", "?")) << c.name;
            }
        }
    }
}

TEST_F(HttpTest, StatusOutsideSuccessGivesNoButKeepsTheReply) {
    std::string reply;
    EXPECT_FALSE(UINetDeal::Instance()->sendRequest_body_returnData(echo("http", "?status=404").c_str(),
                                                                    nullptr, &reply));
    EXPECT_NE(std::string::npos, reply.find("\"method\": \"GET\""));
}

TEST_F(HttpTest, UnverifiedPeersAndDeadEndsGiveNoReply) {
    const std::string untouched = "untouched";
    struct Case {
        const char* name;
        std::string url;
        bool withCA;
        bool untrusted;  // said as a certificate not trusted
    };
    // Order matters: the second case loads a configuration without the CA and nothing restores it.
    // The cases after it use no certificate, so a new one that needs the CA belongs before it.
    const Case cases[] = {
        {"certificate of no trusted CA", echo("https_rogue"), true, true},
        {"test CA not configured", echo("https"), false, true},
        {"nothing listens", "http://127.0.0.1:1/echo", true, false},
        {"not an HTTP address", "file:///etc/passwd", true, false},
    };
    for (const auto& c : cases) {
        if (!c.withCA) {
            // The same client configuration without its $CAFILE line.
            UPF_Config_Reset();
            std::string res = server_.folder() + "/res";
            std::string path = server_.folder() + "/PelloxConfig.noca";
            FILE* out = fopen(path.c_str(), "w");
            ASSERT_NE(nullptr, out);
            fprintf(out, "$RESPATH,.\n$EDBPATH,.\n");
            fclose(out);
            ASSERT_EQ(0, UPF_Config_Load(path.c_str(), res.c_str()));
        }
        std::string reply = untouched;
        EXPECT_FALSE(UINetDeal::Instance()->sendRequest_body_returnData(c.url.c_str(), nullptr, &reply))
            << c.name;
        // With no HTTP answer at all the caller's string keeps its old text, unlike the 404 above,
        // where the reply is filled.
        EXPECT_EQ(untouched, reply) << c.name;
        const std::string why = UINetDeal::lastHttpFailure();
        EXPECT_FALSE(why.empty()) << c.name;
        // Checks both directions: the certificate text must appear for untrusted peers and must be
        // absent from the other failures.
        EXPECT_EQ(c.untrusted, why.find("certificate is not trusted") != std::string::npos) << c.name << ": " << why;
    }
    // A null reply pointer is allowed when just the result matters, and a success clears the
    // failure text of the calls before.
    EXPECT_TRUE(UINetDeal::Instance()->sendRequest_body_returnData(echo("http").c_str(), nullptr, nullptr));
    EXPECT_EQ("", UINetDeal::lastHttpFailure());
}

// The shutdown begins with Net_Stop: a call to a server that takes the connection and
// never answers ends then, not at its time-out, and later calls fail until Net_Init.
TEST_F(HttpTest, NetStopEndsACallUnderWayAndFailsLaterOnesUntilNetInit) {
    // Stays open until the end of the test. Closing it earlier would break the connection and end
    // the call for another reason than Net_Stop.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(0, bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at));
    ASSERT_EQ(0, listen(silent, 4));
    // The port was left at 0, so bind picked a free one, and this reads it back for the URL.
    ASSERT_EQ(0, getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size));
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/account";

    // Starts as true, so the check after the join passes only if the call itself stored false.
    std::atomic<bool> ended{false}, answered{true};
    std::thread call([&] {
        answered = UINetDeal::Instance()->sendRequest_body_returnData(url.c_str(), nullptr, nullptr);
        ended = true;
    });
    // The request is sent and waits for its answer (the listen queue took the connection).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Proves that the call is really waiting. Had it failed at once, the test would say nothing
    // about Net_Stop.
    EXPECT_FALSE(ended);
    Net_Stop();
    call.join();
    EXPECT_FALSE(answered);

    // The echo page itself works, as the call after Net_Init shows, so this failure comes from the
    // stopped state.
    EXPECT_FALSE(UINetDeal::Instance()->sendRequest_body_returnData(echo("http").c_str(), nullptr, nullptr));
    EXPECT_EQ("shutting down", UINetDeal::lastHttpFailure());
    // Completes the shutdown before starting again, which also leaves networking usable for tests
    // that run later in this process.
    Net_Shutdown();
    Net_Init();
    EXPECT_TRUE(UINetDeal::Instance()->sendRequest_body_returnData(echo("http").c_str(), nullptr, nullptr));
    close(silent);
}

}  // namespace
