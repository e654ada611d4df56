/*
 * Finds the session key that closes each message in bytes arriving in arbitrary reads. ReplyFramer
 * streams one reply and holds back a possible key, while PushFramer collects whole messages and
 * can deliver several per read. Both pass the sink pointers into their own buffers, valid only
 * during the call.
 */
#include "engine/net/NetFraming.h"

#include <algorithm>
#include <cstring>

namespace pellox::net {

ReplyFramer::ReplyFramer(const uint8_t key[kKeyLength]) : buffer_(kKeyLength + kReceiveBufferSize) {
    memcpy(key_, key, kKeyLength);
}

int ReplyFramer::commit(size_t n, const PieceSink& sink) {
    size_t total = held_ + n;
    uint8_t* data = buffer_.data();
    if (total >= kKeyLength && memcmp(data + total - kKeyLength, key_, kKeyLength) == 0) {
        done_ = true;
        return sink(data, total - kKeyLength, true);
    }
    if (total <= kKeyLength) {
        held_ = total;
        return 0;
    }
    int r = sink(data, total - kKeyLength, false);
    // The ranges can overlap: with 26 bytes, 10 are handed on and bytes 10 to 25 move to 0, hence
    // memmove.
    memmove(data, data + total - kKeyLength, kKeyLength);
    held_ = kKeyLength;
    return r;
}

PushFramer::PushFramer(const uint8_t key[kKeyLength], size_t maxMessage) : maxMessage_(maxMessage) {
    memcpy(key_, key, kKeyLength);
    pending_.reserve(kReceiveBufferSize);
}

int PushFramer::feed(const uint8_t* data, size_t n, const PieceSink& sink) {
    pending_.insert(pending_.end(), data, data + n);
    size_t start = 0;
    for (;;) {
        auto from = pending_.begin() + static_cast<std::ptrdiff_t>(std::max(start, scanFrom_));
        auto at = std::search(from, pending_.end(), key_, key_ + kKeyLength);
        if (at == pending_.end()) break;
        size_t end = static_cast<size_t>(at - pending_.begin());
        if (end - start > maxMessage_) return -1;
        sink(pending_.data() + start, end - start, true);
        start = end + kKeyLength;
        scanFrom_ = start;
    }
    // Erasing once after the loop keeps the offsets valid while messages are cut.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
    // A key may have begun in the last 15 bytes; everything before them is searched.
    scanFrom_ = pending_.size() >= kKeyLength ? pending_.size() - (kKeyLength - 1) : 0;
    // Up to 15 trailing bytes may belong to an unfinished key, so they do not count against the
    // limit yet.
    if (pending_.size() > maxMessage_ + kKeyLength - 1) return -1;
    return 0;
}

}  // namespace pellox::net
