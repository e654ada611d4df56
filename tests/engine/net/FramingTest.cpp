/*
 * Tests how a byte stream is split at the channel key that ends each reply or message, and how
 * channel addresses and keys are parsed. ReplyFramer is filled through its own read buffer and
 * passes one reply to a sink in pieces, while PushFramer is fed from outside and passes whole
 * messages. Network reads can end anywhere, so the tests cut the same stream at many offsets and
 * expect the same result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "engine/net/NetFraming.h"
#include "engine/net/NetSession.h"

namespace {

using pellox::net::kKeyLength;
using pellox::net::PushFramer;
using pellox::net::ReplyFramer;

const uint8_t kKey[kKeyLength] = {0x9c, 0x11, 0xfe, 0x42, 0x07, 0x88, 0xa5, 0x3d,
                                  0x6e, 0xb1, 0x20, 0xd4, 0x5f, 0x93, 0x01, 0xca};
// Built with an explicit length, as the key is raw bytes without a terminator.
const std::string kKeyText(reinterpret_cast<const char*>(kKey), kKeyLength);

// What the sink saw. Besides the bytes it records how often a piece was marked last and whether
// anything came after that one.
struct Collected {
    std::string bytes;
    int pieces = 0;
    int lastPieces = 0;
    bool afterLast = false;
};

// Feeds the stream to a reply framer in reads cut at the given offsets.
Collected frameReply(const std::string& stream, const std::vector<size_t>& cuts) {
    ReplyFramer framer(kKey);
    Collected got;
    auto sink = [&got](const uint8_t* p, size_t n, bool last) {
        if (got.lastPieces > 0) got.afterLast = true;
        got.bytes.append(reinterpret_cast<const char*>(p), n);
        ++got.pieces;
        got.lastPieces += last;
        return 0;
    };
    size_t at = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(stream.size());
    for (size_t end : ends) {
        while (at < end && !framer.done()) {
            // A read may not exceed the framer's free space, so a long stretch between two cuts
            // takes several rounds.
            size_t n = std::min(end - at, framer.readCapacity());
            memcpy(framer.readBuffer(), stream.data() + at, n);
            EXPECT_EQ(0, framer.commit(n, sink));
            at += n;
        }
    }
    EXPECT_TRUE(framer.done());
    return got;
}

TEST(ReplyFramerTest, FindsTheKeyWhereverReadsEnd) {
    // Sizes 15, 16 and 17 lie around the key length, and 0 checks that an empty body still gives
    // one last piece.
    for (size_t size : {0u, 1u, 5u, 15u, 16u, 17u, 300u, 50000u}) {
        const std::string body = refserver::sizedBody(size);
        const std::string stream = body + kKeyText;
        for (size_t cut = 1; cut < stream.size(); ++cut) {
            // Exhaustive for short streams; around the start and the key for long ones.
            if (stream.size() > 400 && cut > 40 && cut + 40 < stream.size()) continue;
            Collected got = frameReply(stream, {cut});
            ASSERT_EQ(body, got.bytes) << "size " << size << " cut " << cut;
            ASSERT_EQ(1, got.lastPieces);
            ASSERT_FALSE(got.afterLast);
        }
        std::vector<size_t> everyByte;
        // Reads of a single byte split the key at each of its positions. For the longest body just
        // the first 2000 bytes come singly and the rest follows in large reads.
        for (size_t i = 1; i < stream.size() && i < 2000; ++i) everyByte.push_back(i);
        EXPECT_EQ(body, frameReply(stream, everyByte).bytes);
    }
}

TEST(ReplyFramerTest, ShortReplyInOneReadIsOneLastPiece) {
    Collected got = frameReply("hello" + kKeyText, {});
    EXPECT_EQ("hello", got.bytes);
    EXPECT_EQ(1, got.pieces);
    EXPECT_EQ(1, got.lastPieces);
}

TEST(ReplyFramerTest, SinkCodeEndsTheReply) {
    ReplyFramer framer(kKey);
    std::string stream = std::string(100, 'a');
    memcpy(framer.readBuffer(), stream.data(), stream.size());
    // No key has arrived, but 100 bytes are more than the beginning of a key could explain, so the
    // sink is already called. Its code comes back from commit unchanged.
    EXPECT_EQ(-3, framer.commit(stream.size(), [](const uint8_t*, size_t, bool) { return -3; }));
}

std::vector<std::string> framePushes(const std::string& stream, size_t cut, int* result) {
    // Messages may have up to 1000 bytes here. The second feed is skipped once the first has
    // failed.
    PushFramer framer(kKey, 1000);
    std::vector<std::string> messages;
    auto sink = [&messages](const uint8_t* p, size_t n, bool last) {
        EXPECT_TRUE(last);
        messages.emplace_back(reinterpret_cast<const char*>(p), n);
        return 0;
    };
    *result = framer.feed(reinterpret_cast<const uint8_t*>(stream.data()), cut, sink);
    if (*result == 0) {
        *result =
            framer.feed(reinterpret_cast<const uint8_t*>(stream.data()) + cut, stream.size() - cut, sink);
    }
    return messages;
}

TEST(PushFramerTest, SplitsMessagesAlsoAcrossReads) {
    // The closing 1007 has no key after it, so it is kept back and not reported as a message.
    const std::string stream = "10100001" + kKeyText + "10070002" + kKeyText + "1007";
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        int result = 0;
        auto messages = framePushes(stream, cut, &result);
        ASSERT_EQ(0, result);
        ASSERT_EQ((std::vector<std::string>{"10100001", "10070002"}), messages) << "cut " << cut;
    }
}

TEST(PushFramerTest, OversizedMessageDropsTheConnection) {
    int result = 0;
    framePushes(std::string(1000, 'x') + kKeyText, 500, &result);
    EXPECT_EQ(0, result);  // exactly the limit
    // No key at all: 1017 bytes are already more than a full message and its key, so the framer
    // gives up without waiting for the end.
    framePushes(std::string(1001 + kKeyLength, 'x'), 600, &result);
    EXPECT_EQ(-1, result);
    framePushes(std::string(1001, 'x') + kKeyText, 600, &result);  // complete, but too long
    EXPECT_EQ(-1, result);
}

TEST(NetAddressTest, ParsesOnlyWellFormedChannelTexts) {
    struct Case {
        const char* text;
        bool ok;
        int kind;
        const char* host;
        int port;
    };
    // The scheme gives the kind: rrp 1, psp 2, ppp 3. Ports run from 1 to 65535, and the host may
    // be neither empty nor 64 characters long.
    const Case cases[] = {
        {"rrp://127.0.0.1:8080", true, 1, "127.0.0.1", 8080},
        {"psp://push.example:1", true, 2, "push.example", 1},
        {"ppp://h:65535", true, 3, "h", 65535},
        {"http://h:80", false, 0, "", 0},
        {"rrp:/h:80", false, 0, "", 0},
        {"rrp://:80", false, 0, "", 0},
        {"rrp://h:0", false, 0, "", 0},
        {"rrp://h:65536", false, 0, "", 0},
        {"rrp://h:-5", false, 0, "", 0},
        {"rrp://h", false, 0, "", 0},
        {"rrp://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:80", false, 0, "", 0},  // 64
    };
    for (const auto& c : cases) {
        pellox::net::NetAddress a;
        EXPECT_EQ(c.ok, pellox::net::parseNetAddress(c.text, &a)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.kind, a.kind);
            EXPECT_STREQ(c.host, a.host);
            EXPECT_EQ(c.port, a.port);
        }
    }
}

TEST(ChannelKeyTest, AcceptsHexOrSixteenCharacters) {
    uint8_t key[kKeyLength];
    // 32 hex digits in either case give 16 bytes, here each equal to its index. A text of 16
    // characters is taken as the bytes themselves.
    ASSERT_TRUE(pellox::net::parseChannelKey("000102030405060708090a0B0c0D0e0F", key));
    for (int i = 0; i < kKeyLength; ++i) EXPECT_EQ(i, key[i]);
    ASSERT_TRUE(pellox::net::parseChannelKey("abcdefghijklmnop", key));
    EXPECT_EQ('a', key[0]);
    EXPECT_EQ('p', key[15]);
    // Refused are the empty text, a short one, 31 digits, a letter that is no hex digit, and 34
    // digits.
    for (const char* bad : {"", "abc", "000102030405060708090a0b0c0d0e0", "000102030405060708090a0b0c0d0e0g",
                            "000102030405060708090a0b0c0d0e0f00"}) {
        EXPECT_FALSE(pellox::net::parseChannelKey(bad, key)) << bad;
    }
    EXPECT_FALSE(pellox::net::parseChannelKey(nullptr, key));
}

}  // namespace
