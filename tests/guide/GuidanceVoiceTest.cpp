// Voice prompts, the manoeuvre panel and the prompts heard again through the guidance
// thread: the demo drive along the sample city's short route on a hand clock, speaking
// into the sound double on the same clock.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

#include "GuidanceSupport.h"
#include "SoundDouble.h"
#include "VoiceWindow.h"
#include "engine/sound/SoundManager.h"
#include "guide/events/GuideEventIds.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/panel/SimpleGuideTiming.h"
#include "guide/prompt/DistanceText.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/voice/VoiceGuideTiming.h"
#include "matching/simulation/SimulatorGuide.h"

namespace guidetest {
namespace {

constexpr int kSpeedCameraCode = 240;  // the panel code of a 60 km/h camera

// A voice item of the route: its guide point, the prompt's kind and its distances.
using VoiceKey = std::tuple<uint32_t, int, uint32_t, uint32_t>;

VoiceKey keyOf(uint32_t point, const voiceInfo& v) {
    return {point, v.iType, v.ulGuideDist, v.ulWarnIconToGuidePosDist};
}

int32_t restTo(uint32_t toStart, const VehicleOnRoutePos& place) {
    return static_cast<int32_t>(static_cast<int64_t>(toStart) - place.ulDist);
}

// What became of one voice item during the drive.
struct Heard {
    voiceInfo prompt;  // its text as filled when spoken
    VoiceMoment first, spoken, withdrawn;
    int busyInWindow = 0;  // guidance steps in its window, waiting while another prompt played
};

class GuidanceVoice : public GuidanceDrive {
  protected:
    void SetUp() override {
        GuidanceDrive::SetUp();
        route = MakeCurrentRoute("short");
        ASSERT_TRUE(route);
    }
    // Guidance started (its start prompt queued) and the demo drive on.
    void startDemoDrive(int kmh) {
        ASSERT_EQ(1, guide().StartRouteGuide());
        guide().ChangeDS(false);
        SimulatorGuide::Instance().setSimulatorSpeed(kmh);
    }
    // One step of the demo drive with the sound double on guidance's clock; `silent`:
    // nothing played or waited as the step began.
    bool step(HandClockGuidance& drive, bool* silent) {
        sound.advanceTo(static_cast<double>(drive.nowMs()) / 1000.0);
        if (silent) *silent = !sound.isPlaying();
        return drive.step();
    }
    int maxSteps(int kmh) const {
        return static_cast<int>(route->m_AllRouteInfo.ulTotalLen / (kmh / 3.6 * 0.1)) + 300;
    }
    // Every voice prompt of the route.
    std::map<VoiceKey, voiceInfo> routePrompts() const {
        std::map<VoiceKey, voiceInfo> out;
        for (const routeGuideInfo& point : route->m_RouteGuideInfoList) {
            const auto prompts = control().GetVoiceGuideInfo(static_cast<int>(point.ulIndex));
            if (!prompts) continue;
            for (const voiceInfo& v : *prompts) {
                EXPECT_TRUE(out.emplace(keyOf(point.ulIndex, v), v).second) << "two alike at " << point.ulIndex;
            }
        }
        return out;
    }

    SoundDouble sound{SoundDouble::Timing{0.2, 0.5, 0.3}};
    std::shared_ptr<DriveDataRoute> route;
};

class GuidanceVoiceDrive : public GuidanceVoice, public ::testing::WithParamInterface<int> {};

TEST_P(GuidanceVoiceDrive, EachPromptOnceInsideItsWindowIntoSilenceAndWithdrawnPastItsPoint) {
    const int kmh = GetParam();
    HandClockGuidance drive;
    GuidanceEvents events;
    startDemoDrive(kmh);

    std::map<VoiceKey, Heard> heard;
    int silentButUnspoken = 0;  // steps that left a prompt in its window unsaid in silence
    bool arrived = false;
    for (int i = 0; i < maxSteps(kmh) && !arrived; ++i) {
        const double t = static_cast<double>(drive.nowMs()) / 1000.0;
        const uint64_t guideSteps = guide().guideSteps();
        bool silent = false;
        ASSERT_TRUE(step(drive, &silent));
        arrived = events.count(kRGEventGuideArrive) > 0;
        const VehicleOnRoutePos place = match().getVehicleOnRoutePos();
        // Fixes within a few metres of the last are no guidance step.
        if (arrived || guide().guideSteps() == guideSteps || !place.bVaildFlag ||
            match().getMatchStatus() != RouteMatch::kOnRoute)
            continue;
        // The step's speed and road class, as guidance took them from the last fix.
        const LocationOut fix = *guide().getLastLocation();
        bool spokeNow = false;
        bool waitingInWindow = false;
        for (const GuideVoice& item : RouteGuide::Instance().voiceWindow().guideVoiceList) {
            const VoiceMoment at{t, restTo(item.ulToStartDist, place), fix.speed, fix.nrc};
            Heard& h = heard[keyOf(item.ulIndex, item.voiceData)];
            if (h.first.time < 0) h.first = at;
            if (item.iStatus == VoiceGuideTiming::kSpoken && h.spoken.time < 0) {
                h.prompt = item.voiceData;
                h.spoken = at;
                spokeNow = true;
            } else if (item.iStatus == VoiceGuideTiming::kDone && h.withdrawn.time < 0) {
                h.withdrawn = at;
            } else if (item.iStatus == VoiceGuideTiming::kWaiting && InsideVoiceWindow(item.voiceData, at)) {
                waitingInWindow = true;
                h.busyInWindow += !silent;
            }
        }
        if (silent && waitingInWindow && !spokeNow) ++silentButUnspoken;
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(silentButUnspoken, 0) << "a prompt in its window was left unsaid while nothing played";

    // Every prompt of the route was spoken once, where its window held, into silence;
    // or its window was busy throughout, or had passed before its guide point was next.
    const std::map<VoiceKey, voiceInfo> prompts = routePrompts();
    size_t spoken = 0;
    for (const auto& [key, planned] : prompts) {
        SCOPED_TRACE(planned.acVoiceStr + " of point " + std::to_string(std::get<0>(key)));
        const auto found = heard.find(key);
        ASSERT_NE(found, heard.end()) << "never in the voice window";
        const Heard& h = found->second;
        if (h.spoken.time < 0) {
            const bool passed = !InsideVoiceWindow(planned, h.first) &&
                                h.first.rest < static_cast<int32_t>(planned.ulGuideDist);
            EXPECT_TRUE(h.busyInWindow > 0 || passed) << "first at " << h.first.rest;
            continue;
        }
        ++spoken;
        ExpectSpokenInWindow(planned, h.spoken, h.prompt.acVoiceStr);
        const bool camera = IsCameraVoiceType(planned.iType);
        const std::string queued = (camera ? "*12," : "*13,") + h.prompt.acVoiceStr;
        int asked = 0;
        for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kPlay)) {
            if (e.text != queued) continue;
            ++asked;
            EXPECT_DOUBLE_EQ(e.time, h.spoken.time);
            EXPECT_FALSE(e.busy) << "asked while another played";
            EXPECT_EQ(e.funID, camera ? RG_SoundManage::kFunCamera : RG_SoundManage::kFunRoute);
        }
        EXPECT_EQ(asked, 1);
        if (camera && planned.usLimitSpeed != 0) {
            const bool over = kmh > planned.usLimitSpeed;
            EXPECT_EQ(h.prompt.acVoiceStr.ends_with(",您已超速"), over) << h.prompt.acVoiceStr;
        }
        // Withdrawn past its point: what still waited is taken out of the queue and never
        // heard; a camera's warning closes with its end tone. The destination's last
        // prompt may still stand at the arrival.
        if (h.withdrawn.time < 0) {
            EXPECT_LT(static_cast<int32_t>(planned.ulGuideDist - planned.ulGuideDist / 4),
                      route->m_AllRouteInfo.iArriveDist + 20)
                << "never withdrawn";
            continue;
        }
        ExpectWithdrawnPastItsPoint(planned, h.withdrawn);
        std::optional<SoundDouble::Entry> cancel;
        for (const SoundDouble::Entry& e : sound.log()) {
            if ((e.kind == SoundDouble::Entry::kCancel || e.kind == SoundDouble::Entry::kCancelled) &&
                e.text == queued)
                cancel = e;
        }
        ASSERT_TRUE(cancel) << "withdrawn without a cancel";
        EXPECT_DOUBLE_EQ(cancel->time, h.withdrawn.time);
        if (cancel->kind == SoundDouble::Entry::kCancelled) {
            for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kStart))
                EXPECT_NE(e.text, queued) << "heard after it was cancelled";
        }
        if (camera) {
            bool endTone = false;
            for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kPlay))
                endTone = endTone || (e.text == "*15" && e.time == h.withdrawn.time);
            EXPECT_TRUE(endTone);
        }
    }
    // Fast on city streets, the short prompts of close turns crowd each other out.
    EXPECT_GT(spoken, prompts.size() * 2 / 3) << "of " << prompts.size();
}

INSTANTIATE_TEST_SUITE_P(Speeds, GuidanceVoiceDrive, ::testing::Values(40, 100));

TEST_F(GuidanceVoice, PanelDistanceFollowsItsShownValueAndTheCameraLimitComesAndGoes) {
    // The route's 60 km/h camera: its panel entry and guide point.
    std::optional<SimpleGuideBaseInfo> camera;
    uint32_t cameraPoint = 0;
    for (const routeGuideInfo& point : route->m_RouteGuideInfoList) {
        const auto panel = control().GetSimpleGuideInfo(static_cast<int>(point.ulIndex));
        if (!panel) continue;
        for (const SimpleGuideBaseInfo& entry : panel->arSimpleGuideBaseInfoList) {
            if (entry.iType == kSpeedCameraCode && !camera) {
                camera = entry;
                cameraPoint = point.ulToRouteStartDist;
            }
        }
    }
    ASSERT_TRUE(camera) << "the short route passes a 60 km/h camera";

    HandClockGuidance drive;
    GuidanceEvents events;
    startDemoDrive(60);
    int limitSteps = 0;
    int refreshes = 0;
    std::optional<uint32_t> lastActive;  // guide point of the one active manoeuvre entry
    std::optional<RouteRestInfo> restAnnounced;
    bool arrived = false;
    for (int i = 0; i < maxSteps(60) && !arrived; ++i) {
        const int shownBefore = control().GetSimpleGuideRestDist(RouteGuide::kPanelManoeuvre);
        const size_t eventsBefore = events.events.size();
        ASSERT_TRUE(step(drive, nullptr));
        arrived = events.count(kRGEventGuideArrive) > 0;
        // The rest of the route is announced with the same event whenever its shown
        // distance or its whole minutes change.
        const RouteRestInfo restNow = control().getRouteRestInfo();
        const bool restChanged = !restAnnounced ||
                                 SimpleGuideTiming::IsDistanceTextChanged(restAnnounced->stDest.ulRestDist,
                                                                          restNow.stDest.ulRestDist) ||
                                 restAnnounced->stDest.ulRestTime / 60 != restNow.stDest.ulRestTime / 60;
        if (restChanged) restAnnounced = restNow;
        const VehicleOnRoutePos place = match().getVehicleOnRoutePos();
        if (arrived || !place.bVaildFlag || match().getMatchStatus() != RouteMatch::kOnRoute) continue;

        // The camera's speed limit is on the guide control's list from where its entry
        // opens until the camera is passed.
        const int32_t toCamera = restTo(cameraPoint, place);
        const std::optional<LimitSpeedPosInfo> limit = guide().GetLimitSpeedPos();
        EXPECT_EQ(limit.has_value(), toCamera >= camera->iCancelDist) << "at " << place.ulDist;
        if (limit) {
            ++limitSteps;
            EXPECT_EQ(limit->usType, 4);
            EXPECT_EQ(limit->usLimit, 60);
        }

        // While one manoeuvre entry stays active, its distance is re-sent (with its event)
        // exactly when the shown value changes, and always shows the distance left.
        const GuideSimplePos* active = nullptr;
        int activeCount = 0;
        for (const GuideSimplePos& item : RouteGuide::Instance().simpleWindow().simpleGuideInfoList) {
            if (item.iType != RouteGuide::kPanelManoeuvre || item.iStatus != SimpleGuideTiming::kActive) continue;
            active = &item;
            ++activeCount;
        }
        const bool steady = activeCount == 1 && lastActive == active->ulIndex;
        lastActive = activeCount == 1 ? std::optional<uint32_t>(active->ulIndex) : std::nullopt;
        if (!steady) continue;
        size_t updates = 0;
        for (size_t k = eventsBefore; k < events.events.size(); ++k) updates += events.events[k] == kRGEventGuideUpdate;
        const int shown = control().GetSimpleGuideRestDist(RouteGuide::kPanelManoeuvre);
        const int32_t rest = restTo(active->ulToStartDist, place);
        EXPECT_EQ(updates, (shown != shownBefore ? 1u : 0u) + (restChanged ? 1u : 0u)) << shownBefore << " to " << shown;
        if (shown != shownBefore) {
            ++refreshes;
            EXPECT_TRUE(SimpleGuideTiming::IsDistanceTextChanged(shownBefore, shown)) << shownBefore << " to " << shown;
        }
        EXPECT_FALSE(SimpleGuideTiming::IsDistanceTextChanged(shown, rest)) << shown << " shown at " << rest;
        EXPECT_EQ(control().getNormalSimpleGuideType(), active->simpleGuideBaseData.iType);
    }
    ASSERT_TRUE(arrived);
    EXPECT_GT(limitSteps, 0);
    EXPECT_GT(refreshes, 10);
    // The camera's entry was announced when it opened and when it closed.
    EXPECT_EQ(events.count(kRGEventEyeeChanged), 2u);
}

TEST_F(GuidanceVoice, RepeatsAskedThroughTheGuideControlSpeakIntoSilenceOnly) {
    HandClockGuidance drive;
    GuidanceEvents events;
    startDemoDrive(60);
    // On until the right turn at the second guide point is the next manoeuvre and nothing plays.
    const routeGuideInfo& turn = *route->m_RouteGuideInfoList.at(1);
    bool silent = false;
    for (int i = 0; i < maxSteps(60); ++i) {
        ASSERT_TRUE(step(drive, &silent));
        sound.advanceTo(static_cast<double>(drive.nowMs()) / 1000.0);
        if (RouteGuide::Instance().simpleWindow().curSimpleGuideIndex[RouteGuide::kPanelManoeuvre] ==
                static_cast<int32_t>(turn.ulIndex) &&
            !sound.isPlaying())
            break;
    }
    ASSERT_FALSE(sound.isPlaying());
    const VehicleOnRoutePos place = match().getVehicleOnRoutePos();
    ASSERT_TRUE(place.bVaildFlag);
    const auto panel = control().GetSimpleGuideInfo(static_cast<int>(turn.ulIndex));
    ASSERT_TRUE(panel);
    const size_t before = sound.requests().size();

    // The next manoeuvre with its distance now, as an exclusive prompt.
    guide().ManualVoice(0);
    ASSERT_TRUE(guide().waitIdle());
    ASSERT_EQ(sound.requests().size(), before + 1);
    const SoundDouble::Entry repeat = sound.requests().back();
    EXPECT_EQ(repeat.text, "*13," + FillDistanceMark(kDistanceFormatSpoken,
                                                     panel->arSimpleGuideBaseInfoList.front().acVoiceStr,
                                                     static_cast<uint32_t>(restTo(turn.ulToRouteStartDist, place)),
                                                     kFilledTextMax + 1));
    EXPECT_EQ(repeat.funID, SM_KIND_EXCLUSIVE);
    // While it plays, no other repeat is asked for; no highway exit ahead: nothing.
    for (int what : {0, 3, 1}) guide().ManualVoice(what);
    ASSERT_TRUE(guide().waitIdle());
    EXPECT_EQ(sound.requests().size(), before + 1);

    // Once silent, the distance left to the destination.
    sound.advanceTo(sound.now() + sound.lengthOf(repeat.text) + 1.0);
    ASSERT_FALSE(sound.isPlaying());
    guide().ManualVoice(3);
    ASSERT_TRUE(guide().waitIdle());
    ASSERT_EQ(sound.requests().size(), before + 2);
    EXPECT_EQ(sound.requests().back().text,
              "*13,距离目的地还有" + FormatDistanceSpoken(control().getRouteRestInfo().stDest.ulRestDist));
    EXPECT_EQ(sound.requests().back().funID, SM_KIND_EXCLUSIVE);
}

}  // namespace
}  // namespace guidetest
