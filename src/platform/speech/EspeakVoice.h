// espeak-ng, loaded once for the whole process: it keeps global state, runs one
// synthesis at a time, and cannot be loaded again after it was shut down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pellox::speech {

struct VoiceSettings {
    int rateWpm = 175;
    int volume = 100;  // 0 .. 200
    int pitch = 50;    // 0 .. 100
};

// Receives the voice's samples (at voiceSampleRate()); false stops the synthesis.
using SampleSink = std::function<bool(const int16_t* samples, size_t count)>;

// The voice's own sample rate, or 0 when espeak-ng could not be loaded.
int voiceSampleRate();

// True when espeak-ng is loaded and knows the voice.
bool voiceAvailable(const std::string& voice);

enum class SpeakResult { Ok, NoVoice, Failed, Stopped };

// Speaks UTF-8 text with the voice; the samples reach the sink before it returns.
SpeakResult speakUtf8(const std::string& voice, const VoiceSettings& settings, const std::string& text,
                      const SampleSink& sink);

}  // namespace pellox::speech
