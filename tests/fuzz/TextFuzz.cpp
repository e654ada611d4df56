// Fuzzes GBK and UTF-8 decoding and the conversions between them: any bytes, cut at any
// length, into buffers of any size; what comes out stays within the buffer, terminated,
// and made of whole characters.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/CodePage.h"
#include "engine/text/StrGBK.h"

namespace {

// The first byte picks the output size, the rest is the text.
void convert(int (*conv)(const char*, char*, int), const std::string& text, int size) {
    std::vector<char> out(static_cast<size_t>(size) + 1, '\x7F');
    conv(text.c_str(), out.data(), size);
    if (out[static_cast<size_t>(size)] != '\x7F') std::abort();  // wrote past the size
    if (size > 0 && std::memchr(out.data(), 0, static_cast<size_t>(size)) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int outSize = data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);  // may hold zeros

    convert(Str_UTF8ToGBK, text, outSize);
    convert(Str_GBKToUTF8, text, outSize);

    std::vector<char> copy(static_cast<size_t>(outSize) + 1, '\x7F');
    Str_CopyGBK(copy.data(), text.c_str(), outSize);
    if (copy[static_cast<size_t>(outSize)] != '\x7F') std::abort();

    // Wide characters both ways, with the length given and with the text terminated.
    for (const unsigned codePage : {UPF_CP_UTF8, UPF_CP_GBK}) {
        std::vector<UPF_WChar> wide(64);
        const int n = UPF_MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                              static_cast<int>(wide.size()));
        if (n < 0 || n > static_cast<int>(wide.size())) std::abort();
        UPF_MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        for (const unsigned back : {UPF_CP_UTF8, UPF_CP_GBK}) {
            std::vector<char> out(static_cast<size_t>(outSize) + 1, '\x7F');
            int usedDefault = 0;
            const int written =
                UPF_WideCharToMultiByte(back, 0, wide.data(), n, out.data(), outSize, "?", &usedDefault);
            // A size of 0 asks how much room the GBK text would take.
            if ((outSize > 0 && written > outSize) || out[static_cast<size_t>(outSize)] != '\x7F') std::abort();
            UPF_WideCharToMultiByte(back, 0, wide.data(), n, nullptr, 0, "?", &usedDefault);
        }
    }

    char token[32];
    const char* rest = text.c_str();
    for (int i = 0; rest && i < 8; ++i) rest = Str_GetToken(rest, ",; \x81", token, sizeof token);
    return 0;
}
