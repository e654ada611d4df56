// Fuzzes the WAVE reader: what it finds lies inside the file and holds whole frames.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pellox::audio::looksLikeRiff(data, size);
    pellox::audio::WavInfo info;
    if (!pellox::audio::parseWav(data, size, info)) return 0;
    const uint32_t frame = info.format.bytesPerFrame();
    if (frame == 0 || info.dataBytes % frame != 0) std::abort();
    if (info.dataOffset > size || info.dataBytes > size - info.dataOffset) std::abort();
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < info.dataBytes; ++i) sum = sum + data[info.dataOffset + i];
    return 0;
}
