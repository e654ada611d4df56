// An output that writes each stream as the next numbered WAV file ("prompt-000001.wav", ...)
// in a folder, created when missing. Writing is immediate: a stream ends when its file is
// complete.
#pragma once

#include <atomic>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace pellox::audio {

class WavFolderOutput : public AudioOutput {
  public:
    explicit WavFolderOutput(std::string folder);

    std::unique_ptr<AudioStream> open(const PcmFormat& format) override;
    std::string describe() const override { return "wav folder " + folder_; }
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
    std::atomic<uint32_t> next_{1};
};

}  // namespace pellox::audio
