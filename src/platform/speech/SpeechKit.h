// The embedded speech engine kit: an engine instance on a caller-given heap, parameters,
// and synthesis of one text piece whose PCM (16000 Hz, 16-bit, mono) arrives through an
// output function before the call returns. Built on espeak-ng's Mandarin voice.
#pragma once

#include <cstdint>

struct SpeechKit_Engine;
using SpeechKit_Handle = SpeechKit_Engine*;

// Reads length bytes of the resource from offset into buffer; non-zero means success.
using SpeechKit_ReadFn = int (*)(void* context, void* buffer, uint32_t offset, uint32_t length);
// Receives synthesised samples; a non-zero result stops the synthesis of the piece.
using SpeechKit_OutputFn = int (*)(void* cbParam, uint32_t code, const void* pcm, uint32_t bytes);

// A resource pack: read through the read function. The mapping function and the cache
// buffers are accepted for callers that provide them; this engine reads without them.
struct SpeechKit_ResPack {
    void* context = nullptr;
    SpeechKit_ReadFn read = nullptr;
    void* map = nullptr;
    uint32_t size = 0;
    uint8_t* cacheIndex = nullptr;
    uint8_t* cache = nullptr;
    uint32_t cacheBlockSize = 0;
    uint32_t cacheBlockCount = 0;
    uint32_t extra = 0;
};

// Result codes.
inline constexpr int SPEECHKIT_OK = 0;
inline constexpr int SPEECHKIT_ERR_HANDLE = 0x8001;    // no such engine
inline constexpr int SPEECHKIT_ERR_ARGUMENT = 0x8002;  // missing heap, pack or text
inline constexpr int SPEECHKIT_ERR_RESOURCE = 0x8003;  // resource unreadable or of another format
inline constexpr int SPEECHKIT_ERR_VOICE = 0x8004;     // the voice the resource names is not installed
inline constexpr int SPEECHKIT_ERR_PARAM = 0x8005;     // a value the engine cannot take
inline constexpr int SPEECHKIT_ERR_TEXT = 0x8006;      // text not in the code page set
inline constexpr int SPEECHKIT_ERR_SYNTH = 0x8007;     // the voice failed on the piece
inline constexpr int SPEECHKIT_ERR_ABORTED = 0x8008;   // the output function stopped it

// Parameter ids.
inline constexpr uint32_t SPEECHKIT_PARAM_INPUT_MODE = 512;  // no equivalent: ignored
inline constexpr uint32_t SPEECHKIT_PARAM_OUTPUT_FN = 1025;  // value: SpeechKit_OutputFn
inline constexpr uint32_t SPEECHKIT_PARAM_CODEPAGE = 257;    // 936 (GBK, default) or 65001 (UTF-8)
inline constexpr uint32_t SPEECHKIT_PARAM_TEXT_MARKS =
    258;  // no equivalent: "[=...]" is always read without its marks
inline constexpr uint32_t SPEECHKIT_PARAM_READ_DIGIT_ONE = 771;  // no equivalent: ignored
inline constexpr uint32_t SPEECHKIT_PARAM_SPEED = 1282;          // -32768 .. 32767, 0 normal
inline constexpr uint32_t SPEECHKIT_PARAM_PITCH = 1283;          // -32768 .. 32767, 0 normal
inline constexpr uint32_t SPEECHKIT_PARAM_VOLUME = 1284;         // -32768 .. 32767, 0 normal, 32767 loudest
inline constexpr uint32_t SPEECHKIT_PARAM_NAV_STYLE = 1793;      // no equivalent: ignored

inline constexpr uint32_t SPEECHKIT_CODEPAGE_GBK = 936;
inline constexpr uint32_t SPEECHKIT_CODEPAGE_UTF8 = 65001;

// The output format of every engine.
inline constexpr uint32_t SPEECHKIT_SAMPLE_RATE = 16000;

// First line of a resource this engine reads; a "voice <name>" line follows.
inline constexpr const char* SPEECHKIT_RESOURCE_MAGIC = "pellox-speech 1";

int SpeechKit_Create(SpeechKit_Handle* handle, void* heap, uint32_t heapSize, void* cbParam,
                     const SpeechKit_ResPack* packs, uint32_t packCount);
int SpeechKit_SetParam(SpeechKit_Handle handle, uint32_t id, intptr_t value);
// Synthesises bytes of text (stopping at a zero byte) in the engine's code page.
int SpeechKit_SynthText(SpeechKit_Handle handle, const void* text, uint32_t bytes);
int SpeechKit_Exit(SpeechKit_Handle handle);
