// Fuzzes the packed bus replies: heads, line records, stop records and a line's detail.
#include <cstdint>
#include <cstdlib>

#include "search/bus/BusReplyReader.h"

// Runs three passes over the same bytes, reading them as routes, then stations, then route
// details. Each pass starts a fresh reader, takes the record count from the head and reads until
// that count or the first refusal; the limits are checked on accepted records only.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    for (int kind = 0; kind < 3; ++kind) {
        BusReplyReader reader(bytes, size);
        BusReplyReader::Head head;
        if (!reader.head(&head)) continue;
        for (uint16_t i = 0; i < head.count; ++i) {
            const size_t before = reader.left();
            bool ok = false;
            if (kind == 0) {
                BusRouteBaseInfo route;
                ok = reader.route(&route);
                if (ok && (route.m_strStartTime.size() > 5 || route.m_strRouteName.size() > 127)) std::abort();
            } else if (kind == 1) {
                BusStationInfo stop;
                ok = reader.station(&stop);
                if (ok && stop.m_strRelativeLine.size() > 511) std::abort();
            } else {
                BusRouteDetailInfo detail;
                ok = reader.routeDetail(&detail);
                if (ok && (detail.m_iNodeCnt != static_cast<int32_t>(detail.m_arrBusNodes.size()) ||
                           detail.m_arrBusStations.size() != static_cast<size_t>(detail.m_iRouteStationCnt)))
                    std::abort();
            }
            // An equal count is allowed; only a growing one means the position moved backwards.
            if (reader.left() > before) std::abort();
            // Ends the pass however many records the head announced, such as 65535 in a short
            // input.
            if (!ok) break;
        }
    }
    return 0;
}
