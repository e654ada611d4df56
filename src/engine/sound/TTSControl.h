// The text-to-speech control: turns a prompt text (GBK) into 16 kHz PCM, a recorded
// prompt first when the text leads with one, then the speech engine's pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/os/UPF.h"
#include "platform/speech/SpeechKit.h"

inline constexpr uint32_t TTSC_HEAP_SIZE = 128000;
inline constexpr uint32_t TTSC_CACHE_INDEX_SIZE = 1032;
inline constexpr uint32_t TTSC_CACHE_SIZE = 0x81000;
inline constexpr uint32_t TTSC_PCM_START = 256000;  // 8 s of audio
inline constexpr uint32_t TTSC_PCM_STEP = 64000;
inline constexpr int TTSC_PROMPT_COUNT = 16;
inline constexpr int TTSC_PCM_REFUSED = 0x8003;
inline constexpr const char* TTSC_RESOURCE_NAME = "/Resource_IOS_D.irf";

struct TTSC_FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TTSC_File = std::unique_ptr<std::FILE, TTSC_FileCloser>;

struct TTSC_Control {
    SpeechKit_Handle hEngine = nullptr;
    std::unique_ptr<uint8_t[]> pHeap;
    std::unique_ptr<uint8_t[]> pCacheIndex;
    std::unique_ptr<uint8_t[]> pCache;
    SpeechKit_ResPack stResPack;
    TTSC_File resource;
    // The PCM being filled.
    std::unique_ptr<uint8_t[]> pPcm;
    uint32_t uiPcmLen = 0;
    uint32_t uiPcmCap = 0;
    // Held by the sound manager around synthesis.
    UPF_Mutex hWork = nullptr;
    // Recorded prompts 1..16, opened on first use and kept open.
    struct Prompt {
        TTSC_File file;
        uint32_t uiLength = 0;
    } prompts[TTSC_PROMPT_COUNT + 1];
};

// Creates the mutex, opens the speech resource, creates the engine; -1 on any failure
// (synthesis retries the missing steps).
int TTSC_Init(TTSC_Control* control);
// 0 with the PCM (handed to the caller) and its length, or with no PCM when nothing was
// produced; -2 for a missing text; -1 when the resource or the engine is missing or the
// engine fails on a piece; -3 when the PCM buffer cannot be allocated.
int TTSC_Synthesize(TTSC_Control* control, const char* text, std::unique_ptr<uint8_t[]>* pcm,
                    uint32_t* length);
// Does nothing: a synthesis runs to its end.
void TTSC_Stop(TTSC_Control* control);
void TTSC_Destroy(TTSC_Control* control);

// The engine's read function: -1 (success) after reading, 0 without a context.
int TTSC_ReadResource(void* context, void* buffer, uint32_t offset, uint32_t length);
// The engine's output function: appends to the PCM buffer; 0, or TTSC_PCM_REFUSED without
// a context or buffer or when the buffer cannot grow.
int TTSC_OnPcm(void* context, uint32_t ignored, const void* samples, uint32_t bytes);
