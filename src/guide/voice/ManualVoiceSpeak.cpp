/*
 * Speaks a prompt again on request, with the distance as it is now. A panel box is resolved from
 * its kind to a guide point, then to that point's panel record and to one entry's text, which is
 * filled with the remaining distance. Off the route, the request for the next manoeuvre or for the
 * destination gets the fixed follow-the-route prompt instead. The functions keep no state; what
 * they need comes in the context and the route control.
 */
#include "guide/voice/ManualVoiceSpeak.h"

#include <string>

#include "guide/control/DriveRouteControl.h"
#include "guide/prompt/DistanceText.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/records/GuidePointRecords.h"

namespace {

constexpr char kFollowRoute[] = "请沿路线行驶";
constexpr char kRestToDestination[] = "距离目的地还有";

// A repeat never queues behind other prompts: it is spoken into silence or not at all.
void speakIfSilent(const std::string& text, bool interrupt) {
    if (text.empty() || RG_SoundManage::IsPlaying()) return;
    // The flag only selects the function id; it does not lift the silence check above.
    RG_SoundManage::playSound_funID_promKind(
        text.c_str(), interrupt ? RG_SoundManage::kFunRoute : RG_SoundManage::kFunExclusive,
        RG_SoundManage::kPromptAfter13);
}

// Unlike speakIfSilent, this does not ask whether something is playing.
void speakFollowRoute() {
    RG_SoundManage::playSound_funID_promKind(kFollowRoute, RG_SoundManage::kFunExclusive,
                                             RG_SoundManage::kPromptAfter13);
}

bool isBoxCode(int code) {
    return (code >= 231 && code <= 248) || code == 253 || code == 254;
}

// The entry of the point's panel list that a box of `kind` speaks.
const SimpleGuideBaseInfo* entryOfKind(const SimpleGuideInfo& panel, int kind) {
    // Kinds 1 to 4 look for codes 253, 254, 247 and 248, and kind 0 takes the first entry that is
    // not a box code. Kind 5 has no code and, like a failed search, gets the first entry. The
    // pointer leads into the panel, which must outlive it.
    const auto& list = panel.arSimpleGuideBaseInfoList;
    if (list.empty()) return nullptr;
    static constexpr int kCodeOfKind[] = {0, 253, 254, 247, 248};
    for (const SimpleGuideBaseInfo& entry : list) {
        if (kind == 0 ? !isBoxCode(entry.iType) : kind < 5 && entry.iType == kCodeOfKind[kind]) return &entry;
    }
    return &list.front();
}

}  // namespace

int RouteSimpleGuideManualVoiceSpeak_simpleGuideType(bool interrupt, int kind,
                                                     const ManualSpeakContext& context,
                                                     const DriveRouteControl& control) {
    if (kind < 0 || kind > 5) return 0;
    if (kind == 0 && context.offRoute) {
        speakFollowRoute();
        return 1;
    }
    // A box of the second exit or service-area kind speaks for its first kind.
    if (kind == 1 && control.GetSimpleGuideState(3) == 1) kind = 3;
    // A kind already changed from 1 to 3 cannot match here, so at most one switch happens.
    if (kind == 2 && control.GetSimpleGuideState(4) == 1) kind = 4;
    // Without a window nothing is spoken, yet the request counts as handled.
    if (!context.curSimpleGuideIndex) return 1;
    const int32_t point = (*context.curSimpleGuideIndex)[static_cast<size_t>(kind)];
    if (point == -1) return 0;
    const std::optional<SimpleGuideInfo> panel = control.GetSimpleGuideInfo(point);
    if (!panel) return 0;
    if (!context.vehicleDist) return 0;
    // Clamped because the values are unsigned: a point at 1200 with the vehicle at 900 leaves 300,
    // at 1250 it leaves 0 instead of wrapping round.
    const uint32_t rest =
        panel->ulToStartDist > *context.vehicleDist ? panel->ulToStartDist - *context.vehicleDist : 0;
    if (const SimpleGuideBaseInfo* entry = entryOfKind(*panel, kind)) {
        speakIfSilent(FillDistanceMark(kDistanceFormatSpoken, entry->acVoiceStr, rest, kFilledTextSize),
                      interrupt);
    }
    return 1;
}

int RouteRestInfoManualVoiceSpeak(bool interrupt, const ManualSpeakContext& context,
                                  const DriveRouteControl& control) {
    if (context.offRoute) {
        speakFollowRoute();
        return 1;
    }
    const RouteRestInfo rest = control.getRouteRestInfo();
    if (!rest.stDest.bValidFlag) return 0;
    speakIfSilent(kRestToDestination + FormatDistanceSpoken(rest.stDest.ulRestDist), interrupt);
    // The result is 0 even when the distance was spoken; only the off-route prompt gives 1.
    return 0;
}
