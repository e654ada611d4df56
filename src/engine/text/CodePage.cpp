/*
 * Converts text between UTF-8 or GBK bytes and 32-bit code points. UPF_MultiByteToWideChar sends
 * the bytes to one of two decoders; UPF_WideCharToMultiByte measures its input and hands it to
 * encodeUtf8 or encodeGbk, which the bounded string conversions also call directly. GBK goes
 * through tables both ways: decoding indexes one flat array by lead and trail byte, encoding
 * searches sorted ranges of code points. Nothing is kept between calls, and the returned counts
 * leave out the terminator.
 */
#include "engine/text/CodePage.h"

#include "engine/text/CodePageInternal.h"
#include "engine/text/Cp936Tables.h"

namespace {

constexpr UPF_WChar kReplacement = '?';

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at s (len bytes available, len >= 1). Returns the bytes used;
// a malformed or cut sequence yields "?" for its first byte only, so that the following
// bytes are read again as a fresh start.
int decodeUtf8(const unsigned char* s, int len, UPF_WChar* cp) {
    const unsigned char b = s[0];
    // need is the number of continuation bytes to come, value starts with the payload bits of the
    // first byte, and minimum is the smallest code point that requires this length.
    int need;
    UPF_WChar value;
    UPF_WChar minimum;
    if (b < 0x80) {
        *cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        need = 1;
        value = b & 0x1F;
        minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        need = 2;
        value = b & 0x0F;
        minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        need = 3;
        value = b & 0x07;
        minimum = 0x10000;
    } else {
        *cp = kReplacement;
        return 1;
    }
    // The first byte is one of the len bytes, so need must stay below len: a three-byte lead with
    // len 2 has need 2 and is cut. This keeps the loop below from reading past the text.
    if (need >= len) {
        *cp = kReplacement;
        return 1;
    }
    for (int i = 1; i <= need; ++i) {
        if (!isContinuation(s[i])) {
            *cp = kReplacement;
            return 1;
        }
        // Six bits join per continuation byte: E4 B8 AD starts as 0x4, becomes 0x138 and ends as
        // 0x4E2D.
        value = (value << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *cp = kReplacement;
        return 1;
    }
    *cp = value;
    return need + 1;
}

// With a negative srcLen the zero byte ends the text; with a given length a zero byte is decoded
// as code point 0 and the loop goes on.
int utf8ToWide(const unsigned char* src, int srcLen, UPF_WChar* dst, int dstCap) {
    int written = 0;
    int pos = 0;
    while (written < dstCap) {
        if (srcLen < 0) {
            if (src[pos] == 0)
                break;
        } else if (pos >= srcLen) {
            break;
        }
        // For a terminated text the bytes available end at its zero byte.
        int avail;
        if (srcLen >= 0) {
            avail = srcLen - pos;
        } else {
            avail = 1;
            while (avail < 4 && src[pos + avail] != 0)
                ++avail;
        }
        UPF_WChar cp;
        pos += decodeUtf8(src + pos, avail, &cp);
        dst[written++] = cp;
    }
    // A text that fills dst exactly gets no terminator, so callers must go by the count.
    if (written < dstCap)
        dst[written] = 0;
    return written;
}

// Unlike in the UTF-8 decoder, a zero byte ends the text here even when srcLen is given.
int gbkToWide(const unsigned char* src, int srcLen, UPF_WChar* dst, int dstCap) {
    int written = 0;
    int pos = 0;
    while (written < dstCap && (srcLen < 0 || pos < srcLen)) {
        const unsigned char b = src[pos];
        if (b == 0)
            break;
        if (b < 0x80) {
            dst[written++] = b;
            ++pos;
        } else if (b == 0x80) {
            dst[written++] = kGbkToUnicode[0];
            ++pos;
        } else if (b == 0xFF) {
            dst[written++] = kGbkToUnicode[kGbkTableSize - 1];
            ++pos;
        } else {
            // A lead byte at the end of the text is dropped, like one before the terminator.
            if (srcLen >= 0 && pos + 1 >= srcLen)
                break;
            const unsigned char trail = src[pos + 1];
            if (trail == 0)
                break;
            // These trail bytes have no slot of their own: their index would hit another
            // character's entry or leave the table. The pair still uses up both bytes and gives
            // one "?". For the others, the + 1 steps over the slot of the single byte 0x80: B1 B1
            // reads entry 48 * 191 + 113 + 1 = 9282.
            if (trail == 0xFF || trail < 0x40)
                dst[written++] = kReplacement;
            else
                dst[written++] = kGbkToUnicode[(b - 0x81) * kGbkPairStride + (trail - 0x40) + 1];
            pos += 2;
        }
    }
    if (written < dstCap)
        dst[written] = 0;
    return written;
}

int utf8Length(UPF_WChar cp) {
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

void putUtf8(UPF_WChar cp, unsigned char* out) {
    switch (utf8Length(cp)) {
    case 1:
        out[0] = static_cast<unsigned char>(cp);
        break;
    case 2:
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    default:
        out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    }
}

int countOf(const UPF_WChar* src, int srcCount) {
    if (srcCount >= 0)
        return srcCount;
    int n = 0;
    while (src[n] != 0)
        ++n;
    return n;
}

// GBK bytes of one code point into bytes[0..1]; the byte count, 0 when unmapped. hint
// keeps the range of the last hit between calls.
int gbkLookup(UPF_WChar cp, unsigned char* bytes, int* hint) {
    // A range covers consecutive code points, so the offset from r.first is also the offset from
    // r.index. A zero second byte marks a one-byte code: U+20AC is stored as 80 00 and gives 1.
    const auto write = [&](int range) {
        const Cp936Range& r = kUnicodeRanges[range];
        const uint8_t* entry = kUnicodeBytes[r.index + (cp - r.first)];
        bytes[0] = entry[0];
        bytes[1] = entry[1];
        return entry[1] == 0 ? 1 : 2;
    };
    // Running text stays in one range for long stretches (the CJK block is one range).
    if (hint != nullptr && *hint >= 0 && *hint < kUnicodeRangeCount) {
        const Cp936Range& r = kUnicodeRanges[*hint];
        // The comparison with r.first must come first, because the unsigned subtraction wraps for
        // a smaller cp.
        if (cp >= r.first && cp - r.first < r.count)
            return write(*hint);
    }
    int lo = 0;
    int hi = kUnicodeRangeCount - 1;
    // The search needs ranges that ascend without overlapping; a code point in a gap between two
    // of them ends the loop without a hit.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const Cp936Range& r = kUnicodeRanges[mid];
        if (cp < r.first) {
            hi = mid - 1;
        } else if (cp - r.first >= r.count) {
            lo = mid + 1;
        } else {
            if (hint != nullptr)
                *hint = mid;
            return write(mid);
        }
    }
    return 0;
}

}  // namespace

namespace pellox::text {

// Returns the bytes of the characters that fit whole, and *cut tells whether one was left out.
// With a null dst the capacity is ignored and the result is the full size needed.
int encodeGbk(const UPF_WChar* src, int count, char* dst, int dstCap, const char* defaultChar,
              int* usedDefault, bool* cut) {
    const char* fallback = defaultChar != nullptr ? defaultChar : "?";
    int written = 0;
    int hint = -1;
    *cut = false;
    for (int i = 0; i < count; ++i) {
        unsigned char bytes[2] = {0, 0};
        int n;
        // ASCII needs no lookup and leaves the hint alone, so mixed text keeps its range. Code
        // point 0 becomes a zero byte and does not end the loop.
        if (src[i] < 0x80) {
            bytes[0] = static_cast<unsigned char>(src[i]);
            n = 1;
        } else {
            n = gbkLookup(src[i], bytes, &hint);
            if (n == 0) {
                bytes[0] = static_cast<unsigned char>(fallback[0]);
                n = 1;
                if (usedDefault != nullptr)
                    *usedDefault = 1;
            }
        }
        if (dst != nullptr) {
            if (written + n > dstCap) {
                *cut = true;
                return written;
            }
            for (int k = 0; k < n; ++k)
                dst[written + k] = static_cast<char>(bytes[k]);
        }
        written += n;
    }
    return written;
}

int encodeUtf8(const UPF_WChar* src, int count, char* dst, int dstCap, bool* cut) {
    int written = 0;
    *cut = false;
    for (int i = 0; i < count; ++i) {
        // A four-byte sequence carries 21 bits, so larger values have no encoding; they are
        // skipped without setting *cut.
        if (src[i] >= 0x200000)
            continue;
        const int n = utf8Length(src[i]);
        if (written + n > dstCap) {
            *cut = true;
            return written;
        }
        putUtf8(src[i], reinterpret_cast<unsigned char*>(dst) + written);
        written += n;
    }
    return written;
}

}  // namespace pellox::text

int UPF_MultiByteToWideChar(unsigned codePage, unsigned /*flags*/, const char* src, int srcLen,
                            UPF_WChar* dst, int dstCap) {
    if (src == nullptr || dst == nullptr || dstCap <= 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    if (codePage == UPF_CP_UTF8)
        return utf8ToWide(bytes, srcLen, dst, dstCap);
    return gbkToWide(bytes, srcLen, dst, dstCap);
}

int UPF_WideCharToMultiByte(unsigned codePage, unsigned /*flags*/, const UPF_WChar* src,
                            int srcCount, char* dst, int dstCap, const char* defaultChar,
                            int* usedDefault) {
    if (usedDefault != nullptr)
        *usedDefault = 0;
    if (src == nullptr || dstCap < 0)
        return 0;
    const int count = countOf(src, srcCount);
    bool cut = false;
    if (codePage == UPF_CP_UTF8) {
        if (dst == nullptr)
            return 0;
        const int written = pellox::text::encodeUtf8(src, count, dst, dstCap, &cut);
        if (cut)
            return -1;
        if (written < dstCap)
            dst[written] = 0;
        return written;
    }
    // This is the size query, for which dst may be null. An unmapped character counts as one byte
    // and sets *usedDefault here too.
    if (dstCap == 0)
        return pellox::text::encodeGbk(src, count, nullptr, 0, defaultChar, usedDefault, &cut);
    if (dst == nullptr)
        return 0;
    const int written =
        pellox::text::encodeGbk(src, count, dst, dstCap, defaultChar, usedDefault, &cut);
    // A cut text gives 0, the same result as an empty one, although the characters that fitted are
    // already in dst.
    return cut ? 0 : written;
}
