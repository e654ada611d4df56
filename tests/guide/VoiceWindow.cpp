/*
 * Checks that a voice prompt was said or withdrawn at an acceptable distance from its guide point.
 * Two private helpers derive the lower and upper bound from the prompt and the moment, and both
 * the yes-or-no test and the expecting check use them, so the two agree on the window. A camera
 * prompt's target lies ulWarnIconToGuidePosDist before the guide point, which shifts its bounds
 * and distances.
 */
#include "VoiceWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "guide/prompt/DistanceText.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/voice/VoiceGuideTiming.h"

namespace guidetest {

namespace {

int32_t lowerOf(const voiceInfo& v, const VoiceMoment& at) {
    return IsCameraVoiceType(v.iType) ? static_cast<int32_t>(v.ulWarnIconToGuidePosDist)
                                      : VoiceGuideTiming::getGuideVoidcMidDistance_voiceDist_RoadKind(
                                            at.rest, v.ulGuideDist, at.roadKind);
}

int32_t upperOf(const voiceInfo& v, const VoiceMoment& at) {
    const int32_t planned =
        static_cast<int32_t>(v.ulGuideDist + (IsCameraVoiceType(v.iType) ? v.ulWarnIconToGuidePosDist : 0));
    return planned + static_cast<int32_t>(VoiceGuideTiming::LeadDistance(v, at.speed));
}

}  // namespace

bool InsideVoiceWindow(const voiceInfo& v, const VoiceMoment& at) {
    // Both bounds are exclusive: a rest equal to either one gives false.
    return lowerOf(v, at) < at.rest && at.rest < upperOf(v, at);
}

void ExpectSpokenInWindow(const voiceInfo& v, const VoiceMoment& s, const std::string& filledText) {
    const bool isCamera = IsCameraVoiceType(v.iType);
    const int32_t lead = static_cast<int32_t>(VoiceGuideTiming::LeadDistance(v, s.speed));
    EXPECT_GT(s.rest, lowerOf(v, s)) << filledText;
    EXPECT_LT(s.rest, upperOf(v, s)) << filledText;
    const int32_t guideDist = static_cast<int32_t>(v.ulGuideDist);
    const int32_t toTarget = s.rest - (isCamera ? static_cast<int32_t>(v.ulWarnIconToGuidePosDist) : 0);
    // With a planned distance of 300 and a lead of 40, 320 to the target says 300, 250 says 210,
    // and 30 gives -10, which is raised to 5.
    const int32_t said = toTarget >= guideDist ? guideDist : std::max<int32_t>(5, toTarget - lead);
    // A camera this near is named without a distance.
    const std::string distance =
        isCamera ? (said > 49 ? FormatDistanceCamera(said) : "") : FormatDistanceSpoken(said);
    EXPECT_NE(filledText.find(distance), std::string::npos)
        << filledText << " rest " << s.rest << " lead " << lead << " says " << distance;
}

void ExpectWithdrawnPastItsPoint(const voiceInfo& v, const VoiceMoment& w) {
    // For a prompt that is not a camera's, a planned distance of 200 means the rest must be below
    // 150.
    EXPECT_LT(w.rest, IsCameraVoiceType(v.iType) ? static_cast<int32_t>(v.ulWarnIconToGuidePosDist - v.usWarnCancelDist)
                                                 : static_cast<int32_t>(v.ulGuideDist - v.ulGuideDist / 4));
}

}  // namespace guidetest
