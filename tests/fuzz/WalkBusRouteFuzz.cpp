// Fuzzes the walk and bus route reply parsers with the same bytes: neither may read past
// the reply, and what they give must hang together (step counts, shapes of at least two
// points, stops keyed by a step index, the last bus step marked).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guide/records/RouteRecords.h"
#include "guide/walkbus/BusDataParse.h"
#include "guide/walkbus/WalkDataParse.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkShapes(const std::vector<std::vector<NoteInfo>>& shapes) {
    for (const auto& shape : shapes) check(shape.size() >= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the bytes, so a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    RouteCalcInfo request;
    int code = 0;
    for (const WalkData& walk : WalkDataParse::parseWalkData_dataBuffer_size_returnCode(
             request, bytes.data(), bytes.size(), &code)) {
        check(code == 0);
        check(walk.iChildCnt == static_cast<int32_t>(walk.walkRouteDetailList.size()));
        checkShapes(walk.walkRouteNoteList);
    }
    for (const BusData& bus :
         BusDataParse::parseBusData_dataBuffer_size_returnCode(request, bytes.data(), bytes.size(), &code)) {
        check(code == 0);
        const size_t steps = bus.routeAllDetailInfos.size();
        check(bus.iChildCnt == static_cast<int32_t>(steps));
        check(steps == 0 || bus.routeAllDetailInfos.back().iRouteType == 'E');
        for (const auto& [first, stops] : bus.busStopInfos)
            check(first >= 0 && static_cast<size_t>(first) <= steps);
        for (const auto& [key, shapes] : bus.busRouteNoteList) {
            check(key == 0 || key == 2);
            checkShapes(shapes);
        }
    }
    return 0;
}
