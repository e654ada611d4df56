// Camera blocks and replies shaped by hand for the camera tests: big-endian, as the
// camera service sends them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide/eeye/EeyeRecords.h"

namespace eeyetest {

using Bytes = std::vector<uint8_t>;

// Builds the bytes the parser tests read, with put writing the lowest `width` bytes of a number,
// highest first, so that 770 in four bytes becomes 00 00 03 02.
inline void put(Bytes& out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A header of 10 bytes, then 14 per camera: two cameras give 38.
inline Bytes block(uint32_t x, uint32_t y, const std::vector<EeyeInfo>& cameras) {
    Bytes out;
    put(out, x, 4);
    put(out, y, 4);
    put(out, cameras.size(), 2);
    for (const EeyeInfo& c : cameras) {
        put(out, static_cast<uint32_t>(c.position.longitude), 4);
        put(out, static_cast<uint32_t>(c.position.latitude), 4);
        put(out, c.usAngle, 2);
        // Origin and ID are not written, so they are lost on the way through bytes.
        out.insert(out.end(), {c.ucFactory, c.ucType, c.ucSpeed, c.ucRoadLevel});
    }
    return out;
}

// The count comes from the list; tests wanting a wrong one patch byte 3 afterwards.
inline Bytes reply(const std::vector<Bytes>& blocks, uint16_t status = 0) {
    Bytes out;
    put(out, status, 2);
    put(out, blocks.size(), 2);
    for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

inline EeyeInfo camera(int32_t lon, int32_t lat, uint8_t type, uint8_t speed = 0, uint16_t angle = 0,
                       uint8_t level = 0) {
    EeyeInfo c;
    c.position = GeoLocation(lon, lat);
    c.ucType = type;
    c.ucSpeed = speed;
    c.usAngle = angle;
    c.ucRoadLevel = level;
    c.ucFactory = 2;
    return c;
}

}  // namespace eeyetest
