/*
 * Moves each voice item from waiting to spoken to done as the vehicle nears its guide point. In
 * every step TimeItem works out the remaining distance, opens a window around the planned
 * distance, and in silence fills the text and requests it. Later it withdraws the prompt once the
 * vehicle is too close. Camera prompts measure from the warning position ahead of the guide point,
 * other prompts from the guide point itself, and most helpers branch on that. The item's status
 * and text are the only state, and both are changed in place.
 */
#include "guide/voice/VoiceGuideTiming.h"

#include <optional>

#include "guide/prompt/DistanceText.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/Utf8Cut.h"

namespace {

constexpr char kOverSpeed[] = ",您已超速";
// The least distance a prompt names.
constexpr int32_t kNearest = 5;

// The distance at which the prompt is meant to be heard, to the guide point.
int64_t planned(const voiceInfo& v, bool camera) {
    // With a warning position 300 before the point and a guide distance of 200, a camera prompt is
    // planned at 500; a manoeuvre prompt is planned at 200. The sum is 64 bit so that it cannot
    // wrap.
    return camera ? int64_t{v.ulWarnIconToGuidePosDist} + v.ulGuideDist : int64_t{v.ulGuideDist};
}

// The distance to the guide point below which a spoken prompt is withdrawn.
int64_t withdrawPoint(const voiceInfo& v, bool camera) {
    // Signed arithmetic lets a cancel distance larger than the warning distance give a negative
    // point, past the guide point, instead of a huge one.
    if (camera) return int64_t{v.ulWarnIconToGuidePosDist} - v.usWarnCancelDist;
    // Three quarters of the planned distance: 200 gives 150.
    return int64_t{v.ulGuideDist} - v.ulGuideDist / 4;
}

// The distance named in the prompt: what will be left once it has been spoken.
int32_t spokenDistance(const voiceInfo& v, bool camera, int32_t rest, uint32_t lead) {
    const int64_t r = rest;
    if (camera) {
        const int64_t warn = v.ulWarnIconToGuidePosDist;
        // Started early, the prompt names the planned distance, since the lead is used up while it
        // is spoken. With warning distance 300, guide distance 200 and lead 40, a rest of 510
        // names 200, a rest of 450 names 110 and a rest of 340 names the minimum 5.
        if (r >= int64_t{v.ulGuideDist} + warn) return static_cast<int32_t>(v.ulGuideDist);
        return warn + lead + kNearest < r ? static_cast<int32_t>(r - lead - warn) : kNearest;
    }
    // The same without a warning position: for guide distance 200 and lead 40, a rest of 220 names
    // 200, 180 names 140 and 45 names 5.
    if (r >= int64_t{v.ulGuideDist}) return static_cast<int32_t>(v.ulGuideDist);
    return r > int64_t{lead} + kNearest ? static_cast<int32_t>(r - lead) : kNearest;
}

bool isSpeedCamera(int type) {
    return type == 4 || type == 5 || type == 6;
}

// How a prompt of a kind goes to the sound pipeline: recorded lead and function ids.
struct Channel {
    int promKind;
    int32_t playFun;
    int32_t cancelFun;
};

// Types 254 and 0 are settled before the camera flag is looked at, so the flag decides only for
// the remaining types.
std::optional<Channel> channelOf(const voiceInfo& v, bool camera) {
    if (v.iType == 254)
        return Channel{RG_SoundManage::kPromptAfter12, RG_SoundManage::kFunRoute, RG_SoundManage::kFunCamera};
    if (v.iType == 0)
        return Channel{RG_SoundManage::kPromptAfter13, RG_SoundManage::kFunRoute, RG_SoundManage::kFunRoute};
    if (camera)
        return Channel{RG_SoundManage::kPromptAfter12, RG_SoundManage::kFunCamera,
                       RG_SoundManage::kFunCamera};
    return std::nullopt;  // other kinds are not spoken
}

void request(const voiceInfo& v, bool camera) {
    const std::optional<Channel> channel = channelOf(v, camera);
    // A type without a channel stays silent, but TimeItem still takes the item through its states.
    if (!channel) return;
    // A camera's end tone still waiting would follow its next warning: drop it.
    if (camera)
        RG_SoundManage::cancelSound_funID_promKind(nullptr, RG_SoundManage::kFunCamera,
                                                   RG_SoundManage::kPromptEndTone);
    RG_SoundManage::playSound_funID_promKind(v.acVoiceStr.c_str(), channel->playFun, channel->promKind);
}

void withdraw(const voiceInfo& v, bool camera) {
    const std::optional<Channel> channel = channelOf(v, camera);
    if (!channel) return;
    // The text passed is the filled one that was requested, because TimeItem stored it in the
    // item.
    RG_SoundManage::cancelSound_funID_promKind(v.acVoiceStr.c_str(), channel->cancelFun, channel->promKind);
    if (camera)
        RG_SoundManage::playSound_funID_promKind(nullptr, RG_SoundManage::kFunCamera,
                                                 RG_SoundManage::kPromptEndTone);
}

}  // namespace

// For road kind 2 and a voice distance of 200, a rest of 160 gives a margin of 50, while 150 or
// less gives 66.
int VoiceGuideTiming::getCoiceBuffferMinDist_restDist_voiceDist(int roadKind, int32_t rest,
                                                                uint32_t voiceDist) {
    int32_t far;  // beyond this distance to the point the margin is a quarter
    switch (roadKind) {
        case 2:
            far = 150;
            break;
        case 0:
            far = 200;
            break;
        case 7:
        case 8:
            far = 35;
            break;
        default:
            far = 120;
            break;
    }
    return static_cast<int>(rest > far ? voiceDist / 4 : voiceDist / 3);
}

int VoiceGuideTiming::getGuideVoidcMidDistance_voiceDist_RoadKind(int32_t rest, uint32_t voiceDist,
                                                                  int roadKind) {
    // With road kind 0 and a voice distance of 200, a rest of 230 gives 150 and a rest of 190
    // gives 134, so the limit drops as the point comes near.
    return static_cast<int>(voiceDist) - getCoiceBuffferMinDist_restDist_voiceDist(roadKind, rest, voiceDist);
}

uint32_t VoiceGuideTiming::LeadDistance(const voiceInfo& prompt, float speed) {
    // A negative count would become huge as unsigned, so anything not above zero counts as no
    // units.
    const uint32_t units = prompt.iForward > 0 ? static_cast<uint32_t>(prompt.iForward) * 2 : 0;
    return RG_SoundManage::CalcPrePlaySoudDist_kindID_promKind_speed(units, 0, 1, speed);
}

std::string VoiceGuideTiming::FilledText(const voiceInfo& v, int32_t spokenDist, float speed) {
    std::string text;
    const uint32_t d = spokenDist > 0 ? static_cast<uint32_t>(spokenDist) : 0;
    if (!IsCameraVoiceType(v.iType)) {
        text = FillDistanceMark(kDistanceFormatSpoken, v.acVoiceStr, d, kFilledTextSize);
    } else if (spokenDist > 49) {
        // A camera distance is named from 50 upwards; below that the mark is removed and the
        // warning goes without a number.
        text = FillDistanceMark(kDistanceFormatCamera, v.acVoiceStr, d, kFilledTextSize);
    } else {
        text = StripDistanceMark(v.acVoiceStr, kFilledTextSize);
    }
    // The limit is in km/h and the speed in m/s: 80 becomes about 22.2. A limit of 0 adds no
    // speeding remark.
    if (isSpeedCamera(v.iType) && v.usLimitSpeed != 0 && speed > v.usLimitSpeed / 3.6f) {
        text += kOverSpeed;
        // The remark may push the text over its limit, so the length is cut again at a UTF-8
        // boundary.
        text.resize(Utf8CutLength(text, kFilledTextMax));
    }
    return text;
}

// Makes at most one state change per call. An item whose window passes unused stays waiting.
VoiceGuideTiming::Outcome VoiceGuideTiming::TimeItem(int& status, uint32_t toStartDist, voiceInfo& v,
                                                     const VoiceTimingStep& step) {
    // Signed, so the value goes negative once the vehicle has passed the point.
    const int32_t rest = static_cast<int32_t>(static_cast<int64_t>(toStartDist) - step.vehicleDist);
    const bool camera = IsCameraVoiceType(v.iType);
    if (status == kWaiting) {
        const uint32_t lead = LeadDistance(v, step.speed);
        const int64_t lower =
            camera ? int64_t{v.ulWarnIconToGuidePosDist}
                   : getGuideVoidcMidDistance_voiceDist_RoadKind(rest, v.ulGuideDist, step.roadKind);
        // Both ends are exclusive. With warning distance 300, guide distance 200 and lead 40, a
        // camera prompt may start at rests from 301 to 539.
        if (!(lower < rest && rest < planned(v, camera) + lead)) return Outcome::kNone;
        const int32_t spoken = spokenDistance(v, camera, rest, lead);
        // Tried again next step while the window still holds.
        if (RG_SoundManage::IsPlaying()) return Outcome::kNone;
        // This overwrites the text and its distance mark, so it must come after the silence check;
        // filled earlier, a delayed prompt would keep an outdated distance.
        v.acVoiceStr = FilledText(v, spoken, step.speed);
        status = kSpoken;
        // An empty text requests nothing, yet the item still counts as spoken.
        if (!v.acVoiceStr.empty()) request(v, camera);
        return Outcome::kSpoken;
    }
    if (status == kSpoken) {
        if (rest >= withdrawPoint(v, camera)) return Outcome::kNone;
        status = kDone;
        withdraw(v, camera);
        return Outcome::kWithdrawn;
    }
    return Outcome::kNone;
}
