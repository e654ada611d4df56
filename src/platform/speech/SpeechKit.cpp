#include "platform/speech/SpeechKit.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/speech/EspeakVoice.h"
#include "platform/speech/Resampler.h"

struct SpeechKit_Engine {
    void* cbParam = nullptr;
    SpeechKit_OutputFn output = nullptr;
    uint32_t codePage = SPEECHKIT_CODEPAGE_GBK;
    std::string voice;
    pellox::speech::VoiceSettings settings;
    std::unique_ptr<pellox::speech::Resampler> resampler;
    std::mutex busy;  // one synthesis per engine at a time
};

namespace {

using pellox::speech::SpeakResult;

// Handles are checked against the live engines, so a stale one is an error, not a crash.
std::mutex& registryLock() {
    static std::mutex m;
    return m;
}
std::set<SpeechKit_Engine*>& engines() {
    static std::set<SpeechKit_Engine*> live;
    return live;
}
// Locks a live engine for one operation; empty when the handle names no engine. The
// registry lock is held until the engine is locked, so an exit cannot free it between.
std::unique_lock<std::mutex> acquire(SpeechKit_Handle handle) {
    std::lock_guard<std::mutex> g(registryLock());
    if (engines().count(handle) == 0) return {};
    return std::unique_lock<std::mutex>(handle->busy);
}

// The voice peaks close to full scale when loud, and the resampling filter overshoots
// such peaks: about 2 dB of headroom keeps every sample of a prompt below clipping.
constexpr float kHeadroomGain = 0.79f;

constexpr size_t kResourceHead = 256;
constexpr size_t kMaxVoiceName = 31;
constexpr uint32_t kMaxTextBytes = 64 * 1024;

// The resource names the voice: its first line is the magic, then "voice <name>".
bool readVoiceName(const SpeechKit_ResPack& pack, std::string& voice) {
    char head[kResourceHead + 1] = {};
    if (!pack.read || pack.read(pack.context, head, 0, kResourceHead) == 0) return false;
    std::string text(head, strnlen(head, kResourceHead));
    size_t end = text.find('\n');
    std::string first = text.substr(0, end);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (first != SPEECHKIT_RESOURCE_MAGIC || end == std::string::npos) return false;
    size_t pos = end + 1;
    while (pos < text.size()) {
        size_t lineEnd = text.find('\n', pos);
        std::string line = text.substr(pos, lineEnd == std::string::npos ? std::string::npos : lineEnd - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("voice ", 0) == 0) {
            std::string name = line.substr(6);
            if (name.empty() || name.size() > kMaxVoiceName) return false;
            for (char c : name)
                if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
            voice = name;
            return true;
        }
        if (lineEnd == std::string::npos) break;
        pos = lineEnd + 1;
    }
    return false;
}

// Maps a kit value (-32768 .. 32767, 0 normal) onto the voice's range around its normal.
int scale(intptr_t value, int low, int normal, int high) {
    if (value >= 0) return normal + static_cast<int>((high - normal) * value / 32767);
    return normal + static_cast<int>((normal - low) * value / 32768);
}

bool toUtf8(uint32_t codePage, const char* text, size_t bytes, std::string& out) {
    if (codePage == SPEECHKIT_CODEPAGE_UTF8) {
        out.assign(text, bytes);
        return true;
    }
    iconv_t cd = iconv_open("UTF-8", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(bytes * 3 + 4, '\0');  // a GBK character takes at most 3 UTF-8 bytes
    char* in = const_cast<char*>(text);
    size_t inLeft = bytes;
    char* dst = out.data();
    size_t outLeft = out.size();
    size_t done = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return false;
    out.resize(out.size() - outLeft);
    return true;
}

// Marked text "[=...]" is read as its content, without the marks.
std::string withoutMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find("[=", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        size_t close = text.find(']', open + 2);
        if (close == std::string::npos) {
            out.append(text, open + 2, std::string::npos);
            break;
        }
        out.append(text, open + 2, close - open - 2);
        // Keep the content apart from what follows it.
        out.push_back(' ');
        pos = close + 1;
    }
    return out;
}

}  // namespace

int SpeechKit_Create(SpeechKit_Handle* handle, void* heap, uint32_t heapSize, void* cbParam,
                     const SpeechKit_ResPack* packs, uint32_t packCount) {
    if (!handle) return SPEECHKIT_ERR_ARGUMENT;
    *handle = nullptr;
    if (!heap || heapSize == 0 || !packs || packCount == 0) return SPEECHKIT_ERR_ARGUMENT;
    std::string voice;
    if (!readVoiceName(packs[0], voice)) return SPEECHKIT_ERR_RESOURCE;
    int rate = pellox::speech::voiceSampleRate();
    if (rate <= 0 || !pellox::speech::voiceAvailable(voice)) return SPEECHKIT_ERR_VOICE;
    auto engine = std::make_unique<SpeechKit_Engine>();
    engine->cbParam = cbParam;
    engine->voice = voice;
    engine->resampler = std::make_unique<pellox::speech::Resampler>(rate, SPEECHKIT_SAMPLE_RATE, kHeadroomGain);
    if (!engine->resampler->valid()) return SPEECHKIT_ERR_VOICE;
    std::lock_guard<std::mutex> g(registryLock());
    *handle = engine.release();
    engines().insert(*handle);
    return SPEECHKIT_OK;
}

int SpeechKit_SetParam(SpeechKit_Handle handle, uint32_t id, intptr_t value) {
    auto engineLock = acquire(handle);
    if (!engineLock) return SPEECHKIT_ERR_HANDLE;
    bool inRange = value >= -32768 && value <= 32767;
    switch (id) {
        case SPEECHKIT_PARAM_OUTPUT_FN:
            handle->output = reinterpret_cast<SpeechKit_OutputFn>(value);
            return SPEECHKIT_OK;
        case SPEECHKIT_PARAM_CODEPAGE:
            if (value != SPEECHKIT_CODEPAGE_GBK && value != SPEECHKIT_CODEPAGE_UTF8)
                return SPEECHKIT_ERR_PARAM;
            handle->codePage = static_cast<uint32_t>(value);
            return SPEECHKIT_OK;
        case SPEECHKIT_PARAM_SPEED:
            if (!inRange) return SPEECHKIT_ERR_PARAM;
            handle->settings.rateWpm = scale(value, 88, 175, 350);
            return SPEECHKIT_OK;
        case SPEECHKIT_PARAM_PITCH:
            if (!inRange) return SPEECHKIT_ERR_PARAM;
            handle->settings.pitch = scale(value, 0, 50, 100);
            return SPEECHKIT_OK;
        case SPEECHKIT_PARAM_VOLUME:
            // Beyond 150 the voice only clips.
            if (!inRange) return SPEECHKIT_ERR_PARAM;
            handle->settings.volume = scale(value, 0, 100, 150);
            return SPEECHKIT_OK;
        default:
            // Input mode, text marks, digit reading, reading style and the rest have no
            // equivalent in this voice.
            return SPEECHKIT_OK;
    }
}

int SpeechKit_SynthText(SpeechKit_Handle handle, const void* text, uint32_t bytes) {
    auto engineLock = acquire(handle);
    if (!engineLock) return SPEECHKIT_ERR_HANDLE;
    if (!text || !handle->output) return SPEECHKIT_ERR_ARGUMENT;
    if (bytes > kMaxTextBytes) return SPEECHKIT_ERR_TEXT;
    const char* chars = static_cast<const char*>(text);
    std::string utf8;
    if (!toUtf8(handle->codePage, chars, strnlen(chars, bytes), utf8)) return SPEECHKIT_ERR_TEXT;
    utf8 = withoutMarks(utf8);
    if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) return SPEECHKIT_OK;

    std::vector<int16_t> converted;
    bool outputStopped = false;
    auto deliver = [&](bool ok) {
        if (!ok) return false;
        if (converted.empty()) return true;
        auto bytesOut = static_cast<uint32_t>(converted.size() * sizeof(int16_t));
        if (handle->output(handle->cbParam, 0, converted.data(), bytesOut) != 0) {
            outputStopped = true;
            return false;
        }
        return true;
    };
    pellox::speech::Resampler& resampler = *handle->resampler;
    SpeakResult result = pellox::speech::speakUtf8(
        handle->voice, handle->settings, utf8, [&](const int16_t* samples, size_t count) {
            return deliver(resampler.process(samples, count, false, converted));
        });
    if (result == SpeakResult::Ok && !deliver(resampler.process(nullptr, 0, true, converted)))
        result = SpeakResult::Stopped;
    if (result != SpeakResult::Ok) {
        std::vector<int16_t> drop;
        resampler.process(nullptr, 0, true, drop);  // start the next piece clean
    }
    switch (result) {
        case SpeakResult::Ok:
            return SPEECHKIT_OK;
        case SpeakResult::NoVoice:
            return SPEECHKIT_ERR_VOICE;
        case SpeakResult::Stopped:
            return outputStopped ? SPEECHKIT_ERR_ABORTED : SPEECHKIT_ERR_SYNTH;
        default:
            return SPEECHKIT_ERR_SYNTH;
    }
}

int SpeechKit_Exit(SpeechKit_Handle handle) {
    {
        std::lock_guard<std::mutex> g(registryLock());
        if (engines().erase(handle) == 0) return SPEECHKIT_ERR_HANDLE;
    }
    // Wait out a synthesis that still runs on another thread.
    { std::lock_guard<std::mutex> g(handle->busy); }
    delete handle;
    return SPEECHKIT_OK;
}
