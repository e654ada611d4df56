// Guidance's side of the sound pipeline: prompt requests with a recorded-prompt prefix
// and a function id, queued or withdrawn, and the fixed route prompts.
#pragma once

#include <cstdint>
#include <functional>

struct tagSM_SoundData_t;

// Where guidance's requests go: the sound manager unless another pipeline is set (a
// test's double, or a recorder in front of the sound manager).
class RG_SoundPipeline {
  public:
    virtual ~RG_SoundPipeline() = default;
    // As SM_PlaySound: 0 queued, -1 refused.
    virtual int play(const tagSM_SoundData_t& request) = 0;
    // Withdraws the first waiting request with exactly that text: 1 withdrawn, 0 none
    // waited, below 0 the sound manager's error.
    virtual int cancel(int32_t funID, const char* text) = 0;
    // Whether a prompt plays or waits.
    virtual bool isPlaying() = 0;
    virtual void clear() = 0;
};

// The sound manager itself (SM_*).
class RG_SoundManagerPipeline : public RG_SoundPipeline {
  public:
    int play(const tagSM_SoundData_t& request) override;
    int cancel(int32_t funID, const char* text) override;
    bool isPlaying() override;
    void clear() override;
};

class RG_SoundManage {
  public:
    // Function ids.
    static constexpr int32_t kFunRoute = 2;
    static constexpr int32_t kFunExclusive = 3;
    static constexpr int32_t kFunCamera = 10;
    // Prompt kinds: the recorded prompt put before the text.
    static constexpr int kPromptAfter12 = 1;
    static constexpr int kPromptAfter13 = 2;
    static constexpr int kPromptEndTone = 3;
    // Number of fixed route prompts (indexes 0 to 6).
    static constexpr int kFixedPromptCount = 7;

    // Queues the kind's prefix and the text (none: the prefix alone). 0 queued, -1 refused.
    static int playSound_funID_promKind(const char* text, int32_t funID, int promKind);
    // Withdraws the first waiting request with exactly that text; one already playing goes on.
    static int cancelSound_funID_promKind(const char* text, int32_t funID, int promKind);
    // Queues fixed route prompt `index` without prefix; an index outside 0 to 6 queues nothing (-1).
    static int PlaySound_funID(int index, int32_t funID);
    // Empties the queue of waiting prompts.
    static void ClearSound();
    // Whether a prompt plays or waits.
    static bool IsPlaying();

    // The distance covered while a prompt of `units` length is spoken at `speed` m/s:
    // units × 120 (kind id 0) or × 80 (other kind ids) per km/s, plus 1.053 s of driving
    // when the flag's low byte is set. Single-precision, truncated.
    static uint32_t CalcPrePlaySoudDist_kindID_promKind_speed(uint32_t units, int kindID, uint32_t flag,
                                                              float speed);

    // The fixed route prompt of an index, or null.
    static const char* FixedPromptText(int index);
    // The request as it goes to the sound pipeline: the kind's prefix and the text.
    static void MakeRequest(const char* text, int32_t funID, int promKind, tagSM_SoundData_t* request);

    // Every request goes to `pipeline` (not owned; null: back to the sound manager).
    static void setPipeline(RG_SoundPipeline* pipeline);

    // Tests: every queued request goes to the sink, which answers as SM_PlaySound does;
    // withdrawals and the playing test then see an idle pipeline. Null: back to the sound manager.
    using Sink = std::function<int(const tagSM_SoundData_t&)>;
    static void setSinkForTest(Sink sink);
};
