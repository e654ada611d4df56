// The prompts heard again on request, on a hand-made route held by the route control.
#include <gtest/gtest.h>

#include "SoundDouble.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/voice/ManualVoiceSpeak.h"

namespace guidetest {
namespace {

// Each case asks for a prompt through speak() or the remaining-distance call, then reads back the
// newest request held by the sound double. The route control is a single shared instance, so the
// route and the remaining distance are set before a case and cleared after it.
class ManualVoiceSpeak : public ::testing::Test {
  protected:
    void SetUp() override {
        // One guide point 1000 m from the start whose panel has an exit, a second exit
        // kind, a speed limit and a right turn.
        auto route = DriveDataRoute::Instance();
        routeGuideInfo guide;
        guide.ulToRouteStartDist = 1000;
        // With -1 the guide point refers to no entry of these two kinds; its simple-guide index 0
        // refers to the panel pushed below, the first in its list.
        guide.lBroadenMapIndex = guide.lVoiceGuideIndex = -1;
        guide.usMark |= kGuideMarkSimpleGuide;
        guide.lSimpleGuideIndex = 0;
        route->m_RouteGuideInfoList.push_back(guide);
        // The 0 is the position of the guide point just pushed.
        route->m_RouteGuidePosIndexList[kUseKindAll].push_back(0);
        route->m_RouteLinkInfoList.push_back(routeLinkInfo());
        route->m_RouteNodeInfoList.push_back({{{0, 0}}, {{0, 1}}});
        SimpleGuideInfo panel;
        panel.arSimpleGuideBaseInfoList = {{253, 2000, 50, "*后出口"},
                                           {247, 2000, 50, "*后第二出口"},
                                           {240, 800, 0, "前方限速60"},
                                           {3, 1500, 10, "*后右转"}};
        route->m_SimleGuideInfoList.push_back(panel);
        ASSERT_TRUE(control().setDriveRouteData_routeData(1, route));
        ASSERT_TRUE(control().SelectDriveRoute(1));
        // No remaining distance known, whatever guidance an earlier case of the process started.
        control().setRouteRestInfo(RouteRestInfo());
        // This leaves 600 m to the guide point at 1000 m, the distance heard in the prompts.
        context.vehicleDist = 400;
        // The context points at the array itself, so a case can change a slot and the next speak()
        // sees it.
        context.curSimpleGuideIndex = &current;
    }
    void TearDown() override {
        control().ClearAllRouteInfo();
        control().setRouteRestInfo(RouteRestInfo());
    }
    static DriveRouteControl& control() { return DriveRouteControl::Instance(); }

    int speak(int kind, bool interrupt = false) {
        return RouteSimpleGuideManualVoiceSpeak_simpleGuideType(interrupt, kind, context, control());
    }
    // With no request yet this gives an empty text, and lastFunID() gives -1, instead of calling
    // back() on an empty list.
    std::string lastText() const { return sound.requests().empty() ? "" : sound.requests().back().text; }
    int32_t lastFunID() const { return sound.requests().empty() ? -1 : sound.requests().back().funID; }

    SoundDouble sound;
    // Slots 2 and 3 start at -1, nothing ahead: kind 2 therefore stays silent, and slot 3 is
    // filled once the second exit kind is made active.
    std::array<int32_t, 6> current{0, 0, -1, -1, 0, 0};
    ManualSpeakContext context;
};

// The distance comes from the vehicle's place, not from the panel: the right turn's entry holds
// 1500, but 1000 - 400 = 600 is spoken.
TEST_F(ManualVoiceSpeak, PanelEntriesWithTheirDistanceNow) {
    EXPECT_EQ(speak(0), 1);
    EXPECT_EQ(lastText(), "*13,600米后右转") << "the manoeuvre, not the boxes' codes";
    EXPECT_EQ(lastFunID(), 3);
    sound.advanceTo(100);
    EXPECT_EQ(speak(1, true), 1);
    EXPECT_EQ(lastText(), "*13,600米后出口");
    EXPECT_EQ(lastFunID(), 2);
    // Time moves on so that the earlier prompt no longer keeps the voice busy; the next call does
    // not interrupt and would otherwise be handled in silence.
    sound.advanceTo(200);
    // With the second exit kind active, the exit box speaks its entry.
    ASSERT_TRUE(control().SetSimpleGuideState_simpleGuideType(1, 3));
    current[3] = 0;
    EXPECT_EQ(speak(1), 1);
    EXPECT_EQ(lastText(), "*13,600米后第二出口");
    sound.advanceTo(300);
    // Kind 5 keeps to the first panel entry even though the second exit kind is active by now.
    EXPECT_EQ(speak(5), 1);
    EXPECT_EQ(lastText(), "*13,600米后出口") << "the first entry";

    // The count is compared at the end because the return value alone does not tell whether
    // something was said: a busy voice also gives 1.
    const size_t asked = sound.requests().size();
    EXPECT_EQ(speak(2), 0) << "no service area ahead";
    EXPECT_EQ(speak(6), 0);
    EXPECT_EQ(speak(0), 1) << "busy: handled, but nothing said";
    context.vehicleDist.reset();
    sound.advanceTo(400);
    EXPECT_EQ(speak(0), 0) << "no place";
    EXPECT_EQ(sound.requests().size(), asked);
}

TEST_F(ManualVoiceSpeak, OffTheRouteOnlyTheManoeuvreAndTheRestAskToFollowIt) {
    context.offRoute = true;
    EXPECT_EQ(speak(0), 1);
    EXPECT_EQ(lastText(), "*13,请沿路线行驶");
    EXPECT_EQ(lastFunID(), 3);
    sound.advanceTo(100);
    EXPECT_EQ(speak(2), 0);
    EXPECT_EQ(sound.requests().size(), 1u) << "the service-area box does not";
    EXPECT_EQ(RouteRestInfoManualVoiceSpeak(false, context, control()), 1);
    EXPECT_EQ(lastText(), "*13,请沿路线行驶");
}

TEST_F(ManualVoiceSpeak, RemainingDistance) {
    EXPECT_EQ(RouteRestInfoManualVoiceSpeak(false, context, control()), 0);
    EXPECT_TRUE(sound.requests().empty()) << "no remaining distance known";
    RouteRestInfo rest;
    rest.stDest = {12345, 900, true};
    control().setRouteRestInfo(rest);
    // The call returns 0 here too, as it does with no distance known, so only the request shows
    // that it spoke. The 12345 is spoken as 12 whole kilometres.
    EXPECT_EQ(RouteRestInfoManualVoiceSpeak(true, context, control()), 0);
    EXPECT_EQ(lastText(), "*13,距离目的地还有12公里");
    EXPECT_EQ(lastFunID(), 2);
}

}  // namespace
}  // namespace guidetest
