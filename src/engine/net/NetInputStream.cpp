#include "engine/net/NetInputStream.h"

#include <algorithm>
#include <climits>

namespace pellox::net {

CNetInputStream::CNetInputStream(size_t initialLength) {
    buffer_.reserve(std::max(kInitialCapacity, initialLength));
}

void CNetInputStream::Append(const uint8_t* data, size_t n) {
    if (position_ == buffer_.size()) {
        // Everything handed out is used up (the reply decoder appends only once the
        // inflater asks for more), so the buffer starts over instead of keeping the
        // whole compressed body.
        handedOutBefore_ += position_;
        buffer_.clear();
        position_ = 0;
    }
    if (buffer_.size() + n > buffer_.capacity()) buffer_.reserve(buffer_.size() + n + kGrowthSlack);
    buffer_.insert(buffer_.end(), data, data + n);
}

bool CNetInputStream::Next(const void** data, int* size) {
    if (position_ >= buffer_.size()) return false;
    // The gzip stream takes at most INT_MAX bytes at a time.
    size_t n = std::min(buffer_.size() - position_, static_cast<size_t>(INT_MAX));
    *data = buffer_.data() + position_;
    *size = static_cast<int>(n);
    position_ += n;
    return true;
}

}  // namespace pellox::net
