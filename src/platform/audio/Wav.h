// PCM formats and the RIFF/WAVE container: the 44-byte header the outputs write, and a
// reader that finds the format and the data chunk of a file in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pellox::audio {

struct PcmFormat {
    uint16_t channels = 1;
    uint32_t sampleRate = 16000;
    uint16_t bitsPerSample = 16;

    uint32_t bytesPerFrame() const { return channels * (bitsPerSample / 8u); }
    uint32_t bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
    bool operator==(const PcmFormat&) const = default;
};

// The prompts' format: 16000 Hz, 16-bit, mono.
inline constexpr PcmFormat kPromptFormat{1, 16000, 16};

inline constexpr size_t kWavHeaderSize = 44;

// A canonical header: "RIFF", "WAVE", a 16-byte "fmt " chunk (PCM) and the "data" chunk's
// head for dataBytes of samples.
std::array<uint8_t, kWavHeaderSize> makeWavHeader(const PcmFormat& format, uint32_t dataBytes);

struct WavInfo {
    PcmFormat format;
    size_t dataOffset = 0;
    size_t dataBytes = 0;  // whole frames only, never past the end of the file
};

// True when bytes hold a PCM WAVE file (8 or 16 bits, 1 or 2 channels, 1000..192000 Hz)
// with a data chunk; a data chunk that claims more than the file holds is cut to the file.
bool parseWav(const uint8_t* bytes, size_t size, WavInfo& info);

// True when bytes start like a RIFF file.
bool looksLikeRiff(const uint8_t* bytes, size_t size);

// True for a file as the outputs write it, whole: a 44-byte header whose sizes match the
// file's, and samples after it.
bool isCompleteWavFile(const std::string& path);

}  // namespace pellox::audio
