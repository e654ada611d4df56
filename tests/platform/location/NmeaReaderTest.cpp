// The NMEA reader: what receivers and the sample city's logs write becomes fixes with the
// values a phone's location record would carry; whatever does not read is skipped and
// counted, and never takes the good sentences around it along.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "location/NmeaText.h"
#include "platform/location/NmeaReader.h"

namespace pellox::location {
namespace {

struct Read {
    std::vector<Location> fixes;
    NmeaStats stats;
};

// Runs one whole input through a fresh reader, so no date or count carries over from one call to
// the next. The callback only borrows r, which outlives the reader here. finish() comes before the
// counters are copied, because the last sentences may complete a fix only when the input ends.
Read read(const std::string& text) {
    Read r;
    NmeaReader reader([&](const Location& fix) { r.fixes.push_back(fix); });
    reader.feed(text.data(), text.size());
    reader.finish();
    r.stats = reader.stats();
    return r;
}

using nmeatest::sentence;

// The three sentences are joined because they carry the same time of day, 080001.00. Each gives
// its own part: RMC the date, speed and course, GGA the altitude, GST the accuracies.
TEST(NmeaReader, OneTimeOfDayOfRmcGgaAndGstIsOneFixWithTheirValues) {
    const Read r = read(
        "$GPRMC,080001.00,A,3953.49468,N,11618.28079,E,3.91,354.0,010913,,,A*64\r\n"
        "$GPGGA,080001.00,3953.49468,N,11618.28079,E,1,08,1.6,45.0,M,-8.0,M,,*4E\r\n"
        "$GPGST,080001.00,8.0,8.0,8.0,0.0,6.0,8.0,16.0*6F\r\n");
    ASSERT_EQ(r.fixes.size(), 1u);
    const Location& f = r.fixes[0];
    // Degrees and minutes are written run together: 3953.49468 is 39 degrees and 53.49468 minutes,
    // or 39.891578 degrees.
    EXPECT_NEAR(f.latitude, 39 + 53.49468 / 60, 1e-9);
    EXPECT_NEAR(f.longitude, 116 + 18.28079 / 60, 1e-9);
    // RMC gives speed in knots and a fix holds metres per second: 3.91 * 1852 / 3600 is about
    // 2.011.
    EXPECT_NEAR(f.speed, 3.91 * 1852 / 3600, 1e-9);
    EXPECT_DOUBLE_EQ(f.course, 354.0);
    EXPECT_DOUBLE_EQ(f.altitude, 45.0);
    EXPECT_DOUBLE_EQ(f.horizontalAccuracy, 10.0);  // sqrt(6^2 + 8^2)
    EXPECT_DOUBLE_EQ(f.verticalAccuracy, 16.0);
    EXPECT_DOUBLE_EQ(f.timestamp, 1378022401.0);  // 2013-09-01 08:00:01 UTC
    EXPECT_EQ(r.stats.sentences, 3);
    EXPECT_EQ(r.stats.malformed, 0);
}

// The GN prefix is taken like GP. The PUBX and GSV sentences are well formed but add nothing to a
// fix, so they count as ignored and not as malformed.
TEST(NmeaReader, SouthAndWestAreNegativeAndAnyTalkerIsTaken) {
    const Read r = read(sentence("GNRMC,235959.50,A,3351.000,S,15112.000,W,,,311299,,,A") +
                        sentence("PUBX,00,whatever") + sentence("GPGSV,3,1,12,01,40,083,46"));
    ASSERT_EQ(r.fixes.size(), 1u);
    EXPECT_NEAR(r.fixes[0].latitude, -(33 + 51.0 / 60), 1e-12);
    EXPECT_NEAR(r.fixes[0].longitude, -(151 + 12.0 / 60), 1e-12);
    // The half second of 235959.50 survives, and the two-digit year 99 reads as 1999, while 13 in
    // the other tests reads as 2013.
    EXPECT_DOUBLE_EQ(r.fixes[0].timestamp, 946684799.5);  // 1999-12-31 23:59:59.5
    // An empty field becomes -1, which keeps "not given" apart from a real 0.0, a receiver
    // standing still or heading north.
    EXPECT_EQ(r.fixes[0].speed, -1.0) << "no speed given";
    EXPECT_EQ(r.fixes[0].course, -1.0);
    EXPECT_EQ(r.stats.ignored, 2);
}

// GST comes first and is covered by the test above; here the two fallbacks are checked. An HDOP of
// 2.0 scales the nominal 5 m to 10 m per axis, and the square root of 2 joins both axes to about
// 14.14 m.
TEST(NmeaReader, AccuracyComesFromGstElseHdopElseTheNominalDeviation) {
    const std::string rmc = sentence("GPRMC,080000,A,3954.000,N,11624.000,E,0.0,0.0,010913,,,A");
    EXPECT_NEAR(read(rmc + sentence("GPGGA,080000,3954.000,N,11624.000,E,1,08,2.0,45.0,M,,M,,")).fixes[0]
                    .horizontalAccuracy,
                2.0 * 5.0 * std::sqrt(2.0), 1e-9);
    // With neither GST nor GGA the nominal 5 m stands unscaled, about 7.07 m. No vertical figure
    // can be had from RMC, so that accuracy stays at -1.
    EXPECT_NEAR(read(rmc).fixes[0].horizontalAccuracy, 5.0 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(read(rmc).fixes[0].verticalAccuracy, -1.0);
}

TEST(NmeaReader, TimesWithoutAFixGiveNoFixAndAreCounted) {
    nmeatest::Epoch tunnel;
    tunnel.valid = false;
    nmeatest::Epoch after;
    // The extra second keeps the two groups apart; with one time of day they would be read as a
    // single fix.
    after.time += 1;
    const Read r = read(nmeatest::epoch(tunnel) + nmeatest::epoch(after));
    ASSERT_EQ(r.fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(r.fixes[0].timestamp, after.time);
    EXPECT_EQ(r.stats.noFix, 1);
    // A receiver that says its data are not valid (mode N) is taken at its word.
    EXPECT_TRUE(read(sentence("GPRMC,080000,A,3954.000,N,11624.000,E,0.0,0.0,010913,,,N")).fixes.empty());
}

// The RMC has status V and no position, so it yields no fix, yet its date is kept for the GGA
// sentences that follow. When the time of day falls from 235959 to 000000 the reader moves on to
// the next day.
TEST(NmeaReader, GgaAloneTakesTheLastDateAndTurnsItAtMidnight) {
    const Read r = read(sentence("GPRMC,235958,V,,,,,,,010913,,,N") +
                        sentence("GPGGA,235959,3954.000,N,11624.000,E,1,08,1.0,45.0,M,,M,,") +
                        sentence("GPGGA,000000,3954.000,N,11624.000,E,1,08,1.0,45.0,M,,M,,"));
    ASSERT_EQ(r.fixes.size(), 2u);
    // Midnight at the start of 2013-09-01 is 1377993600; adding 86399 s gives this value, and the
    // next fix lies exactly one second later, on 2013-09-02.
    EXPECT_DOUBLE_EQ(r.fixes[0].timestamp, 1378079999.0);
    EXPECT_DOUBLE_EQ(r.fixes[1].timestamp, 1378080000.0);
}

// A log whose RMC sentences all fail their checksum still has its GGA positions: before
// any date is read they take the day of reading, 1 s apart as logged, and are counted;
// a date read later dates what follows.
TEST(NmeaReader, GgaBeforeAnyDateTakesTheDayOfReadingAndALaterDateTakesOver) {
    std::string log;
    for (int s = 0; s < 3; ++s) {
        const std::string t = "08000" + std::to_string(s);
        std::string rmc = sentence("GPRMC," + t + ",A,3954.000,N,11624.000,E,0.0,0.0,010913,,,A");
        // The sentence ends in two checksum digits, CR and LF, so size() - 3 is the last digit.
        // Turning 0 into 1 and anything else into 0 makes it differ from the right one in every
        // case.
        rmc[rmc.size() - 3] = rmc[rmc.size() - 3] == '0' ? '1' : '0';  // a wrong checksum
        log += rmc + sentence("GPGGA," + t + ",3954.000,N,11624.000,E,1,08,1.0,45.0,M,,M,,");
    }
    // The integer division drops the time of day and leaves midnight UTC. It is taken before and
    // after the reading, so that a run across midnight still passes.
    const double before = static_cast<double>(std::time(nullptr) / 86400 * 86400);
    const Read r = read(log + sentence("GPRMC,080003,A,3954.000,N,11624.000,E,0.0,0.0,010913,,,A") +
                        sentence("GPGGA,080004,3954.000,N,11624.000,E,1,08,1.0,45.0,M,,M,,"));
    const double after = static_cast<double>(std::time(nullptr) / 86400 * 86400);
    // Three GGA fixes without a date, one from the good RMC at 08:00:03, and one from the GGA at
    // 08:00:04.
    ASSERT_EQ(r.fixes.size(), 5u);
    EXPECT_EQ(r.stats.undated, 3);
    EXPECT_EQ(r.stats.malformed, 3);
    // Taking off the logged 08:00:00 leaves the midnight that the reader chose.
    const double day = r.fixes[0].timestamp - 8 * 3600;
    EXPECT_TRUE(day == before || day == after) << "the day of reading";
    EXPECT_DOUBLE_EQ(r.fixes[2].timestamp - r.fixes[0].timestamp, 2.0);
    EXPECT_DOUBLE_EQ(r.fixes[3].timestamp, 1378022403.0);
    EXPECT_DOUBLE_EQ(r.fixes[4].timestamp, 1378022404.0) << "the date read dates the GGA after it";
}

// Every case puts one bad GGA between a good RMC and a good GST of the same time. Exactly one
// sentence may be lost, and the fix must still come out with what the other two give.
TEST(NmeaReader, MalformedSentencesAreSkippedAndCountedAndTheRestOfTheFixStays) {
    const std::string rmc = sentence("GPRMC,080000,A,3954.000,N,11624.000,E,0.0,0.0,010913,,,A");
    const std::string goodGga = "GPGGA,080000,3954.000,N,11624.000,E,1,08,2.0,45.0,M,,M,,";
    struct Case {
        const char* what;
        std::string line;
    };
    // Lines made with sentence() have correct framing, so only the named flaw can get them
    // refused; flaws in the framing itself are written by hand. Some values would pass a lenient
    // parser: 3960.000 could be taken for 40 degrees and 2e1 for 20. The literal is split after
    // \x01 because the 5 behind it would otherwise be read as another hex digit.
    const std::vector<Case> cases = {
        {"checksum", "$" + goodGga + "*00\r\n"},
        {"checksum digits", "$" + goodGga + "*G1\r\n"},
        {"too long", sentence(goodGga + std::string(300, '0'))},
        {"no dollar", goodGga + "\r\n"},
        {"control character", sentence("GPGGA,080000,3954.000,N,11624.000,E,1,08,2.0,4\x01" "5.0,M,,M,,")},
        {"minutes of 60", sentence("GPGGA,080000,3960.000,N,11624.000,E,1,08,2.0,45.0,M,,M,,")},
        {"latitude above 90", sentence("GPGGA,080000,9100.000,N,11624.000,E,1,08,2.0,45.0,M,,M,,")},
        {"hemisphere", sentence("GPGGA,080000,3954.000,X,11624.000,E,1,08,2.0,45.0,M,,M,,")},
        {"hour 24", sentence("GPGGA,240000,3954.000,N,11624.000,E,1,08,2.0,45.0,M,,M,,")},
        {"exponent", sentence("GPGGA,080000,3954.000,N,11624.000,E,1,08,2e1,45.0,M,,M,,")},
        {"quality", sentence("GPGGA,080000,3954.000,N,11624.000,E,9,08,2.0,45.0,M,,M,,")},
        {"short", sentence("GPGGA,080000,3954.000,N")},
        {"too many fields", sentence(goodGga + std::string(40, ','))},
    };
    for (const Case& c : cases) {
        const Read r = read(rmc + c.line + sentence("GPGST,080000,1,1,1,0,3.0,4.0,2.0"));
        ASSERT_EQ(r.fixes.size(), 1u) << c.what;
        EXPECT_EQ(r.stats.malformed, 1) << c.what;
        // sqrt(3^2 + 4^2) is 5; had the GST been lost as well, the nominal 7.07 would stand here.
        EXPECT_EQ(r.fixes[0].horizontalAccuracy, 5.0) << c.what << ": GST still counts";
        EXPECT_EQ(r.fixes[0].altitude, 0.0) << c.what << ": the GGA is lost";
    }
    // A bad RMC takes the fix's date and speed with it; the GGA's position stands, dated
    // with the day of reading.
    for (const char* bad : {"GPRMC,080000,A,3954.000,N,11624.000,E,0.0,0.0,310213,,,A",
                            "GPRMC,080000,A,3954.000,N,11624.000,E,0.0,361.0,010913,,,A",
                            "GPRMC,080000,X,3954.000,N,11624.000,E,0.0,0.0,010913,,,A",
                            "GPRMC,080000,A,3954.000,N,18100.000,E,0.0,0.0,010913,,,A"}) {
        // One bad field, such as 31 February or a course of 361, costs the whole RMC, including
        // its good fields. The altitude of 45.0 shows that the fix comes from the GGA, and the
        // speed of -1 that nothing was taken from the RMC.
        const Read r = read(sentence(bad) + sentence(goodGga));
        ASSERT_EQ(r.fixes.size(), 1u) << bad;
        EXPECT_EQ(r.fixes[0].altitude, 45.0) << bad;
        EXPECT_EQ(r.fixes[0].speed, -1.0) << bad;
        EXPECT_EQ(r.stats.undated, 1) << bad;
        EXPECT_EQ(r.stats.malformed, 1) << bad;
    }
}

// The same bytes are read once in a single call and once byte by byte, so that every possible cut
// between two calls occurs, also inside a checksum and between CR and LF.
TEST(NmeaReader, BytesCutAnywhereReadLikeWholeLinesAndALastLineWithoutItsEnd) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        nmeatest::Epoch e;
        // A new second for each group makes five separate fixes, and the small step in latitude
        // would show up a fix that was repeated or swapped.
        e.time += i;
        e.lat += i * 0.0001;
        text += nmeatest::epoch(e);
    }
    // Only finish() can tell that this last line is complete, so it must be called for the line to
    // count.
    text.resize(text.size() - 2);  // the last line ends without CR LF
    const Read whole = read(text);
    std::vector<Location> pieces;
    NmeaReader reader([&](const Location& f) { pieces.push_back(f); });
    for (char c : text) reader.feed(&c, 1);
    reader.finish();
    ASSERT_EQ(whole.fixes.size(), 5u);
    ASSERT_EQ(pieces.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Exact equality is right here: the same text must go through the same arithmetic, however
        // it was cut.
        EXPECT_EQ(pieces[i].latitude, whole.fixes[i].latitude);
        EXPECT_EQ(pieces[i].timestamp, whole.fixes[i].timestamp);
    }
    EXPECT_EQ(whole.stats.malformed, 0);
}

}  // namespace
}  // namespace pellox::location
