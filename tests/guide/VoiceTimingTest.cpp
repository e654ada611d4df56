// Voice prompt timing item by item: windows, spoken distances, the texts and requests.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundDouble.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/voice/VoiceGuideTiming.h"

namespace guidetest {
namespace {

constexpr float kKmh60 = 60.0f / 3.6f;
constexpr int kRoadOrdinary = 5;

// The "*" in the text marks where the spoken distance goes; TimeItem replaces it in the item's own
// copy.
voiceInfo manoeuvre(uint32_t guideDist, int forward, const char* text) {
    voiceInfo v;
    v.iType = 0;
    v.ulGuideDist = guideDist;
    v.iForward = forward;
    v.acVoiceStr = text;
    return v;
}

// warnToPoint is how far the camera lies before the guide point. guideDist counts back from the
// camera, and cancel counts onward from it.
voiceInfo camera(int type, uint32_t warnToPoint, uint32_t guideDist, uint16_t cancel, uint16_t limit,
                 const char* text) {
    voiceInfo v;
    v.iType = type;
    v.ulWarnIconToGuidePosDist = warnToPoint;
    v.ulGuideDist = guideDist;
    v.usWarnCancelDist = cancel;
    v.usLimitSpeed = limit;
    v.iForward = 5;
    v.acVoiceStr = text;
    return v;
}

// One item of a guide point 1000 m from the route start, stepped at chosen distances.
struct OneItem {
    // Member order matters, as the tests fill status and prompt by position. TimeItem updates
    // both, so an item remembers earlier steps and each new scenario needs a fresh one.
    static constexpr uint32_t kPoint = 1000;
    int status = VoiceGuideTiming::kWaiting;
    voiceInfo prompt;

    // rest is the distance still to go and becomes a distance from the route start: 556 gives 444.
    // It must not exceed 1000, or the unsigned result wraps.
    VoiceGuideTiming::Outcome at(int32_t rest, float speed, int roadKind = kRoadOrdinary) {
        return VoiceGuideTiming::TimeItem(status, kPoint, prompt,
                                          {static_cast<uint32_t>(kPoint - rest), speed, roadKind});
    }
};

TEST(VoiceTiming, LeadDistanceAndTheBufferByRoadClass) {
    // At 20 m/s, 2 x 10 x 120 x 20 / 1000 = 48, plus 21 m for about 1.05 s of travel, makes 69.
    // The direct call below with 20 units gives the 48 alone.
    EXPECT_EQ(VoiceGuideTiming::LeadDistance(manoeuvre(500, 10, ""), 20.0f), 69u);
    EXPECT_EQ(VoiceGuideTiming::LeadDistance(manoeuvre(500, 10, ""), kKmh60), 57u);
    EXPECT_EQ(VoiceGuideTiming::LeadDistance(manoeuvre(500, 10, ""), 0.0f), 0u);
    // Other kind ids count 80 per unit, and without the flag nothing is added.
    EXPECT_EQ(RG_SoundManage::CalcPrePlaySoudDist_kindID_promKind_speed(20, 1, 0, 20.0f), 32u);
    EXPECT_EQ(RG_SoundManage::CalcPrePlaySoudDist_kindID_promKind_speed(20, 0, 0x100, 20.0f), 48u);

    struct Case {
        int roadKind;
        int32_t rest;
        int buffer;
    };
    // The buffer is a third of the prompt distance near the point and a quarter farther out,
    // rounded down: 500 gives 166 or 125. Classes 2, 0 and 5 are tried on both sides of their
    // limits of 150, 200 and 120 m, the limit itself counting as near.
    const Case cases[] = {
        {2, 150, 166}, {2, 151, 125}, {0, 200, 166}, {0, 201, 125}, {7, 35, 166},
        {8, 36, 125},  {5, 120, 166}, {5, 121, 125}, {9, -40, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.roadKind << " rest " << c.rest);
        EXPECT_EQ(VoiceGuideTiming::getCoiceBuffferMinDist_restDist_voiceDist(c.roadKind, c.rest, 500),
                  c.buffer);
        // Takes the same three values in another order. The result is the lower edge of the
        // window, 334 or 375 m for a 500 m prompt.
        EXPECT_EQ(VoiceGuideTiming::getGuideVoidcMidDistance_voiceDist_RoadKind(c.rest, 500, c.roadKind),
                  500 - c.buffer);
    }
}

TEST(VoiceTiming, RightTurnAt1000mWith500mPromptAt60kmh) {
    SoundDouble sound;
    OneItem item{VoiceGuideTiming::kWaiting, manoeuvre(500, 10, "前方*右转")};
    // Window 375 < rest < 500 + 57.
    EXPECT_EQ(item.at(600, kKmh60), VoiceGuideTiming::Outcome::kNone);
    // Both ends of the window are exclusive, so 557 is still too early and 556 is the first
    // distance that speaks.
    EXPECT_EQ(item.at(557, kKmh60), VoiceGuideTiming::Outcome::kNone);
    EXPECT_EQ(item.at(556, kKmh60), VoiceGuideTiming::Outcome::kSpoken);
    ASSERT_EQ(sound.requests().size(), 1u);
    // 556 less the 57 m lead leaves 499, spoken as 500. The "*13," lead is part of the request
    // only; the item's text below goes without it.
    EXPECT_EQ(sound.requests().front().text, "*13,前方500米右转");
    EXPECT_EQ(sound.requests().front().funID, RG_SoundManage::kFunRoute);
    EXPECT_FALSE(sound.requests().front().busy);
    EXPECT_EQ(item.prompt.acVoiceStr, "前方500米右转");
    // Spoken once only; withdrawn below three quarters of its distance.
    EXPECT_EQ(item.at(540, kKmh60), VoiceGuideTiming::Outcome::kNone);
    // 375 is the edge itself, where the prompt is neither spoken nor withdrawn; withdrawal begins
    // one metre on.
    EXPECT_EQ(item.at(375, kKmh60), VoiceGuideTiming::Outcome::kNone);
    EXPECT_EQ(item.at(374, kKmh60), VoiceGuideTiming::Outcome::kWithdrawn);
    // The entry is kCancel rather than kCancelled because, with no preparation time, the prompt
    // left the queue the moment it was asked for.
    const auto cancels = sound.entries(SoundDouble::Entry::kCancel);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].text, "*13,前方500米右转");
    EXPECT_EQ(item.status, VoiceGuideTiming::kDone);
    // Done is final, even with the vehicle still short of the point.
    EXPECT_EQ(item.at(100, kKmh60), VoiceGuideTiming::Outcome::kNone);
}

TEST(VoiceTiming, BusyPipelineDelaysThePromptAndItsDistanceShrinks) {
    SoundDouble sound(SoundDouble::Timing{0.25, 0.5, 0.0});
    // Something else sounds until the vehicle is 480 m from the turn.
    RG_SoundManage::playSound_funID_promKind("请注意安全", RG_SoundManage::kFunExclusive, 0);
    // Five characters at 0.25 s last 1.25 s, in which the vehicle covers 21 m, so it starts 501 m
    // from the turn, already inside the window.
    const int32_t start = 480 + static_cast<int32_t>(std::lround(kKmh60 * sound.lengthOf("请注意安全")));
    OneItem item{VoiceGuideTiming::kWaiting, manoeuvre(500, 10, "前方*右转")};
    for (int step = 0; step <= 20; ++step) {
        // Steps of 0.125 s are exact in binary, so the tenth lands on 1.25 s, just when the other
        // sound ends. A step such as 0.1 could miss that moment and the 480 m expected below.
        const double t = step * 0.125;
        sound.advanceTo(t);
        const int32_t rest = start - static_cast<int32_t>(std::lround(kKmh60 * t));
        const bool busy = sound.isPlaying();
        const VoiceGuideTiming::Outcome outcome = item.at(rest, kKmh60);
        // A busy pipeline leaves the item waiting although it is inside its window, so it can
        // still speak at a later step.
        if (busy) {
            EXPECT_EQ(outcome, VoiceGuideTiming::Outcome::kNone) << rest;
            continue;
        }
        EXPECT_EQ(rest, 480);
        EXPECT_EQ(outcome, VoiceGuideTiming::Outcome::kSpoken);
        break;
    }
    // 480 - 57 = 423 is said as 400 m.
    EXPECT_EQ(sound.requests().back().text, "*13,前方400米右转");

    // Past the window the prompt is given up; near the point it names 5 m.
    sound.advanceTo(sound.now() + 100);
    OneItem late{VoiceGuideTiming::kWaiting, manoeuvre(500, 10, "前方*右转")};
    EXPECT_EQ(late.at(375, 0.0f), VoiceGuideTiming::Outcome::kNone);
    OneItem near{VoiceGuideTiming::kWaiting, manoeuvre(80, 10, "*后右转")};
    EXPECT_EQ(near.at(60, kKmh60), VoiceGuideTiming::Outcome::kSpoken) << "window 54 < rest < 137";
    // 60 less the lead of 57 leaves 3 m, and the text names 10.
    EXPECT_EQ(near.prompt.acVoiceStr, "10米后右转");
}

TEST(VoiceTiming, StandingStillTheWindowIsThePlannedDistance) {
    SoundDouble sound;
    OneItem item{VoiceGuideTiming::kWaiting, manoeuvre(500, 10, "*后右转")};
    // Without speed there is no lead, so the window is 375 to 500 m with both ends excluded.
    EXPECT_EQ(item.at(500, 0.0f), VoiceGuideTiming::Outcome::kNone);
    // Nothing is taken off the 480 m either; it is spoken as 450.
    EXPECT_EQ(item.at(480, 0.0f), VoiceGuideTiming::Outcome::kSpoken);
    EXPECT_EQ(item.prompt.acVoiceStr, "450米后右转");
}

TEST(VoiceTiming, SpeedCameraAddsOverSpeedAndEndsWithTheEndTone) {
    // Camera 300 m before the point, warned from 200 m before the camera.
    SoundDouble sound;
    OneItem fast{VoiceGuideTiming::kWaiting, camera(5, 300, 200, 50, 60, "前方*有测速拍照")};
    // Lead at 17 m/s: 2 x 5 x 120 x 17 / 1000 = 20, + 17.9 = 37.
    EXPECT_EQ(fast.at(537, 17.0f), VoiceGuideTiming::Outcome::kNone);
    EXPECT_EQ(fast.at(536, 17.0f), VoiceGuideTiming::Outcome::kSpoken);
    ASSERT_EQ(sound.requests().size(), 2u);
    EXPECT_EQ(sound.requests()[0].kind, SoundDouble::Entry::kCancel) << "a waiting end tone goes first";
    EXPECT_EQ(sound.requests()[0].text, "*15");
    // 536 - 37 - 300 = 199 m to the camera, spoken as 200. 17 m/s is 61.2 km/h, above the limit of
    // 60, which adds the closing phrase.
    EXPECT_EQ(sound.requests()[1].text, "*12,前方200米有测速拍照,您已超速");
    EXPECT_EQ(sound.requests()[1].funID, RG_SoundManage::kFunCamera);

    // The warning holds until 50 m past the camera, 300 - 50 = 250 m before the point, and is
    // withdrawn below that.
    EXPECT_EQ(fast.at(250, 17.0f), VoiceGuideTiming::Outcome::kNone);
    EXPECT_EQ(fast.at(249, 17.0f), VoiceGuideTiming::Outcome::kWithdrawn);
    ASSERT_EQ(sound.requests().size(), 4u);
    EXPECT_EQ(sound.requests()[2].kind, SoundDouble::Entry::kCancel);
    EXPECT_EQ(sound.requests()[2].text, "*12,前方200米有测速拍照,您已超速");
    // The clock has not moved, so the warning is still sounding. The end tone is accepted all the
    // same and waits its turn; an exclusive request would have been refused here.
    EXPECT_EQ(sound.requests()[3].kind, SoundDouble::Entry::kPlay);
    EXPECT_EQ(sound.requests()[3].text, "*15");

    // 60 km/h is 16.67 m/s; the distance is to the camera.
    struct Case {
        int32_t rest;
        float speed;
        const char* text;
    };
    // A null text means that no prompt is expected. 16 m/s is 57.6 km/h, under the limit, so the
    // same 400 m gets the speeding phrase only at 17 m/s.
    const Case cases[] = {
        {400, 16.0f, "前方50米有测速拍照"},   // 400 - 35 - 300 = 65, said as 50 m
        {460, 16.0f, "前方100米有测速拍照"},  // 124
        {320, 16.0f, "前方有测速拍照"},       // too near for a distance
        {400, 17.0f, "前方50米有测速拍照,您已超速"},
        {300, 0.0f, nullptr},  // at the camera: past its window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        OneItem item{VoiceGuideTiming::kWaiting, camera(5, 300, 200, 50, 60, "前方*有测速拍照")};
        // Runs out the sounds of the previous case, including the queued end tone, so that each
        // case asks into silence.
        sound.advanceTo(sound.now() + 100);
        const VoiceGuideTiming::Outcome outcome = item.at(c.rest, c.speed);
        if (!c.text) {
            EXPECT_EQ(outcome, VoiceGuideTiming::Outcome::kNone);
            continue;
        }
        EXPECT_EQ(outcome, VoiceGuideTiming::Outcome::kSpoken);
        EXPECT_EQ(item.prompt.acVoiceStr, c.text);
    }
    // Only speed cameras with a limit speak of speeding.
    OneItem plain{VoiceGuideTiming::kWaiting, camera(1, 300, 200, 50, 60, "前方*有电子眼")};
    sound.advanceTo(sound.now() + 100);
    // 30 m/s is 108 km/h, far above the limit of 60, so only the type, 1 instead of 5, keeps the
    // phrase out.
    EXPECT_EQ(plain.at(400, 30.0f), VoiceGuideTiming::Outcome::kSpoken);
    EXPECT_EQ(plain.prompt.acVoiceStr.find("超速"), std::string::npos);
}

TEST(VoiceTiming, RecordedLeadsAndKindsThatAreNotSpoken) {
    SoundDouble sound;
    voiceInfo after12 = manoeuvre(200, 4, "*后进入主路");
    after12.iType = 254;
    OneItem item{VoiceGuideTiming::kWaiting, after12};
    EXPECT_EQ(item.at(190, 0.0f), VoiceGuideTiming::Outcome::kSpoken);
    EXPECT_EQ(sound.requests().back().text, "*12,180米后进入主路");
    EXPECT_EQ(sound.requests().back().funID, RG_SoundManage::kFunRoute);
    // The lower edge is 200 - 200 / 4 = 150 m, so 149 is the first distance to withdraw.
    EXPECT_EQ(item.at(149, 0.0f), VoiceGuideTiming::Outcome::kWithdrawn);
    EXPECT_EQ(sound.requests().back().kind, SoundDouble::Entry::kCancel);
    EXPECT_EQ(sound.requests().back().funID, RG_SoundManage::kFunCamera);

    // Another kind counts as spoken but asks for nothing.
    voiceInfo other = manoeuvre(200, 4, "*后有学校");
    other.iType = 20;
    OneItem silent{VoiceGuideTiming::kWaiting, other};
    const size_t before = sound.requests().size();
    // Ends the earlier sound, so the unchanged request count is due to the kind and not to a busy
    // pipeline.
    sound.advanceTo(100);
    EXPECT_EQ(silent.at(190, 0.0f), VoiceGuideTiming::Outcome::kSpoken);
    // The item still goes through its states, but its withdrawal sends no cancel either.
    EXPECT_EQ(silent.at(100, 0.0f), VoiceGuideTiming::Outcome::kWithdrawn);
    EXPECT_EQ(sound.requests().size(), before);
}

}  // namespace
}  // namespace guidetest
