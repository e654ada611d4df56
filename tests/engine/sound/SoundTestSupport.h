// A resource folder of its own for each test: the speech resource from the bundle,
// recorded prompts (copied from the bundle or made up) and a configuration that points
// the engine at it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/config/Config.h"
#include "engine/text/StrGBK.h"
#include "platform/audio/Wav.h"

namespace pellox::test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline fs::path bundle() {
    const char* path = std::getenv("PELLOX_BUNDLE");
    return path ? path : "";
}

// The samples of a WAV file's data chunk.
inline Bytes dataChunk(const Bytes& wav) {
    audio::WavInfo info;
    if (!audio::parseWav(wav.data(), wav.size(), info)) return {};
    return Bytes(wav.begin() + long(info.dataOffset), wav.begin() + long(info.dataOffset + info.dataBytes));
}

// A WAV file of `samples` samples, all of `value`.
inline Bytes toneWav(int16_t value, size_t samples, const audio::PcmFormat& format = audio::kPromptFormat) {
    auto header = audio::makeWavHeader(format, uint32_t(samples * 2));
    Bytes bytes(header.begin(), header.end());
    for (size_t i = 0; i < samples; ++i) {
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return bytes;
}

inline double rms(const uint8_t* pcm, size_t bytes) {
    double sum = 0;
    size_t n = bytes / 2;
    for (size_t i = 0; i < n; ++i) {
        double v = int16_t(pcm[2 * i] | (pcm[2 * i + 1] << 8));
        sum += v * v;
    }
    return n ? std::sqrt(sum / n) : 0;
}

// The queue's form of a text.
inline std::string toGbk(const std::string& utf8) {
    char gbk[512] = {};
    Str_UTF8ToGBK(utf8.c_str(), gbk, sizeof gbk);
    return gbk;
}

class ResourceFolder {
  public:
    ResourceFolder() {
        std::string pattern = (fs::temp_directory_path() / "pellox-sound-test-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        res_ = root_ / "Pellox.app";
        fs::create_directories(res_);
    }
    ~ResourceFolder() {
        UPF_Config_Reset();
        fs::remove_all(root_);
    }

    void addSpeechResource() { fs::copy_file(bundle() / "Resource_IOS_D.irf", res_ / "Resource_IOS_D.irf"); }
    void copyPrompt(int number) {
        std::string name = std::to_string(number) + ".wav";
        fs::copy_file(bundle() / name, res_ / name, fs::copy_options::overwrite_existing);
    }
    void writePrompt(int number, const Bytes& bytes) {
        writeFile(res_ / (std::to_string(number) + ".wav"), bytes);
    }

    // Points the configuration at this folder.
    void load() {
        fs::path config = root_ / "PelloxConfig";
        std::ofstream(config) << "$RESPATH,x\n$EDBPATH,x\n";
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load(config.c_str(), res_.c_str()));
    }

    const fs::path& res() const { return res_; }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
    fs::path res_;
};

}  // namespace pellox::test
