// The drive demo's ear on guidance's prompts: every request and withdrawal goes on to the
// sound manager (speech into WAV files) and is noted with its text for the timeline.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/SoundManager.h"
#include "guide/prompt/RG_SoundManage.h"

class DemoPrompts : public RG_SoundManagerPipeline {
  public:
    struct Note {
        std::string event;  // "prompt_request" or "prompt_cancel"
        std::string text;   // as queued: a recorded prompt is "*" and its number
        int32_t funID = 0;
        int result = 0;  // the sound manager's answer (-1 refused)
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
