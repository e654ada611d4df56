/*
 * Reads the pieces that walk and bus replies have in common, moving one shared cursor forward
 * through the bytes. Counts are checked against the bytes left before memory is reserved for them.
 * A failed read leaves the cursor failed or returns false, and parseRoutes then drops the routes
 * read so far.
 */
#include "guide/walkbus/WalkBusReply.h"

#include <limits>

#include "guide/parse/ReplyGeo.h"
#include "guide/walkbus/WalkBusRecords.h"

namespace walkbus {

namespace {

// Shape deltas count 32 coordinate units.
constexpr int64_t kDeltaUnit = 32;
// Bytes of a step before its text, and of one delta.
constexpr size_t kStepHeadSize = 12;
constexpr size_t kDeltaSize = 4;

}  // namespace

int32_t clampedTotal(int64_t total) {
    if (total > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (total < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(total);
}

int32_t playMinutes(int64_t seconds) {
    // 61 stands in for a short time so that the division gives 1. Other values lose their
    // remainder: 119 s gives 1, 120 s gives 2.
    if (seconds >= -59 && seconds <= 59) seconds = 61;
    return clampedTotal(seconds / 60);
}

std::string readText(ReplyCursor& cursor, size_t n) {
    const uint8_t* bytes = cursor.bytes(n);
    if (!bytes || n == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

bool readSteps(ReplyCursor& cursor, uint32_t count, int32_t type, std::vector<RouteDetailInfo>& steps) {
    // Checks the fixed 12 bytes of each step; the texts come on top and are checked as they are
    // read.
    if (!cursor.need(uint64_t{count} * kStepHeadSize)) return false;
    steps.reserve(steps.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        RouteDetailInfo step;
        step.iRouteType = type;
        step.routePos = replygeo::readLocation(cursor);
        step.usDirect = cursor.u8();
        step.usGuideCode = cursor.u8();
        step.strDetail = readText(cursor, cursor.u16());
        if (!cursor.ok()) return false;
        steps.push_back(std::move(step));
    }
    return true;
}

bool readShape(ReplyCursor& cursor, std::vector<NoteInfo>& nodes) {
    const GeoLocation start = replygeo::readLocation(cursor);
    const GeoLocation end = replygeo::readLocation(cursor);
    const int32_t deltas = cursor.i32();
    if (!cursor.ok()) return false;
    const uint32_t count = deltas > 0 ? static_cast<uint32_t>(deltas) : 0;
    // The product needs 64 bits: 2147483647 deltas of 4 bytes would overflow 32.
    if (!cursor.need(uint64_t{count} * kDeltaSize)) return false;
    nodes.clear();
    nodes.reserve(size_t{count} + 2);
    nodes.push_back(NoteInfo{start});
    GeoLocation at = start;
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t dLon = cursor.i16();
        const int16_t dLat = cursor.i16();
        // Each delta starts from the point before it: 3 and -2 move 96 units in longitude and -64
        // in latitude. The end point is taken as sent, not from the deltas.
        if (!replygeo::offsetBy(at, kDeltaUnit, dLon, dLat, &at)) {
            cursor.fail();
            return false;
        }
        nodes.push_back(NoteInfo{at});
    }
    nodes.push_back(NoteInfo{end});
    return true;
}

}  // namespace walkbus
