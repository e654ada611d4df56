/*
 * Feeds reply frames to a ReplyDecoder in pieces of many sizes and checks what reaches the
 * consumer, what the decoder returns and what it reports. Most tests go through decode(), which
 * cuts the frame and stops at the first non-zero result, while consume() gathers the output in a
 * Sink. The last two tests drive the decoder directly, because they look at its state between
 * pieces and after reset().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "engine/net/NetReply.h"

namespace {

using pellox::net::ReplyDecoder;

struct Sink {
    std::string bytes;
    size_t largestChunk = 0;
    bool refuse = false;
};

// Returns the number of bytes taken. A refusing sink returns 0 for a non-empty chunk, which the
// decoder is expected to turn into -3.
int consume(const void* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    if (sink->refuse) return 0;
    sink->bytes.append(static_cast<const char*>(data), size * count);
    sink->largestChunk = std::max(sink->largestChunk, size * count);
    return static_cast<int>(size * count);
}

// Hands the frame to a decoder in pieces of `piece` bytes (0: one piece); the last piece
// carries the flag, or an empty last piece follows when emptyLast is set.
int decode(const std::string& frame, size_t piece, Sink* sink, bool emptyLast = false) {
    ReplyDecoder decoder(consume, sink);
    if (piece == 0) piece = frame.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    for (size_t at = 0; at < frame.size();) {
        size_t n = std::min(piece, frame.size() - at);
        // A 17-byte frame in pieces of 5 goes out as 5, 5, 5 and 2, and only the 2 is marked last.
        // With emptyLast no piece in the loop is marked.
        bool last = !emptyLast && at + n == frame.size();
        int r = decoder.piece(bytes + at, n, last);
        at += n;
        if (r != 0 || last) return r;
    }
    // Reached only with emptyLast or an empty frame, since otherwise the loop returns at its last
    // piece.
    return decoder.piece(bytes, 0, true);
}

TEST(ReplyDecoderTest, PlainBodyWhateverThePieces) {
    const std::string body = "abcde";
    const std::string frame = nettest::replyFrame(body);
    // The frame is 17 bytes: sizes below 12 cut the header, 12 ends exactly on it, and 17 sends
    // everything at once.
    for (size_t piece = 1; piece <= frame.size(); ++piece) {
        for (bool emptyLast : {false, true}) {
            Sink sink;
            ASSERT_EQ(0, decode(frame, piece, &sink, emptyLast)) << piece;
            EXPECT_EQ(body, sink.bytes);
        }
    }
}

TEST(ReplyDecoderTest, CompressedBodiesInflateInBoundedChunks) {
    // Larger than three chunks of 65536 bytes (196608), so the limit checked below forces at least
    // four consumer calls.
    const std::string body = refserver::sizedBody(200000);
    const std::pair<char, std::string> kinds[] = {{'Y', refserver::gzipOf(body)},
                                                  {'y', refserver::zlibOf(body)}};
    for (const auto& [flag, packed] : kinds) {
        const std::string frame = nettest::replyFrame(packed, flag);
        for (size_t piece : {size_t{7}, size_t{1000}, size_t{15360}, size_t{40944}, size_t{0}}) {
            Sink sink;
            ASSERT_EQ(0, decode(frame, piece, &sink)) << flag << " piece " << piece;
            // Sizes are compared first and the contents through EXPECT_TRUE, so a mismatch does
            // not print 200000 bytes.
            EXPECT_EQ(body.size(), sink.bytes.size());
            EXPECT_TRUE(sink.bytes == body);
            EXPECT_LE(sink.largestChunk, 65536u);
        }
    }
}

TEST(ReplyDecoderTest, EmptyBodiesAreReplies) {
    // Three kinds of nothing: no body, a gzip stream that inflates to nothing, and a compressed
    // flag with no stream behind it.
    for (const auto& frame : {nettest::replyFrame(""), nettest::replyFrame(refserver::gzipOf(""), 'Y'),
                              nettest::replyFrame("", 'Y')}) {
        Sink sink;
        EXPECT_EQ(0, decode(frame, 5, &sink, true));
        EXPECT_EQ("", sink.bytes);
    }
}

TEST(ReplyDecoderTest, BadRepliesFail) {
    const std::string packed = refserver::gzipOf(refserver::sizedBody(5000));
    std::string corrupt = packed;
    // XOR with a non-zero value is certain to change the byte, and the length stays the same, so
    // only the content is wrong.
    corrupt[packed.size() / 2] ^= 0x55;
    struct Case {
        const char* name;
        std::string frame;
        bool refuse;
        int result;
    };
    // Broken input gives -1 and a refusing consumer -3. The zero-byte literal is split because
    // "\0" followed by more octal digits would be read as one longer escape, and its explicit
    // length of 12 keeps the text after the zero. The last case puts gzip data under 'y': reaching
    // -3 means that it was inflated far enough to be offered to the consumer.
    const Case cases[] = {
        {"ends inside the header", "00000005", false, -1},
        {"zero byte in the header",
         std::string("0000\0"
                     "005200N",
                     12) +
             "abcde",
         false, -1},
        {"cut compressed body", nettest::replyFrame(packed.substr(0, packed.size() - 10), 'Y'), false, -1},
        {"corrupt compressed body", nettest::replyFrame(corrupt, 'Y'), false, -1},
        {"not compressed at all", nettest::replyFrame(std::string(300, 'x'), 'Y'), false, -1},
        {"refused plain body", nettest::replyFrame("abcde"), true, -3},
        {"refused inflated body", nettest::replyFrame(packed, 'y'), true, -3},
    };
    for (const auto& c : cases) {
        Sink sink;
        sink.refuse = c.refuse;
        EXPECT_EQ(c.result, decode(c.frame, 100, &sink)) << c.name;
    }
}

TEST(ReplyDecoderTest, CountsDeliveredBytesUntilReset) {
    Sink sink;
    ReplyDecoder decoder(consume, &sink);
    const std::string frame = nettest::replyFrame("0123456789");
    ASSERT_EQ(0, decoder.piece(reinterpret_cast<const uint8_t*>(frame.data()), 10, false));
    EXPECT_EQ(0u, decoder.delivered());  // header only so far
    // Two of these five bytes complete the 12-byte header, so three are body: "012".
    ASSERT_EQ(0, decoder.piece(reinterpret_cast<const uint8_t*>(frame.data()) + 10, 5, false));
    EXPECT_EQ(3u, decoder.delivered());
    // The reply is dropped with seven body bytes outstanding; the next piece must be read as a new
    // header.
    decoder.reset();
    EXPECT_EQ(0u, decoder.delivered());
    ASSERT_EQ(0, decoder.piece(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), true));
    EXPECT_TRUE(decoder.finished());
    // What the consumer took before the reset stays its own affair.
    EXPECT_EQ(
        "012"
        "0123456789",
        sink.bytes);
}

// The status is known before the first body byte reaches the consumer, whatever the
// pieces, and forgotten with the reply.
TEST(ReplyDecoderTest, StatusIsReportedBeforeTheBody) {
    // Points at the variable the decoder reports into, so the consumer can record its value at the
    // moment of each call.
    struct Seen {
        long* status;
        std::vector<long> atEachCall;
    };
    auto consumer = [](const void*, size_t, size_t count, void* user) {
        auto* seen = static_cast<Seen*>(user);
        seen->atEachCall.push_back(*seen->status);
        return static_cast<int>(count);
    };
    for (const int status : {200, 503, 0}) {
        const std::string frame = nettest::replyFrame("0123456789", 'N', status);
        for (size_t piece = 1; piece <= frame.size(); ++piece) {
            // Starts at -1 so that the 0 expected below must have been written by reportStatusTo
            // itself.
            long reported = -1;
            Seen seen{&reported, {}};
            ReplyDecoder decoder(consumer, &seen);
            decoder.reportStatusTo(&reported);
            EXPECT_EQ(0, reported);
            for (size_t at = 0; at < frame.size(); at += piece) {
                const size_t n = std::min(piece, frame.size() - at);
                ASSERT_EQ(0, decoder.piece(reinterpret_cast<const uint8_t*>(frame.data()) + at, n,
                                           at + n == frame.size()));
            }
            // Without this, a consumer that was never called would let the loop below pass with
            // nothing checked.
            ASSERT_FALSE(seen.atEachCall.empty());
            for (long s : seen.atEachCall) EXPECT_EQ(status, s) << "piece " << piece;
            decoder.reset();
            EXPECT_EQ(0, reported);
        }
    }
}

}  // namespace
