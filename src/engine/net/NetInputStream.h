// The input stream under the gzip stream of a compressed reply: it holds the
// compressed bytes appended and hands out what has not been read yet. Append only
// when the reader has used up what it was handed (it then holds no pointer into them).
#pragma once

#include <google/protobuf/io/zero_copy_stream.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellox::net {

class CNetInputStream final : public google::protobuf::io::ZeroCopyInputStream {
  public:
    static constexpr size_t kInitialCapacity = 20480;
    static constexpr size_t kGrowthSlack = 10240;

    explicit CNetInputStream(size_t initialLength = 0);

    // Keeps the bytes after those held; the read position stays.
    void Append(const uint8_t* data, size_t n);
    size_t Unread() const { return buffer_.size() - position_; }

    bool Next(const void** data, int* size) override;
    void BackUp(int) override {}
    bool Skip(int) override { return true; }
    int64_t ByteCount() const override { return static_cast<int64_t>(handedOutBefore_ + position_); }

  private:
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
    size_t handedOutBefore_ = 0;
};

}  // namespace pellox::net
