// The sound manager: prompt requests queued in arrival order and spoken one at a time on
// the sound task, each turned into PCM by the text-to-speech control and played by the
// audio player.
#pragma once

#include <cstdint>

inline constexpr int SM_TEXT_SIZE = 256;

// A prompt request (276 bytes). Text is UTF-8 when handed to SM_PlaySound; the queue
// keeps it in GBK.
struct tagSM_SoundData_t {
    int32_t iParam1;     // not used by the manager (callers put 0)
    int32_t iParam2;     // must be 0: a request with another value is refused
    int32_t iFunID;      // the prompt kind; SM_KIND_EXCLUSIVE is refused while anything plays or waits
    int32_t iParam4;     // not used by the manager
    uint32_t uiTextLen;  // text length + 1
    char acText[SM_TEXT_SIZE];
};
static_assert(sizeof(tagSM_SoundData_t) == 276);

inline constexpr int32_t SM_KIND_EXCLUSIVE = 3;

// The PCM format of a prompt.
struct tSM_WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

// Every synthesised prompt: PCM, mono, 16000 Hz, 16-bit.
inline constexpr tSM_WAVEFORMATEX SM_PROMPT_FORMAT{1, 1, 16000, 32000, 2, 16, 0};

// Builds a prompt text in a 256-byte buffer:
//   type 0 appends the text `value`;
//   type 1 puts "*" and the recorded-prompt number `value` (1..16, as SM_PromptNumber) in
//          two digits in front of the buffer; number 0 does nothing;
//   type 2 appends "[=", the text `value` and "]".
// Returns 0, or -2 for a missing buffer or text, another type, a number above 16 or a
// result that would not stay below 256 bytes (the buffer is then left as it was).
int SM_MakeSoundText(char* buffer, const void* value, int type);
inline const void* SM_PromptNumber(uint32_t number) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(number));
}

// Queues a prompt: 0; -2 without a request; -1 when its second word is not 0, when there
// is no manager, when prompts are switched off, or when it is exclusive while a prompt
// plays or waits.
int SM_PlaySound(const tagSM_SoundData_t* request);
// Removes the first waiting prompt whose text equals `text` (UTF-8, converted to the
// queue's GBK first). The four words are not compared. 0; -1 without a manager; -2 without text.
int SM_CancelSound(int32_t param1, int32_t param2, int32_t funID, int32_t param4, const char* text);
// The same, telling whether a waiting prompt was removed.
int SM_CancelSoundTold(const char* text, bool* withdrawn);
// Empties the queue; the prompt that is playing goes on. 0.
int SM_ClearSound();
// 1 when a prompt plays or waits, else 0.
int SM_IsPlaying();
// Off: new requests are refused and no further prompt starts; the one that plays goes on.
// On: waiting prompts start. 0, or -1 without a manager.
int SM_Enable(int on);

// Creates the manager with its task, flag and mutex, and the audio player: 0, or -1 (nothing
// is left behind). The sound task loads the speech resource when it starts; a missing one is
// no failure: prompts are then skipped until it can be read. Calling it again while the
// manager exists changes nothing.
int SM_Init();
// Starts the sound task once: 0, or -1 without a manager.
int SM_StartTask();
// Stops the sound task and destroys the manager (the application never does; tests and
// tools that start one do). Waiting prompts are dropped. 0.
int SM_Uninit();
