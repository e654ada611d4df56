// The timing of the route's voice prompts: in every guidance step, which prompt of the
// voice window is spoken now and with which distance, and which spoken prompt is
// withdrawn from the prompt queue once the vehicle is past the point where it still made
// sense. A prompt is heard only when the sound pipeline is silent, so it may start up to
// the distance driven while it is spoken before its planned distance.
//
// Threads: the guidance thread only; requests go through RG_SoundManage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct voiceInfo;

// What one guidance step knows of the vehicle.
struct VoiceTimingStep {
    uint32_t vehicleDist = 0;  // along the route from its start
    float speed = 0.0f;        // m/s
    int roadKind = 0;          // class of the matched road
};

class VoiceGuideTiming {
  public:
    // Item states.
    static constexpr int kWaiting = 0;
    static constexpr int kSpoken = 1;
    static constexpr int kDone = 2;

    // What TimeItem did to the item.
    enum class Outcome { kNone, kSpoken, kWithdrawn };

    // The margin below a manoeuvre prompt's planned distance inside which it may still be
    // spoken: a third of it near the point, a quarter further away (by road class).
    static int getCoiceBuffferMinDist_restDist_voiceDist(int roadKind, int32_t rest, uint32_t voiceDist);
    // The planned distance less that margin: below it the prompt is given up.
    static int getGuideVoidcMidDistance_voiceDist_RoadKind(int32_t rest, uint32_t voiceDist, int roadKind);
    // The distance driven while the prompt is spoken.
    static uint32_t LeadDistance(const voiceInfo& prompt, float speed);
    // The text of a prompt spoken with `spokenDist` in it, at `speed`.
    static std::string FilledText(const voiceInfo& prompt, int32_t spokenDist, float speed);

    // One item of the voice window in one step: `status` and `prompt.acVoiceStr` (the
    // filled text once spoken) are the item's own; `toStartDist` is its guide point's
    // distance from the route start.
    static Outcome TimeItem(int& status, uint32_t toStartDist, voiceInfo& prompt,
                            const VoiceTimingStep& step);

    // The step over the window's items (each with iStatus, ulToStartDist and voiceData), in
    // list order; `curGuideTiming` notes the last item spoken. 0 without items or without a
    // valid vehicle place, else 1.
    template <class Item>
    static int JudgeVoiceGuideTiming(std::vector<Item>& items, int32_t& curGuideTiming, bool placeValid,
                                     const VoiceTimingStep& step) {
        if (items.empty() || !placeValid) return 0;
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (TimeItem(item.iStatus, item.ulToStartDist, item.voiceData, step) == Outcome::kSpoken) {
                curGuideTiming = static_cast<int32_t>(i);
            }
        }
        return 1;
    }
};
