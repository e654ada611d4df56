/*
 * Pins the texts that UILibrary makes from distances, durations and bus stop names, with one table
 * of inputs and expected strings per test. The two distance formats are easily confused: the
 * remaining distance is cut down, while the plain one can round up from a kilometre on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screens/framework/UILibrary.h"

namespace pellox::test {
namespace {

struct DistCase {
    int32_t meters;
    const char* text;
};

TEST(DisplayFormatTest, RemainingDistance) {
    // Values from 10 up are cut, not rounded: 1287 gives 1.2km and 9999 gives 9.9km. Anything
    // lower shows as 10m, and 9999km is the ceiling.
    for (const DistCase& c : {DistCase{-5, "10m"}, DistCase{0, "10m"}, DistCase{7, "10m"}, DistCase{9, "10m"},
                              DistCase{10, "10m"}, DistCase{99, "90m"}, DistCase{187, "180m"}, DistCase{250, "250m"},
                              DistCase{476, "450m"}, DistCase{999, "900m"}, DistCase{1000, "1.0km"},
                              DistCase{1287, "1.2km"}, DistCase{9999, "9.9km"}, DistCase{10000, "10km"},
                              DistCase{123456, "123km"}, DistCase{9999999, "9999km"}, DistCase{10000000, "9999km"}}) {
        EXPECT_EQ(UILibrary::Instance().RestInfoDist(c.meters), c.text) << c.meters;
    }
    // The unsigned entry of the same table: no distance is below zero there.
    EXPECT_EQ(UILibrary::RestInfoDistUnsigned(1287), "1.2km");
    // This value does not fit in int32_t; taken as signed it would be negative and come out as
    // 10m.
    EXPECT_EQ(UILibrary::RestInfoDistUnsigned(4000000000u), "9999km");
}

TEST(DisplayFormatTest, Distance) {
    // 1250 goes up to 1.3km and 1960 to 2km, without a zero decimal, yet 1099 stays at 1km. Note
    // 250: it gives 200m here but 250m as a remaining distance.
    for (const DistCase& c : {DistCase{0, "10m"}, DistCase{9, "10m"}, DistCase{55, "50m"}, DistCase{187, "180m"},
                              DistCase{250, "200m"}, DistCase{999, "900m"}, DistCase{1000, "1km"},
                              DistCase{1099, "1km"}, DistCase{1249, "1.2km"}, DistCase{1250, "1.3km"},
                              DistCase{1960, "2km"}, DistCase{3040, "3km"}, DistCase{9999, "10km"},
                              DistCase{10000, "10km"}, DistCase{123456, "123km"}, DistCase{9999999, "9999km"},
                              DistCase{10000000, "9999km"}}) {
        EXPECT_EQ(UILibrary::Instance().FormatDist(c.meters), c.text) << c.meters;
    }
}

TEST(DisplayFormatTest, Duration) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // Hours and minutes, with seconds dropped and one minute as the least: 3725 is 1 h 2 min 5 s,
    // so 01:02. Hours run on past a day, as 90061 shows.
    for (const Case& c : {Case{0, "00:01"}, Case{59, "00:01"}, Case{60, "00:01"}, Case{119, "00:01"},
                          Case{600, "00:10"}, Case{3725, "01:02"}, Case{35999, "09:59"}, Case{36000, "10:00"},
                          Case{90061, "25:01"}}) {
        EXPECT_EQ(UILibrary::Instance().ConverSecondToString(c.seconds), c.text) << c.seconds;
    }
}

TEST(DisplayFormatTest, BusTexts) {
    struct Case {
        const char* text;
        const char* stop;
        const char* line;
    };
    // The last opening bracket ends the stop name, so A(B)(C) gives the stop A(B) and the line C.
    for (const Case& c : {Case{"", "", ""}, Case{"A(B)(C)", "A(B)", "C"}, Case{"A(B", "A", "A(B"},
                          Case{"天安门东", "天安门东", ""}, Case{"天安门东(1路)", "天安门东", "1路"},
                          Case{"A)B(C", "A)B", ""}}) {
        EXPECT_EQ(UILibrary::Instance().getBusStopName(c.text), c.stop) << c.text;
        EXPECT_EQ(UILibrary::Instance().getBusName(c.text), c.line) << c.text;
    }
}

}  // namespace
}  // namespace pellox::test
