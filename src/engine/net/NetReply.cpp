#include "engine/net/NetReply.h"

#include <google/protobuf/io/gzip_stream.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/net/NetInputStream.h"

namespace pellox::net {
namespace {

using google::protobuf::io::GzipInputStream;

// The usual rule for a leading decimal number: blanks, an optional sign, digits.
long leadingNumber(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    long value = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
    return negative ? -value : value;
}

}  // namespace

bool parseReplyHeader(const uint8_t* data, size_t n, ReplyHeader* out) {
    if (n < kReplyHeaderSize || memchr(data, 0, kReplyHeaderSize) != nullptr) return false;
    out->length = leadingNumber(data, 8);
    out->status = leadingNumber(data + 8, 3);
    out->compressed = data[11] == 'Y' || data[11] == 'y';
    return true;
}

long parsePushCode(const uint8_t* data, size_t n) {
    if (n < kPushHeaderSize || memchr(data, 0, kPushHeaderSize) != nullptr) return -1;
    return leadingNumber(data, kPushHeaderSize);
}

ReplyDecoder::ReplyDecoder(Net_Consumer consumer, void* user) : consumer_(consumer), user_(user) {}

ReplyDecoder::~ReplyDecoder() = default;

void ReplyDecoder::releaseStreams() {
    gzip_.reset();
    input_.reset();
}

void ReplyDecoder::reset() {
    releaseStreams();
    headerFill_ = 0;
    parsed_ = ReplyHeader{};
    inflateEnded_ = false;
    compressedBytes_ = 0;
    delivered_ = 0;
    finished_ = false;
    if (statusOut_) *statusOut_ = 0;
}

int ReplyDecoder::piece(const uint8_t* data, size_t n, bool last) {
    // The header may come in several pieces: TCP decides where reads end.
    if (headerFill_ < kReplyHeaderSize) {
        size_t take = std::min(n, kReplyHeaderSize - headerFill_);
        if (take > 0) memcpy(header_ + headerFill_, data, take);
        headerFill_ += take;
        data += take;
        n -= take;
        if (headerFill_ < kReplyHeaderSize) return last ? -1 : 0;
        if (!parseReplyHeader(header_, headerFill_, &parsed_)) return -1;
        if (statusOut_) *statusOut_ = parsed_.status;
        if (parsed_.compressed) {
            input_ = std::make_unique<CNetInputStream>();
            // The buffer size is stated: the inflate loop relies on chunks of exactly this size.
            gzip_ = std::make_unique<GzipInputStream>(input_.get(), GzipInputStream::AUTO, kInflateChunk);
        }
    }
    int r = n > 0 ? body(data, n) : 0;
    if (r == 0 && last) {
        // A compressed body that stops before its stream ends was cut short.
        if (parsed_.compressed && compressedBytes_ > 0 && !inflateEnded_) r = -1;
        if (r == 0) finished_ = true;
    }
    if (last || r != 0) releaseStreams();
    return r;
}

int ReplyDecoder::deliver(const void* data, size_t n) {
    delivered_ += n;
    return consumer_(data, 1, n, user_) < 1 ? -3 : 0;
}

int ReplyDecoder::body(const uint8_t* data, size_t n) {
    if (!parsed_.compressed) return deliver(data, n);
    while (n > 0) {
        size_t part = std::min(n, kInflatePart);
        compressedBytes_ += part;
        if (!inflateEnded_) {
            input_->Append(data, part);
            int r = inflateAvailable();
            if (r != 0) return r;
        }
        data += part;
        n -= part;
    }
    return 0;
}

// Pulls inflated chunks until the inflater has used up its input. A chunk shorter
// than the inflater's buffer means exactly that; pulling once more would make it read
// the end of the input stream and stop for the rest of the reply.
int ReplyDecoder::inflateAvailable() {
    for (;;) {
        const void* out = nullptr;
        int size = 0;
        if (!gzip_->Next(&out, &size)) {
            int code = gzip_->ZlibErrorCode();
            return (code == Z_OK || code == Z_STREAM_END || code == Z_BUF_ERROR) ? 0 : -1;
        }
        if (size > 0) {
            int r = deliver(out, static_cast<size_t>(size));
            if (r != 0) return r;
        }
        if (gzip_->ZlibErrorCode() == Z_STREAM_END) {
            inflateEnded_ = true;
            return 0;
        }
        if (size < kInflateChunk) return 0;
    }
}

}  // namespace pellox::net
