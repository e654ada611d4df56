/*
 * Regenerates the sized body from a fixed seed and compresses strings in memory through one shared
 * zlib helper.
 */
#include "RefServerProbe.h"

#include <zlib.h>

#include <cstdint>

namespace refserver {
namespace {

std::string deflateWith(const std::string& data, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound covers the worst case, so a single Z_FINISH call can write the whole stream.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string sizedBody(size_t size) {
    // The generator of services/probe.py.
    std::string out(size, '\0');
    uint32_t x = 1;
    for (auto& c : out) {
        x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
        // Yields codes 32 to 95; the first x is 1103527590, whose shifted low six bits are 6,
        // giving 38, '&'.
        c = static_cast<char>(32 + ((x >> 16) & 0x3F));
    }
    return out;
}

std::string gzipOf(const std::string& data) {
    // Adding 16 to the window bits selects the gzip wrapper.
    return deflateWith(data, 15 + 16);
}

std::string zlibOf(const std::string& data) {
    return deflateWith(data, 15);
}

}  // namespace refserver
