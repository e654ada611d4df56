// Fuzzes URL decoding: any bytes decode in place without growing, and what the encoder
// makes of bytes decodes back to them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/URLEnCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\x7F');  // a guard after the bytes given
    const int decoded = URLEnCode::URLEncode_decode_Length(text.data(), static_cast<int>(size));
    if (decoded < 0 || decoded > static_cast<int>(size) || text.back() != '\x7F') std::abort();
    for (size_t i = 0; i + 1 < size; ++i) URLEnCode::URLEncode_htoi(reinterpret_cast<const char*>(data) + i);

    int length = 0;
    std::string encoded =
        URLEnCode::URLEncode__encode_length_returnLength(reinterpret_cast<const char*>(data), static_cast<int>(size), &length);
    if (length != static_cast<int>(encoded.size())) std::abort();
    const int back = URLEnCode::URLEncode_decode_Length(encoded.data(), length);
    if (back != static_cast<int>(size) || (size > 0 && std::memcmp(encoded.data(), data, size) != 0)) std::abort();
    return 0;
}
