// Voice prompt timing over a simulated drive: a vehicle at constant speed along a route
// with several guide points, one guidance step a second, and a sound pipeline on the same
// hand clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "SoundDouble.h"
#include "VoiceWindow.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/voice/VoiceGuideTiming.h"

namespace guidetest {
namespace {

// An item of the voice window as guidance keeps it.
struct VoiceItem {
    int iStatus = VoiceGuideTiming::kWaiting;
    uint32_t ulToStartDist = 0;
    voiceInfo voiceData;
};

VoiceItem manoeuvre(uint32_t point, uint32_t guideDist, int forward, const char* text, int type = 0) {
    VoiceItem item;
    item.ulToStartDist = point;
    item.voiceData.iType = type;
    item.voiceData.ulGuideDist = guideDist;
    item.voiceData.iForward = forward;
    item.voiceData.acVoiceStr = text;
    return item;
}

VoiceItem camera(uint32_t point, uint32_t warnToPoint, uint32_t guideDist, uint16_t cancel,
                 const char* text) {
    VoiceItem item = manoeuvre(point, guideDist, 5, text, 1);
    item.voiceData.ulWarnIconToGuidePosDist = warnToPoint;
    item.voiceData.usWarnCancelDist = cancel;
    return item;
}

struct Drive {
    std::vector<VoiceItem> items;
    std::map<size_t, VoiceMoment> spoken, withdrawn;
    int32_t curGuideTiming = -1;

    // Steps every `period` seconds at `speed` m/s from the route start until `end`.
    void run(SoundDouble& sound, float speed, uint32_t end, double period = 1.0) {
        for (int step = 0;; ++step) {
            const double t = step * period;
            const uint32_t dist = static_cast<uint32_t>(std::lround(speed * t));
            if (dist > end) break;
            sound.advanceTo(t);
            std::vector<int> before;
            for (const VoiceItem& item : items) before.push_back(item.iStatus);
            VoiceGuideTiming::JudgeVoiceGuideTiming(items, curGuideTiming, true, {dist, speed, 5});
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].iStatus == before[i]) continue;
                const VoiceMoment m{t, static_cast<int32_t>(items[i].ulToStartDist) - static_cast<int32_t>(dist),
                                    speed, 5};
                (items[i].iStatus == VoiceGuideTiming::kSpoken ? spoken : withdrawn)[i] = m;
            }
        }
    }
};

class VoiceDrive : public ::testing::TestWithParam<float> {};

TEST_P(VoiceDrive, EachPromptOnceInsideItsWindowAndNeverOverAnother) {
    const float speed = GetParam();
    SoundDouble sound(SoundDouble::Timing{0.2, 0.5, 0.3});
    Drive drive;
    const std::vector<VoiceItem> route = {
        manoeuvre(2000, 1000, 8, "*后右转"),         manoeuvre(2000, 300, 6, "前方*右转进入长安街"),
        camera(2600, 100, 300, 30, "前方*有电子眼"), manoeuvre(3200, 500, 8, "前方*靠左行驶"),
        manoeuvre(3400, 200, 4, "*后进入主路", 254),
    };
    drive.items = route;
    drive.run(sound, speed, 3600);

    for (size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(route[i].voiceData.acVoiceStr);
        ASSERT_TRUE(drive.spoken.count(i));
        ASSERT_TRUE(drive.withdrawn.count(i));
        ExpectSpokenInWindow(route[i].voiceData, drive.spoken[i], drive.items[i].voiceData.acVoiceStr);
        ExpectWithdrawnPastItsPoint(route[i].voiceData, drive.withdrawn[i]);
    }
    // Each text asked for once, and only into silence (the end tone of a camera aside).
    std::map<std::string, int> asked;
    for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kPlay)) {
        if (e.text == "*15") continue;
        ++asked[e.text];
        EXPECT_FALSE(e.busy) << e.text << " at " << e.time;
    }
    EXPECT_EQ(asked.size(), route.size());
    for (const auto& [text, times] : asked) EXPECT_EQ(times, 1) << text;
    EXPECT_EQ(sound.entries(SoundDouble::Entry::kRefused).size(), 0u);
    // Sounds never overlap.
    double busyUntil = 0;
    for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kStart)) {
        EXPECT_GE(e.time, busyUntil) << e.text;
        busyUntil = e.time + sound.lengthOf(e.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, VoiceDrive, ::testing::Values(40.0f / 3.6f, 100.0f / 3.6f));

TEST(VoiceDriveWithdraw, PromptStillWaitingAtItsWithdrawPointIsCancelled) {
    // Speech takes 2 s to prepare, and something else sounds until the vehicle is just
    // inside the end of the 500 m prompt's window at 100 km/h.
    SoundDouble sound(SoundDouble::Timing{0.25, 0.5, 2.0});
    const float speed = 100.0f / 3.6f;  // 27.8 m per step
    Drive drive;
    drive.items = {manoeuvre(1000, 500, 4, "前方*右转")};
    // Something else sounds from 2 s to 21.75 s; at 22 s the vehicle is 389 m from the
    // point, inside the window (375 to 555 m), and at 23 s 361 m, past its withdraw point.
    RG_SoundManage::playSound_funID_promKind(std::string(79, 'x').c_str(), RG_SoundManage::kFunRoute, 0);
    drive.run(sound, speed, 1000);

    ASSERT_TRUE(drive.spoken.count(0));
    ASSERT_TRUE(drive.withdrawn.count(0));
    EXPECT_LE(drive.withdrawn[0].time - drive.spoken[0].time, 2.0) << "withdrawn before it could sound";
    const auto cancelled = sound.entries(SoundDouble::Entry::kCancelled);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].text, "*13," + drive.items[0].voiceData.acVoiceStr);
    for (const SoundDouble::Entry& e : sound.entries(SoundDouble::Entry::kStart))
        EXPECT_NE(e.text, cancelled[0].text);
}

}  // namespace
}  // namespace guidetest
