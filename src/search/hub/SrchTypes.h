// Search kinds, the outcome codes that search managers report and the result states that
// the search delegates receive.
#pragma once

#include <cstdint>

using SrchType = int32_t;

inline constexpr SrchType kSrchName = 0;
inline constexpr SrchType kSrchAroundName = 1;
inline constexpr SrchType kSrchAroundMinType = 2;
inline constexpr SrchType kSrchAroundActivity = 3;
inline constexpr SrchType kSrchPickUp = 4;
inline constexpr SrchType kSrchBusStation = 5;
inline constexpr SrchType kSrchBusRoute = 6;
inline constexpr SrchType kSrchBusAccurate = 7;
inline constexpr SrchType kSrchBusStationRoutes = 8;
inline constexpr SrchType kSrchBusDetail = 9;
inline constexpr SrchType kSrchBusRoutesFound = 10;  // result views of a bus search, never queued
inline constexpr SrchType kSrchBusStationsFound = 11;
inline constexpr SrchType kSrchBusRouteDetail = 12;
inline constexpr SrchType kSrchBusRouteStops = 13;
inline constexpr SrchType kSrchRoad = 14;
inline constexpr SrchType kSrchIntersectionOneRoad = 15;
inline constexpr SrchType kSrchIntersectionTwoRoads = 16;

inline constexpr bool Srch_IsAroundType(SrchType type) { return type >= kSrchAroundName && type <= kSrchAroundActivity; }

// Outcome of one queued request, as a manager reports it.
enum SrchManagerCode : int32_t {
    kSrchNewList = 0,
    kSrchKeptList = 1,
    kSrchNothingFound = 2,
    kSrchNetFailed = 3,
    kSrchCannotRun = 4,   // busy, or the request cannot be built
    kSrchNoKeyword = 5,
    kSrchUnexpected = 6,  // unexpected "message", or a malformed reply
    kSrchPageAppended = 7,
    kSrchUnreadable = 8,  // not JSON, or a required key missing
    kSrchCancelled = 9,   // nothing is delivered
    kSrchSuggestions = 11,
    kSrchKeptSuggestions = 12,
    kSrchServerFailed = 13,  // the server answered with an error status
};

// What the delegates receive.
enum SrchResultState : int32_t {
    kSrchStateFound = 0,
    kSrchStateNothing = 2,
    kSrchStateNetFailed = 3,
    kSrchStateNoKeyword = 5,
    kSrchStateFailed = 6,
    kSrchStatePageAppended = 7,
    kSrchStateUnreadable = 8,
    kSrchStateOther = 10,
    kSrchStateSuggestions = 11,
    kSrchStateServerFailed = 13,
};

// States of a queued request.
inline constexpr int32_t kSrchQueueWaiting = 0;
inline constexpr int32_t kSrchQueueRunning = 1;
inline constexpr int32_t kSrchQueueCancelled = 2;
inline constexpr int32_t kSrchQueueDone = 3;

// Totals are capped at this many results.
inline constexpr int32_t kSrchMaxTotal = 128;
