// What the walk and bus route replies share: the head, the steps, the shapes, the totals,
// and the loop over the routes. Every count and length is checked against the reply
// before it is read; a reply that runs past its end gives no route at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/NoteInfo.h"
#include "guide/parse/ReplyCursor.h"
#include "guide/records/RouteRecords.h"

struct RouteDetailInfo;

namespace walkbus {

// Seconds of a route to its whole minutes: anything from -59 to 59 s counts as one
// minute; the result stays within the int range.
int32_t playMinutes(int64_t seconds);
// A running total kept within the int range.
int32_t clampedTotal(int64_t total);

// n bytes of UTF-8 text; empty for n = 0.
std::string readText(ReplyCursor& cursor, size_t n);
// count steps of the given type: position, direction, guide code, text.
bool readSteps(ReplyCursor& cursor, uint32_t count, int32_t type, std::vector<RouteDetailInfo>& steps);
// A shape: start, end, delta count D and D deltas of 32 units; the points are the start,
// one per delta and the end (just the two ends when D is 0 or less).
bool readShape(ReplyCursor& cursor, std::vector<NoteInfo>& nodes);

// The reply: return code, destination address and name, route count, then the routes,
// each read by readRoute(cursor, route) -> bool. The routes when the code is 0 and the
// reply is whole, else none; *returnCode gets the reply's code (-1 when there is none).
// The destination address and name, when not empty, go into the request once the whole
// reply is read.
template <typename Route, typename ReadRoute>
std::vector<Route> parseRoutes(RouteCalcInfo& request, const uint8_t* data, size_t size, int* returnCode,
                               ReadRoute readRoute) {
    std::vector<Route> routes;
    if (returnCode) *returnCode = -1;
    if (!data) return routes;
    ReplyCursor cursor(data, size);
    const uint8_t code = cursor.u8();
    if (!cursor.ok()) return routes;
    if (returnCode) *returnCode = code;
    if (code != 0) return routes;
    const std::string address = readText(cursor, cursor.u16());
    const std::string name = readText(cursor, cursor.u16());
    const uint8_t count = cursor.u8();
    if (!cursor.ok()) return routes;
    for (uint8_t i = 0; i < count; ++i) {
        Route route;
        if (!readRoute(cursor, route) || !cursor.ok()) {
            routes.clear();
            return routes;
        }
        routes.push_back(std::move(route));
    }
    if (!address.empty()) request.DestAddr = address;
    if (!name.empty()) request.DestPtName = name;
    return routes;
}

}  // namespace walkbus
