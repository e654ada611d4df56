// Ids of queued route requests: 16-bit, where 65535 is followed by 1, so that 0 never
// names a request.
#pragma once

#include <cstdint>

inline uint16_t NextRouteRequestId(uint16_t id) {
    return id == 0xFFFF ? uint16_t{1} : static_cast<uint16_t>(id + 1);
}
