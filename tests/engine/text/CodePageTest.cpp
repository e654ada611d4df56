/*
 * Checks the conversions between wide characters and the GBK and UTF-8 code pages, in both
 * directions. GBK is compared with the system's iconv over the two-byte codes and the basic plane,
 * and tables of short byte strings cover damaged, cut and special input. Small helpers convert one
 * code point or one byte string and return just the units the call reported, so a test can compare
 * whole results. The remaining tests fix the return values for full, exactly full and measuring
 * calls, which differ between the two code pages.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/CodePage.h"

namespace {

// The system converter, as the reference the tables were made from.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The converted bytes, or nothing when iconv refuses the input.
    bool convert(const void* in, size_t len, std::string* out) {
        // Puts the converter back in its initial state, so that input refused by an earlier call
        // cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        // iconv takes a non-const input pointer, which it moves forward without changing the
        // bytes.
        char* inp = static_cast<char*>(const_cast<void*>(in));
        char* outp = buf;
        size_t inLeft = len;
        size_t outLeft = sizeof buf;
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1))
            return false;
        // iconv lowers outLeft by what it wrote: a pair that decodes to one UTF-32 unit leaves 12
        // of 16, so 4 bytes are taken.
        out->assign(buf, sizeof buf - outLeft);
        return true;
    }

private:
    iconv_t cd_;
};

std::string gbkOf(UPF_WChar cp, int* usedDefault = nullptr) {
    char buf[4] = {};
    const int n = UPF_WideCharToMultiByte(UPF_CP_GBK, 0, &cp, 1, buf, sizeof buf, nullptr, usedDefault);
    // A result of 0 or less becomes an empty string; a negative count passed on as a length would
    // turn into a huge size.
    return std::string(buf, n > 0 ? n : 0);
}

std::vector<UPF_WChar> wideOf(unsigned cp, const std::vector<unsigned char>& bytes, int cap = 32) {
    // An exact-size heap copy: reading past the given length is caught by the sanitizer.
    auto src = std::make_unique<char[]>(bytes.size());
    std::memcpy(src.get(), bytes.data(), bytes.size());
    // The filler value would show up in a comparison if the call counted a character it had not
    // written.
    std::vector<UPF_WChar> out(cap, 0xDEAD);
    const int n = UPF_MultiByteToWideChar(cp, 0, src.get(), static_cast<int>(bytes.size()), out.data(), cap);
    out.resize(n);
    return out;
}

using Bytes = std::vector<unsigned char>;
using Wide = std::vector<UPF_WChar>;

struct DecodeCase {
    const char* name;
    Bytes bytes;
    Wide wide;
};

void expectDecoded(unsigned codePage, const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& c : cases)
        EXPECT_EQ(wideOf(codePage, c.bytes), c.wide) << c.name;
}

TEST(CodePageTest, EveryCp936CodeRoundTripsLikeIconv) {
    // The byte order is named so that iconv adds no byte order mark. Each result is then exactly 4
    // bytes, which are copied straight into a UPF_WChar on a little-endian machine.
    Iconv decode("UTF-32LE", "CP936");
    Iconv encode("CP936", "UTF-32LE");
    ASSERT_TRUE(decode.ok() && encode.ok());
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            std::string ref;
            // The ranges also cover pairs that are no characters, such as those with trail 0x7F;
            // iconv refuses them and they are passed over.
            if (!decode.convert(pair, 2, &ref))
                continue;
            ASSERT_EQ(ref.size(), 4u);
            UPF_WChar expected;
            std::memcpy(&expected, ref.data(), 4);
            const std::vector<UPF_WChar> got = wideOf(UPF_CP_GBK, {pair[0], pair[1]});
            ASSERT_EQ(got, std::vector<UPF_WChar>{expected}) << std::hex << lead << " " << trail;
            ASSERT_EQ(gbkOf(expected), std::string(reinterpret_cast<const char*>(pair), 2))
                << std::hex << expected;
            ++pairs;
        }
    }
    // Without this count the loop would also pass if iconv refused every pair.
    EXPECT_GT(pairs, 21000);

    // Every code point of the basic plane encodes as iconv does, or as "?" with the flag.
    for (UPF_WChar cp = 1; cp <= 0xFFFF; ++cp) {
        // Surrogates are not characters by themselves, so UTF-32 has no valid form for them.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string ref;
        // Starting from -1 shows that the call also writes the flag, as 0, when no replacement was
        // needed.
        int usedDefault = -1;
        const std::string got = gbkOf(cp, &usedDefault);
        if (encode.convert(&cp, 4, &ref)) {
            ASSERT_EQ(got, ref) << std::hex << cp;
            ASSERT_EQ(usedDefault, 0);
        } else if (cp != 0xF8F5) {
            // 0xF8F5 is exempt because it encodes to the single byte 0xFF here, even where iconv
            // refuses it.
            ASSERT_EQ(got, "?") << std::hex << cp;
            ASSERT_EQ(usedDefault, 1);
        }
    }
}

TEST(CodePageTest, SpecialCodes) {
    // A lead with an impossible trail gives one '?' for both bytes, so D6 20 'a' becomes "?a". A
    // lead followed by a zero byte or by the end of the input gives nothing and ends the text.
    expectDecoded(UPF_CP_GBK, {
        {"zhong", {0xD6, 0xD0}, {0x4E2D}},
        {"euro byte", {0x80}, {0x20AC}},
        {"byte 0xFF", {0xFF}, {0xF8F5}},
        {"lead then space", {0xD6, 0x20, 'a'}, {'?', 'a'}},
        {"lead then 0xFF", {0xD6, 0xFF, 'a'}, {'?', 'a'}},
        {"unmapped pair", {0xA2, 0xE3}, {'?'}},
        {"lead then zero ends", {'a', 0xD6, 0x00, 'b'}, {'a'}},
        {"lead at the end of the length", {'a', 0xD6}, {'a'}},
        {"zero byte ends", {'a', 0x00, 'b'}, {'a'}},
    });

    EXPECT_EQ(gbkOf(0x20AC), "\x80");
    EXPECT_EQ(gbkOf(0xF8F5), "\xFF");
    EXPECT_EQ(gbkOf(0x4E2D), "\xD6\xD0");
    int usedDefault = 0;
    EXPECT_EQ(gbkOf(0x1F600, &usedDefault), "?");
    EXPECT_EQ(usedDefault, 1);

    // A given default character replaces the unmapped one.
    const UPF_WChar smile[] = {'a', 0x1F600, 0};
    char buf[8] = {};
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_GBK, 0, smile, -1, buf, sizeof buf, "#", nullptr), 2);
    EXPECT_STREQ(buf, "a#");
    // A code point 0 inside a counted text gives a zero byte.
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_GBK, 0, smile + 2, 1, buf, sizeof buf, nullptr, nullptr), 1);
}

TEST(CodePageTest, GbkOutputThatDoesNotFit) {
    const UPF_WChar two[] = {0x4E2D, 0x6587};  // zhong wen
    char buf[4] = {'x', 'x', 'x', 'x'};
    // The first character takes 2 of the 3 bytes and the second needs 2 more, so the call reports
    // 0 and leaves the byte beyond the capacity alone.
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_GBK, 0, two, 2, buf, 3, nullptr, nullptr), 0);
    EXPECT_EQ(buf[3], 'x');
    // Capacity 0 measures the text.
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_GBK, 0, two, 2, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_GBK, 0, two, 2, buf, 4, nullptr, nullptr), 4);
    // The 4 bytes fill the buffer with no terminator, so the string is built with an explicit
    // length.
    EXPECT_EQ(std::string(buf, 4), "\xD6\xD0\xCE\xC4");
}

TEST(CodePageTest, Utf8DecodingNeverReadsPastTheLength) {
    // Each byte that cannot be part of a valid sequence gives its own '?', and decoding resumes at
    // the next byte: E4 B8 at the end gives two, the surrogate ED A0 80 three. Unlike in GBK, a
    // zero byte inside a counted text does not end it.
    expectDecoded(UPF_CP_UTF8, {
        {"ascii and zhong", {'a', 0xE4, 0xB8, 0xAD}, {'a', 0x4E2D}},
        {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, {0x1F600}},
        {"stray continuation", {0x80, 'a'}, {'?', 'a'}},
        {"five-byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80}, {'?', '?', '?', '?', '?'}},
        {"cut at the end", {'a', 0xE4, 0xB8}, {'a', '?', '?'}},
        {"lead alone at the end", {0xF0}, {'?'}},
        {"bad continuation", {0xE4, 'b', 'c'}, {'?', 'b', 'c'}},
        {"overlong slash", {0xC0, 0xAF}, {'?', '?'}},
        {"surrogate", {0xED, 0xA0, 0x80}, {'?', '?', '?'}},
        {"embedded zero is kept", {'a', 0x00, 'b'}, {'a', 0, 'b'}},
    });

    // A terminated text with a sequence cut by its terminator.
    UPF_WChar out[8];
    // The terminator is no continuation byte, so E4 becomes '?' and the text still ends there. The
    // count of 2 leaves out the terminator that is written.
    EXPECT_EQ(UPF_MultiByteToWideChar(UPF_CP_UTF8, 0, "a\xE4", -1, out, 8), 2);
    EXPECT_EQ(out[1], UPF_WChar('?'));
    EXPECT_EQ(out[2], 0u);
    // A full destination gets no terminator and stops the decoding.
    EXPECT_EQ(wideOf(UPF_CP_UTF8, {'a', 'b', 'c'}, 2), (Wide{'a', 'b'}));
}

TEST(CodePageTest, Utf8Encoding) {
    const UPF_WChar text[] = {'a', 0x4E2D, 0x1F600, 0x200000, 0};
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // 1 + 3 + 4 = 8 bytes; the terminator is written but not counted.
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_UTF8, 0, text, -1, buf, sizeof buf, nullptr, nullptr), 8);
    EXPECT_STREQ(buf, "a\xE4\xB8\xAD\xF0\x9F\x98\x80");  // 0x200000 and above are skipped
    // Full output: -1. Exactly full: no terminator, the byte count.
    std::memset(buf, 'x', sizeof buf);
    // The two characters need 1 + 3 = 4 bytes. Too little room gives -1 here but 0 for GBK, so a
    // caller cannot use one test for both code pages.
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_UTF8, 0, text, 2, buf, 3, nullptr, nullptr), -1);
    EXPECT_EQ(UPF_WideCharToMultiByte(UPF_CP_UTF8, 0, text, 2, buf, 4, nullptr, nullptr), 4);
    EXPECT_EQ(buf[4], 'x');
}

}  // namespace
