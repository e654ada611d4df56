// Guidance's side of the sound pipeline: prompt requests with a recorded-prompt prefix
// and a function id, queued or withdrawn, and the fixed route prompts.
#pragma once

#include <cstdint>
#include <functional>

struct tagSM_SoundData_t;

class RG_SoundManage {
  public:
    // Function ids.
    static constexpr int32_t kFunRoute = 2;
    static constexpr int32_t kFunExclusive = 3;
    static constexpr int32_t kFunCamera = 10;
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

    // The fixed route prompt of an index, or null.
    static const char* FixedPromptText(int index);
    // The request as it goes to the sound pipeline: the kind's prefix and the text.
    static void MakeRequest(const char* text, int32_t funID, int promKind, tagSM_SoundData_t* request);

    // Tests: every request goes to the sink instead of the sound pipeline (null: back to
    // the pipeline). The sink answers as SM_PlaySound does.
    using Sink = std::function<int(const tagSM_SoundData_t&)>;
    static void setSinkForTest(Sink sink);
};
