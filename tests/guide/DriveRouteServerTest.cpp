// Drive route calculation through the reference server: the exact request text, the
// model equal to the route maker's, the two parts of a long reply, a connection dropped
// while guiding, reroute retries, failures, and the request queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "DriveRouteServerSupport.h"
#include "RouteReplyFiles.h"
#include "engine/os/Tuning.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/guidance/GuideClock.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "guide/server/RouteDrawingSource.h"
#include "guide/server/RouteModeCalculator.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"
#include "support/wait/WaitFor.h"

namespace guidetest {
namespace {

using Events = std::vector<uint16_t>;

TEST_F(DriveRouteServerTest, ServerGetsTheExactTextAndTheModelIsTheMakersRoute) {
    for (const char* name : {"city_shortest", "short", "highway_toll"}) {
        SCOPED_TRACE(name);
        clearRecords();
        ASSERT_TRUE(server_.clear());
        // The stored reply gives the expected model, and its two sizes tell whether a second part
        // follows: only then is a download event expected after the finish event.
        const RouteCase reply = LoadRouteCase(name);
        RouteCalcInfo request = caseRequest(name);
        const bool named = std::string(name) == "short";
        if (named) {
            request.cRequireNameFlag = 1;
            request.DestPtName = "西单 A-1";
        }
        RGServer::RG_StartCalcRoute(request);
        ASSERT_TRUE(waitEvent(kRGEventCalcRouteFinish));
        ASSERT_TRUE(waitIdle());

        // A first calculation carries no direction. With -1, expectedText leaves "&ufodir=" out,
        // whatever the request held before.
        request.iUFOAbsDir = -1;
        EXPECT_EQ(driveTexts(), std::vector<std::string>{expectedText(request)});
        if (named) {
            EXPECT_NE(driveTexts().front().find("&dest=%E8%A5%BF%E5%8D%95+A-1&"), std::string::npos);
        }
        ExpectModelMatchesTruth(control().currentResult(), reply.truth, true);
        const bool twoParts = reply.midSize() < reply.allSize();
        EXPECT_EQ(events, twoParts ? (Events{kRGEventCalcRouteFinish, kRGEventDownLoadFinish})
                                   : Events{kRGEventCalcRouteFinish});
        EXPECT_EQ(RGServer::getDriveRouteTypeIndex(), request.iRCType);
        // A name that the request asked to send is kept. Otherwise the name in the reply replaces
        // the placeholder that caseRequest put in.
        EXPECT_EQ(RGServer::getDriveRouteCalcInfo().DestPtName,
                  named ? "西单 A-1" : reply.truth.at("summary").at("destName").get<std::string>());
        EXPECT_EQ(RGServer::getDriveNodeInfoCount(), static_cast<int>(control().getRouteData()->nodeCount()));
        EXPECT_TRUE(RGServer::IsDriveRouteCalcSuccess());
        EXPECT_EQ(control().getRouteDownloadStatus(), 1);
        EXPECT_TRUE(control().getRouteValiableFlag());
        EXPECT_TRUE(shapes().empty()) << "no guidance runs: nothing goes to matching";
        EXPECT_TRUE(prompts().empty());
    }
    // Three routes were calculated, but a route is kept under its condition, and a later one with
    // the same condition takes the place of the earlier.
    EXPECT_EQ(RGServer::getDriveRouteCnts(), 2) << "keys 2 (shortest) and 1 (fastest)";
}

TEST_F(DriveRouteServerTest, AlternativesAreKeptPerConditionAndOneIsSelected) {
    // All three are queued at once without waiting between them; the queue calculates them one
    // after the other, so the last one asked for is also the newest result.
    for (const char* name : {"city_fastest", "city_shortest", "city_alternative"}) {
        RGServer::RG_StartCalcRoute(caseRequest(name));
    }
    ASSERT_TRUE(waitEvent(kRGEventCalcRouteFinish, 3));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(RGServer::getDriveRouteAllKeys(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RGServer::getDriveRouteTypeIndex(), 3) << "the newest result is selected";
    // Read while key 3 is selected, so this is the length of the alternative. The comparison after
    // selectDriveRoute(2) shows that the queries have switched to another route.
    const uint32_t shortest = RGServer::getDriveAllRouteInfo()->ulTotalLen;
    EXPECT_EQ(RGServer::selectDriveRoute(2), 1);
    // A refused key answers 0 and leaves the selection where it was, on 2.
    EXPECT_EQ(RGServer::selectDriveRoute(0), 0);
    EXPECT_EQ(RGServer::getDriveRouteTypeIndex(), 2);
    EXPECT_NE(RGServer::getDriveAllRouteInfo()->ulTotalLen, shortest);
    const DriveAllRouteResltInfo shown = RGServer::getDriveAllRouteResultData();
    const RouteCalcInfo request = caseRequest("city_shortest");
    EXPECT_TRUE(shown.rect.isInRect(request.stStartPoint));
    EXPECT_TRUE(shown.rect.isInRect(request.stDestPoint));
    EXPECT_TRUE(shown.rect.isInRect(shown.routeCenterGeo)) << "the map facade fits the rectangle";

    // Route drawing reads the routes through the facade.
    const RGRouteSource* source = RGGraphicDataControl::Instance().routeSource();
    ASSERT_EQ(source, &RouteDrawingSource::Instance());
    const auto lists = source->getDriveRouteNodeList(-1);
    ASSERT_TRUE(lists);
    // The list holds one node list for each link of the current route.
    EXPECT_EQ(lists->size(), static_cast<size_t>(control().GetRouteLinkCnts()));
    EXPECT_EQ(source->getDriveRouteDetailInfo().size(), static_cast<size_t>(RGServer::getDriveRouteDetailCount()));
    EXPECT_EQ(source->getDriveRouteAllKeys(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(source->getDriveRouteNodeList(4));
    // Set through the drawing source and read back through RGServer: both work on the same
    // setting, which judgeRouteDisp also follows.
    RouteDrawingSource::Instance().setDriveScreenDrawRouteType(2);
    EXPECT_EQ(RGServer::getDriveScreenDrawRouteType(), std::vector<int>{2});
    EXPECT_TRUE(control().judgeRouteDisp(2));
    RouteDrawingSource::Instance().clearDriveScreenDrawRouteType();
    EXPECT_TRUE(RGServer::getDriveScreenDrawRouteType().empty());
    RGServer::clearDriveAllRouteInfo();
    EXPECT_EQ(RGServer::getDriveRouteCnts(), 0);
    EXPECT_EQ(RGServer::getDriveAllRouteInfo(), nullptr);
    EXPECT_EQ(RGServer::getDriveRouteGuidePosCnt(kUseKindAll), -1);
}

TEST_F(DriveRouteServerTest, TheFirstPartIsUsableBeforeTheRestArrives) {
    control().setIsStartGuide(true);
    // The pause between the two parts is the time in which the state after the first part can be
    // looked at; the checks up to the next wait have to fit into it.
    ASSERT_TRUE(service({{"pause_ms", 1500}}));
    const RouteCase reply = LoadRouteCase("city_fastest");
    ASSERT_LT(reply.midSize(), reply.allSize());
    RGServer::RG_StartCalcRoute(caseRequest("city_fastest"));

    ASSERT_TRUE(waitEvent(kRGEventCalcRouteFinish));
    EXPECT_EQ(eventCount(kRGEventDownLoadFinish), 0u);
    EXPECT_TRUE(RGServer::IsDriveRouteCalcSuccess()) << "guidance may start on the first part";
    EXPECT_EQ(control().getGuidePosDownState(), 1);
    // At this moment the model holds just the guide points of the first part. The same query after
    // the second event gives the full number, so the rest is added to what the current route
    // shows.
    EXPECT_EQ(control().getRouteData()->m_RouteGuideInfoList.size(), reply.firstPartGuides());
    EXPECT_EQ(control().getRouteDownloadStatus(), 0);
    EXPECT_TRUE(shapes().empty()) << "matching gets the route once it is whole";

    ASSERT_TRUE(waitEvent(kRGEventDownLoadFinish));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(events, (Events{kRGEventCalcRouteFinish, kRGEventDownLoadFinish}));
    EXPECT_EQ(control().getRouteData()->m_RouteGuideInfoList.size(), reply.guides());
    // Exactly one shape was handed over, and its size is the node count of the whole route,
    // although guidance was running from the start.
    EXPECT_EQ(shapes(), std::vector<long>{static_cast<long>(control().getRouteData()->nodeCount())});
    EXPECT_EQ(control().getRouteDownloadStatus(), 1);
    EXPECT_EQ(control().getGuidePosDownState(), 0);
}

TEST_F(DriveRouteServerTest, AConnectionDroppedInTheRestWhileGuidingReroutesOnce) {
    struct Case {
        const char* what;
        nlohmann::json reroute;  // options for the reroute's reply
        Events after;
        std::string prompt;
    };
    const Case cases[] = {
        // A reroute whose first part arrived is a success; its rest then arrives too.
        {"the reroute succeeds", nlohmann::json::object(), {kRGEventRerouteSuccess, kRGEventDownLoadFinish}, "路线重新规划"},
        // Dropped after part of its reply arrived, the channel does not repeat it.
        {"the reroute is dropped too", {{"drop_after", 40}}, {kRGEventReCalcRouteFail}, "路线重新规划失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        ASSERT_TRUE(server_.clear());
        const RouteCalcInfo request = caseRequest("city_fastest");
        setVehicle(vehicleAt(request));
        control().setIsStartGuide(true);
        // The pause after the first part leaves time to set the reroute's options.
        ASSERT_TRUE(service({{"drop_in_rest", true}, {"pause_ms", 1000}}));
        RGServer::RG_StartCalcRoute(request);
        ASSERT_TRUE(waitEvent(kRGEventCalcRouteFinish));
        if (!c.reroute.empty()) {
            // The reply to the first request is already under way, so these options act on the
            // next request, the reroute. They must be set before the connection breaks, because
            // the reroute follows without any action of the test.
            ASSERT_TRUE(service(c.reroute));
        }
        ASSERT_TRUE(waitEvent(c.after.back()));
        ASSERT_TRUE(waitIdle());

        // The first part has been reported as a finished route, so the broken rest is reported as
        // an event of its own before the outcome of the reroute.
        Events expected{kRGEventCalcRouteFinish, kRGEventLongGuidFail};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(events, expected);
        EXPECT_EQ(prompts(), std::vector<std::string>{c.prompt});
        const std::vector<std::string> texts = driveTexts();
        ASSERT_EQ(texts.size(), 2u) << "exactly one reroute, and no repeat of a reply cut after body bytes";
        // The start stays that of the first request because the vehicle was placed there. Its
        // bearing of 90 gives the direction word 65534, and the name is the one the first reply
        // brought, sent because the flag is now 1.
        RouteCalcInfo reroute = request;
        reroute.cReRouteFlag = 1;
        reroute.cRequireNameFlag = 1;
        reroute.iUFOAbsDir = 65534;
        reroute.DestPtName = LoadRouteCase("city_fastest").truth.at("summary").at("destName").get<std::string>();
        EXPECT_EQ(texts[1], expectedText(reroute)) << "from the vehicle, its way, to the destination named";
        if (c.reroute.empty()) {
            // The first part of the new route goes to matching at once, the whole when it is in.
            ASSERT_EQ(shapes().size(), 2u);
            EXPECT_EQ(shapes().back(), static_cast<long>(control().getRouteData()->nodeCount()));
            EXPECT_TRUE(control().getIsStartGuide());
            EXPECT_TRUE(control().getRouteValiableFlag());
            const RouteRestInfo rest = RGServer::getDriveRouteResetInfo();
            EXPECT_TRUE(rest.stDest.bValidFlag);
            EXPECT_EQ(rest.stDest.ulRestDist, RGServer::getDriveAllRouteInfo()->ulTotalLen);
        } else {
            EXPECT_EQ(shapes(), std::vector<long>{-1}) << "matching loses the route";
            EXPECT_FALSE(control().getRouteValiableFlag());
        }
        // The count of tries is back at zero after success and failure alike, so the next reroute
        // begins afresh.
        EXPECT_EQ(control().getReRouteTryCnt(), 0);
    }
}

TEST_F(DriveRouteServerTest, AReplyThatEndsBeforeItsRestIsAFailedRestNotACompleteRoute) {
    const RouteCase reply = LoadRouteCase("city_fastest");
    ASSERT_TRUE(service({{"cut_rest", true}}));
    RGServer::RG_StartCalcRoute(caseRequest("city_fastest"));
    ASSERT_TRUE(waitEvent(kRGEventLongGuidFail));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(events, (Events{kRGEventCalcRouteFinish, kRGEventLongGuidFail}));
    // The request ends with kNoRoute although a first part was delivered and stays usable, so the
    // return code alone does not tell whether there is a route to show.
    EXPECT_EQ(control().getCalcRequesInfo().usReturnCode, RouteRequest::kNoRoute);
    EXPECT_EQ(control().getRouteDownloadStatus(), 0);
    EXPECT_EQ(control().getRouteData()->m_RouteGuideInfoList.size(), reply.firstPartGuides())
        << "the first part stays as it was handed over";
    EXPECT_EQ(driveTexts().size(), 1u) << "no reroute while not guiding";
}

TEST_F(DriveRouteServerTest, RerouteRetriesTwiceSilentlyAfterPausesThenSpeaksItsOutcome) {
    struct Case {
        int failures;
        Events after;
        std::string prompt;
        long lastShape;  // -1: matching loses the route
    };
    // With two failures the third attempt brings the route; with three every attempt is used up.
    // Of lastShape only the sign matters: 1 stands for any route given to matching, -1 for its
    // removal.
    const Case cases[] = {
        {2, {kRGEventRerouteSuccess, kRGEventDownLoadFinish}, "路线重新规划", 1},
        {3, {kRGEventReCalcRouteFail}, "路线重新规划失败", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + " failures");
        RouteCalcInfo request;
        ASSERT_NO_FATAL_FAILURE(planWhole("city_fastest", &request));

        // Guidance finds the vehicle off the route and asks, from its own thread.
        control().setIsStartGuide(true);
        ASSERT_TRUE(service({{"no_route", true}, {"count", c.failures}}));
        // A clock moved by hand lets the test step over the pauses without waiting. It is atomic
        // because other threads read it, and the hook is removed at the end of each round, before
        // this variable goes out of scope.
        std::atomic<int64_t> now{1000};
        guideclock::setNowForTest([&now] { return now.load(); });
        // The join only waits until ReRouteProc has returned; the outcome of the attempt comes
        // later and is waited for separately.
        const auto ask = [](int key) {
            std::thread guidance([key] { control().ReRouteProc(key); });
            guidance.join();
        };
        control().setReRouteFlag(true);
        ask(control().GetDriveRouteTypeIndex());
        // Each failed attempt leaves the next waiting for its pause, which guidance then
        // sends: never two back to back.
        for (int attempt = 2; attempt <= std::min(c.failures + 1, DriveRouteControl::kReRouteTries); ++attempt) {
            ASSERT_TRUE(pellox::test::waitFor([] { return control().reroutePending(); }));
            // One second before the pause is over nothing is handed out, and the waiting reroute
            // stays in place. The clock stood still while the attempt failed, so the pause counts
            // from exactly this value.
            EXPECT_FALSE(control().takeDueReroute(now + DriveRouteControl::kReRouteTryPauseSeconds - 1));
            // The texts so far are the planned route and the attempts already made: 1 + (attempt -
            // 1), which is attempt.
            EXPECT_EQ(driveTexts().size(), static_cast<size_t>(attempt));
            now += DriveRouteControl::kReRouteTryPauseSeconds;
            // Once the pause is over the call hands out the key of the route to calculate again.
            // Asking for it is left to the caller, here as in guidance.
            const std::optional<int> key = control().takeDueReroute(now);
            ASSERT_TRUE(key);
            ask(*key);
        }
        ASSERT_TRUE(waitEvent(c.after.back()));
        ASSERT_TRUE(waitIdle());

        EXPECT_EQ(events, c.after) << "the retries are silent";
        EXPECT_EQ(prompts(), std::vector<std::string>{c.prompt});
        const std::vector<std::string> texts = driveTexts();
        EXPECT_EQ(texts.size(), 1u + 3u) << "three attempts in all, or two and the one that succeeded";
        for (size_t k = 1; k < texts.size(); ++k) EXPECT_NE(texts[k].find("&reroute=1&"), std::string::npos);
        ASSERT_FALSE(shapes().empty());
        EXPECT_EQ(shapes().back() < 0, c.lastShape < 0);
        EXPECT_FALSE(control().getReRouteFlag());
        EXPECT_EQ(control().getReRouteTryCnt(), 0);
        EXPECT_EQ(control().getRouteValiableFlag(), c.lastShape > 0);
        // After the last failure a new round waits, longer; after a success nothing does.
        EXPECT_EQ(control().reroutePending(), c.lastShape < 0);
        if (c.lastShape < 0) {
            // After the last failure the wait is kReRouteAgainSeconds instead of the pause between
            // tries. It is checked on both sides of its limit, and the second call takes the
            // waiting round away.
            EXPECT_FALSE(control().takeDueReroute(now + DriveRouteControl::kReRouteAgainSeconds - 1));
            EXPECT_TRUE(control().takeDueReroute(now + DriveRouteControl::kReRouteAgainSeconds));
        }
        guideclock::setNowForTest(nullptr);
        control().setIsStartGuide(false);
    }
}

TEST_F(DriveRouteServerTest, NoRouteAndNetworkFailureEachGiveTheirEvent) {
    struct Case {
        const char* what;
        nlohmann::json options;
        Events after;
        std::vector<std::string> prompts;
        size_t texts;
    };
    // The last number in each case is how many texts the server received. A connection dropped
    // before any byte is repeated once by the channel, so one such drop ends in a route, and two
    // end as a network failure after the second text. A refused status is an answer: it is not
    // repeated. The condition 2 refused in the second case is the one that city_shortest asks for.
    const Case cases[] = {
        {"no route", {{"no_route", true}, {"no_route_code", 3}}, {kRGEventCalcRouteFail}, {"系统未找到合适的路线"}, 1},
        {"no route for the condition", {{"no_route_conditions", {2}}}, {kRGEventCalcRouteFail}, {"系统未找到合适的路线"}, 1},
        {"dropped before any byte, then answered",
         {{"drop_after", -12}},
         {kRGEventCalcRouteFinish, kRGEventDownLoadFinish},
         {},
         2},
        {"dropped before any byte twice", {{"drop_after", -12}, {"count", 2}}, {kRGEventCalcRouteNetFail}, {}, 2},
        {"a whole route with status 500", {{"reply_status", 500}}, {kRGEventCalcRouteNetFail}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        ASSERT_TRUE(server_.clear());
        ASSERT_TRUE(service(c.options));
        RGServer::RG_StartCalcRoute(caseRequest("city_shortest"));
        ASSERT_TRUE(waitEvent(c.after.back()));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(events, c.after);
        EXPECT_EQ(prompts(), c.prompts);
        const std::vector<std::string> texts = driveTexts();
        ASSERT_EQ(texts.size(), c.texts) << "the channel repeats a request once when nothing of the reply arrived";
        if (texts.size() == 2) {
            // The repeat is the same request sent again, not a new calculation with changed
            // values.
            EXPECT_EQ(texts[0], texts[1]);
        }
        // The first event decides the rest: a finished route makes the route valid and gives
        // kSuccess, while the two failures leave no valid route and differ in their return code.
        const uint16_t event = c.after.front();
        const bool routed = event == kRGEventCalcRouteFinish;
        EXPECT_EQ(control().getRouteValiableFlag(), routed);
        EXPECT_EQ(control().getCalcRequesInfo().usReturnCode,
                  routed ? RouteRequest::kSuccess
                         : (event == kRGEventCalcRouteNetFail ? RouteRequest::kNetFail : RouteRequest::kNoRoute));
    }
}

TEST_F(DriveRouteServerTest, CancellingTheNewestRequestSendsNoEvent) {
    // Waiting: the newest is taken off the queue, the older one runs.
    ASSERT_TRUE(server_.hold(true));
    RGServer::RG_StartCalcRoute(caseRequest("city_fastest"));
    // Once the server holds the first request, it has left the queue and is being calculated. Only
    // then is the second request certain to be the single one waiting.
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    RGServer::RG_StartCalcRoute(caseRequest("short"));
    EXPECT_EQ(RGCalcRouteControl::Instance().waitingCount(), 1u);
    // Cancel acts on the newest request. That one is still queued, so it is simply removed, and
    // the older one held by the server goes on to its normal end.
    RGServer::CancelCalcRoute();
    EXPECT_EQ(RGCalcRouteControl::Instance().waitingCount(), 0u);
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(waitEvent(kRGEventDownLoadFinish));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(events, (Events{kRGEventCalcRouteFinish, kRGEventDownLoadFinish}));
    EXPECT_EQ(driveTexts().size(), 1u);

    // Being calculated: the transfer is abandoned and nothing is reported.
    clearRecords();
    ASSERT_TRUE(server_.clear());
    ASSERT_TRUE(server_.hold(true));
    RGServer::RG_StartCalcRoute(caseRequest("short"));
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
    // This time nothing waits behind the held request, so the newest request is the one being
    // calculated. The held reply is let go only after the cancel and must not be reported.
    RGServer::CancelCalcRoute();
    EXPECT_FALSE(RGServer::IsDriveRouteCalcSuccess() && control().getRouteCalcState() != 0);
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(prompts().empty());
    EXPECT_EQ(control().getRouteCalcState(), DriveRouteControl::kCalcIdle);
    EXPECT_EQ(control().getCalcRequesInfo().usReturnCode, RouteRequest::kCancelled);
    EXPECT_EQ(RGServer::getDriveRouteTypeIndex(), 1) << "the route of before stays";
    EXPECT_TRUE(control().RouteCalcIsCancel(control().getCurRequestID())) << "the list is empty";
}

// Stands in for the controller of a travel mode: records what it calculates, on which
// thread, and holds the first request until released.
class HeldCalculator : public RouteModeCalculator {
  public:
    void calcRoute(const RouteCalcInfo& request) override {
        std::unique_lock<std::mutex> g(lock);
        seen.emplace_back(request.usReqID, std::this_thread::get_id());
        changed.notify_all();
        // Waiting gives up the lock, so count, cancelRouteCalc and release can run meanwhile. The
        // condition is tested again after every wake-up, because a wake-up alone does not mean
        // released.
        changed.wait(g, [&] { return released; });
    }
    void cancelRouteCalc() override {
        std::lock_guard<std::mutex> g(lock);
        ++cancels;
    }
    void release() {
        std::lock_guard<std::mutex> g(lock);
        released = true;
        changed.notify_all();
    }
    size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return seen.size();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<uint16_t, std::thread::id>> seen;
    int cancels = 0;
    bool released = false;
};

TEST_F(DriveRouteServerTest, QueueRunsRequestsInOrderOnOneThreadWithWrappingIds) {
    RGCalcRouteControl& queue = RGCalcRouteControl::Instance();
    HeldCalculator bus;
    // The call returns the calculator that was set before. It has to be put back before the local
    // one goes out of scope, and only when the queue is idle, since the queue keeps a plain
    // pointer.
    RouteModeCalculator* const busControl = queue.setModeCalculator(kRouteModelBus, &bus);
    // From 0xFFFD the four requests get 0xFFFE, 0xFFFF, 1 and 2, so the wrap falls in the middle
    // of the order that is checked.
    queue.setCurRequestIDForTest(0xFFFD);
    RouteCalcInfo request;
    request.iModel = kRouteModelBus;
    for (int i = 0; i < 4; ++i) RGServer::RG_StartCalcRoute(request);
    // Waits until the first request is in the calculator; before that, the number of waiting
    // requests would depend on how fast the worker thread is.
    ASSERT_TRUE(pellox::test::waitFor([&] { return bus.count() == 1; }));
    EXPECT_EQ(queue.getCurRequestID(), 2);
    RGServer::CancelCalcRoute();  // the newest, id 2, still waits
    // The cancelled request never reached the calculator, so the calculator is not told. Of the
    // three that waited behind the first, 0xFFFF and 1 remain.
    EXPECT_EQ(bus.cancels, 0);
    EXPECT_EQ(queue.waitingCount(), 2u);
    bus.release();
    ASSERT_TRUE(waitIdle());
    queue.setModeCalculator(kRouteModelBus, busControl);

    ASSERT_EQ(bus.seen.size(), 3u);
    EXPECT_EQ(bus.seen[0].first, 0xFFFE);
    EXPECT_EQ(bus.seen[1].first, 0xFFFF);
    EXPECT_EQ(bus.seen[2].first, 1) << "65535 is followed by 1";
    for (const auto& s : bus.seen) {
        EXPECT_EQ(s.second, bus.seen[0].second) << "one thread";
        EXPECT_NE(s.second, std::this_thread::get_id());
    }

    // A mode without a controller is dropped without an event; the cancel of a request
    // being calculated goes to its controller.
    HeldCalculator walk;
    RouteModeCalculator* const walkControl = queue.setModeCalculator(kRouteModelWalk, &walk);
    // This request stands ahead of the walk request. That the walk calculator is reached at all
    // shows that dropping an unknown mode does not stop the queue.
    request.iModel = 9;
    RGServer::RG_StartCalcRoute(request);
    request.iModel = kRouteModelWalk;
    RGServer::RG_StartCalcRoute(request);
    ASSERT_TRUE(pellox::test::waitFor([&] { return walk.count() == 1; }));
    RGServer::CancelCalcRoute();
    // With nothing left waiting, the cancel is passed on to the calculator at work. It still
    // blocks until the release below, as HeldCalculator only counts the call.
    EXPECT_EQ(walk.cancels, 1);
    walk.release();
    ASSERT_TRUE(waitIdle());
    queue.setModeCalculator(kRouteModelWalk, walkControl);
    EXPECT_TRUE(events.empty());
}


// Guidance asks for a reroute from its own thread, once it has reset itself for it.
void askReroute(int key) {
    // Returns once ReRouteProc has returned, not when the reroute has an outcome; tests wait for
    // an event or a pending reroute after it.
    std::thread guidance([key] { DriveRouteControl::Instance().ReRouteProc(key); });
    guidance.join();
}

// Guidance stopped while its reroute waited: behind another request, or at the server,
// answered after the stop with a route or without. Nothing of the reroute comes: no event,
// no prompt, no attempt, guidance not started again, the routes as they were.
TEST_F(DriveRouteServerTest, ARerouteForGuidanceStoppedBeforeItsOutcomeChangesNothing) {
    struct Case {
        const char* what;
        bool behindAnother;      // a request the server holds is calculated before it
        nlohmann::json options;  // of the reroute's reply
    };
    const Case cases[] = {
        {"waiting behind another request", true, nlohmann::json::object()},
        {"answered with a route after the stop", false, nlohmann::json::object()},
        {"answered without a route after the stop", false, {{"no_route", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteCalcInfo request;
        ASSERT_NO_FATAL_FAILURE(planWhole("city_fastest", &request));
        // Kept to compare the object itself at the end: the current route must be the same model,
        // not an equal one that was calculated again.
        const std::shared_ptr<DriveDataRoute> planned = control().getRouteData();
        if (!c.options.empty()) ASSERT_TRUE(service(c.options));
        ASSERT_TRUE(server_.hold(true));
        if (c.behindAnother) {
            // Held at the server, this request occupies the one calculating thread, so the reroute
            // asked for next stays in the queue until guidance has been stopped.
            RGServer::RG_StartCalcRoute(caseRequest("short"));
            ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
        }
        control().rerouteBegins();
        askReroute(control().GetDriveRouteTypeIndex());
        if (!c.behindAnother) ASSERT_TRUE(server_.waitFor("rrp", "held", 1));
        // Guidance counts as running from rerouteBegins on, even though no route is valid
        // meanwhile. The stop below has to end that state too.
        EXPECT_TRUE(control().guidanceRuns()) << "through the reroute, no route valid";
        RGServer::stopGuide();
        EXPECT_FALSE(control().guidanceRuns());
        // Let go only after the stop, so that any reply reaches a client whose guidance is already
        // over.
        ASSERT_TRUE(server_.hold(false));
        ASSERT_TRUE(waitIdle());

        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(prompts().empty());
        // Two texts in every case, though not the same ones: after the planned route comes either
        // the other request, with the reroute never sent, or the reroute itself.
        EXPECT_EQ(driveTexts().size(), 2u) << "the planned route and one more, sent once";
        if (c.behindAnother) EXPECT_EQ(driveTexts().back().find("&reroute=1&"), std::string::npos) << "never sent";
        EXPECT_FALSE(control().getIsStartGuide());
        EXPECT_FALSE(control().reroutePending());
        EXPECT_EQ(control().getRouteData(), planned);
        // One entry in all: the removal sent when guidance stopped. A second entry would mean that
        // the late reply had reached matching after all.
        EXPECT_EQ(shapes(), std::vector<long>{-1}) << "matching without a route, from the stop only";
    }
}

// The end of a reroute whose three attempts failed says whether each failed on the
// network (no answer, a refused reply, a cut) or a reply had no route. Guidance runs
// through the attempts and the pauses between them, without a valid route, and not after.
TEST_F(DriveRouteServerTest, AFailedReroutesEndTellsWhetherEveryAttemptFailedOnTheNetwork) {
    enum Fault { kNoRoute, kRefused, kCut, kNoAnswer };
    struct Case {
        const char* what;
        std::array<Fault, DriveRouteControl::kReRouteTries> attempts;
        bool onNet;
    };
    // The flag is true only if all three attempts failed on the network. The last two cases put
    // the single reply without a route at the end and at the beginning, so neither the last nor
    // the first attempt may decide alone.
    const Case cases[] = {
        {"no route each time", {kNoRoute, kNoRoute, kNoRoute}, false},
        {"refused each time", {kRefused, kRefused, kRefused}, true},
        {"cut each time", {kCut, kCut, kCut}, true},
        {"no answer each time", {kNoAnswer, kNoAnswer, kNoAnswer}, true},
        {"refused twice, then no route", {kRefused, kRefused, kNoRoute}, false},
        {"no route, then cut twice", {kNoRoute, kCut, kCut}, false},
    };
    // A held request gives no answer at all, so only this time limit ends it. The value stays for
    // all cases and is undone by the tuning reset in TearDown.
    pellox::tuning::override("guide.drive.reply", 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteCalcInfo request;
        ASSERT_NO_FATAL_FAILURE(planWhole("city_fastest", &request));
        std::atomic<int64_t> now{1000};
        guideclock::setNowForTest([&now] { return now.load(); });
        for (size_t k = 0; k < c.attempts.size(); ++k) {
            if (k > 0) {
                // The attempt before has failed: the next waits for its pause.
                ASSERT_TRUE(pellox::test::waitFor([] { return control().reroutePending(); }));
                EXPECT_TRUE(control().guidanceRuns()) << "between attempts";
                // The two queries differ here on purpose: guidance still runs between attempts,
                // but its start flag is down because there is no valid route to guide on.
                EXPECT_FALSE(control().getIsStartGuide());
            }
            // The fault is set before the attempt is asked for, since it acts on the next reply. A
            // hold stays on through the following attempts and is lifted after the final event.
            switch (c.attempts[k]) {
                case kNoRoute: ASSERT_TRUE(service({{"no_route", true}})); break;
                case kRefused: ASSERT_TRUE(service({{"reply_status", 503}})); break;
                case kCut: ASSERT_TRUE(service({{"drop_after", 40}})); break;
                case kNoAnswer: ASSERT_TRUE(server_.hold(true)); break;
            }
            // Only the first attempt is announced with rerouteBegins. The later ones are the
            // waiting reroute, handed out when the clock has been moved past its pause.
            if (k == 0) {
                control().rerouteBegins();
                askReroute(control().GetDriveRouteTypeIndex());
                continue;
            }
            now += DriveRouteControl::kReRouteTryPauseSeconds;
            const std::optional<int> key = control().takeDueReroute(now);
            ASSERT_TRUE(key);
            askReroute(*key);
        }
        ASSERT_TRUE(waitEvent(kRGEventReCalcRouteFail));
        ASSERT_TRUE(server_.hold(false));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(events, Events{kRGEventReCalcRouteFail});
        EXPECT_EQ(prompts(), std::vector<std::string>{"路线重新规划失败"});
        EXPECT_EQ(control().getReRouteFailedOnNet(), c.onNet);
        EXPECT_FALSE(control().guidanceRuns()) << "guidance gave up";
        // The planned route and three attempts make four texts. The channel does not repeat an
        // attempt that timed out, was refused or was cut after part of its reply.
        EXPECT_EQ(driveTexts().size(), 1 + c.attempts.size()) << "each attempt sent once, a time-out too";
        guideclock::setNowForTest(nullptr);
        // The final failure leaves a new round waiting. Without this reset it would be carried
        // into the next case.
        control().ResetRouteGuideInfo(1);  // the new round left waiting
    }
}

}  // namespace
}  // namespace guidetest
