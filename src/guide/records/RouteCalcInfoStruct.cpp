/*
 * Converts a route request between its string-based record and a flat struct with fixed-size text
 * fields. The two directions mirror each other field by field, so a field added to one has to be
 * added to the other. Numbers and positions survive the round trip, while a text too long for its
 * field comes back shortened.
 */
#include "guide/records/RouteCalcInfoStruct.h"

#include <cstring>
#include <string>

#include "guide/records/RouteRecords.h"
#include "guide/records/Utf8Cut.h"

namespace {

// Writes no terminator: it copies at most kTextSize - 1 bytes, cut at a whole character, and
// counts on the field having been zeroed before. An empty text leaves the field empty.
void putText(const std::string& text, char (&field)[RouteCalcInfoStruct::kTextSize]) {
    const size_t n = Utf8CutLength(text, RouteCalcInfoStruct::kTextSize - 1);
    std::memcpy(field, text.data(), n);
}

std::string getText(const char (&field)[RouteCalcInfoStruct::kTextSize]) {
    // The bound comes first in the test, so a field filled to its last byte without a terminator
    // is read whole and not beyond its end.
    size_t n = 0;
    while (n < sizeof(field) && field[n] != '\0') ++n;
    return std::string(field, n);
}

}  // namespace

void RouteCalcInfoToStruct(const RouteCalcInfo& info, RouteCalcInfoStruct* out) {
    // Must come before the putText calls, which take their terminators from these zeros. It also
    // clears whatever *out held before.
    std::memset(out, 0, sizeof(*out));
    out->cRequireNameFlag = info.cRequireNameFlag;
    out->cScaleLevel = info.cScaleLevel;
    out->cInsertEDB = info.cInsertEDB;
    out->cReRouteFlag = info.cReRouteFlag;
    out->iUFOAbsDir = info.iUFOAbsDir;
    out->iRCType = info.iRCType;
    out->lStartLon = info.stStartPoint.longitude;
    out->lStartLat = info.stStartPoint.latitude;
    out->lDestLon = info.stDestPoint.longitude;
    out->lDestLat = info.stDestPoint.latitude;
    out->lWay1Lon = info.stWayPoint1.longitude;
    out->lWay1Lat = info.stWayPoint1.latitude;
    out->lWay2Lon = info.stWayPoint2.longitude;
    out->lWay2Lat = info.stWayPoint2.latitude;
    out->lWay3Lon = info.stWayPoint3.longitude;
    out->lWay3Lat = info.stWayPoint3.latitude;
    putText(info.StartPtName, out->acStartPtName);
    putText(info.DestPtName, out->acDestPtName);
    putText(info.WayPt1Name, out->acWayPt1Name);
    putText(info.WayPt2Name, out->acWayPt2Name);
    putText(info.WayPt3Name, out->acWayPt3Name);
    putText(info.DestAddr, out->acDestAddr);
    out->iModel = info.iModel;
}

// Overwrites only the members assigned here; anything else in *info keeps its value.
void RouteCalcInfoFromStruct(const RouteCalcInfoStruct& in, RouteCalcInfo* info) {
    info->cRequireNameFlag = in.cRequireNameFlag;
    info->cScaleLevel = in.cScaleLevel;
    info->cInsertEDB = in.cInsertEDB;
    info->cReRouteFlag = in.cReRouteFlag;
    info->iUFOAbsDir = in.iUFOAbsDir;
    info->iRCType = in.iRCType;
    info->stStartPoint = GeoLocation(in.lStartLon, in.lStartLat);
    info->stDestPoint = GeoLocation(in.lDestLon, in.lDestLat);
    info->stWayPoint1 = GeoLocation(in.lWay1Lon, in.lWay1Lat);
    info->stWayPoint2 = GeoLocation(in.lWay2Lon, in.lWay2Lat);
    info->stWayPoint3 = GeoLocation(in.lWay3Lon, in.lWay3Lat);
    info->StartPtName = getText(in.acStartPtName);
    info->DestPtName = getText(in.acDestPtName);
    info->WayPt1Name = getText(in.acWayPt1Name);
    info->WayPt2Name = getText(in.acWayPt2Name);
    info->WayPt3Name = getText(in.acWayPt3Name);
    info->DestAddr = getText(in.acDestAddr);
    info->iModel = in.iModel;
}
