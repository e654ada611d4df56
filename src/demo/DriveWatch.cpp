/*
 * Gives guidance a simulated clock and turns what guidance does into data a drive can log. The
 * clock is one process-wide millisecond counter: moveDriveClock() and guidance's own pauses push
 * it forward, and the hooks set by useDriveClock() let guidance read it as epoch seconds. Delegate
 * callbacks queue event ids in DriveEvents::pending, while PromptNotes writes prompts straight to
 * the timeline, with distances looked up in the voice window.
 */
#include "demo/DriveWatch.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "demo/DemoPrompts.h"
#include "demo/DriveTimeline.h"
#include "engine/sound/SoundManager.h"
#include "guide/events/GuideEventIds.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"

namespace demo {
namespace {

constexpr int kSpeechMs = 10000;  // the longest a prompt may take to be spoken into its file

std::atomic<int64_t> clockMs{0};

// The prompts queued before a pause are spoken first (at most kSpeechMs), as they would
// at least have begun in a real pause: the demo drive's restart after the arrival would
// otherwise clear the arrival prompt unheard.
void pauseGuidance(uint32_t ms) {
    // The clock jumps by the whole pause at once, whatever the real wait: a pause of 3000 with
    // nothing playing adds 3000 ms and returns immediately.
    clockMs += ms;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSpeechMs);
    while (SM_IsPlaying() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The car's distance to the guide point of the route prompt queued with this text (and to
// its camera), while the voice window holds the prompt.
int64_t toCamera(const GuideVoice& item, int64_t at) {
    // Signed, so a camera already passed gives a negative distance. With the guide point at 1200,
    // the camera 150 before it and the car at 900, the result is 150; at 1100 it is -50.
    return static_cast<int64_t>(item.ulToStartDist) - item.voiceData.ulWarnIconToGuidePosDist - at;
}

void addPromptPlace(const std::string& queued, nlohmann::json& extra) {
    const int64_t at = RGServer::getDriveGuideUFOPosOnRoute();
    for (const GuideVoice& item : RouteGuide::Instance().voiceWindow().guideVoiceList) {
        const std::string& text = item.voiceData.acVoiceStr;
        // The queued text may carry something in front of the item's own, hence the match on the
        // ending. An empty text would match every prompt, so it is skipped. The first match wins,
        // and without one extra stays as it was.
        if (item.iStatus == 0 || text.empty() || !queued.ends_with(text)) continue;
        extra["to_point"] = static_cast<int64_t>(item.ulToStartDist) - at;
        if (IsCameraVoiceType(item.voiceData.iType)) extra["to_camera"] = toCamera(item, at);
        return;
    }
}

}  // namespace

std::optional<int64_t> metresToWarnedCamera() {
    const int64_t at = RGServer::getDriveGuideUFOPosOnRoute();
    for (const GuideVoice& item : RouteGuide::Instance().voiceWindow().guideVoiceList)
        if (item.iStatus != 0 && IsCameraVoiceType(item.voiceData.iType)) return toCamera(item, at);
    return std::nullopt;
}

int64_t driveClockMs() { return clockMs.load(); }
void moveDriveClock(int64_t ms) { clockMs += ms; }

void useDriveClock(int64_t epochSeconds) {
    // Whole seconds only: a clock at 1999 ms adds 1. The counter is read at each call and is not
    // reset here, so time from an earlier drive still counts.
    guideclock::setNowForTest([epochSeconds] { return epochSeconds + clockMs.load() / 1000; });
    guideclock::setSleepForTest(pauseGuidance);
}

void leaveDriveClock() {
    guideclock::setNowForTest(nullptr);
    guideclock::setSleepForTest(nullptr);
}

void waitSpoken() {
    pellox::foundation::waitOnMainUntil([] { return SM_IsPlaying() == 0; }, kSpeechMs);
}

int DriveEvents::dealCalcRouteFinish() { return note(kRGEventCalcRouteFinish); }
int DriveEvents::dealCalcRouteFail() { return note(kRGEventCalcRouteFail); }
int DriveEvents::dealCalcRouteNetFail() { return note(kRGEventCalcRouteNetFail); }
int DriveEvents::dealRerouteSuccess() { return note(kRGEventRerouteSuccess); }
int DriveEvents::dealReCalcRouteFail() { return note(kRGEventReCalcRouteFail); }
int DriveEvents::dealGuideArrive() { return note(kRGEventGuideArrive); }
int DriveEvents::dealRGMatchStatus() { return note(kRGEventMatchStatus); }

// Keeps arrival order and repeats; taking ids off the queue is left to its user.
int DriveEvents::note(uint16_t id) {
    pending.push_back(id);
    return 1;
}

const char* driveEventName(uint16_t id) {
    switch (id) {
        case kRGEventCalcRouteFinish: return "route_planned";
        case kRGEventCalcRouteFail: return "no_route";
        case kRGEventCalcRouteNetFail: return "network_failure";
        case kRGEventRerouteSuccess: return "rerouted";
        case kRGEventReCalcRouteFail: return "reroute_failed";
        case kRGEventGuideArrive: return "arrival";
        case kRGEventMatchStatus: return "match_status";
        default: return "event";
    }
}

int currentGuidePoint() {
    const auto current = RGServer::getDriveCurGuidePosIndexByUseKind(kUseKindAll);
    // Index 0 is a real guide point, so -1 marks none.
    return current ? static_cast<int>(current->ulIndex) : -1;
}

// Each line gets the clock and car position of this call, not of the moment its prompt was queued,
// so call it before the car or the clock moves on.
void PromptNotes::note(DemoPrompts& prompts, DriveTimeline& timeline) {
    for (const DemoPrompts::Note& n : prompts.take()) {
        nlohmann::json extra = {{"text", n.text}, {"fun", n.funID}, {"result", n.result}};
        if (n.event == "prompt_cancel") {
            extra["withdrawn"] = n.result == 1;
            // Only a cancel with result 1 counts: results 1, 0 and 1 add 2 to the running total.
            withdrawn_ += n.result == 1 ? 1 : 0;
        }
        addPromptPlace(n.text, extra);
        timeline.add(clockMs.load(), n.event, 0, extra);
    }
}

}  // namespace demo
