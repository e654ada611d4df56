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

constexpr const char* kOwnFolder = "pellox/audio";

// A folder the environment names, when it is absolute (a relative one is ignored, as the
// XDG rules say); else "".
std::string absoluteFolder(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// Where the user's own folders go: the cache folder, else the runtime folder.
std::string userBase() {
    if (std::string cache = absoluteFolder("XDG_CACHE_HOME"); !cache.empty()) return cache;
    if (std::string home = absoluteFolder("HOME"); !home.empty()) return home + "/.cache";
    return absoluteFolder("XDG_RUNTIME_DIR");
}

}  // namespace

std::string defaultAudioFolder() {
    return WavFolderOutput::userOwn(userBase(), kOwnFolder, kPromptsKept)->folder();
}

std::shared_ptr<AudioOutput> openUserFolderOutput() {
    return WavFolderOutput::userOwn(userBase(), kOwnFolder, kPromptsKept);
}

std::shared_ptr<AudioOutput> openDefaultOutput() {
    const char* folder = std::getenv(kAudioFolderEnv);
    if (folder && *folder) return std::make_shared<WavFolderOutput>(folder);
    if (auto alsa = AlsaOutput::probe("default")) return alsa;
    return openUserFolderOutput();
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
