/*
 * Writes and reads WAV headers, using byte-wise little-endian helpers so the result does not
 * depend on the host's byte order. The reader walks the chunks, skips unknown ones and hands out
 * its findings only when both format and data were valid. The file check reuses that reader on the
 * header alone and then compares the stored sizes with the real one.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pellox::audio {
namespace {

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::array<uint8_t, kWavHeaderSize> makeWavHeader(const PcmFormat& format, uint32_t dataBytes) {
    std::array<uint8_t, kWavHeaderSize> h{};
    uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 more than the samples:
    // 32000 gives 32036. Near the 32-bit limit it is capped instead of wrapping.
    put32(p + 4, dataBytes > UINT32_MAX - 36 ? UINT32_MAX : dataBytes + 36);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1);  // PCM
    put16(p + 22, format.channels);
    put32(p + 24, format.sampleRate);
    put32(p + 28, format.bytesPerSecond());
    put16(p + 32, static_cast<uint16_t>(format.bytesPerFrame()));
    put16(p + 34, format.bitsPerSample);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

bool looksLikeRiff(const uint8_t* bytes, size_t size) {
    return bytes && size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0;
}

bool parseWav(const uint8_t* bytes, size_t size, WavInfo& info) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    bool haveData = false;
    WavInfo found;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        size_t length = get32(chunk + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) return false;
            uint16_t tag = get16(chunk + 8);
            found.format.channels = get16(chunk + 10);
            found.format.sampleRate = get32(chunk + 12);
            uint16_t blockAlign = get16(chunk + 20);
            found.format.bitsPerSample = get16(chunk + 22);
            const PcmFormat& f = found.format;
            if (tag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.channels < 1 ||
                f.channels > 2 || f.sampleRate < 1000 || f.sampleRate > 192000 ||
                blockAlign != f.bytesPerFrame())
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            found.dataOffset = body;
            found.dataBytes = length < available ? length : available;
            haveData = true;
        }
        if (length >= available) break;  // the last chunk, possibly cut short
        // Chunks are padded to an even length, so a body of 5 bytes advances by 6. As length is
        // below available here, pos cannot pass size.
        pos = body + length + (length & 1);
    }
    if (!haveFormat || !haveData) return false;
    // Trimmed after the loop, when the frame size is known in either chunk order: 5 bytes of
    // 16-bit mono become 4.
    found.dataBytes -= found.dataBytes % found.format.bytesPerFrame();
    info = found;
    return true;
}

bool isCompleteWavFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size <= kWavHeaderSize || size > UINT32_MAX) return false;
    std::array<uint8_t, kWavHeaderSize> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
    WavInfo info;
    // Only 44 bytes are parsed, so info.dataBytes is 0 here and the sizes are read from the header
    // itself. With 32000 bytes of samples, 32036 + 8 and 32000 + 44 must both equal the file's
    // 32044.
    return parseWav(header.data(), header.size(), info) && info.dataOffset == kWavHeaderSize &&
           get32(header.data() + 4) + 8 == size && get32(header.data() + 40) + kWavHeaderSize == size;
}

}  // namespace pellox::audio
