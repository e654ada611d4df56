// The log playback: the record stream cut anywhere by TCP gives the fixes in the order
// sent and skips what is out of range; against the playback tool the fixes reach
// matching one per second on the UI clock; the receive thread ends when the tool closes,
// when nobody answers and at once when the playback is closed.
#include <gtest/gtest.h>


#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

#include "PlaybackTool.h"
#include "edbfixture/TempFolder.h"
#include "engine/os/Tuning.h"
#include "location/LocationTestEnv.h"
#include "location/NmeaText.h"
#include "net/RefusedPort.h"
#include "matching/log/MmlogThread.h"
#include "matching/log/PlaybackRecords.h"
#include "platform/foundation/UiClock.h"
#include "wait/WaitFor.h"

namespace {

using pellox::foundation::UiClock;
using pellox::location::Location;

// Writes the low `bytes` bytes of v in network order. It fills from the last position back,
// shifting v down each time, so 0x0102 in two bytes becomes 01 02.
void putBig(uint8_t* p, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}
// The bit pattern is copied, not converted: a cast would turn 39.9 into the integer 39.
void putDouble(uint8_t* p, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    putBig(p, bits, 8);
}
void putFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putBig(p, bits, 4);
}

// Each default is in range, so a test can spoil a single field and know that this field alone got
// the record rejected.
struct Record {
    double lon = 116.4, lat = 39.9;
    float hacc = 10, vacc = 16;
    double alt = 45;
    float course = 90, speed = 12.5f;
    int64_t time = 1378022400;

    // Lays the fields out at the offsets the parser reads. Bytes 16 to 31 and everything from 64
    // on keep the 0xEE filler, so a parser reading a wrong offset gets a visibly wrong value
    // instead of a harmless zero.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> r(PlaybackRecords::kRecordSize, 0xEE);  // unread stretches hold anything
        putDouble(&r[0], lon);
        putDouble(&r[8], lat);
        putFloat(&r[32], hacc);
        putFloat(&r[36], vacc);
        putDouble(&r[40], alt);
        putFloat(&r[48], course);
        putFloat(&r[52], speed);
        putBig(&r[56], static_cast<uint64_t>(time), 8);
        return r;
    }
};

// Records follow each other with no separator, so the reader can find the next one only by
// counting bytes.
std::vector<uint8_t> stream(const std::vector<Record>& records) {
    std::vector<uint8_t> out;
    for (const Record& r : records) {
        const auto b = r.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A record is 68 bytes. The first 150 bytes hold two (136) and leave 14 waiting; the next 54
// complete the third, since 14 + 54 = 68.
TEST(PlaybackRecords, WholeRecordsOfAReceiveBecomeFixesAndTheRestWaits) {
    std::vector<Location> fixes;
    PlaybackRecords records([&](const Location& f) { fixes.push_back(f); });
    const auto bytes = stream({Record{}, Record{}, Record{}});
    // Fills the reader's own buffer and then reports the length, as a socket receive would; append
    // below takes bytes from elsewhere.
    std::memcpy(records.space(), bytes.data(), 150);
    records.received(150);
    EXPECT_EQ(fixes.size(), 2u);
    EXPECT_EQ(records.pending(), 14u);
    records.append(bytes.data() + 150, 54);
    EXPECT_EQ(fixes.size(), 3u) << "exactly one whole record is parsed at once";
    EXPECT_EQ(records.pending(), 0u);
    const Location& f = fixes[0];
    EXPECT_DOUBLE_EQ(f.longitude, 116.4);
    EXPECT_DOUBLE_EQ(f.latitude, 39.9);
    EXPECT_DOUBLE_EQ(f.horizontalAccuracy, 10);
    EXPECT_DOUBLE_EQ(f.verticalAccuracy, 16);
    EXPECT_DOUBLE_EQ(f.altitude, 45);
    EXPECT_DOUBLE_EQ(f.course, 90);
    EXPECT_DOUBLE_EQ(f.speed, 12.5);
}

TEST(PlaybackRecords, ATimeStampOf1000000000IsTheNinthOfSeptember2001) {
    Record r;
    r.time = 1000000000;
    Location fix;
    ASSERT_TRUE(PlaybackRecords::parseRecord(r.bytes().data(), &fix));
    // The stamp counts seconds since 1970 in UTC. gmtime_r keeps the expected text independent of
    // the machine's time zone.
    const std::time_t t = static_cast<std::time_t>(fix.timestamp);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    EXPECT_STREQ(text, "2001-09-09 01:46:40");
}

// Records 1 to 7 each carry one bad value, while 0 and 8 are good, hence seven skipped and two
// delivered. The last good one proves that a rejected record is still consumed whole.
TEST(PlaybackRecords, RecordsOutOfRangeAreSkippedAndCountedAndTheStreamStaysInStep) {
    std::vector<Record> records(9);
    records[1].lat = 91;
    records[2].lon = std::nan("");
    records[3].hacc = -1;
    records[4].hacc = 1e9f;
    records[5].course = -1e30f;
    records[6].time = -1;
    records[7].time = INT64_MAX;
    records[8].lat = 40.0;  // the good one after them
    const auto bytes = stream(records);
    std::vector<Location> fixes;
    PlaybackRecords reader([&](const Location& f) { fixes.push_back(f); });
    // One byte at a time is the finest cut possible: a record may complete only on each 68th byte.
    for (uint8_t b : bytes) reader.append(&b, 1);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[1].latitude, 40.0);
    EXPECT_EQ(reader.skipped(), 7);
    EXPECT_EQ(reader.records(), 2);
}

// The playback against the tool, on a hand-moved UI clock.
class PlaybackTest : public locationtest::LocationTest {
  protected:
    // The port override and the tuning values are static and outlive a test, so both are put back
    // here; a leftover port would break the test that expects 5554.
    void TearDown() override {
        MmlogThread::overrideServerPort(0);
        pellox::tuning::reset();
        LocationTest::TearDown();
    }
    // A log of n fixes a second apart, moving north.
    std::string log(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            nmeatest::Epoch e;
            // Gives each fix its own second, which lets a test recognise its place in the log by
            // timestamp.
            e.time += i;
            e.lat += i * 0.0002;
            text += nmeatest::epoch(e);
        }
        const std::string path = folder_.file("drive.nmea");
        // The temporary stream is closed at the end of this statement, so the log is complete on
        // disk before a tool opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    FixSink sink() {
        return [this](const Location& f) { fed.push_back(f); };
    }

    edbfixture::TempFolder folder_;
    std::vector<Location> fed;
};

// Twelve records make 816 bytes, and none of the cuts at 150, 300, 450, 600 and 750 falls between
// two records. The UI clock stands still until everything is received, so the pace seen afterwards
// comes from that clock alone.
TEST_F(PlaybackTest, FixesSentIn150ByteFragmentsReachMatchingOnePerSecondInOrder) {
    playbacktest::PlaybackTool tool(log(12), {"--rate", "40", "--fragment", "150"});
    ASSERT_NE(tool.port(), 0);
    ASSERT_EQ(tool.records(), 12);
    MmlogThread::overrideServerPort(tool.port());
    auto playback = std::make_unique<MmlogThread>(sink());
    playback->start();
    ASSERT_TRUE(pellox::test::waitFor([&] { return !playback->receiving(); }))
        << "the tool closes after its log, and the receive thread ends";
    EXPECT_TRUE(pellox::test::waitFor([&] { return tool.ended(); }));
    EXPECT_EQ(playback->connectAttempts(), 1);
    EXPECT_EQ(playback->receivedRecords(), 12);
    EXPECT_EQ(playback->queued(), 12u);
    for (int second = 1; second <= 12; ++second) {
        // Stopping one millisecond short of the second shows that a fix is not fed early.
        UiClock::shared().advance(999);
        EXPECT_EQ(fed.size(), static_cast<size_t>(second - 1));
        UiClock::shared().advance(1);
        // Must be fatal: back() on an empty vector is undefined.
        ASSERT_EQ(fed.size(), static_cast<size_t>(second));
        EXPECT_DOUBLE_EQ(fed.back().timestamp, 1378022400.0 + second - 1) << "oldest first";
    }
    UiClock::shared().advance(5000);
    EXPECT_EQ(fed.size(), 12u);
    EXPECT_EQ(UiClock::shared().pendingTimers(), 1) << "the feed timer ticks idle while the playback lives";
    playback.reset();
    EXPECT_EQ(UiClock::shared().pendingTimers(), 0);
}

// At this slow rate the 40-record log is far from finished when the playback is closed, so the
// thread's end is due to close and not to the tool hanging up.
TEST_F(PlaybackTest, ClosingEndsTheReceiveThreadAtOnceAndQueuedFixesAreStillFed) {
    playbacktest::PlaybackTool tool(log(40), {"--rate", "1"});
    ASSERT_NE(tool.port(), 0);
    MmlogThread::overrideServerPort(tool.port());
    auto playback = std::make_unique<MmlogThread>(sink());
    playback->start();
    ASSERT_TRUE(pellox::test::waitFor([&] { return playback->queued() >= 2; }));
    playback->close();
    playback->setM_bIsPlayLog(false);
    // Well inside the 5 s wait of one receive: the close wakes it.
    EXPECT_TRUE(pellox::test::waitFor([&] { return !playback->receiving(); }, std::chrono::milliseconds(2000)));
    // Read only after the receive thread has ended, when no further fix can join the queue.
    const size_t queued = playback->queued();
    ASSERT_GE(queued, 2u);
    // The playback goes away with fixes still queued, so feeding them must not depend on the
    // object; the sink belongs to the fixture, which is still alive.
    playback.reset();
    UiClock::shared().advance(1000 * static_cast<int64_t>(queued));
    EXPECT_EQ(fed.size(), queued);
    // One more tick is needed for the timer to find the queue empty and stop.
    UiClock::shared().advance(1000);
    EXPECT_EQ(UiClock::shared().pendingTimers(), 0) << "the timer stops once the queue is empty";
}

TEST_F(PlaybackTest, WithNobodyAnsweringItTriesTwiceThenEndsAndFeedsNothing) {
    // Held for the whole test so that the port keeps refusing connections.
    const nettest::RefusedPort nobody;
    const uint16_t port = nobody.port();
    MmlogThread::overrideServerPort(port);
    // Shortens the pause between the two attempts and must be set before start.
    pellox::tuning::override(playback::kConnectRetry.name, 20);
    MmlogThread playback(sink());
    EXPECT_EQ(playback.port(), port);
    playback.start();
    ASSERT_TRUE(pellox::test::waitFor([&] { return !playback.receiving(); }));
    EXPECT_EQ(playback.connectAttempts(), 2);
    UiClock::shared().advance(3000);
    EXPECT_TRUE(fed.empty());
}

TEST_F(PlaybackTest, ThePortIsThePlaybackPortUnlessATestSaysOtherwise) {
    // The default is checked first, because an override stays in force for later objects too. No
    // sink is needed, as neither playback is started.
    EXPECT_EQ(MmlogThread(nullptr).port(), 5554);
    MmlogThread::overrideServerPort(6001);
    EXPECT_EQ(MmlogThread(nullptr).port(), 6001);
}

}  // namespace
