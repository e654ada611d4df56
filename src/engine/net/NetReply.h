// Turns the pieces of a reply into body bytes for the request's consumer: gathers
// and reads the 12-byte reply header, and inflates gzip or zlib bodies as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/net/NetMiddleware.h"

namespace google::protobuf::io {
class GzipInputStream;
}

namespace pellox::net {

class CNetInputStream;

inline constexpr size_t kReplyHeaderSize = 12;
inline constexpr size_t kPushHeaderSize = 8;
inline constexpr size_t kInflatePart = 15360;
inline constexpr int kInflateChunk = 65536;

struct ReplyHeader {
    long length = 0;  // read, not checked: the reply ends where its key is
    long status = 0;
    bool compressed = false;
};

// Reads the header from its 12 bytes; false when a zero byte comes first.
bool parseReplyHeader(const uint8_t* data, size_t n, ReplyHeader* out);
// The code of a pushed message from its first 8 bytes, or -1.
long parsePushCode(const uint8_t* data, size_t n);

class ReplyDecoder {
  public:
    ReplyDecoder(Net_Consumer consumer, void* user);
    ~ReplyDecoder();
    ReplyDecoder(const ReplyDecoder&) = delete;
    ReplyDecoder& operator=(const ReplyDecoder&) = delete;

    // One piece as the framing hands it on. 0 to go on; -1 for a bad header, a corrupt
    // or cut compressed body, or a reply that ends inside its header; -3 when the
    // consumer refused bytes.
    int piece(const uint8_t* data, size_t n, bool last);
    // Forgets the reply so far (before the request is repeated).
    void reset();
    // Body bytes handed to the consumer since the last reset.
    size_t delivered() const { return delivered_; }
    bool finished() const { return finished_; }
    // The header's status once the header has been read, else 0.
    long status() const { return headerFill_ == kReplyHeaderSize ? parsed_.status : 0; }
    // Keeps *out equal to status() from now on, so that the consumer can judge the body
    // by the status before the first byte of it comes.
    void reportStatusTo(long* out) {
        statusOut_ = out;
        if (out) *out = status();
    }

  private:
    int body(const uint8_t* data, size_t n);
    int inflateAvailable();
    int deliver(const void* data, size_t n);
    void releaseStreams();

    Net_Consumer consumer_;
    void* user_;
    uint8_t header_[kReplyHeaderSize] = {};
    size_t headerFill_ = 0;
    ReplyHeader parsed_;
    std::unique_ptr<CNetInputStream> input_;
    std::unique_ptr<google::protobuf::io::GzipInputStream> gzip_;
    bool inflateEnded_ = false;
    size_t compressedBytes_ = 0;
    size_t delivered_ = 0;
    bool finished_ = false;
    long* statusOut_ = nullptr;
};

}  // namespace pellox::net
