// Where PCM goes: a sound card through ALSA when one answers, otherwise a folder that
// receives each played prompt as a WAV file. The process has one current output, which
// every player uses; tests and tools may put their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Wav.h"

namespace pellox::audio {

// One prompt on its way out: written in pieces, then finished (played to the end or the
// file completed). A stream dropped without finish() stops at once.
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Blocks until the device or file took the bytes (whole frames).
    virtual bool write(const uint8_t* pcm, size_t bytes) = 0;
    virtual bool finish() = 0;
    // Asks a write that blocks on another thread to return early; the stream is dropped after.
    virtual void abort() {}
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Null when the output cannot take a stream of this format now.
    virtual std::unique_ptr<AudioStream> open(const PcmFormat& format) = 0;
    virtual std::string describe() const = 0;
};

// The setting that names the folder for WAV output. When it is set, prompts go there even
// if a sound card exists (tests, CI, the demo), and every one is kept.
inline constexpr const char* kAudioFolderEnv = "PELLOX_AUDIO_DIR";

// The prompts the default folder keeps, the newest; older ones are removed as new ones come.
inline constexpr size_t kPromptsKept = 20;

// The folder used when no sound card answers and the setting is not given: the user's
// own, in the cache folder ($XDG_CACHE_HOME, else ~/.cache), else in $XDG_RUNTIME_DIR,
// under "pellox/audio". Empty when none of them is set.
std::string defaultAudioFolder();

// The output into the default folder: the last kPromptsKept prompts, in folders made
// for the user alone and refused when a link, someone else's or open to others.
std::shared_ptr<AudioOutput> openUserFolderOutput();

// The setting's folder, else the ALSA "default" device when it answers, else the default folder.
std::shared_ptr<AudioOutput> openDefaultOutput();

// The process's output, opened with openDefaultOutput() on first use.
std::shared_ptr<AudioOutput> currentOutput();
// Replaces the process's output (null: open the default again on next use). Players
// already created keep the output they were made with.
void setCurrentOutput(std::shared_ptr<AudioOutput> output);

}  // namespace pellox::audio
