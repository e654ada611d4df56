// An output that writes each stream as the next numbered WAV file ("prompt-000001.wav", ...)
// in a folder, created when missing. A file appears whole when its stream ends: written
// beside its name and renamed. Numbers go on after the highest name in the folder, so that
// the names sort from the oldest prompt to the newest, across runs too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace pellox::audio {

class WavFolderOutput : public AudioOutput {
  public:
    static constexpr size_t kKeepAll = 0;

    // `keep`: the newest prompts the folder keeps; the older files of the output's names
    // are removed, nothing else (kKeepAll: every one stays).
    explicit WavFolderOutput(std::string folder, size_t keep = kKeepAll);

    // The folder `base`/`own`, for the user alone: the folders of `own` are made 0700, and
    // when one is a link, someone else's or open to others no stream opens (told once on
    // stderr). `base` is made, 0700, when missing; an empty one is no folder at all.
    static std::shared_ptr<WavFolderOutput> userOwn(const std::string& base, const std::string& own,
                                                    size_t keep);

    std::unique_ptr<AudioStream> open(const PcmFormat& format) override;
    std::string describe() const override;
    const std::string& folder() const;
    size_t kept() const;

    struct Folder;

  private:
    explicit WavFolderOutput(std::shared_ptr<Folder> folder);

    std::shared_ptr<Folder> folder_;
};

}  // namespace pellox::audio
