// A voice prompt's window as its timing must keep it, checked where the prompt was spoken
// or withdrawn: the voice drives (on the timing alone and through the guidance thread)
// share these.
#pragma once

#include <cstdint>
#include <string>

struct voiceInfo;

namespace guidetest {

// Where and how fast the vehicle was at a guidance step.
struct VoiceMoment {
    double time = -1;  // seconds on the drive's clock; -1 never
    int32_t rest = 0;  // to the prompt's guide point
    float speed = 0;   // m/s
    int roadKind = 5;  // class of the matched road
};

// Whether the prompt may be spoken there: between its lower bound and its planned
// distance plus the distance driven while it is said.
bool InsideVoiceWindow(const voiceInfo& prompt, const VoiceMoment& at);
// A prompt spoken there: inside its window, its text naming the planned distance early in
// the window and later what is left once it has been said (rounded down as spoken).
void ExpectSpokenInWindow(const voiceInfo& prompt, const VoiceMoment& spoken, const std::string& filledText);
// A prompt withdrawn there: past its withdraw point.
void ExpectWithdrawnPastItsPoint(const voiceInfo& prompt, const VoiceMoment& withdrawn);

}  // namespace guidetest
