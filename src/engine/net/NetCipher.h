// AES-128-CBC decryption of the handshake challenge with the channel key from the
// configuration. The key schedule is built once, on first use, and kept.
#pragma once

#include <cstdint>
#include <mutex>

struct evp_cipher_ctx_st;

namespace pellox::net {

inline constexpr int kKeyLength = 16;

// The channel key text of the configuration: 32 hex digits, or 16 characters taken as
// they are. false for anything else.
bool parseChannelKey(const char* text, uint8_t key[kKeyLength]);

class NetCipher {
  public:
    NetCipher() = default;
    ~NetCipher();
    NetCipher(const NetCipher&) = delete;
    NetCipher& operator=(const NetCipher&) = delete;

    // Decrypts one block without padding; false when the configured key is unusable.
    bool decrypt(const uint8_t iv[kKeyLength], const uint8_t in[kKeyLength], uint8_t out[kKeyLength]);

  private:
    std::mutex lock_;
    evp_cipher_ctx_st* ctx_ = nullptr;
    bool tried_ = false;
};

}  // namespace pellox::net
