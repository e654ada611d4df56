// Walk and bus routes through the socket channel against the reference server, which
// plans them on the sample city: the whole road from request to events and model, and
// the server's faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "WalkBusCases.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/walkbus/BusRouteControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "guide/server/RouteDrawingSource.h"
#include "guide/walkbus/WalkRouteControl.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"
#include "support/wait/WaitFor.h"

namespace guidetest {
namespace walk_bus_server_test {

// Places of the sample city (map units): south-west of the centre, and north-east of it.
const GeoLocation kFrom(1071870345, 367653146);
const GeoLocation kTo(1072194483, 367901790);

// A request between the two places; `moved` shifts the destination a few metres east, so
// that it is no repeat of the one before.
RouteCalcInfo request(int model, int type = 0, int moved = 0) {
    RouteCalcInfo info;
    info.iModel = model;
    info.iRCType = type;
    info.stStartPoint = kFrom;
    info.stDestPoint = GeoLocation(kTo.longitude + 100 * moved, kTo.latitude);
    return info;
}

class WalkBusServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_WALKBUS_REFSERVER_DIR";
        ASSERT_TRUE(server_.clear());
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), folder_.path().c_str()));
        Net_Init();
        Net_Enable();
        RGDelegate::Instance().setRGDelegate(&events_);
    }
    void TearDown() override {
        pellox::foundation::settleMainQueue();
        RGDelegate::Instance().deallocRGDelegate(&events_);
        Net_Shutdown();
        pellox::tuning::reset();
        server_.clear();
        UPF_Config_Reset();
    }
    bool fault(nlohmann::json options) const {
        options["cmd"] = "service";
        options["code"] = "10040002";
        return server_.command(options).value("ok", false);
    }
    std::vector<std::string> walkBusRequests() const {
        std::vector<std::string> texts;
        for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
            const std::string text = m.get<std::string>();
            if (text.rfind("10040002", 0) == 0) texts.push_back(text);
        }
        return texts;
    }

    // A session of this process's own: cases run side by side, each with its faults.
    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_WALKBUS_REFSERVER_DIR");
    edbfixture::TempFolder folder_;
    CalcEventLog events_;
    WalkRouteControl walk_;
    BusRouteControl bus_;
};

TEST_F(WalkBusServerTest, AWalkRouteThroughTheCity) {
    walk_.calcWalkRoute(request(kRouteModelWalk));
    ASSERT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    EXPECT_EQ(walkBusRequests(),
              (std::vector<std::string>{WalkRouteControl::makeWalkRouteURL_url(request(kRouteModelWalk))}));
    const auto walk = walk_.getWalkRouteData();
    ASSERT_TRUE(walk);
    EXPECT_GT(walk->iChildCnt, 2);
    EXPECT_EQ(walk->iChildCnt, static_cast<int>(walk->walkRouteDetailList.size()));
    // About 1.2 m a second over a walk of some kilometres.
    EXPECT_GT(walk->iWalkDistance, 1500);
    EXPECT_NEAR(walk->iTotalPlayTime, walk->iWalkDistance / 1.2 / 60, 2);
    // One shape per walk link; each starts where the one before ended.
    ASSERT_FALSE(walk->walkRouteNoteList.empty());
    for (size_t k = 1; k < walk->walkRouteNoteList.size(); ++k)
        EXPECT_EQ(walk->walkRouteNoteList[k].front().notePos, walk->walkRouteNoteList[k - 1].back().notePos);
    for (const RouteDetailInfo& step : walk->walkRouteDetailList) {
        EXPECT_EQ(step.iRouteType, 'W');
        EXPECT_FALSE(step.strDetail.empty());
    }
    EXPECT_EQ(walk->walkRouteDetailList.back().strDetail, "到达终点");
    EXPECT_FALSE(walk_.currentRequestInfo().routeInfo.DestAddr.empty());

    // The same again is answered at once.
    walk_.calcWalkRoute(request(kRouteModelWalk));
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    EXPECT_EQ(walkBusRequests().size(), 1u);
}

TEST_F(WalkBusServerTest, BusPlansThroughTheCity) {
    RouteCalcInfo info = request(kRouteModelBus, 2);
    info.cRequireNameFlag = 1;
    info.DestPtName = "测试大厦";
    bus_.calcBusRoute(info);
    ASSERT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    EXPECT_EQ(walkBusRequests(), (std::vector<std::string>{BusRouteControl::makeBusRouteURL_url(info)}));
    EXPECT_EQ(bus_.currentRequestInfo().routeInfo.DestPtName, "测试大厦");
    const int count = bus_.getBusRouteCount();
    ASSERT_GE(count, 2);
    ASSERT_LE(count, 5);
    std::set<std::string> names;
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE(n);
        const auto bus = bus_.getBusRouteData(n);
        ASSERT_TRUE(bus);
        EXPECT_FALSE(bus->strName.empty());
        names.insert(bus->strName);
        EXPECT_EQ(bus->routeAllDetailInfos.back().iRouteType, kRouteStepLast);
        // Every ride has its stops under its first step, a bus step.
        ASSERT_FALSE(bus->busStopInfos.empty());
        for (const auto& [first, stops] : bus->busStopInfos) {
            EXPECT_EQ(bus->routeAllDetailInfos.at(static_cast<size_t>(first)).iRouteType, kRouteLinkBus);
            EXPECT_GE(stops.size(), 2u);
        }
        EXPECT_EQ(bus->busRouteNoteList.at(kBusNotesOfRides).size(), bus->busStopInfos.size());
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(count)) << "each alternative rides other lines";
    // Fewest transfers first: the first plan rides no more lines than any other.
    const auto rides = [&](int n) { return bus_.getBusStopDatas(n)->size(); };
    for (int n = 1; n < count; ++n) EXPECT_LE(rides(0), rides(n));

    // Another route type is asked for.
    bus_.calcBusRoute(request(kRouteModelBus, 0));
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    EXPECT_EQ(walkBusRequests().size(), 2u);
}

// The plans a rider takes: none walks more than a rider accepts (one walked 2.7 km of a
// 3.4 km trip), and each ride says its fare where the plan's steps are read.
TEST_F(WalkBusServerTest, PlansWalkLittleAndEveryRideSaysItsFare) {
    constexpr int kMostWalked = 1500;  // metres
    struct Trip {
        const char* what;
        GeoLocation from, to;
    };
    const Trip trips[] = {
        {"south-west to north-east", kFrom, kTo},
        {"the tour's start to its museum", GeoLocation(1071953660, 367716284), GeoLocation(1071848195, 367909664)},
    };
    for (const Trip& trip : trips) {
        for (const int type : {0, 2, 3}) {
            SCOPED_TRACE(std::string(trip.what) + ", type " + std::to_string(type));
            RouteCalcInfo info = request(kRouteModelBus, type);
            info.stStartPoint = trip.from;
            info.stDestPoint = trip.to;
            bus_.calcBusRoute(info);
            ASSERT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
            const int count = bus_.getBusRouteCount();
            ASSERT_GE(count, 1);
            for (int n = 0; n < count; ++n) {
                const auto bus = bus_.getBusRouteData(n);
                ASSERT_TRUE(bus);
                EXPECT_LE(bus->iWalkDistance, kMostWalked) << bus->strName;
                for (const auto& [first, stops] : bus->busStopInfos) {
                    const std::string& text = bus->routeAllDetailInfos.at(static_cast<size_t>(first)).strDetail;
                    const size_t fare = text.find("票价");
                    ASSERT_NE(fare, std::string::npos) << text;
                    const std::string rest = text.substr(fare + std::string("票价").size());
                    EXPECT_TRUE(!rest.empty() && rest[0] >= '1' && rest[0] <= '9' &&
                                rest.find("元") != std::string::npos)
                        << text;
                }
            }
        }
    }
}

TEST_F(WalkBusServerTest, TheServersFaultsGiveTheirEvents) {
    pellox::tuning::override(pellox::guide::kWalkBusRouteTimeout.name, 1000);
    struct Case {
        const char* what;
        nlohmann::json fault;
        uint16_t event;
    };
    const std::vector<Case> cases = {
        {"no reply", {{"fault", "drop"}}, kRGEventCalcRouteNetFail},
        {"a reply later than the time-out",
         {{"fault", "delay"}, {"delay_ms", 3000}},
         kRGEventCalcRouteNetFail},
        {"a connection closed inside the reply", {{"fault", "cut"}}, kRGEventCalcRouteNetFail},
        {"a truncated reply", {{"fault", "truncate"}, {"at", 40}}, kRGEventCalcRouteFail},
        {"a no-route code", {{"fault", "code"}, {"return_code", 7}}, kRGEventCalcRouteFail},
    };
    // The first byte of each walk reply, to see that the code the case names is the one sent.
    int firstByte = -1;
    const RouteRequester service = serviceRouteRequester();
    walk_.setRequester([&](const char* text, ChunkStruct* reply, int timeoutSeconds) {
        const int rc = service(text, reply, timeoutSeconds);
        firstByte = rc == 0 && reply->length > 0 ? static_cast<uint8_t>(reply->data[0]) : -1;
        return rc;
    });
    int moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every request, the channel's own retries included, meets the fault.
        nlohmann::json always = c.fault;
        always["count"] = -1;
        ASSERT_TRUE(fault(always));
        walk_.calcWalkRoute(request(kRouteModelWalk, 0, ++moved));
        EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{c.event}));
        EXPECT_EQ(walk_.getWalkRouteData(), nullptr);
        if (c.fault.contains("return_code")) {
            // Code 7 is no route like any other non-zero code: no list, code 16, event 16641.
            EXPECT_EQ(firstByte, 7);
            EXPECT_EQ(walk_.currentRequestInfo().usReturnCode, RouteServiceControl::kNoRoute);
        }
        bus_.calcBusRoute(request(kRouteModelBus, 0, moved));
        EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{c.event}));
        EXPECT_EQ(bus_.getBusRouteCount(), 0);
        ASSERT_TRUE(server_.clear());
    }
    // And the next request goes through.
    walk_.calcWalkRoute(request(kRouteModelWalk, 0, ++moved));
    EXPECT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
}

// Through the facade: the request queue hands walk and bus requests to their controls,
// the facade and the one route source of route drawing read their results, and a cancel
// of the newest request reaches the control calculating it.
TEST_F(WalkBusServerTest, TheQueueCalculatesWalkAndBusRoutesForTheFacadeAndTheMap) {
    const auto idle = [] { return pellox::test::waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); }); };
    RGServer::clearWalkData();
    RGServer::clearBusData();
    RGServer::RG_StartCalcRoute(request(kRouteModelWalk));
    ASSERT_TRUE(idle());
    ASSERT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    const RGRouteSource* source = RGGraphicDataControl::Instance().routeSource();
    ASSERT_EQ(source, &RouteDrawingSource::Instance());
    ASSERT_TRUE(RGServer::getWalkRouteData());
    EXPECT_GT(RGServer::getWalkDetailCnt(), 2);
    EXPECT_EQ(source->getWalkRouteDetailInfoList().size(), static_cast<size_t>(RGServer::getWalkDetailCnt()));
    EXPECT_EQ(source->getWalkRouteNoteDatas(0).size(), RGServer::getWalkRouteNoteDatas(0)->size());
    EXPECT_EQ(RGServer::getWalkRouteDetailInfo(0)->strDetail, RGServer::getWalkRouteDetailInfoList()->front().strDetail);
    EXPECT_FALSE(RGServer::getWalkRouteDetailInfo(RGServer::getWalkDetailCnt()));
    EXPECT_EQ(RGServer::getWalkCalcInfo().stDestPoint, kTo);
    EXPECT_EQ(RGServer::getRouteDestPoint(), kTo);

    RGServer::RG_StartCalcRoute(request(kRouteModelBus, 1));
    ASSERT_TRUE(idle());
    ASSERT_EQ(events_.delivered(), (std::vector<uint16_t>{kRGEventCalcRouteFinish}));
    const int count = RGServer::getBusRouteCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(RGServer::getBusCalcInfo().iRCType, 1);
    RGServer::setCurBusRouteSelectIndex(1);
    RGServer::setCurBusStopSelectIndex(3);
    EXPECT_EQ(source->getCurBusRouteSelectIndex(), 1);
    EXPECT_EQ(source->getCurBusStopSelectIndex(), 3);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(source->getBusRouteDetailInfoList(n).size(), static_cast<size_t>(RGServer::getBusRouteDetailCnt(n)));
        EXPECT_EQ(source->getBusRouteStopDatas(n).size(), RGServer::getBusRouteStopDatas(n)->size());
        EXPECT_FALSE(source->getBusRouteNoteDatas(n).empty()) << "drawing reads the bus shapes";
        EXPECT_EQ(RGServer::getBusRouteNoteDatas(n), nullptr) << "the facade never gives them";
        EXPECT_EQ(RGServer::getBusData(n), BusRouteControl::Instance().getBusRouteData(n));
        EXPECT_TRUE(RGServer::getBusRouteDetailInfo_detailIndex(n, 0));
    }
    EXPECT_FALSE(RGServer::getBusData(count));
    EXPECT_TRUE(RGServer::getWalkRouteData()) << "a bus request leaves the walk route";

    // A slow walk request cancelled while it is being calculated sends no event.
    // Held until the cancel: an answer that came first would be delivered before it.
    ASSERT_TRUE(server_.hold(true));
    RGServer::RG_StartCalcRoute(request(kRouteModelWalk, 0, 1));
    ASSERT_TRUE(pellox::test::waitFor([&] { return walkBusRequests().size() == 3; }));
    RGServer::CancelCalcRoute();
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(events_.delivered().empty());
    EXPECT_EQ(WalkRouteControl::Instance().currentRequestInfo().usReturnCode, RouteServiceControl::kCancelled);

    RGServer::setCurBusRouteSelectIndex(0);
    RGServer::setCurBusStopSelectIndex(-1);
    RGServer::clearWalkData();
    RGServer::clearBusData();
    EXPECT_FALSE(RGServer::getWalkRouteData());
    EXPECT_EQ(RGServer::getBusRouteCount(), 0);
}

}  // namespace walk_bus_server_test
}  // namespace guidetest
