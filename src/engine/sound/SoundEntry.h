// A queued prompt and its play state, shared by the sound manager, the text-to-speech
// control and the audio player glue.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/sound/SoundManager.h"

struct tagSM_CtrlStatus_t {
    int32_t iState[3] = {};
    uint32_t uiPcmLen = 0;
    std::unique_ptr<uint8_t[]> pPcm;  // owned by the entry once synthesised
    tSM_WAVEFORMATEX stFormat{};
};

struct tagSM_ManageInfo_t {
    tagSM_SoundData_t stData{};
    tagSM_CtrlStatus_t stCtrl;
    int32_t iQueued = 0;
};
