// The drive route request without a server: the request text, its length rule, the
// vehicle record of a reroute, cancel in the request list, request ids; and the fixed
// prompts as they go to the sound pipeline.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "engine/config/Config.h"
#include "engine/sound/SoundManager.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/records/RouteRecords.h"
#include "guide/request/DriveRequest.h"
#include "guide/request/RouteRequestIds.h"
#include "guide/request/UFOPlainInfo.h"
#include "matching/records/LocationInt.h"

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
// Ends each request text these tests expect. It is built from the same kKey that SetUp writes into
// the configuration, so a match also shows that the key travelled through the loaded file.
const std::string kTail = std::string("&eeye_type=1&key=") + kKey + "&vercode=98";

class DriveRequestText : public ::testing::Test {
  protected:
    // The key is read from process-wide configuration, so it is reset before the load and again in
    // TearDown; no test sees what another one loaded.
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "guide-drive-request";
        std::filesystem::create_directories(dir_ / "res");
        std::ofstream(dir_ / "cfg") << "$RESPATH,.\n$EDBPATH,.\n$SERVICEKEY," << kKey << "\n";
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load((dir_ / "cfg").c_str(), (dir_ / "res").c_str()));
    }
    void TearDown() override {
        UPF_Config_Reset();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test from TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static std::string text(const RouteCalcInfo& request) {
        // Zero-filled, so that the buffer is a valid empty string even if the call writes nothing.
        char url[DriveRequest::kUrlSize] = {};
        DriveRequest::Instance().makeDriveRouteURL_url(&request, url);
        return url;
    }
    std::filesystem::path dir_;
};

RouteCalcInfo request(int32_t ufodir, uint8_t nameFlag, uint8_t reroute, std::string name) {
    RouteCalcInfo r;
    r.stStartPoint = GeoLocation(1066521600, 143884800);
    r.stDestPoint = GeoLocation(-5, 0);
    r.iRCType = 2;
    r.iUFOAbsDir = ufodir;
    r.cRequireNameFlag = nameFlag;
    r.cReRouteFlag = reroute;
    r.DestPtName = std::move(name);
    r.iModel = kRouteModelDrive;
    return r;
}

TEST_F(DriveRequestText, PartsInOrderWithOptionalDirectionAndName) {
    const std::string head = "10040001start_x=1066521600&start_y=143884800&goal_x=-5&goal_y=0&condition=2";
    struct Case {
        RouteCalcInfo request;
        std::string expected;
    };
    // The direction is written only when positive: -1 and 0 both leave "&ufodir=" out. The name
    // depends on its flag alone: the first case has a name but flag 0 and sends none, the last has
    // flag 1 and an empty name and still sends "&dest=". In the encoding a blank becomes "+", the
    // hyphen stays, and a Chinese character becomes three %XX groups.
    const Case cases[] = {
        {request(-1, 0, 0, "天安门"), head + "&reroute=0" + kTail},
        {request(0, 0, 0, ""), head + "&reroute=0" + kTail},
        {request(16382, 0, 1, ""), head + "&ufodir=16382&reroute=1" + kTail},
        {request(-1, 1, 0, "天安门 A-1"), head + "&dest=%E5%A4%A9%E5%AE%89%E9%97%A8+A-1&reroute=0" + kTail},
        {request(65534, 1, 1, ""), head + "&ufodir=65534&dest=&reroute=1" + kTail},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.request), c.expected);
}

TEST_F(DriveRequestText, ALongNameIsCutAtACharacterSoThatKeyAndVersionStillFit) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "路";  // 600 bytes, 1800 encoded
    const std::string sent = text(request(-1, 1, 0, name));
    EXPECT_LE(sent.size(), DriveRequest::kUrlSize - 1);
    ASSERT_GE(sent.size(), kTail.size());
    EXPECT_EQ(sent.substr(sent.size() - kTail.size()), kTail);
    const size_t dest = sent.find("&dest=") + 6;
    const std::string encoded = sent.substr(dest, sent.find("&reroute=") - dest);
    // One such character is 3 bytes in UTF-8 and 9 once encoded, so a remainder would mean a cut
    // inside a character or inside a %XX group.
    EXPECT_EQ(encoded.size() % 9, 0u) << "whole characters only";
    EXPECT_GT(encoded.size(), 700u) << "the name fills the room that is left";
    // One byte of the buffer belongs to the terminator. Together with the upper limit checked
    // above, this pins the cut: at most 8 bytes may stay unused, because 9 would have held another
    // character.
    EXPECT_GT(sent.size() + 9, DriveRequest::kUrlSize - 1) << "one more character would not fit";
}

TEST_F(DriveRequestText, NothingWithoutARequestOrBuffer) {
    // The "x" is a marker: a null request has to leave the buffer as it was, not empty it. The
    // call with a null buffer further down has no result to compare; returning from it is the
    // check.
    char url[DriveRequest::kUrlSize] = "x";
    DriveRequest::Instance().makeDriveRouteURL_url(nullptr, url);
    EXPECT_STREQ(url, "x");
    const RouteCalcInfo r = request(-1, 0, 0, "");
    DriveRequest::Instance().makeDriveRouteURL_url(&r, nullptr);
}

TEST(DriveRequestVehicle, DirectionWordFromBearing) {
    // The words fall by 16384 for each 90 degrees clockwise, modulo 65536. From 16382 at 0, 90
    // gives 16382 - 16384 + 65536 = 65534, then 49150 and 32766; 45 is half a step, 16382 - 8192 =
    // 8190.
    const std::pair<int, uint16_t> cases[] = {{0, 16382}, {90, 65534}, {180, 49150}, {270, 32766}, {45, 8190}};
    for (const auto& [bearing, word] : cases) EXPECT_EQ(UFODirFromBearing(bearing), word) << bearing;
}

TEST(DriveRequestVehicle, StateFromRoadAndSpeed) {
    struct Case {
        uint8_t onRoad;
        float speed;
        int32_t state;
    };
    // The road flag is decided first: on a road the state is 1 whether the vehicle stands or
    // moves. Off the road, a speed above zero gives 2 and standing still gives 0.
    const Case cases[] = {{1, 0.0f, 1}, {1, 12.0f, 1}, {0, 3.5f, 2}, {0, 0.0f, 0}};
    for (const Case& c : cases) {
        LocationOut at;
        at.longitude = 100;
        at.latitude = -200;
        at.bearing = 90;
        at.onRoad = c.onRoad;
        at.speed = c.speed;
        at.fow = 3;
        at.nrc = 4;
        UFOPlainInfo ufo;
        DriveRequest::Instance().LocationTOUFOInfo_ufoInfo(at, &ufo);
        EXPECT_EQ(ufo.state, c.state);
        EXPECT_EQ(ufo.longitude, 100);
        EXPECT_EQ(ufo.latitude, -200);
        EXPECT_EQ(ufo.direction, 65534);
        EXPECT_EQ(ufo.speed, c.speed);
        EXPECT_EQ(ufo.fow, 3);
        EXPECT_EQ(ufo.nrc, 4);
        EXPECT_EQ(ufo.onRoad, c.onRoad);
    }
}

TEST(DriveRequestList, QueuedEntriesAreRemovedRunningOnesMarkedCancelled) {
    std::list<RouteRequestInfo> list;
    // The counter is advanced before it is used and holds the last id given, so three calls from
    // 0xFFFE give 0xFFFF, 1 and 2. Zero is skipped on wrapping.
    uint16_t id = 0xFFFE;
    int calcType = 0;
    DriveRequest& requests = DriveRequest::Instance();
    for (int i = 0; i < 3; ++i) {
        requests.makeRouteRequestInfoList_requestList_routeCalcType_requestID(RouteCalcInfo(), list, &calcType, &id);
    }
    EXPECT_EQ(calcType, 1);
    std::vector<uint32_t> ids;
    for (const RouteRequestInfo& e : list) ids.push_back(e.ulRequestID);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0xFFFF, 1, 2})) << "65535 is followed by 1";

    // The three cancels cover the three outcomes: 0xFFFF is running and stays in the list, marked;
    // 2 is queued and is erased; 7 is unknown and changes nothing. Two of the three entries
    // remain.
    list.front().ulCalcStatus = RouteRequestInfo::kCalculating;
    requests.cancelRouteCalc_requestID(list, 0xFFFF);
    requests.cancelRouteCalc_requestID(list, 2);
    requests.cancelRouteCalc_requestID(list, 7);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().ulCalcStatus, RouteRequestInfo::kCancelled);
    EXPECT_EQ(list.back().ulRequestID, 1u);
    EXPECT_EQ(list.back().ulCalcStatus, RouteRequestInfo::kQueued);
    EXPECT_EQ(NextRouteRequestId(0), 1);
}

TEST(RGSoundManage, FixedPromptsAndPrefixesAsTheyGoToTheSoundPipeline) {
    std::vector<tagSM_SoundData_t> queued;
    // The sink captures a local vector by reference, so it has to be removed before the test
    // returns.
    RG_SoundManage::setSinkForTest([&](const tagSM_SoundData_t& r) {
        queued.push_back(r);
        return 0;
    });
    EXPECT_EQ(RG_SoundManage::PlaySound_funID(3, 2), 0);
    // Prompt numbers run from 0 to 6. Numbers outside are refused with -1 and queue nothing, which
    // is why five calls leave only three entries.
    EXPECT_EQ(RG_SoundManage::PlaySound_funID(7, 2), -1);
    EXPECT_EQ(RG_SoundManage::PlaySound_funID(-1, 2), -1);
    EXPECT_EQ(RG_SoundManage::playSound_funID_promKind("前方右转", 3, 1), 0);
    EXPECT_EQ(RG_SoundManage::playSound_funID_promKind(nullptr, 10, 3), 0);
    RG_SoundManage::setSinkForTest(nullptr);

    ASSERT_EQ(queued.size(), 3u);
    EXPECT_STREQ(queued[0].acText, "路线重新规划");
    EXPECT_EQ(queued[0].iFunID, 2);
    EXPECT_EQ(queued[0].iParam2, 0);
    // The length counts bytes and includes the terminator: six characters of 3 bytes each, plus 1,
    // make 19.
    EXPECT_EQ(queued[0].uiTextLen, std::strlen("路线重新规划") + 1);
    EXPECT_STREQ(queued[1].acText, "*12,前方右转");
    EXPECT_EQ(queued[1].iFunID, 3);
    EXPECT_STREQ(queued[2].acText, "*15");
    const char* const texts[] = {"路线规划中，请稍候", "路线规划完成", "系统未找到合适的路线", "路线重新规划",
                                 "路线重新规划失败",   "导航开始",     "导航停止"};
    // The table above must keep one text for each number below kFixedPromptCount, in number order;
    // a new prompt needs its line there too.
    for (int i = 0; i < RG_SoundManage::kFixedPromptCount; ++i) {
        EXPECT_STREQ(RG_SoundManage::FixedPromptText(i), texts[i]);
    }
}

}  // namespace
