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
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "location/LocationTestEnv.h"
#include "net/RefusedPort.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/location/GpsdReports.h"
#include "platform/location/GpsdSource.h"
#include "support/locale/CommaLocale.h"

namespace pellox::location {
namespace {

using foundation::UiClock;

constexpr int kBoundMs = 10000;

// Serves connections one after another: reads the client's watch request, sends that
// connection's lines (or lets a writer send as it likes) and closes it when told to.
class FakeGpsd {
  public:
    // Sends bytes to the client; false once it is gone.
    using Send = std::function<bool(const std::string&)>;
    using Writer = std::function<void(const Send&)>;

    explicit FakeGpsd(const std::vector<std::vector<std::string>>& perConnection) {
        for (const auto& lines : perConnection) {
            script_.push_back([lines](const Send& send) {
                for (const std::string& line : lines) send(line + "\r\n");
            });
        }
        listen();
    }
    explicit FakeGpsd(Writer writer) {
        script_.push_back(std::move(writer));
        listen();
    }
  private:
    void listen() {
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

  public:
    ~FakeGpsd() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        closeCurrent();
        thread_.join();
    }
    std::string port() const { return std::to_string(port_); }
    int connections() const { return connections_; }
    // The current connection's writer has finished.
    bool written() const { return written_; }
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
            script_[i]([client](const std::string& text) {
                return ::send(client, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
            });
            written_ = true;
            while (::recv(client, &c, 1, 0) > 0) {
            }
            std::lock_guard<std::mutex> g(lock_);
            ::close(client);
            client_ = -1;
        }
    }

    std::vector<Writer> script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    int client_ = -1;
    std::atomic<int> connections_{0};
    std::atomic<bool> written_{false};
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

// A hostile or broken daemon: each fix is handed on once, only when its report is whole,
// and the main loop never waits on the socket: where the daemon stops in the middle of a
// report, it goes on only once the main loop has run passes meanwhile (a read that waited
// for the rest would hold the loop, and the daemon with it, until the bound). Every script
// ends with a last fix of its own, so the count is checked only once all arrived.
TEST_F(GpsdSourceTest, BadStreamsGiveEachFixOnceAndNeverHoldTheMainLoop) {
    const std::string last = tpv(R"("mode":2,"time":"2013-09-01T08:01:00.000Z","lat":39.95,"lon":116.45)");
    using Send = FakeGpsd::Send;
    std::atomic<int> passes{0};        // of the main loop, counted by its wait
    std::atomic<bool> loopHeld{false};  // a daemon's pause saw no pass of the main loop
    const auto loopRuns = [&] {
        const int from = passes.load();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (passes.load() < from + 2)
            if (std::chrono::steady_clock::now() > bound) return void(loopHeld = true);
            else std::this_thread::yield();
    };
    struct Case {
        const char* name;
        FakeGpsd::Writer writer;
        size_t fixes;  // before the last one
    };
    const std::vector<Case> cases = {
        {"half a report, the rest later", [&](const Send& send) {
             const std::string line = kFix + "\r\n";
             send(line + line.substr(0, 40));
             loopRuns();
             send(line.substr(40));
             send(last + "\r\n");
         }, 2},
        {"a byte at a time", [&](const Send& send) {
             for (const char c : kFix + "\r\n") {
                 if (!send(std::string(1, c))) return;
                 loopRuns();
             }
             send(last + "\r\n");
         }, 1},
        {"junk lines after a fix", [&](const Send& send) {
             std::string junk = kFix + "\r\n";
             for (int i = 0; i < 50; ++i) {
                 junk += "garbage\r\n{\"class\":\"TPV\",\"lat\":\r\n$GPRMC,,V,,,,,,,,,,N*53\r\n";
                 junk += std::string("\x01\xff\0{}", 6) + "\n";
                 junk += "{\xda\xda\"class\":\"SKY\",\"satellites\":[]}\n";  // the client library's parser hangs on it
                 junk += R"({"class":"SKY","device":"/dev/ttyACM0","satellites":[]})" "\r\n";
             }
             junk += std::string(40000, '{') + "\n";  // longer than any report
             send(junk);
             send(last + "\r\n");
         }, 1},
        {"a flood", [&](const Send& send) {
             std::string block;
             for (int i = 0; i < 100; ++i) block += kFix + "\r\n";
             for (int i = 0; i < 200; ++i)
                 if (!send(block)) return;
             send(last + "\r\n");
         }, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGpsd daemon(c.writer);
        GpsdSource source("127.0.0.1", daemon.port());
        Seen seen;
        seen.fixes.reserve(c.fixes + 1);  // the test's own bookkeeping stays out of the passes measured
        source.start(handlers(seen));
        ASSERT_TRUE(source.connected());
        size_t mostPerPass = 0, fixesBefore = 0;
        const bool done = foundation::waitOnMainUntil([&] {
            ++passes;
            mostPerPass = std::max(mostPerPass, seen.fixes.size() - fixesBefore);
            fixesBefore = seen.fixes.size();
            return !seen.fixes.empty() && seen.fixes.back().latitude == 39.95;
        }, 30000);
        ASSERT_TRUE(done);
        EXPECT_EQ(seen.fixes.size(), c.fixes + 1);
        EXPECT_TRUE(seen.failures.empty());
        // The work of a pass is small: a flood is handed on a few reports per pass of the
        // loop, never the whole of what waits in the socket.
        EXPECT_LE(mostPerPass, 10u) << "fixes in one pass of the main loop";
        EXPECT_FALSE(loopHeld.exchange(false)) << "the main loop stood still while the daemon paused";
        source.stop();
    }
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
    const nettest::RefusedPort nobody;
    GpsdSource source("127.0.0.1", std::to_string(nobody.port()));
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

// The daemon writes its time with a point, whatever locale the app runs under.
TEST(GpsdReportsTest, TheTimeReadsUnderACommaLocale) {
    const CommaLocale comma;
    ASSERT_TRUE(CommaLocale::active()) << "the decimal-comma locale is missing: run scripts/setup";
    const struct {
        const char* time;
        double seconds;
    } cases[] = {{"2013-09-01T08:00:01.000Z", 1378022401.0}, {"2013-09-01T08:00:01.5Z", 1378022401.5},
                 {"2013-09-01T08:00:59Z", 1378022459.0}};
    for (const auto& c : cases) {
        GpsdReports reports;
        std::vector<Location> fixes;
        const std::string line =
            tpv(std::string(R"("mode":2,"time":")") + c.time + R"(","lat":39.9,"lon":116.4)") + "\n";
        reports.feed(line.data(), line.size(), [&](const Location& fix) {
            fixes.push_back(fix);
            return true;
        });
        ASSERT_EQ(fixes.size(), 1u) << c.time;
        EXPECT_DOUBLE_EQ(fixes[0].timestamp, c.seconds) << c.time;
    }
}

}  // namespace
}  // namespace pellox::location
