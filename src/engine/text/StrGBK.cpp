#include "engine/text/StrGBK.h"

#include <cstring>

#include "engine/text/CodePageInternal.h"

namespace {

bool isLeadByte(unsigned char b) { return b >= 0x80 && b <= 0xFE; }

// Bytes of the character at s: 2 for a lead byte with its trail, else 1; 0 at the end of
// the text, including a lead byte whose trail would be the terminator.
int charLength(const char* s) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b == 0)
        return 0;
    if (isLeadByte(b))
        return s[1] == 0 ? 0 : 2;
    return 1;
}

bool isDelimiter(char c, const char* delimiters) {
    return c != 0 && delimiters != nullptr && std::strchr(delimiters, c) != nullptr;
}

// Decodes src from its code page into at most STR_CONVERT_MAX_CHARS code points and writes
// them in the other code page as whole characters, always terminated.
void convertThroughWide(unsigned srcCodePage, const char* src, char* dst, int size) {
    if (dst == nullptr || size <= 0)
        return;
    dst[0] = 0;
    if (src == nullptr)
        return;
    UPF_WChar wide[STR_CONVERT_MAX_CHARS];
    const int count = UPF_MultiByteToWideChar(srcCodePage, 0, src, -1, wide, STR_CONVERT_MAX_CHARS);
    bool cut = false;
    const int written = srcCodePage == UPF_CP_UTF8
                            ? pellox::text::encodeGbk(wide, count, dst, size - 1, nullptr, nullptr, &cut)
                            : pellox::text::encodeUtf8(wide, count, dst, size - 1, &cut);
    dst[written] = 0;
}

}  // namespace

void Str_CopyGBK(char* dst, const char* src, int size) {
    if (dst == nullptr || size <= 0)
        return;
    int pos = 0;
    if (src != nullptr) {
        for (;;) {
            const int n = charLength(src + pos);
            const int left = size - pos;
            if (n == 0 || (n == 2 && left <= 2) || (n == 1 && left < 2))
                break;
            std::memcpy(dst + pos, src + pos, static_cast<size_t>(n));
            pos += n;
        }
    }
    std::memset(dst + pos, 0, static_cast<size_t>(size - pos));
}

void Str_AppendGBK(char* dst, const char* src, int size) {
    if (dst == nullptr || size <= 0)
        return;
    const auto used = static_cast<int>(strnlen(dst, static_cast<size_t>(size)));
    if (used >= size - 1)
        return;
    Str_CopyGBK(dst + used, src, size - used);
}

const char* Str_GetToken(const char* text, const char* delimiters, char* out, int outSize) {
    if (out != nullptr && outSize > 0)
        out[0] = 0;
    if (text == nullptr)
        return nullptr;
    const char* p = text;
    while (isDelimiter(*p, delimiters))
        ++p;
    const char* start = p;
    // Walk whole characters so that a trail byte never counts as a delimiter.
    for (int n = charLength(p); n != 0 && !isDelimiter(*p, delimiters); n = charLength(p))
        p += n;
    const auto tokenLength = static_cast<int>(p - start);
    if (out != nullptr && outSize > 0)
        Str_CopyGBK(out, start, tokenLength + 1 < outSize ? tokenLength + 1 : outSize);
    // A lead byte cut by the terminator ends the text.
    if (*p != 0 && charLength(p) == 0)
        return nullptr;
    while (isDelimiter(*p, delimiters))
        ++p;
    return *p == 0 ? nullptr : p;
}

int Str_UTF8ToGBK(const char* src, char* dst, int size) {
    convertThroughWide(UPF_CP_UTF8, src, dst, size);
    return 0;
}

int Str_GBKToUTF8(const char* src, char* dst, int size) {
    convertThroughWide(UPF_CP_GBK, src, dst, size);
    return 0;
}
