// The walk and bus route controls with a stand-in for the server: request texts, repeats,
// outcomes and their events, cancel, and what readers of the result may keep.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "WalkBusCases.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/net/ChunkStruct.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/walkbus/BusRouteControl.h"
#include "guide/walkbus/WalkRouteControl.h"
#include "platform/foundation/RunLoop.h"

namespace guidetest {
namespace walk_bus_control_test {

// Written to the configuration in SetUp and expected again in the request texts, so both must use
// this one constant.
constexpr const char* kServiceKey = "00112233445566778899aabbccddeeff";

// Answers every request with the same reply (or none) and keeps the request texts.
struct FakeServer {
    std::vector<uint8_t> reply = {1};
    bool fails = false;
    std::function<void()> whileOut;  // runs while a request is out
    std::vector<std::string> requests;
    std::vector<int> timeouts;

    RouteRequester requester() {
        // The returned function holds a pointer to this server, so the server must outlive each
        // control that was given it.
        return [this](const char* text, ChunkStruct* chunk, int timeoutSeconds) {
            requests.push_back(text);
            timeouts.push_back(timeoutSeconds);
            // Runs after the request is recorded but before its outcome is decided, so a cancel
            // made here reaches the control in mid-request, whether or not a reply follows.
            if (whileOut) whileOut();
            if (fails) return -1;
            ChunkStruct_Append(reply.data(), 1, reply.size(), chunk);
            ChunkStruct_EnsureBlock(chunk);
            return 0;
        };
    }
};

// Tests vary the longitudes and the type to make a request new or a repeat. The direction of 4000
// and the reroute flag of 1 differ from the -1 and 0 a walk request is recorded with, so the
// record test can see which control replaces them.
RouteCalcInfo request(int model, int32_t fromLon = 1071394960, int32_t toLon = 1071507326, int type = 0) {
    RouteCalcInfo info;
    info.iModel = model;
    info.iRCType = type;
    info.iUFOAbsDir = 4000;
    info.cReRouteFlag = 1;
    info.stStartPoint = GeoLocation(fromLon, 367779521);
    info.stDestPoint = GeoLocation(toLon, 367778983);
    return info;
}

std::vector<uint8_t> walkReply() {
    TestWalkLink link;
    link.steps = {{{1, 2}, 0, 0, "从起点向东出发"}, {{3, 4}, 0, 252, "到达终点"}};
    link.length = 500;
    link.time = 400;
    // No deltas: the parsed shape is then just its start and end, the two points a later test
    // counts.
    link.shape = {{1, 2}, {3, 4}, {}};
    return EncodeReply("北平市安和区迎宾大街", "同心茶餐厅", {{link}});
}

std::vector<uint8_t> busReply() {
    TestBusLink link;
    link.id = "1";
    link.name = "1路(东-西)";
    link.stops = {{"1", "东站", {1, 2}}, {"2", "西站", {3, 4}}};
    link.steps = {{{1, 2}, 0, 0, "在东站乘坐1路"}, {{3, 4}, 0, 0, "在西站下车"}};
    link.length = 3000;
    link.time = 900;
    link.shape = {{1, 2}, {3, 4}, {}};
    // The same link given as two routes makes two alternatives, so index 1 is the last valid one
    // in the bus tests.
    return EncodeReply("", "", {{link}, {link}});
}

class WalkBusControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string config = folder_.file("PelloxConfig");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded below.
        std::ofstream(config) << "$EDBPATH,edb\n$SERVICEKEY," << kServiceKey << "\n";
        UPF_Config_Reset();
        UPF_Config_Load(config.c_str(), folder_.path().c_str());
        RGDelegate::Instance().setRGDelegate(&events_);
    }
    void TearDown() override {
        // Events still queued are delivered while the log is registered and alive; removing the
        // log first would lose them or leave them without their receiver.
        pellox::foundation::settleMainQueue();
        RGDelegate::Instance().deallocRGDelegate(&events_);
        UPF_Config_Reset();
    }

    edbfixture::TempFolder folder_;
    CalcEventLog events_;
    // Declared before the controls because members are built in this order and destroyed in
    // reverse: the requesters point into this server for as long as the controls exist.
    FakeServer server_;
    WalkRouteControl walk_{server_.requester()};
    BusRouteControl bus_{server_.requester()};
};

TEST_F(WalkBusControlTest, RequestTextsAreExact) {
    server_.reply = walkReply();
    // The negative longitude shows that coordinates are written signed. The type stays 0 in the
    // request, yet the walk text expects type=1.
    walk_.calcWalkRoute(request(kRouteModelWalk, -5));
    RouteCalcInfo named = request(kRouteModelBus, 1071394960, 1071507326, 3);
    named.cRequireNameFlag = 1;
    named.DestPtName = "天安门 广场";
    bus_.calcBusRoute(named);
    // The name stays set, but with the flag at 0 the expected text has no dest part. The type
    // changes to 0 as well and is sent as given, unlike for a walk.
    named.cRequireNameFlag = 0;
    named.iRCType = 0;
    bus_.calcBusRoute(named);
    const std::string key = std::string("&key=") + kServiceKey + "&vercode=98";
    EXPECT_EQ(server_.requests,
              (std::vector<std::string>{
                  "10040002start_lon=-5&start_lat=367779521&end_lon=1071507326&end_lat=367778983"
                  "&limit=1&use=walk&type=1" +
                      key,
                  "10040002start_lon=1071394960&start_lat=367779521&end_lon=1071507326&end_lat=367778983"
                  "&limit=5&use=bus&type=3&dest=%E5%A4%A9%E5%AE%89%E9%97%A8+%E5%B9%BF%E5%9C%BA" +
                      key,
                  "10040002start_lon=1071394960&start_lat=367779521&end_lon=1071507326&end_lat=367778983"
                  "&limit=5&use=bus&type=0" +
                      key}));
    EXPECT_EQ(server_.timeouts, (std::vector<int>{10, 10, 10}));
}

TEST_F(WalkBusControlTest, ATextTooLongForTheKeyGoesWithoutIt) {
    RouteCalcInfo named = request(kRouteModelWalk);
    named.cRequireNameFlag = 1;
    named.DestPtName = std::string(400, '\xE5');  // 1200 bytes encoded
    const std::string text = WalkRouteControl::makeWalkRouteURL_url(named);
    // The text fills the request buffer up to the last character before the terminator, so the
    // encoded name is cut off and nothing can follow it.
    EXPECT_EQ(text.size(), RouteServiceControl::kRequestSize - 1);
    EXPECT_EQ(text.find("&key="), std::string::npos);
    // Shorter, with room for the version but not the key: the version goes alone.
    bool found = false;
    // Lengthens the name until the key no longer fits. Each byte adds three characters, while
    // "&key=" and the key take 5 + 32 = 37, so steps of three cannot jump over the lengths where
    // only the version fits.
    for (size_t n = 250; n < 400 && !found; ++n) {
        named.DestPtName = std::string(n, '\xE5');
        const std::string shorter = WalkRouteControl::makeWalkRouteURL_url(named);
        if (shorter.find("&key=") != std::string::npos) continue;
        found = true;
        // An encoded byte directly before the version shows that no part of a key was left between
        // them.
        EXPECT_TRUE(shorter.ends_with("%E5&vercode=98")) << n;
        EXPECT_LT(shorter.size(), RouteServiceControl::kRequestSize);
    }
    EXPECT_TRUE(found);
}

TEST_F(WalkBusControlTest, ARepeatAfterASuccessIsAnsweredWithoutTheServer) {
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    walk_.calcWalkRoute(request(kRouteModelWalk));
    EXPECT_EQ(server_.requests.size(), 1u);
    // Both calls report a finish, although only the first one reached the server: a repeat
    // answered from the held route must still notify.
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish, kRGEventCalcRouteFinish}));
    EXPECT_EQ(walk_.getWalkDetailCnt(), 2);
    // Another destination is asked for.
    walk_.calcWalkRoute(request(kRouteModelWalk, 1071394960, 1071507000));
    EXPECT_EQ(server_.requests.size(), 2u);

    // A bus repeat must also keep the route type.
    server_.reply = busReply();
    bus_.calcBusRoute(request(kRouteModelBus, 1, 2, 1));
    bus_.calcBusRoute(request(kRouteModelBus, 1, 2, 1));
    bus_.calcBusRoute(request(kRouteModelBus, 1, 2, 2));
    // Two walk requests and two bus requests: the second bus call repeats the first, and the third
    // differs only in its type, 2 instead of 1.
    EXPECT_EQ(server_.requests.size(), 4u);
    EXPECT_EQ(bus_.getBusRouteCount(), 2);
}

TEST_F(WalkBusControlTest, ARepeatAfterAFailureAsksAgain) {
    // A reply of this single byte counts as a failure, so no route is held that could answer the
    // same request next time.
    server_.reply = {16};
    walk_.calcWalkRoute(request(kRouteModelWalk));
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    EXPECT_EQ(server_.requests.size(), 2u);
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFail, kRGEventCalcRouteFinish}));
}

TEST_F(WalkBusControlTest, EachOutcomeHasItsCodeAndEvent) {
    struct Case {
        const char* what;
        bool fails;
        std::vector<uint8_t> walkReply;
        std::vector<uint8_t> busReply;
        uint16_t walkCode, busCode;
        std::vector<uint16_t> events;  // walk's, then bus's
    };
    std::vector<uint8_t> malformed = walkReply();
    // With no deltas and an empty name, the reply ends in a four-byte delta count and a one-byte
    // name length. Cutting three bytes removes that length and half of the count, so the shape can
    // no longer be read.
    malformed.resize(malformed.size() - 3);
    // The controls differ in one row: for a reply of no bytes the walk control gives code 1 and a
    // network failure, the bus control 16 and a plain failure.
    const std::vector<Case> cases = {
        {"routes", false, walkReply(), busReply(), 0, 0, {kRGEventCalcRouteFinish, kRGEventCalcRouteFinish}},
        {"no reply", true, {}, {}, 1, 1, {kRGEventCalcRouteNetFail, kRGEventCalcRouteNetFail}},
        {"a reply of one byte 5", false, {5}, {5}, 16, 16, {kRGEventCalcRouteFail, kRGEventCalcRouteFail}},
        {"no routes",
         false,
         EncodeReply("", "", {}),
         EncodeReply("", "", {}),
         16,
         16,
         {kRGEventCalcRouteFail, kRGEventCalcRouteFail}},
        {"a reply of no bytes", false, {}, {}, 1, 16, {kRGEventCalcRouteNetFail, kRGEventCalcRouteFail}},
        {"a malformed reply",
         false,
         malformed,
         malformed,
         16,
         16,
         {kRGEventCalcRouteFail, kRGEventCalcRouteFail}},
    };
    // Raised before each request, so start longitudes run 1001, 1002 and on. An unchanged request
    // after the successful first row could be answered as a repeat and never meet the new reply.
    int32_t lon = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.fails = c.fails;
        server_.reply = c.walkReply;
        walk_.calcWalkRoute(request(kRouteModelWalk, ++lon));
        server_.reply = c.busReply;
        bus_.calcBusRoute(request(kRouteModelBus, ++lon));
        EXPECT_EQ(walk_.currentRequestInfo().usReturnCode, c.walkCode);
        EXPECT_EQ(bus_.currentRequestInfo().usReturnCode, c.busCode);
        // Taking the events also empties the log, so each row sees just its own two, the walk's
        // first.
        EXPECT_EQ(events_.delivered(), c.events);
        EXPECT_EQ(walk_.getWalkRouteData() != nullptr, c.walkCode == 0);
        EXPECT_EQ(bus_.getBusRouteCount(), c.busCode == 0 ? 2 : 0);
    }
}

TEST_F(WalkBusControlTest, ACancelWhileTheRequestIsOutEndsWithoutAnEvent) {
    server_.reply = walkReply();
    // The cancel is made from inside the running request, which puts it between sending and the
    // handling of the reply without needing a second thread.
    server_.whileOut = [this] { walk_.cancelWalkRouteCalc(); };
    walk_.calcWalkRoute(request(kRouteModelWalk));
    EXPECT_EQ(walk_.currentRequestInfo().usReturnCode, RouteServiceControl::kCancelled);
    EXPECT_EQ(walk_.getWalkRouteData(), nullptr);

    server_.reply = busReply();
    server_.fails = true;  // a cancelled request that also got no reply is still just cancelled
    server_.whileOut = [this] { bus_.cancelBusRouteCalc(); };
    bus_.calcBusRoute(request(kRouteModelBus));
    EXPECT_EQ(bus_.currentRequestInfo().usReturnCode, RouteServiceControl::kCancelled);
    EXPECT_EQ(bus_.getBusRouteCount(), 0);
    EXPECT_TRUE(events_.delivered().empty());

    // The next request is not cancelled.
    server_.whileOut = nullptr;
    server_.fails = false;
    bus_.calcBusRoute(request(kRouteModelBus));
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
}

TEST_F(WalkBusControlTest, ACancelWithNoRequestOfItsIdChangesNothing) {
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    // A copy, so the comparison below is with the state before the cancel.
    const RouteRequestInfo before = walk_.currentRequestInfo();
    walk_.cancelWalkRouteCalc();
    const RouteRequestInfo after = walk_.currentRequestInfo();
    EXPECT_EQ(after.ulCalcStatus, before.ulCalcStatus);
    EXPECT_EQ(after.usReturnCode, RouteServiceControl::kSuccess);
    walk_.calcWalkRoute(request(kRouteModelWalk));
    // Still one request: the late cancel left the finished result in place, and it answers the
    // repeat.
    EXPECT_EQ(server_.requests.size(), 1u);
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish, kRGEventCalcRouteFinish}));
}

TEST_F(WalkBusControlTest, TheRequestRecordKeepsTheRequestWithTheReplysDestination) {
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    const RouteRequestInfo walked = walk_.currentRequestInfo();
    EXPECT_EQ(walked.ulRequestID, 1u);
    EXPECT_EQ(walked.ulCalcStatus, RouteRequestInfo::kIdle);
    // The request carried 4000 and 1; the walk control records -1 and 0 in their place, while the
    // start point stays as asked.
    EXPECT_EQ(walked.routeInfo.iUFOAbsDir, -1);
    EXPECT_EQ(walked.routeInfo.cReRouteFlag, 0);
    EXPECT_EQ(walked.routeInfo.stStartPoint, GeoLocation(1071394960, 367779521));
    EXPECT_EQ(walked.routeInfo.DestAddr, "北平市安和区迎宾大街");
    EXPECT_EQ(walked.routeInfo.DestPtName, "同心茶餐厅");

    server_.reply = busReply();
    bus_.calcBusRoute(request(kRouteModelBus, 7, 8, 2));
    const RouteRequestInfo ridden = bus_.currentRequestInfo();
    EXPECT_EQ(ridden.routeInfo.iUFOAbsDir, 4000);  // a bus request is kept as it came
    EXPECT_EQ(ridden.routeInfo.cReRouteFlag, 1);
    EXPECT_EQ(ridden.routeInfo.iRCType, 2);
}

TEST_F(WalkBusControlTest, AReaderKeepsTheRouteItWasGiven) {
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    // These results are held across the next calculation. The failing request below starts at 42
    // so that it is not a repeat, and it empties the control, yet the steps and shapes already
    // handed out must stay readable.
    const auto steps = walk_.getWalkRouteDetailInfoList();
    const auto shapes = walk_.getWalkDataRouteNotes(0);
    ASSERT_TRUE(steps && shapes);
    server_.reply = {16};
    walk_.calcWalkRoute(request(kRouteModelWalk, 42));
    EXPECT_EQ(walk_.getWalkRouteDetailInfoList(), nullptr);
    EXPECT_EQ(walk_.getWalkDetailCnt(), 0);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[1].strDetail, "到达终点");
    ASSERT_EQ(shapes->size(), 1u);
    EXPECT_EQ((*shapes)[0].size(), 2u);
}

TEST_F(WalkBusControlTest, AccessorsOfRoutesAndStepsThatDoNotExistGiveNothing) {
    // Before the first request the accessors already have to cope with there being no route at
    // all.
    EXPECT_EQ(walk_.getWalkRouteData(), nullptr);
    EXPECT_EQ(walk_.getWalkDetailCnt(), 0);
    EXPECT_FALSE(walk_.getWalkDataRouteDetailInfo(0));
    server_.reply = walkReply();
    walk_.calcWalkRoute(request(kRouteModelWalk));
    EXPECT_TRUE(walk_.getWalkDataRouteDetailInfo(1));
    // The reply has two steps, so 0 and 1 are valid, and 2 and -1 test just past either end.
    EXPECT_FALSE(walk_.getWalkDataRouteDetailInfo(2));
    EXPECT_FALSE(walk_.getWalkDataRouteDetailInfo(-1));
    EXPECT_EQ(walk_.getWalkDataRouteNotes(1), nullptr);

    server_.reply = busReply();
    bus_.calcBusRoute(request(kRouteModelBus));
    EXPECT_EQ(bus_.getBusDataRouteDetailCnt(1), 2);
    EXPECT_EQ(bus_.getBusDataRouteDetailCnt(2), 0);
    EXPECT_EQ(bus_.getBusRouteData(2), nullptr);
    EXPECT_EQ(bus_.getBusStopDatas(-1), nullptr);
    EXPECT_EQ(bus_.getBusRouteNoteDatas(5), nullptr);
    EXPECT_EQ(bus_.getBusDataRouteDetailInfoList(9), nullptr);
    EXPECT_TRUE(bus_.getBusRouteDetailInfo_detailIndex(1, 1));
    EXPECT_FALSE(bus_.getBusRouteDetailInfo_detailIndex(1, 2));
    ASSERT_TRUE(bus_.getBusStopDatas(0));
    // Stop lists are kept under a key for each ride; the only ride of this alternative is under 0
    // and has both its stops.
    EXPECT_EQ(bus_.getBusStopDatas(0)->at(0).size(), 2u);
}

TEST_F(WalkBusControlTest, TheBusSelectionOutlivesANewRequest) {
    EXPECT_EQ(bus_.getCurSelectRouteIndex(), 0);
    EXPECT_EQ(bus_.getCurSelectStopIndex(), -1);
    bus_.setCurSelectRouteIndex(1);
    // No route is held yet, and the reply that follows has only two stops, so 3 shows that the
    // selection is stored as given, without a range check, and is kept by both a new result and a
    // clear.
    bus_.setCurSelectStopIndex(3);
    server_.reply = busReply();
    bus_.calcBusRoute(request(kRouteModelBus));
    bus_.clearBusRouteData();
    EXPECT_EQ(bus_.getCurSelectRouteIndex(), 1);
    EXPECT_EQ(bus_.getCurSelectStopIndex(), 3);
}

}  // namespace walk_bus_control_test
}  // namespace guidetest
