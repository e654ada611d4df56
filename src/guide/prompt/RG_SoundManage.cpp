#include "guide/prompt/RG_SoundManage.h"

#include <cstring>
#include <mutex>

#include "engine/sound/SoundManager.h"

namespace {

const char* const kFixedPrompts[RG_SoundManage::kFixedPromptCount] = {
    "路线规划中，请稍候", "路线规划完成", "系统未找到合适的路线", "路线重新规划", "路线重新规划失败", "导航开始", "导航停止",
};

// Recorded prompts that lead a kind's text, and whether a comma follows them.
struct Prefix {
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

std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}

RG_SoundManage::Sink& sink() {
    static RG_SoundManage::Sink* held = new RG_SoundManage::Sink;  // used by guidance threads until exit
    return *held;
}

int queue(const tagSM_SoundData_t& request) {
    RG_SoundManage::Sink test;
    {
        std::lock_guard<std::mutex> lock(sinkLock());
        test = sink();
    }
    return test ? test(request) : SM_PlaySound(&request);
}

}  // namespace

void RG_SoundManage::MakeRequest(const char* text, int32_t funID, int promKind, tagSM_SoundData_t* request) {
    std::memset(request, 0, sizeof *request);
    request->iFunID = funID;
    const Prefix prefix = prefixOf(promKind);
    if (prefix.recorded != 0) SM_MakeSoundText(request->acText, SM_PromptNumber(prefix.recorded), 1);
    if (prefix.comma) SM_MakeSoundText(request->acText, ",", 0);
    // A text that would not fit is left out whole rather than cut inside a character.
    if (text) SM_MakeSoundText(request->acText, text, 0);
    request->uiTextLen = static_cast<uint32_t>(std::strlen(request->acText) + 1);
}

int RG_SoundManage::playSound_funID_promKind(const char* text, int32_t funID, int promKind) {
    tagSM_SoundData_t request;
    MakeRequest(text, funID, promKind, &request);
    return queue(request);
}

int RG_SoundManage::cancelSound_funID_promKind(const char* text, int32_t funID, int promKind) {
    tagSM_SoundData_t request;
    MakeRequest(text, funID, promKind, &request);
    SM_CancelSound(0, 0, funID, 0, request.acText);
    return 0;
}

int RG_SoundManage::PlaySound_funID(int index, int32_t funID) {
    const char* text = FixedPromptText(index);
    return text ? playSound_funID_promKind(text, funID, 0) : -1;
}

void RG_SoundManage::ClearSound() {
    SM_ClearSound();
}

const char* RG_SoundManage::FixedPromptText(int index) {
    return index >= 0 && index < kFixedPromptCount ? kFixedPrompts[index] : nullptr;
}

void RG_SoundManage::setSinkForTest(Sink replacement) {
    std::lock_guard<std::mutex> lock(sinkLock());
    sink() = std::move(replacement);
}
