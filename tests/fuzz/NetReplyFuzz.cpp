// Fuzzes what the socket channel does with bytes from a server: cutting replies and pushed
// messages at the session key, reading the reply header and inflating compressed bodies.
// The first input byte chooses the mode. Raw: the rest goes to the framing as it is, in
// reads of a size the byte gives. Built: the rest is a body that the harness sends as a
// reply of its own making, plain, gzip or zlib, cut into reads of changing sizes, and the
// decoder must hand back exactly that body; with a damage bit, one byte of the frame is
// changed first and the decoder must fail or finish without harm.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/NetFraming.h"
#include "engine/net/NetReply.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kKey[pellox::net::kKeyLength] = {'K', 'E', 'Y', '0', '1', '2', '3', '4',
                                                   '5', '6', '7', '8', '9', 'a', 'b', 'c'};

int consume(const void* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return static_cast<int>(count);
}

// Feeds the frame to a framer and decoder in reads whose sizes come from `sizes` (cycled);
// 0 when the reply was read whole.
int receive(const Bytes& frame, const Bytes& sizes, Bytes* body) {
    pellox::net::ReplyDecoder decoder(consume, body);
    pellox::net::ReplyFramer framer(kKey);
    size_t turn = 0;
    for (size_t at = 0; at < frame.size() && !framer.done();) {
        const size_t want = sizes.empty() ? frame.size() : 1 + sizes[turn++ % sizes.size()] % 97;
        const size_t n = std::min({want, frame.size() - at, framer.readCapacity()});
        std::memcpy(framer.readBuffer(), frame.data() + at, n);
        at += n;
        const int r = framer.commit(n, [&](const uint8_t* piece, size_t len, bool last) {
            return decoder.piece(piece, len, last);
        });
        if (r != 0) return r;
    }
    return framer.done() ? 0 : -1;
}

// windowBits 15 + 16 writes gzip, 15 zlib.
Bytes compress(const uint8_t* data, size_t size, int windowBits, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    Bytes out(deflateBound(&z, size) + 32);
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void raw(const uint8_t* data, size_t size, size_t step) {
    Bytes body;
    receive(Bytes(data, data + size), Bytes{static_cast<uint8_t>(step - 1)}, &body);
    pellox::net::PushFramer pushes(kKey, 4096);
    for (size_t at = 0; at < size; at += step) {
        size_t n = std::min(step, size - at);
        if (pushes.feed(data + at, n, [](const uint8_t* msg, size_t len, bool) {
                pellox::net::parsePushCode(msg, len);
                return 0;
            }) != 0)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    const int kind = mode & 3;  // 0 raw, 1 plain, 2 gzip, 3 zlib
    if (kind == 0) {
        raw(data, size, 1 + (mode >> 2));
        return 0;
    }
    // The read sizes are the body's first bytes, so that one input tries many splits.
    const Bytes sizes(data, data + std::min<size_t>(size, (mode >> 2) & 15));
    const uint8_t* body = data;
    Bytes payload = kind == 1 ? Bytes(body, body + size)
                              : compress(body, size, kind == 2 ? 15 + 16 : 15, (mode >> 6) * 3);
    char header[13];
    std::snprintf(header, sizeof header, "%08zu200%c", payload.size() % 100000000, kind == 1 ? 'N' : 'Y');
    Bytes frame(header, header + 12);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // A body that holds the key itself ends the reply early, as the protocol has it.
    const bool keyInside =
        std::search(frame.begin(), frame.end(), kKey, kKey + sizeof kKey) != frame.end();
    frame.insert(frame.end(), kKey, kKey + sizeof kKey);

    Bytes got;
    const int r = receive(frame, sizes, &got);
    if (!keyInside && (r != 0 || got != Bytes(body, body + size))) std::abort();

    // Damaged on the way: one byte changed (the key's own bytes left alone).
    if (frame.size() > sizeof kKey + 1 && size > 0) {
        Bytes damaged = frame;
        damaged[body[0] % (damaged.size() - sizeof kKey)] ^= static_cast<uint8_t>(1 + body[size - 1] % 255);
        Bytes out;
        receive(damaged, sizes, &out);
    }
    return 0;
}
