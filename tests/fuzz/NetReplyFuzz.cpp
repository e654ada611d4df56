// Fuzzes what the socket channel does with bytes from a server: cutting replies and pushed
// messages at the session key, reading the reply header and inflating compressed bodies.
// The first input byte chooses how the rest is split into reads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/net/NetFraming.h"
#include "engine/net/NetReply.h"

namespace {

constexpr uint8_t kKey[pellox::net::kKeyLength] = {'K', 'E', 'Y', '0', '1', '2', '3', '4',
                                                   '5', '6', '7', '8', '9', 'a', 'b', 'c'};

int consume(const void* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return static_cast<int>(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t step = 1 + data[0] % 64;
    ++data;
    --size;

    std::vector<uint8_t> body;
    pellox::net::ReplyDecoder decoder(consume, &body);
    pellox::net::ReplyFramer framer(kKey);
    bool failed = false;
    for (size_t at = 0; at < size && !framer.done() && !failed;) {
        size_t n = std::min({step, size - at, framer.readCapacity()});
        std::memcpy(framer.readBuffer(), data + at, n);
        at += n;
        failed = framer.commit(n, [&](const uint8_t* piece, size_t len, bool last) {
            return decoder.piece(piece, len, last);
        }) != 0;
    }

    pellox::net::PushFramer pushes(kKey, 4096);
    for (size_t at = 0; at < size; at += step) {
        size_t n = std::min(step, size - at);
        if (pushes.feed(data + at, n, [](const uint8_t* msg, size_t len, bool) {
                pellox::net::parsePushCode(msg, len);
                return 0;
            }) != 0)
            break;
    }
    return 0;
}
