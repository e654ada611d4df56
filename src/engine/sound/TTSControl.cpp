/*
 * Turns a GBK prompt text into one block of PCM. A lead such as "*07" puts a recorded prompt
 * first, then the text between commas goes to the speech engine piece by piece. The engine calls
 * back into TTSC_ReadResource for voice data and TTSC_OnPcm for finished samples, which are
 * appended to the control's buffer until TTSC_Synthesize hands it to the caller. Resource and
 * engine are set up on demand, by TTSC_Init or by the next synthesis if that failed. Synthesis
 * takes no lock itself: the caller holds hWork.
 */
#include "engine/sound/TTSControl.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/config/Config.h"
#include "engine/text/StrGBK.h"
#include "platform/audio/Wav.h"

namespace {

constexpr uint32_t kWorkSize = 256;
// A recorded prompt is a few seconds; anything beyond this is no prompt file.
constexpr uint32_t kMaxPromptFile = 4 * 1024 * 1024;
// About 35 minutes at 32000 bytes a second; it also keeps the capacity within 32 bits.
constexpr uint32_t kMaxPcm = 64 * 1024 * 1024;

// A failure is not remembered, so a resource that turns up later is found by the next prompt.
int openResource(TTSC_Control* c) {
    if (c->resource) return 0;
    std::string path = std::string(UPF_Config_GetResPath2()) + TTSC_RESOURCE_NAME;
    c->resource.reset(std::fopen(path.c_str(), "rb"));
    if (!c->resource) {
        UPF_DebugLog("[TTSC] open resource failed: %s\n", path.c_str());
        return -1;
    }
    return 0;
}

int allocateBuffers(TTSC_Control* c) {
    if (!c->pHeap) c->pHeap.reset(new (std::nothrow) uint8_t[TTSC_HEAP_SIZE]());
    if (!c->pCacheIndex) c->pCacheIndex.reset(new (std::nothrow) uint8_t[TTSC_CACHE_INDEX_SIZE]());
    if (!c->pCache) c->pCache.reset(new (std::nothrow) uint8_t[TTSC_CACHE_SIZE]());
    return c->pHeap && c->pCacheIndex && c->pCache ? 0 : -1;
}

// hEngine is set only after every parameter was accepted; an engine that refuses one is closed,
// and the next call starts again with the buffers already allocated.
int createEngine(TTSC_Control* c) {
    if (c->hEngine) return 0;
    if (allocateBuffers(c) != 0) return -1;
    SpeechKit_ResPack& pack = c->stResPack;
    pack = SpeechKit_ResPack{};
    // The callbacks cast their context back to the control, so the control must stay at its
    // address while the engine lives.
    pack.context = c;
    pack.read = TTSC_ReadResource;
    pack.map = nullptr;
    pack.size = 0;
    pack.cacheIndex = c->pCacheIndex.get();
    pack.cache = c->pCache.get();
    pack.cacheBlockSize = 512;
    pack.cacheBlockCount = 1024;
    pack.extra = 8;
    SpeechKit_Handle engine = nullptr;
    if (SpeechKit_Create(&engine, c->pHeap.get(), TTSC_HEAP_SIZE, c, &pack, 1) != 0) return -1;
    const struct {
        uint32_t id;
        intptr_t value;
    } params[] = {
        {SPEECHKIT_PARAM_INPUT_MODE, 0},
        {SPEECHKIT_PARAM_OUTPUT_FN, reinterpret_cast<intptr_t>(&TTSC_OnPcm)},
        {SPEECHKIT_PARAM_CODEPAGE, SPEECHKIT_CODEPAGE_GBK},
        {SPEECHKIT_PARAM_TEXT_MARKS, 1},
        {SPEECHKIT_PARAM_READ_DIGIT_ONE, 1},
        {SPEECHKIT_PARAM_VOLUME, 0x7FFF},
        {SPEECHKIT_PARAM_NAV_STYLE, 1},
    };
    for (const auto& p : params) {
        if (SpeechKit_SetParam(engine, p.id, p.value) != 0) {
            SpeechKit_Exit(engine);
            return -1;
        }
    }
    c->hEngine = engine;
    return 0;
}

// Makes room for `required` bytes in whole steps beyond the capacity.
bool growPcm(TTSC_Control* c, uint64_t required) {
    if (required <= c->uiPcmCap) return true;
    // With a step of 100 for illustration and a capacity of 1000, 1250 gives 1250 - 50 + 100 =
    // 1300; 1200 gives 1300 too, so an exact multiple still gets a spare step.
    uint64_t capacity = required - ((required - c->uiPcmCap) % TTSC_PCM_STEP) + TTSC_PCM_STEP;
    if (capacity > kMaxPcm) return false;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
    if (!grown) return false;
    if (c->uiPcmLen) std::memcpy(grown.get(), c->pPcm.get(), c->uiPcmLen);
    c->pPcm = std::move(grown);
    c->uiPcmCap = static_cast<uint32_t>(capacity);
    return true;
}

TTSC_Control::Prompt* openPrompt(TTSC_Control* c, unsigned number) {
    // The file stays open for later prompts. Number 7 opens 7.wav, without the leading zero of the
    // text's "*07".
    TTSC_Control::Prompt& slot = c->prompts[number];
    if (slot.file) return &slot;
    char path[1024];
    std::snprintf(path, sizeof path, "%s%u%s", UPF_Config_GetResPath2(), number, ".wav");
    TTSC_File file(std::fopen(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    long size = std::ftell(file.get());
    if (size <= 0 || size > static_cast<long>(kMaxPromptFile)) return nullptr;
    slot.file = std::move(file);
    slot.uiLength = static_cast<uint32_t>(size);
    return &slot;
}

// Puts recorded prompt `number` at the start of the PCM. A WAV file gives its samples
// only (its header would play as a click); a file of another format gives nothing.
void addRecordedPrompt(TTSC_Control* c, unsigned number) {
    if (number < 1 || number > TTSC_PROMPT_COUNT) return;
    TTSC_Control::Prompt* prompt = openPrompt(c, number);
    if (!prompt) return;
    std::vector<uint8_t> bytes(prompt->uiLength);
    if (std::fseek(prompt->file.get(), 0, SEEK_SET) != 0) return;
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), prompt->file.get()));
    const uint8_t* samples = bytes.data();
    size_t count = bytes.size();
    // Bytes that do not look like RIFF are taken as raw samples as they stand.
    if (pellox::audio::looksLikeRiff(samples, count)) {
        pellox::audio::WavInfo info;
        if (!pellox::audio::parseWav(samples, count, info) ||
            !(info.format == pellox::audio::kPromptFormat)) {
            UPF_DebugLog("[TTSC] recorded prompt %u is no 16 kHz mono 16-bit WAV\n", number);
            return;
        }
        samples += info.dataOffset;
        count = info.dataBytes;
    }
    count &= ~static_cast<size_t>(1);  // whole samples only
    if (!growPcm(c, count)) return;
    // Written at offset 0 with the length set, not added to, so this must run before the first
    // synthesised piece.
    std::memcpy(c->pPcm.get(), samples, count);
    c->uiPcmLen = static_cast<uint32_t>(count);
}

// Reads the lead "*" and up to two digits; returns the text after what was read.
const char* takeLead(const char* text, unsigned* number) {
    *number = 0;
    // "*07100 m" gives 7 and "100 m": SM_MakeSoundText writes two digits, so a number that opens
    // the text is not swallowed. A "*" without digits is dropped and gives 0, which
    // addRecordedPrompt ignores.
    if (text[0] != '*') return text;
    const char* p = text + 1;
    for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; ++i, ++p)
        *number = *number * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

void dropPcm(TTSC_Control* c) {
    c->pPcm.reset();
    c->uiPcmLen = 0;
    c->uiPcmCap = 0;
}

}  // namespace

int TTSC_Init(TTSC_Control* control) {
    if (!control) return -1;
    // Made first, so that the sound task has a mutex to lock around synthesis even when the
    // resource is missing.
    if (!control->hWork && UPF_Mutex_Create(&control->hWork, "C_TTSC_Work") != UPF_OK) return -1;
    if (openResource(control) != 0) return -1;
    if (createEngine(control) != 0) {
        UPF_DebugLog("[TTSC] speech engine not created\n");
        return -1;
    }
    return 0;
}

// A result of 0 can come with an empty *pcm, when nothing in the text gave sound, so callers check
// the length too.
int TTSC_Synthesize(TTSC_Control* control, const char* text, std::unique_ptr<uint8_t[]>* pcm,
                    uint32_t* length) {
    if (pcm) pcm->reset();
    if (length) *length = 0;
    if (!control || !pcm || !length) return -1;
    if (!text) return -2;
    if (openResource(control) != 0 || createEngine(control) != 0) return -1;

    char work[kWorkSize];
    Str_CopyGBK(work, text, sizeof work);

    dropPcm(control);
    // TTSC_OnPcm refuses samples while there is no buffer, so it must exist before the engine
    // runs.
    control->pPcm.reset(new (std::nothrow) uint8_t[TTSC_PCM_START]());
    if (!control->pPcm) return -3;
    control->uiPcmCap = TTSC_PCM_START;

    unsigned number = 0;
    const char* rest = takeLead(work, &number);
    if (rest != work) addRecordedPrompt(control, number);

    // Pieces between commas, one synthesis each; empty pieces are skipped.
    std::string remaining(rest);
    size_t start = 0;
    while (start <= remaining.size()) {
        // A GBK trail byte is 0x40 or above and a comma is 0x2C, so the search never splits a
        // character. "A,,B," gives the pieces A and B.
        size_t comma = remaining.find(',', start);
        size_t end = comma == std::string::npos ? remaining.size() : comma;
        if (end > start) {
            int r = SpeechKit_SynthText(control->hEngine, remaining.data() + start,
                                        static_cast<uint32_t>(end - start));
            if (r != 0) {
                UPF_DebugLog("[TTSC] synthesis failed: %d\n", r);
                // One failed piece gives up the whole prompt, the recorded lead included.
                dropPcm(control);
                return -1;
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }

    if (control->uiPcmLen != 0) {
        *pcm = std::move(control->pPcm);
        *length = control->uiPcmLen;
    }
    dropPcm(control);
    return 0;
}

void TTSC_Stop(TTSC_Control*) {}

void TTSC_Destroy(TTSC_Control* control) {
    if (!control) return;
    // The engine goes first, because it was given the heap and caches freed below and reads
    // through the resource file.
    if (control->hEngine) SpeechKit_Exit(control->hEngine);
    control->hEngine = nullptr;
    control->pHeap.reset();
    control->pCacheIndex.reset();
    control->pCache.reset();
    control->resource.reset();
    for (auto& prompt : control->prompts) {
        prompt.file.reset();
        prompt.uiLength = 0;
    }
    dropPcm(control);
    if (control->hWork) UPF_Mutex_Delete(control->hWork, "C_TTSC_Work");
    control->hWork = nullptr;
}

int TTSC_ReadResource(void* context, void* buffer, uint32_t offset, uint32_t length) {
    auto* control = static_cast<TTSC_Control*>(context);
    if (!control || !control->resource || !buffer) return 0;
    // The seek is absolute, so the engine may ask for ranges in any order. Unlike the functions
    // above, 0 reports failure here.
    if (std::fseek(control->resource.get(), offset, SEEK_SET) != 0) return 0;
    std::fread(buffer, 1, length, control->resource.get());
    return -1;
}

int TTSC_OnPcm(void* context, uint32_t, const void* samples, uint32_t bytes) {
    auto* control = static_cast<TTSC_Control*>(context);
    if (!control || !control->pPcm || (!samples && bytes)) return TTSC_PCM_REFUSED;
    // Added in 64 bits so that the sum cannot wrap before growPcm checks the limit. growPcm may
    // replace the buffer, so pPcm is read only after it.
    uint64_t required = static_cast<uint64_t>(control->uiPcmLen) + bytes;
    if (!growPcm(control, required)) return TTSC_PCM_REFUSED;
    if (bytes) std::memcpy(control->pPcm.get() + control->uiPcmLen, samples, bytes);
    control->uiPcmLen = static_cast<uint32_t>(required);
    return 0;
}
