/*
 * Speaks text through the single espeak-ng engine and passes the samples to the caller's sink as
 * they are made. Each public function takes the lock, and loading and voice selection happen on
 * demand beneath it. The sink runs with that lock held, so it must not call these functions
 * itself.
 */
#include "platform/speech/EspeakVoice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace pellox::speech {
namespace {

// espeak-ng is one global engine: every call goes through this lock.
std::mutex& voiceLock() {
    static std::mutex m;
    return m;
}

struct SpeakContext {
    const SampleSink* sink = nullptr;
    bool stopped = false;
};

// Returning 1 tells espeak-ng to stop, 0 to go on. The context arrives through the events' user
// data; a call without samples, as at the end of the synthesis, just continues.
int onSamples(short* wav, int count, espeak_EVENT* events) {
    auto* ctx = events ? static_cast<SpeakContext*>(events->user_data) : nullptr;
    if (!ctx || ctx->stopped) return 1;
    if (wav && count > 0 && !(*ctx->sink)(wav, static_cast<size_t>(count))) {
        ctx->stopped = true;
        return 1;
    }
    return 0;
}

// Loaded on first use and never shut down (a second load after a shut-down hangs).
int loadedRate() {
    // The static keeps a failure too: once loading has given 0, it is not tried again.
    static const int rate = [] {
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(nullptr) != ENS_OK) return 0;
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 100, nullptr) != ENS_OK) return 0;
        espeak_SetSynthCallback(onSamples);
        return espeak_ng_GetSampleRate();
    }();
    return rate;
}

std::string& currentVoice() {
    static auto* name = new std::string;  // the sound task may still speak while exit runs
    return *name;
}

// Caller holds the lock.
bool selectVoice(const std::string& voice) {
    if (loadedRate() <= 0) return false;
    // Remembering the last voice set spares a reload for every phrase.
    if (currentVoice() == voice) return true;
    if (espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK) return false;
    currentVoice() = voice;
    return true;
}

}  // namespace

int voiceSampleRate() {
    std::lock_guard<std::mutex> g(voiceLock());
    return loadedRate();
}

bool voiceAvailable(const std::string& voice) {
    std::lock_guard<std::mutex> g(voiceLock());
    return selectVoice(voice);
}

SpeakResult speakUtf8(const std::string& voice, const VoiceSettings& settings, const std::string& text,
                      const SampleSink& sink) {
    std::lock_guard<std::mutex> g(voiceLock());
    if (!selectVoice(voice)) return SpeakResult::NoVoice;
    espeak_ng_SetParameter(espeakRATE, settings.rateWpm, 0);
    espeak_ng_SetParameter(espeakVOLUME, settings.volume, 0);
    espeak_ng_SetParameter(espeakPITCH, settings.pitch, 0);
    SpeakContext ctx{&sink};
    // The size counts the terminating zero. Output is synchronous, so ctx on the stack outlives
    // the callbacks that use it.
    espeak_ng_STATUS status = espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                   espeakCHARS_UTF8, nullptr, &ctx);
    // Checked before the status, so a sink's refusal is reported as Stopped whatever the engine
    // returned.
    if (ctx.stopped) return SpeakResult::Stopped;
    return status == ENS_OK ? SpeakResult::Ok : SpeakResult::Failed;
}

}  // namespace pellox::speech
