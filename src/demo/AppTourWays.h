// What the tour and the random-input run both know of the ways to the app's deep screens:
// the sample city's names that find something there, and the ride of a bus plan that has
// stops to open.
#pragma once

class Cell_Rout_BusDetailData;

namespace demo {

// The area the app locates the sample city's start in, which holds its places, roads and lines.
inline constexpr const char* kSampleCityArea = "北平市";
// Roads of the sample city that cross near the start.
inline constexpr const char* kCrossingFirstRoad = "外环路";
inline constexpr const char* kCrossingSecondRoad = "黄庄大街";
// A bus line that stops near the start.
inline constexpr const char* kSampleBusLine = "郊游专线";

// The first step of the plan that rides past more than one stop (its stops open under it),
// -1 when none does.
int firstRideWithStops(Cell_Rout_BusDetailData& plan);

}  // namespace demo
