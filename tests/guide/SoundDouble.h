// A sound pipeline on a hand clock for guidance tests. Requests wait in arrival order;
// each one, once its turn comes, is prepared for a fixed time and then plays for a time
// proportional to its text (each recorded prompt "*NN" for a fixed time), so the timing
// of prompts is exact and repeatable. Every request and withdrawal is logged.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "guide/prompt/RG_SoundManage.h"

namespace guidetest {

class SoundDouble : public RG_SoundPipeline {
  public:
    struct Timing {
        double perCharacter = 0.2;  // seconds per spoken character
        double recorded = 0.5;      // seconds per recorded prompt
        double prepare = 0.0;       // seconds from the turn of a request to its sound
    };
    struct Entry {
        enum Kind { kPlay, kRefused, kCancel, kCancelled, kStart, kEnd };
        double time = 0;
        Kind kind = kPlay;
        std::string text;
        int32_t funID = 0;
        bool busy = false;  // whether something played or waited when it was asked
    };

    explicit SoundDouble(Timing timing);
    SoundDouble() : SoundDouble(Timing()) {}
    ~SoundDouble() override;

    int play(const tagSM_SoundData_t& request) override;
    int cancel(int32_t funID, const char* text) override;
    bool isPlaying() override;
    void clear() override;

    // The clock moves to t; prompts start and end on the way.
    void advanceTo(double t);
    double now() const { return now_; }
    // How long the text sounds.
    double lengthOf(const std::string& text) const;
    const std::vector<Entry>& log() const { return log_; }
    // The requests and withdrawals, without the starts and ends of sounds.
    std::vector<Entry> requests() const;
    // The log entries of one kind.
    std::vector<Entry> entries(Entry::Kind kind) const;

  private:
    struct Waiting {
        std::string text;
        int32_t funID;
    };
    Timing timing_;
    double now_ = 0;
    bool playing_ = false;
    double endsAt_ = 0;
    std::optional<double> turnSince_;  // the queue's head is being prepared since
    std::string current_;
    std::deque<Waiting> waiting_;
    std::vector<Entry> log_;
};

}  // namespace guidetest
