// The live receiver through gpsd, against a stand-in daemon on a loopback port that
// speaks gpsd's JSON: position reports become fixes on the main run loop, reports without
// a fix or with values out of range give none, and a daemon that goes away is reported
// and reached again after the reconnect pause on the UI clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "location/LocationTestEnv.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/location/GpsdSource.h"

namespace pellox::location {
namespace {

using foundation::UiClock;

constexpr int kBoundMs = 10000;

// Serves connections one after another: reads the client's watch request, sends that
// connection's lines and closes it when told to.
class FakeGpsd {
  public:
    explicit FakeGpsd(std::vector<std::vector<std::string>> perConnection) : script_(std::move(perConnection)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listener_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeGpsd() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        closeCurrent();
        thread_.join();
    }
    std::string port() const { return std::to_string(port_); }
    int connections() const { return connections_; }
    // Ends the current connection (the daemon goes away).
    void closeCurrent() {
        std::lock_guard<std::mutex> g(lock_);
        if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    }

  private:
    void serve() {
        for (size_t i = 0; i < script_.size(); ++i) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            {
                std::lock_guard<std::mutex> g(lock_);
                client_ = client;
            }
            ++connections_;
            char c;
            while (::recv(client, &c, 1, 0) == 1 && c != '\n' && c != ';') {
            }
            for (const std::string& line : script_[i]) {
                const std::string text = line + "\r\n";
                ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
            }
            while (::recv(client, &c, 1, 0) > 0) {
            }
            std::lock_guard<std::mutex> g(lock_);
            ::close(client);
            client_ = -1;
        }
    }

    std::vector<std::vector<std::string>> script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    int client_ = -1;
    std::atomic<int> connections_{0};
};

std::string tpv(const std::string& fields) {
    return R"({"class":"TPV","device":"/dev/ttyACM0",)" + fields + "}";
}

const std::string kFix = tpv(
    R"("mode":3,"time":"2013-09-01T08:00:01.000Z","lat":39.9,"lon":116.4,"altHAE":45.0,"altMSL":53.0,)"
    R"("epx":5.0,"epy":6.0,"epv":10.0,"track":90.0,"speed":12.5,"eph":11.0)");

class GpsdSourceTest : public locationtest::LocationTest {
  protected:
    struct Seen {
        std::vector<Location> fixes;
        std::vector<int> failures;
    };
    static LocationSource::Handlers handlers(Seen& seen) {
        LocationSource::Handlers h;
        h.fix = [&seen](const Location& f) { seen.fixes.push_back(f); };
        h.failure = [&seen](int e) { seen.failures.push_back(e); };
        return h;
    }
};

TEST_F(GpsdSourceTest, PositionReportsBecomeFixesAndOthersGiveNone) {
    FakeGpsd daemon({{
        R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})",
        tpv(R"("mode":1,"time":"2013-09-01T08:00:00.000Z")"),
        kFix,
        tpv(R"("mode":2,"time":"2013-09-01T08:00:02.000Z","lat":95.0,"lon":116.4)"),
        tpv(R"("mode":2,"time":"2013-09-01T08:00:03.000Z","lat":39.91,"lon":116.41,"epx":3.0,"epy":4.0)"),
    }});
    GpsdSource source("127.0.0.1", daemon.port());
    Seen seen;
    source.start(handlers(seen));
    ASSERT_TRUE(source.connected());
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return seen.fixes.size() == 2; }, kBoundMs));
    const Location& f = seen.fixes[0];
    EXPECT_DOUBLE_EQ(f.latitude, 39.9);
    EXPECT_DOUBLE_EQ(f.longitude, 116.4);
    EXPECT_DOUBLE_EQ(f.altitude, 53.0) << "above sea level";
    EXPECT_DOUBLE_EQ(f.horizontalAccuracy, 11.0);
    EXPECT_DOUBLE_EQ(f.verticalAccuracy, 10.0);
    EXPECT_DOUBLE_EQ(f.course, 90.0);
    EXPECT_DOUBLE_EQ(f.speed, 12.5);
    EXPECT_DOUBLE_EQ(f.timestamp, 1378022401.0);
    EXPECT_DOUBLE_EQ(seen.fixes[1].horizontalAccuracy, 5.0) << "from the axis errors without eph";
    EXPECT_EQ(seen.fixes[1].course, -1.0);
    EXPECT_EQ(source.skipped(), 1) << "latitude 95";
    source.stop();
}

TEST_F(GpsdSourceTest, ALostDaemonIsReportedAndReachedAgainAfterThePause) {
    FakeGpsd daemon({{kFix}, {kFix}});
    GpsdSource source("127.0.0.1", daemon.port());
    Seen seen;
    source.start(handlers(seen));
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return seen.fixes.size() == 1; }, kBoundMs));
    daemon.closeCurrent();
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return !seen.failures.empty(); }, kBoundMs));
    EXPECT_EQ(seen.failures[0], LocationError::kLocationUnknown);
    EXPECT_FALSE(source.connected());
    UiClock::shared().advance(static_cast<int64_t>(GpsdSource::kReconnectSeconds * 1000) - 1);
    EXPECT_EQ(daemon.connections(), 1);
    UiClock::shared().advance(1);
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return seen.fixes.size() == 2; }, kBoundMs));
    EXPECT_EQ(daemon.connections(), 2);
    source.stop();
}

TEST_F(GpsdSourceTest, NoDaemonIsAFailureAndNoFixUntilOneAnswers) {
    GpsdSource source("127.0.0.1", std::to_string(locationtest::unusedLoopbackPort()));
    Seen seen;
    source.start(handlers(seen));
    EXPECT_FALSE(source.connected());
    EXPECT_EQ(seen.failures.size(), 1u);
    UiClock::shared().advance(static_cast<int64_t>(GpsdSource::kReconnectSeconds * 1000));
    EXPECT_EQ(seen.failures.size(), 2u) << "tried again after the pause";
    source.stop();
    UiClock::shared().advance(60000);
    EXPECT_EQ(seen.failures.size(), 2u) << "no tries once stopped";
}

}  // namespace
}  // namespace pellox::location
