// A route request as one fixed-size plain structure of 440 bytes, for stores and callers
// that keep requests as bytes.
#pragma once

#include <cstdint>

struct RouteCalcInfo;

struct RouteCalcInfoStruct {
    static constexpr int kTextSize = 64;

    uint8_t cRequireNameFlag;
    uint8_t cScaleLevel;
    uint8_t cInsertEDB;
    uint8_t cReRouteFlag;
    int32_t iUFOAbsDir;
    int32_t iRCType;
    int32_t lStartLon, lStartLat;
    int32_t lDestLon, lDestLat;
    int32_t lWay1Lon, lWay1Lat;
    int32_t lWay2Lon, lWay2Lat;
    int32_t lWay3Lon, lWay3Lat;
    char acStartPtName[kTextSize];  // UTF-8, zero-terminated
    char acDestPtName[kTextSize];
    char acWayPt1Name[kTextSize];
    char acWayPt2Name[kTextSize];
    char acWayPt3Name[kTextSize];
    char acDestAddr[kTextSize];
    int32_t iModel;
};
static_assert(sizeof(RouteCalcInfoStruct) == 440, "the plain request is 440 bytes");

// To the structure: every byte set; each text keeps at most 63 bytes, cut before a
// character that would not fit whole.
void RouteCalcInfoToStruct(const RouteCalcInfo& info, RouteCalcInfoStruct* out);
// From the structure: each text runs to its first zero byte, at most 64 bytes.
void RouteCalcInfoFromStruct(const RouteCalcInfoStruct& in, RouteCalcInfo* info);
