// An output on an ALSA playback device (16-bit little-endian or unsigned 8-bit PCM).
#pragma once

#include <string>

#include "platform/audio/AudioOutput.h"

namespace pellox::audio {

class AlsaOutput : public AudioOutput {
  public:
    // Null when the device does not answer (no sound card, device busy or unknown).
    static std::unique_ptr<AlsaOutput> probe(const std::string& device);

    std::unique_ptr<AudioStream> open(const PcmFormat& format) override;
    std::string describe() const override { return "alsa " + device_; }

  private:
    explicit AlsaOutput(std::string device) : device_(std::move(device)) {}
    std::string device_;
};

}  // namespace pellox::audio
