#include "platform/audio/AudioOutput.h"

#include <cstdlib>
#include <mutex>

#include "platform/audio/AlsaOutput.h"
#include "platform/audio/WavFolderOutput.h"

namespace pellox::audio {
namespace {

// Both live until the process ends: a prompt may start playing during exit.
std::mutex& outputLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::shared_ptr<AudioOutput>& installed() {
    static auto* output = new std::shared_ptr<AudioOutput>;
    return *output;
}

}  // namespace

std::string defaultAudioFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/pellox-audio";
}

std::shared_ptr<AudioOutput> openDefaultOutput() {
    const char* folder = std::getenv(kAudioFolderEnv);
    if (folder && *folder) return std::make_shared<WavFolderOutput>(folder);
    if (auto alsa = AlsaOutput::probe("default")) return alsa;
    return std::make_shared<WavFolderOutput>(defaultAudioFolder());
}

std::shared_ptr<AudioOutput> currentOutput() {
    std::lock_guard<std::mutex> g(outputLock());
    if (!installed()) installed() = openDefaultOutput();
    return installed();
}

void setCurrentOutput(std::shared_ptr<AudioOutput> output) {
    std::lock_guard<std::mutex> g(outputLock());
    installed() = std::move(output);
}

}  // namespace pellox::audio
