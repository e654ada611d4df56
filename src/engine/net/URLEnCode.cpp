/*
 * Turns bytes into query-safe text and back. The typed encoders reduce their value to a run of
 * bytes and end in URLEncode__encode_length_returnLength; decoding rewrites the caller's buffer
 * instead of building a new string.
 */
#include "engine/net/URLEnCode.h"

#include <cstdio>
#include <cstring>

#include "engine/text/NumberText.h"

namespace {

bool kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string URLEnCode::URLEncode__encode_length_returnLength(const char* s, int length, int* returnLength) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    if (s && length > 0) {
        // The worst case is three characters for each byte, so the loop never reallocates.
        out.reserve(3 * static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) {
            // Unsigned, because a negative char would give a negative index into kHex. Byte 0xE9
            // picks entries 14 and 9 and becomes "%E9".
            auto c = static_cast<unsigned char>(s[i]);
            if (kept(c)) {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    }
    if (returnLength) *returnLength = static_cast<int>(out.size());
    return out;
}

std::string URLEnCode::url_encode_chars(const char* text) {
    return URLEncode__encode_length_returnLength(text, text ? static_cast<int>(strlen(text)) : 0, nullptr);
}

std::string URLEnCode::url_encode_NSString(std::string_view utf8) {
    return URLEncode__encode_length_returnLength(utf8.data(), static_cast<int>(utf8.size()), nullptr);
}

std::string URLEnCode::url_encode_int(int value) {
    // The longest value, -2147483648, needs 11 characters and the zero.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return url_encode_chars(text);
}

std::string URLEnCode::url_encode_double(double value) {
    return url_encode_chars(pellox::text::fixedText(value).c_str());
}

int URLEnCode::URLEncode_htoi(const char* s) {
    int hi = hexDigit(s[0]);
    // The second character is read only after a valid first one, so a text ending at s[0] is not
    // read past its zero. "4a" gives 4 * 16 + 10 = 74.
    int lo = hi < 0 ? -1 : hexDigit(s[1]);
    return lo < 0 ? -1 : hi * 16 + lo;
}

int URLEnCode::URLEncode_decode_Length(char* s, int length) {
    if (!s || length <= 0) return 0;
    int out = 0;
    // out never overtakes i, which makes decoding in place possible: "a%20b" shrinks from 5 bytes
    // to 3. A "%" with fewer than two bytes left is copied as it is.
    for (int i = 0; i < length; ++i) {
        if (s[i] == '+') {
            s[out++] = ' ';
        } else if (s[i] == '%' && i + 2 < length && URLEncode_htoi(s + i + 1) >= 0) {
            s[out++] = static_cast<char>(URLEncode_htoi(s + i + 1));
            i += 2;
        } else {
            s[out++] = s[i];
        }
    }
    // At full length nothing is written, since s[length] may lie outside the buffer.
    if (out < length) s[out] = '\0';
    return out;
}
