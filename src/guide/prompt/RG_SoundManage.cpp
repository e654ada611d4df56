/*
 * Builds prompt requests and hands them to whichever pipeline is set, falling back to the sound
 * manager when none is. Queueing and withdrawing build their text through the same function, so
 * that a withdrawal can match a waiting request. The pipeline pointer and the test sink are shared
 * between threads and are touched only under one lock.
 */
#include "guide/prompt/RG_SoundManage.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/sound/SoundManager.h"
#include "guide/records/Utf8Cut.h"

namespace {

const char* const kFixedPrompts[RG_SoundManage::kFixedPromptCount] = {
    "路线规划中，请稍候", "路线规划完成", "系统未找到合适的路线", "路线重新规划", "路线重新规划失败", "导航开始", "导航停止",
};

// Recorded prompts that lead a kind's text, and whether a comma follows them.
struct Prefix {
    // A number of 0 means that the kind has no recorded prompt.
    uint32_t recorded;
    bool comma;
};

Prefix prefixOf(int promKind) {
    switch (promKind) {
        case 1:
            return {12, true};
        case 2:
            return {13, true};
        case 3:
            return {15, false};
        default:
            return {0, false};
    }
}

std::mutex& pipelineLock() {
    static std::mutex lock;
    return lock;
}

RG_SoundManagerPipeline& soundManager() {
    static RG_SoundManagerPipeline pipeline;
    return pipeline;
}

// The pipeline of the sink set for tests.
class SinkPipeline : public RG_SoundPipeline {
  public:
    explicit SinkPipeline(RG_SoundManage::Sink sink) : sink_(std::move(sink)) {}
    int play(const tagSM_SoundData_t& request) override { return sink_(request); }
    int cancel(int32_t, const char*) override { return 0; }
    bool isPlaying() override { return false; }
    void clear() override {}

  private:
    RG_SoundManage::Sink sink_;
};

// Null selects the sound manager. Read or change it only while holding pipelineLock().
RG_SoundPipeline*& current() {
    static RG_SoundPipeline* held = nullptr;
    return held;
}
// Used by guidance threads until exit.
std::unique_ptr<SinkPipeline>& heldSink() {
    // The holder is allocated and never deleted, so no destructor at exit takes the sink away from
    // a thread still using it.
    static auto* held = new std::unique_ptr<SinkPipeline>;
    return *held;
}

// Requests are short; the lock keeps a pipeline from being swapped while one is used.
template <class Use>
auto withPipeline(Use use) {
    // The lock is held for the whole call and is not recursive: a pipeline or sink that calls back
    // into playing, cancelling or setPipeline from here would lock it a second time.
    std::lock_guard<std::mutex> lock(pipelineLock());
    RG_SoundPipeline* pipeline = current();
    return use(pipeline ? *pipeline : soundManager());
}

}  // namespace

void RG_SoundManage::MakeRequest(const char* text, int32_t funID, int promKind, tagSM_SoundData_t* request) {
    // Zeroing makes acText an empty string, which the strlen calls below rely on when the kind has
    // no prefix.
    std::memset(request, 0, sizeof *request);
    request->iFunID = funID;
    const Prefix prefix = prefixOf(promKind);
    if (prefix.recorded != 0) SM_MakeSoundText(request->acText, SM_PromptNumber(prefix.recorded), 1);
    if (prefix.comma) SM_MakeSoundText(request->acText, ",", 0);
    if (text) {
        // A text longer than the room left is cut before the first character that would
        // not fit whole.
        const size_t room = SM_TEXT_SIZE - 1 - std::strlen(request->acText);
        const std::string_view whole(text);
        const std::string fitting(whole.substr(0, Utf8CutLength(whole, room)));
        SM_MakeSoundText(request->acText, fitting.c_str(), 0);
    }
    // The length counts the terminator: a request with neither prefix nor text has length 1.
    request->uiTextLen = static_cast<uint32_t>(std::strlen(request->acText) + 1);
}

int RG_SoundManage::playSound_funID_promKind(const char* text, int32_t funID, int promKind) {
    tagSM_SoundData_t request;
    MakeRequest(text, funID, promKind, &request);
    return withPipeline([&](RG_SoundPipeline& p) { return p.play(request); });
}

// The text and kind must be those used for queueing, since prefix and cut are rebuilt from them
// and the pipeline compares the whole text. The pipeline's answer is dropped, so the result is 0
// whether or not a request was withdrawn.
int RG_SoundManage::cancelSound_funID_promKind(const char* text, int32_t funID, int promKind) {
    tagSM_SoundData_t request;
    MakeRequest(text, funID, promKind, &request);
    withPipeline([&](RG_SoundPipeline& p) { return p.cancel(funID, request.acText); });
    return 0;
}

int RG_SoundManage::PlaySound_funID(int index, int32_t funID) {
    const char* text = FixedPromptText(index);
    return text ? playSound_funID_promKind(text, funID, 0) : -1;
}

void RG_SoundManage::ClearSound() {
    withPipeline([](RG_SoundPipeline& p) {
        p.clear();
        return 0;
    });
}

bool RG_SoundManage::IsPlaying() {
    return withPipeline([](RG_SoundPipeline& p) { return p.isPlaying(); });
}

// With 20 units, kind id 0 and speed 15, 20 × 120 = 2400, and 2400 × 15 / 1000 = 36. A set low
// byte adds 15.795, and 51.795 is truncated to 51. A flag of 0x100 adds nothing, as its low byte
// is 0. The speed must not be negative, because the result is converted to an unsigned number.
uint32_t RG_SoundManage::CalcPrePlaySoudDist_kindID_promKind_speed(uint32_t units, int kindID, uint32_t flag,
                                                                   float speed) {
    uint32_t d = units * (kindID != 0 ? 80u : 120u);
    d = static_cast<uint32_t>(static_cast<float>(d) * speed / 1000.0f);
    if ((flag & 0xFF) != 0) d = static_cast<uint32_t>(static_cast<float>(d) + speed * 1053.0f / 1000.0f);
    return d;
}

const char* RG_SoundManage::FixedPromptText(int index) {
    return index >= 0 && index < kFixedPromptCount ? kFixedPrompts[index] : nullptr;
}

void RG_SoundManage::setPipeline(RG_SoundPipeline* pipeline) {
    // Waits for a request in progress, so once this returns the previous pipeline is no longer in
    // use and its owner may destroy it.
    std::lock_guard<std::mutex> lock(pipelineLock());
    current() = pipeline;
}

void RG_SoundManage::setSinkForTest(Sink sink) {
    std::lock_guard<std::mutex> lock(pipelineLock());
    // Assigning destroys the previous sink while current() may still point to it; the lock hides
    // that moment until the next line resets the pointer. This also replaces a pipeline set
    // through setPipeline.
    heldSink() = sink ? std::make_unique<SinkPipeline>(std::move(sink)) : nullptr;
    current() = heldSink().get();
}

int RG_SoundManagerPipeline::play(const tagSM_SoundData_t& request) {
    return SM_PlaySound(&request);
}

int RG_SoundManagerPipeline::cancel(int32_t /*funID*/, const char* text) {
    bool withdrawn = false;
    const int result = SM_CancelSoundTold(text, &withdrawn);
    // An error passes through unchanged; otherwise the flag, not the result, tells whether a
    // request was withdrawn.
    return result < 0 ? result : (withdrawn ? 1 : 0);
}

bool RG_SoundManagerPipeline::isPlaying() {
    return SM_IsPlaying() != 0;
}

void RG_SoundManagerPipeline::clear() {
    SM_ClearSound();
}
