// Real-time factor of prompt synthesis: time spent synthesising over the length of the
// audio produced. The goal is 0.1 or less on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/config/Config.h"
#include "engine/sound/TTSControl.h"
#include "engine/text/StrGBK.h"

namespace {

// The engine reads its speech resource and recorded prompts from the bundle.
bool loadBundle() {
    static const bool loaded = [] {
        const char* env = std::getenv("PELLOX_BUNDLE");
        std::string bundle = env ? env : PELLOX_BUNDLE_DIR;
        // The process's own: another run beside it removes its file once read.
        std::string config = (std::filesystem::temp_directory_path() /
                              ("pellox-bench-sound-" + std::to_string(getpid()) + ".cfg"))
                                 .string();
        if (std::FILE* f = std::fopen(config.c_str(), "w")) {
            std::fputs("$RESPATH,x\n$EDBPATH,x\n", f);
            std::fclose(f);
        }
        const bool read = UPF_Config_Load(config.c_str(), bundle.c_str()) == 0;
        std::error_code ec;
        std::filesystem::remove(config, ec);  // read once; nothing left behind
        return read;
    }();
    return loaded;
}

void synthesise(benchmark::State& state, const char* utf8) {
    TTSC_Control control;
    char gbk[256];
    Str_UTF8ToGBK(utf8, gbk, sizeof gbk);
    if (!loadBundle() || TTSC_Init(&control) != 0) {
        state.SkipWithError("speech resource not found (build pellox_bundle first)");
        return;
    }
    double busy = 0;
    double audio = 0;
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> pcm;
        uint32_t length = 0;
        auto start = std::chrono::steady_clock::now();
        int result = TTSC_Synthesize(&control, gbk, &pcm, &length);
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 0 || !pcm) {
            state.SkipWithError("synthesis failed");
            break;
        }
        audio += length / 32000.0;
        benchmark::DoNotOptimize(pcm.get());
    }
    if (audio > 0) {
        state.counters["rtf"] = busy / audio;
        state.counters["audio_s"] = audio / static_cast<double>(state.iterations());
    }
    TTSC_Destroy(&control);
}

void BM_GuidancePrompt(benchmark::State& state) {
    synthesise(state, "*13,前方300米右转,进入建国路");
}
void BM_CameraPrompt(benchmark::State& state) {
    synthesise(state, "*12,前方250米有超速照相,限速60公里,您已超速");
}

BENCHMARK(BM_GuidancePrompt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraPrompt)->Unit(benchmark::kMillisecond);

}  // namespace
