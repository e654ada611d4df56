// Framing of the socket channel: every message ends with the 16-byte session key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/net/NetCipher.h"

namespace pellox::net {

inline constexpr size_t kReceiveBufferSize = 40960;
// A pushed message longer than this drops the connection instead of growing memory.
inline constexpr size_t kPushMessageMax = 64 * 1024;

// (bytes, length, last) -> 0 to go on, or a code that ends the message.
using PieceSink = std::function<int(const uint8_t*, size_t, bool)>;

// Cuts a reply at the key that ends it. All but the last 16 bytes received are reply
// bytes for certain and are handed on after each read; the last 16 wait until the next
// read shows whether they are the key, so a key split over reads is still found and
// never handed on.
class ReplyFramer {
  public:
    explicit ReplyFramer(const uint8_t key[kKeyLength]);

    // Where the next read goes, and how much it may bring.
    uint8_t* readBuffer() { return buffer_.data() + held_; }
    size_t readCapacity() const { return kReceiveBufferSize; }
    // After a read of n bytes into readBuffer(): hands on what is certain (the last
    // piece, possibly empty, carries last = true once the key closed the reply).
    // Returns the sink's non-zero code, else 0.
    int commit(size_t n, const PieceSink& sink);
    bool done() const { return done_; }

  private:
    uint8_t key_[kKeyLength];
    std::vector<uint8_t> buffer_;
    size_t held_ = 0;
    bool done_ = false;
};

// Splits the pushed stream into messages, also when a key is split over reads.
class PushFramer {
  public:
    explicit PushFramer(const uint8_t key[kKeyLength], size_t maxMessage = kPushMessageMax);

    // Appends one read and hands every message it completes to the sink, in order,
    // with last = true. -1 when a message outgrows the limit, whether or not its key
    // has come.
    int feed(const uint8_t* data, size_t n, const PieceSink& sink);

  private:
    uint8_t key_[kKeyLength];
    size_t maxMessage_;
    std::vector<uint8_t> pending_;
    size_t scanFrom_ = 0;
};

}  // namespace pellox::net
