/*
 * Turns the configured key text into 16 key bytes and decrypts single blocks with them. The first
 * decrypt() call sets up the OpenSSL context, and later calls change only the IV. One mutex covers
 * both setup and use, because the context carries state between calls.
 */
#include "engine/net/NetCipher.h"

#include <openssl/evp.h>

#include <cstring>

#include "engine/config/Config.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/UPF.h"

namespace pellox::net {

bool parseChannelKey(const char* text, uint8_t key[kKeyLength]) {
    // The count stops at 33, so longer text matches neither accepted length.
    size_t n = text ? strnlen(text, 2 * kKeyLength + 1) : 0;
    if (n == 2 * kKeyLength) {
        for (int i = 0; i < kKeyLength; ++i) {
            int value = URLEnCode::URLEncode_htoi(text + 2 * i);
            if (value < 0) return false;
            key[i] = static_cast<uint8_t>(value);
        }
        return true;
    }
    if (n == kKeyLength) {
        memcpy(key, text, kKeyLength);
        return true;
    }
    return false;
}

NetCipher::~NetCipher() {
    EVP_CIPHER_CTX_free(ctx_);
}

bool NetCipher::decrypt(const uint8_t iv[kKeyLength], const uint8_t in[kKeyLength], uint8_t out[kKeyLength]) {
    std::lock_guard<std::mutex> g(lock_);
    if (!tried_) {
        // Set before the key is parsed, so a failed setup is not retried: later calls end at the
        // null context.
        tried_ = true;
        uint8_t key[kKeyLength];
        if (!parseChannelKey(UPF_Config_GetChannelKey(), key)) {
            UPF_DebugLog("[Net] $CHANNELKEY is not 32 hex digits or 16 characters\n");
            return false;
        }
        ctx_ = EVP_CIPHER_CTX_new();
        if (ctx_ && EVP_DecryptInit_ex(ctx_, EVP_aes_128_cbc(), nullptr, key, nullptr) != 1) {
            EVP_CIPHER_CTX_free(ctx_);
            ctx_ = nullptr;
        }
        OPENSSL_cleanse(key, sizeof key);
    }
    if (!ctx_) return false;
    int n = 0, tail = 0;
    // Null cipher and key keep the schedule and load only the IV. With padding off, the full 16
    // bytes must come out.
    bool ok = EVP_DecryptInit_ex(ctx_, nullptr, nullptr, nullptr, iv) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx_, 0) == 1 &&
              EVP_DecryptUpdate(ctx_, out, &n, in, kKeyLength) == 1 &&
              EVP_DecryptFinal_ex(ctx_, out + n, &tail) == 1 && n + tail == kKeyLength;
    return ok;
}

}  // namespace pellox::net
