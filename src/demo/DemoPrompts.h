// The demos' spoken prompts: the folder that receives them as WAV files, and the drive
// demo's ear on guidance's prompts, where every request and withdrawal goes on to the
// sound manager (speech into WAV files) and is noted with its text for the timeline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/SoundManager.h"
#include "guide/prompt/RG_SoundManage.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Wav.h"

namespace demo {

// Prompts are spoken into WAV files in the folder, one a prompt, whether or not a sound
// card exists. Before the sound manager is made.
inline void speakIntoFolder(const std::filesystem::path& folder) {
    setenv(pellox::audio::kAudioFolderEnv, folder.c_str(), 1);
}

// The WAV files written into the folder so far, in the order of their numbered names;
// only whole ones with samples count (not a failed write, nor one still being written).
inline std::vector<std::filesystem::path> wavFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() == ".wav" && pellox::audio::isCompleteWavFile(e.path().string()))
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Removes the WAV files without samples from the folder (a failed write, a prompt
// withdrawn before it made a sound): the count of those removed.
inline size_t dropEmptyWavs(const std::filesystem::path& folder) {
    size_t removed = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code sizeError;
        if (e.path().extension() == ".wav" && e.is_regular_file(sizeError) && e.file_size(sizeError) <= 44 &&
            !sizeError && std::filesystem::remove(e.path(), sizeError))
            ++removed;
    }
    return removed;
}

}  // namespace demo

class DemoPrompts : public RG_SoundManagerPipeline {
  public:
    struct Note {
        std::string event;  // "prompt_request" or "prompt_cancel"
        std::string text;   // as queued: a recorded prompt is "*" and its number
        int32_t funID = 0;
        int result = 0;  // the sound manager's answer (-1 refused); a cancel: 1 withdrawn, 0 none waited
    };

    DemoPrompts() { RG_SoundManage::setPipeline(this); }
    ~DemoPrompts() override { RG_SoundManage::setPipeline(nullptr); }
    DemoPrompts(const DemoPrompts&) = delete;
    DemoPrompts& operator=(const DemoPrompts&) = delete;

    int play(const tagSM_SoundData_t& request) override {
        const int result = RG_SoundManagerPipeline::play(request);
        note({"prompt_request", request.acText, request.iFunID, result});
        return result;
    }
    int cancel(int32_t funID, const char* text) override {
        const int result = RG_SoundManagerPipeline::cancel(funID, text);
        note({"prompt_cancel", text ? text : "", funID, result});
        return result;
    }

    // The notes since the last call, oldest first.
    std::vector<Note> take() {
        std::lock_guard<std::mutex> g(lock_);
        return std::exchange(notes_, {});
    }

  private:
    void note(Note n) {
        std::lock_guard<std::mutex> g(lock_);
        notes_.push_back(std::move(n));
    }

    std::mutex lock_;
    std::vector<Note> notes_;
};
