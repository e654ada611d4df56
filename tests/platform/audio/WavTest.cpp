/*
 * Builds WAV files byte by byte in memory and checks how the header writer, the reader and the
 * completeness check treat them. The small helpers nest: put16 and put32 fill chunk and fmt, and
 * riff joins chunks into a file that goes to parseWav as pointer and size. The completeness check
 * takes a path, so its cases are written to a temporary folder first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace {

using pellox::audio::kPromptFormat;
using pellox::audio::makeWavHeader;
using pellox::audio::parseWav;
using pellox::audio::PcmFormat;
using pellox::audio::WavInfo;

using Bytes = std::vector<uint8_t>;

// Least significant byte first, as RIFF stores its numbers: 6 becomes 06 00 00 00.
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// UINT32_MAX for declared means the body's real size; any other value is written as it is, so a
// header can lie about its chunk. The id must have at least four characters, which is why the
// format chunk is spelled with a trailing space.
void chunk(Bytes& b, const char* id, const Bytes& body, uint32_t declared = UINT32_MAX) {
    b.insert(b.end(), id, id + 4);
    put32(b, declared == UINT32_MAX ? uint32_t(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte keeps the next chunk on an even offset and is not counted in the size written
    // above.
    if (body.size() & 1) b.push_back(0);
}
Bytes fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    // Bytes per second, then bytes per frame: 16000 Hz, one channel and 16 bits give 32000 and 2.
    put32(f, rate * channels * bits / 8);
    put16(f, uint16_t(channels * bits / 8));
    put16(f, bits);
    return f;
}
// dataDeclared reaches only chunks with the id "data"; the others state their real size. The outer
// RIFF size always fits the bytes present, counting "WAVE" and the chunks but not the eight bytes
// before them.
Bytes riff(std::initializer_list<std::pair<const char*, Bytes>> chunks, uint32_t dataDeclared = UINT32_MAX) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (auto& [id, content] : chunks)
        chunk(body, id, content, std::strcmp(id, "data") == 0 ? dataDeclared : UINT32_MAX);
    Bytes file{'R', 'I', 'F', 'F'};
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

TEST(Wav, HeaderRoundTripsThroughTheReader) {
    auto header = makeWavHeader(kPromptFormat, 6);
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), {1, 2, 3, 4, 5, 6});
    WavInfo info;
    ASSERT_TRUE(parseWav(file.data(), file.size(), info));
    EXPECT_EQ(kPromptFormat, info.format);
    EXPECT_EQ(44u, info.dataOffset);
    EXPECT_EQ(6u, info.dataBytes);
    EXPECT_EQ(0, std::memcmp(file.data(), "RIFF", 4));
    EXPECT_EQ(32000u, kPromptFormat.bytesPerSecond());
}

// Only a file whose header's sizes match it counts as a prompt written.
TEST(Wav, ACompleteFileHasTheSizesItsHeaderSays) {
    const auto header = makeWavHeader(kPromptFormat, 6);
    const Bytes whole = [&] {
        Bytes b(header.begin(), header.end());
        b.insert(b.end(), {1, 2, 3, 4, 5, 6});
        return b;
    }();
    // mkdtemp writes the folder's unique name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pellox-wav-test-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    struct Case {
        const char* name;
        Bytes bytes;
        bool complete;
    };
    // The whole file is 50 bytes, a 44-byte header and 6 samples bytes, and the cut one 48. The
    // header without samples agrees with its own size and is still refused.
    const Case cases[] = {
        {"whole", whole, true},
        {"cut", Bytes(whole.begin(), whole.end() - 2), false},
        {"longer than its header says", [&] { Bytes b = whole; b.push_back(7); return b; }(), false},
        {"a header and no samples", [] { auto h = makeWavHeader(kPromptFormat, 0); return Bytes(h.begin(), h.end()); }(),
         false},
        {"no header", Bytes(whole.begin() + 44, whole.end()), false},
        {"empty", Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (folder / "prompt.wav").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the check opens the file. Opening it also truncates what the previous case left.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(c.complete, pellox::audio::isCompleteWavFile(file));
    }
    EXPECT_FALSE(pellox::audio::isCompleteWavFile((folder / "missing.wav").string()));
    std::filesystem::remove_all(folder);
}

TEST(Wav, ReaderFindsTheDataChunkOrRefuses) {
    Bytes samples{1, 0, 2, 0, 3, 0};
    Bytes oddInfo{'x', 'y', 'z'};
    // Offsets add up from the chunks: 12 bytes of RIFF header, 8 + 16 for the format and 8 for the
    // data chunk's header give 44. The LIST chunk adds 8 + 3 + 1 of padding, so 56. A 16-bit
    // stereo frame is 4 bytes, so 6 bytes of samples leave 4.
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        size_t offset;
        size_t bytes;
    } cases[] = {
        {"canonical", riff({{"fmt ", fmt(1, 1, 16000, 16)}, {"data", samples}}), true, 44, 6},
        {"odd chunk before data is padded",
         riff({{"fmt ", fmt(1, 1, 16000, 16)}, {"LIST", oddInfo}, {"data", samples}}), true, 56, 6},
        {"data longer than the file is cut", riff({{"fmt ", fmt(1, 1, 16000, 16)}, {"data", samples}}, 1000),
         true, 44, 6},
        {"streamed size", riff({{"fmt ", fmt(1, 1, 16000, 16)}, {"data", samples}}, 0xFFFFFFFF - 1), true, 44,
         6},
        {"half a frame dropped", riff({{"fmt ", fmt(1, 2, 16000, 16)}, {"data", samples}}), true, 44, 4},
        {"float samples", riff({{"fmt ", fmt(3, 1, 16000, 32)}, {"data", samples}}), false, 0, 0},
        {"24-bit", riff({{"fmt ", fmt(1, 1, 16000, 24)}, {"data", samples}}), false, 0, 0},
        {"no data chunk", riff({{"fmt ", fmt(1, 1, 16000, 16)}}), false, 0, 0},
        {"no format chunk", riff({{"data", samples}}), false, 0, 0},
        {"cut inside the format", cut(riff({{"fmt ", fmt(1, 1, 16000, 16)}, {"data", samples}}), 30), false,
         0, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0},
        {"empty", Bytes{}, false, 0, 0},
    };
    for (const auto& c : cases) {
        WavInfo info;
        EXPECT_EQ(c.ok, parseWav(c.file.data(), c.file.size(), info)) << c.name;
        // A refused file is judged by the return value alone; the zeros in its row are not
        // compared.
        if (c.ok) {
            EXPECT_EQ(c.offset, info.dataOffset) << c.name;
            EXPECT_EQ(c.bytes, info.dataBytes) << c.name;
        }
    }
}

}  // namespace
