// Build-time generator of the GBK (code page 936) tables from the system's iconv
// converter. Writes one C++ source with:
//   kGbkToUnicode   24068 code points: [0] byte 0x80, [1..24066] the pairs 81..FE x 40..FE,
//                   [24067] byte 0xFF; unmapped pairs hold "?".
//   kUnicodeRanges  runs of consecutive mapped code points in ascending order, each with
//                   the index of its first entry in kUnicodeBytes.
//   kUnicodeBytes   the one or two bytes of every code point the runs cover (a second byte
//                   of 0 marks a single-byte code).
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kTableSize = 24068;
constexpr uint16_t kUnmapped = 0x3F;

// Decodes one CP936 byte sequence; 0 when iconv does not map it to exactly one code point.
uint32_t decode(iconv_t cd, const unsigned char* bytes, size_t len) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    std::memcpy(in, bytes, len);
    unsigned char out[16];
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = len;
    size_t outLeft = sizeof out;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof out - outLeft != 4)
        return 0;
    return (uint32_t{out[0]} << 24) | (uint32_t{out[1]} << 16) | (uint32_t{out[2]} << 8) | out[3];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32BE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP936");
        return 1;
    }

    std::vector<uint16_t> forward(kTableSize, kUnmapped);
    // code point -> bytes (second byte 0 for a single byte); the first code found wins,
    // so the single byte 0x80 keeps the euro sign.
    std::map<uint32_t, std::pair<uint8_t, uint8_t>> reverse;
    for (uint32_t c = 1; c < 0x80; ++c)
        reverse.emplace(c, std::make_pair(static_cast<uint8_t>(c), uint8_t{0}));

    // The two single bytes above ASCII: fixed values whatever the converter says of them.
    forward[0] = 0x20AC;
    reverse.emplace(0x20AC, std::make_pair(uint8_t{0x80}, uint8_t{0}));
    forward[kTableSize - 1] = 0xF8F5;
    reverse.emplace(0xF8F5, std::make_pair(uint8_t{0xFF}, uint8_t{0}));

    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            const uint32_t cp = decode(cd, pair, 2);
            if (cp == 0 || cp > 0xFFFF)
                continue;
            forward[(lead - 0x81) * 191 + (trail - 0x40) + 1] = static_cast<uint16_t>(cp);
            reverse.emplace(cp, std::make_pair(static_cast<uint8_t>(lead),
                                               static_cast<uint8_t>(trail)));
            ++mapped;
        }
    }
    iconv_close(cd);
    if (mapped < 20000) {
        std::fprintf(stderr, "the CP936 converter maps only %d pairs\n", mapped);
        return 1;
    }

    struct Range {
        uint32_t first;
        uint32_t index;
        uint32_t count;
    };
    std::vector<Range> ranges;
    std::vector<std::pair<uint8_t, uint8_t>> bytes;
    for (const auto& [cp, code] : reverse) {
        if (ranges.empty() || ranges.back().first + ranges.back().count != cp)
            ranges.push_back(Range{cp, static_cast<uint32_t>(bytes.size()), 0});
        ++ranges.back().count;
        bytes.push_back(code);
    }

    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Generated at build time from the system's CP936 converter. Do not edit.\n");
    std::fprintf(f, "#include \"engine/text/Cp936Tables.h\"\n\n");
    std::fprintf(f, "const uint16_t kGbkToUnicode[kGbkTableSize] = {");
    for (int i = 0; i < kTableSize; ++i)
        std::fprintf(f, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", forward[i]);
    std::fprintf(f, "\n};\n\n");
    std::fprintf(f, "const int kUnicodeRangeCount = %zu;\n", ranges.size());
    std::fprintf(f, "const Cp936Range kUnicodeRanges[%zu] = {", ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
        std::fprintf(f, "%s{0x%04X, %u, %u},", i % 4 == 0 ? "\n    " : " ", ranges[i].first,
                     ranges[i].index, ranges[i].count);
    std::fprintf(f, "\n};\n\n");
    std::fprintf(f, "const int kUnicodeByteCount = %zu;\n", bytes.size());
    std::fprintf(f, "const uint8_t kUnicodeBytes[%zu][2] = {", bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(f, "%s{0x%02X, 0x%02X},", i % 8 == 0 ? "\n    " : " ", bytes[i].first,
                     bytes[i].second);
    std::fprintf(f, "\n};\n");
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
