/*
 * Checks the route records apart from any parsed reply: their default values, the passage of a
 * request into its fixed-size structure and back, the independence of copies, and the sorting of
 * camera and panel codes. The conversions are tested as round trips, so whatever the fixed fields
 * cut off shows in the request that comes back. Each test builds its own records and none depends
 * on another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "guide/parse/DriveParse.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteCalcInfoStruct.h"
#include "guide/records/RouteRecords.h"

namespace {

TEST(RouteRecords, ANewRequestIsABusRequestWithoutIdOrDirection) {
    // Since bus is the default, a request for a drive has to set iModel itself, as the next test
    // does.
    const RouteCalcInfo info;
    EXPECT_EQ(info.usReqID, 0);
    EXPECT_EQ(info.iModel, kRouteModelBus);
    EXPECT_EQ(info.iUFOAbsDir, 0);
    EXPECT_EQ(info.stDestPoint, GeoLocation(0, 0));
    EXPECT_TRUE(info.DestPtName.empty());
}

TEST(RouteRecords, ARequestGoesToItsPlainStructureAndBack) {
    RouteCalcInfo info;
    info.cRequireNameFlag = 1;
    info.cReRouteFlag = 1;
    info.iUFOAbsDir = 16382;
    info.iRCType = 3;
    info.stStartPoint = GeoLocation(1072000000, 367777468);
    info.stDestPoint = GeoLocation(1072100000, 367877468);
    // The negative coordinate shows that the sign survives both conversions.
    info.stWayPoint3 = GeoLocation(-5, 7);
    info.StartPtName = "我的位置";
    info.DestPtName = std::string(100, 'd');
    info.DestAddr = "北平市清源区";
    info.iModel = kRouteModelDrive;

    RouteCalcInfoStruct plain;
    DriveParse::ChangRouteCalcInfoFrom_Class_To_Struct_structData(info, &plain);
    EXPECT_EQ(std::strlen(plain.acDestPtName), 63u) << "a 100-byte name keeps its first 63 bytes";
    EXPECT_EQ(plain.iModel, kRouteModelDrive);

    RouteCalcInfo back;
    DriveParse::ChangRouteCalcInfoFrom_Struct_To_Class_structData(plain, &back);
    EXPECT_EQ(back.DestPtName, std::string(63, 'd'));
    EXPECT_EQ(back.StartPtName, "我的位置");
    EXPECT_EQ(back.DestAddr, "北平市清源区");
    EXPECT_EQ(back.stDestPoint, info.stDestPoint);
    EXPECT_EQ(back.stWayPoint3, info.stWayPoint3);
    EXPECT_EQ(back.iUFOAbsDir, 16382);
    EXPECT_EQ(back.iRCType, 3);
    EXPECT_EQ(back.cRequireNameFlag, 1);
    EXPECT_EQ(back.cReRouteFlag, 1);
    EXPECT_EQ(back.iModel, kRouteModelDrive);
}

TEST(RouteRecords, ANameIsCutBeforeACharacterThatWouldNotFit) {
    RouteCalcInfo info;
    info.DestPtName.clear();
    // The 63 bytes that fit are exactly 21 of these characters, so this first cut falls between
    // two of them.
    for (int k = 0; k < 30; ++k) info.DestPtName += "路";  // 90 bytes, 3 a character
    RouteCalcInfoStruct plain;
    RouteCalcInfoToStruct(info, &plain);
    RouteCalcInfo back;
    RouteCalcInfoFromStruct(plain, &back);
    EXPECT_EQ(back.DestPtName.size(), 63u);
    EXPECT_EQ(back.DestPtName, info.DestPtName.substr(0, 63));

    info.DestPtName = "a" + info.DestPtName;  // the 63-byte cut now falls inside a character
    RouteCalcInfoToStruct(info, &plain);
    RouteCalcInfoFromStruct(plain, &back);
    // One byte and twenty characters of three make 61. A further character would end at byte 64,
    // one more than fits, so it is dropped whole and not split.
    EXPECT_EQ(back.DestPtName.size(), 61u);
}

TEST(RouteRecords, AFullFieldWithoutTerminatorReadsAsItsSixtyFourBytes) {
    RouteCalcInfoStruct plain;
    std::memset(&plain, 0, sizeof(plain));
    // The field is filled to its last byte, so reading has to stop at the field's size; looking
    // for a terminator alone would run on into the next field.
    std::memset(plain.acWayPt2Name, 'w', sizeof(plain.acWayPt2Name));
    RouteCalcInfo back;
    RouteCalcInfoFromStruct(plain, &back);
    EXPECT_EQ(back.WayPt2Name, std::string(64, 'w'));
    EXPECT_TRUE(back.WayPt1Name.empty());
}

TEST(RouteRecords, CopiesAreIndependentOfTheirSource) {
    RouteRestInfo rest;
    rest.stDest.ulRestDist = 1200;
    RouteRestInfo copy = rest;
    copy.stDest.ulRestDist = 5;
    copy.stDest.bValidFlag = true;
    EXPECT_EQ(copy.stDest.ulRestDist, 5u);
    EXPECT_EQ(rest.stDest.ulRestDist, 1200u);
    EXPECT_FALSE(rest.stDest.bValidFlag);

    routeGuideInfo guide;
    guide.ulIndex = 4;
    guide.arRelevancePosIndex = {5, 6};
    routeGuideInfo other = guide;
    other.ulIndex = 9;
    // The list inside the record must be copied too: the copy grows to three entries while the
    // source keeps its two.
    other.arRelevancePosIndex.push_back(7);
    EXPECT_EQ(guide.ulIndex, 4u);
    EXPECT_EQ(guide.arRelevancePosIndex.size(), 2u);

    allRouteInfo summary;
    summary.ulLinkCnt = 12;
    allRouteInfo summaryCopy = summary;
    summaryCopy.ulLinkCnt = 3;
    // The count is read through load(), as an atomic is, and an atomic member has no copying of
    // its own, so the record's copying has to carry the 12 across.
    EXPECT_EQ(summary.ulLinkCnt.load(), 12u);
    EXPECT_EQ(summaryCopy.ulLinkCnt.load(), 3u);
}

TEST(RouteRecords, CameraPromptKindsAndManoeuvrePanelCodes) {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 15}) EXPECT_TRUE(IsCameraVoiceType(type)) << type;
    for (int type : {0, 9, 10, 12, 14, 16, 254}) EXPECT_FALSE(IsCameraVoiceType(type)) << type;
    // The refused codes are not one range: 230, 249, 252 and 255 lie beside or between them and
    // are accepted.
    for (int code : {231, 240, 246, 247, 248, 253, 254}) EXPECT_FALSE(IsManoeuvreSimpleCode(code)) << code;
    for (int code : {0, 1, 39, 230, 249, 252, 255}) EXPECT_TRUE(IsManoeuvreSimpleCode(code)) << code;
}

}  // namespace
