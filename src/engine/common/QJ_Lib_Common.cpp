#include "engine/common/QJ_Lib_Common.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// An iconv descriptor that is closed with its scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Converts UTF-8 to GB18030 into out (capacity bytes, whole characters only); a byte that
// does not start a valid sequence becomes "?". Returns the bytes written.
size_t toGb18030(const std::string& text, char* out, size_t capacity) {
    Converter conv("GB18030", "UTF-8");
    if (!conv.ok())
        return 0;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out;
    size_t outLeft = capacity;
    while (inLeft > 0) {
        if (iconv(conv.get(), &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || outLeft == 0)
            break;  // the next character does not fit; iconv never writes part of one
        // EILSEQ (bad byte) or EINVAL (a sequence cut by the end): replace one byte.
        *dst++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    return capacity - outLeft;
}

}  // namespace

QJ_Lib_Common& QJ_Lib_Common::Instance() {
    static QJ_Lib_Common instance;
    return instance;
}

void QJ_Lib_Common::changeUTF8ToGBK_target_targetLen(const std::string& text, char* buf,
                                                     int size) {
    if (text.empty() || buf == nullptr || size <= 0)
        return;
    const size_t written = toGb18030(text, buf, static_cast<size_t>(size - 1));
    buf[written] = 0;
}

std::string QJ_Lib_Common::changeUnicodeToUTF8(const char* gb18030) {
    if (gb18030 == nullptr)
        return " ";
    Converter conv("UTF-8", "GB18030");
    if (!conv.ok())
        return " ";
    char* in = const_cast<char*>(gb18030);
    size_t inLeft = std::strlen(gb18030);
    std::string result;
    char chunk[256];
    while (inLeft > 0) {
        char* dst = chunk;
        size_t outLeft = sizeof chunk;
        const size_t rc = iconv(conv.get(), &in, &inLeft, &dst, &outLeft);
        result.append(chunk, sizeof chunk - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG)
            return " ";
    }
    return result;
}

std::string QJ_Lib_Common::charToNSString(const char* utf8) {
    return utf8 == nullptr ? std::string() : std::string(utf8);
}

std::unique_ptr<char[]> QJ_Lib_Common::NsstringToChar(const std::string& text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

void QJ_Lib_Common::changeUTF8ToChar_target_targetLen(const std::string& text, char* buf,
                                                      int size) {
    if (text.empty() || buf == nullptr || size <= 0)
        return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    // Do not cut a character: step back over continuation bytes at the cut.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
}

std::string QJ_Lib_Common::createUUId() {
    std::random_device device;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t r = device();
        std::memcpy(bytes + i, &r, 4);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    return text;
}
