// Reads the packed little-endian bus replies. Every count and length is checked against
// the bytes left: a record that does not fit is refused, never read past the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/bus/BusSearchRecords.h"

class BusReplyReader {
  public:
    BusReplyReader(const char* data, size_t length) : data_(reinterpret_cast<const uint8_t*>(data)), left_(length) {}

    struct Head {
        uint8_t status = 0;
        uint16_t count = 0;
        int32_t total = 0;
    };
    bool head(Head* out);
    // One record each; false (and the reader spent) when the record does not fit.
    bool route(BusRouteBaseInfo* out);
    bool routeDetail(BusRouteDetailInfo* out);
    bool routeStation(BusStationInfo* out);
    bool station(BusStationInfo* out);

    size_t left() const { return left_; }

  private:
    bool u8(uint8_t* v);
    bool u16(uint16_t* v);
    bool u32(uint32_t* v);
    bool i32(int32_t* v);
    bool text(size_t n, std::string* out, size_t keep);
    // A signed length byte, then that many name bytes (none when not positive).
    bool name(std::string* out);
    bool position(SrchLocation* out);

    const uint8_t* data_;
    size_t left_;
};
