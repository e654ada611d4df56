/*
 * Decodes a bus reply from front to back through one cursor, the data pointer and the count of
 * bytes left. The small readers check the remaining length before they move the cursor, and the
 * record readers chain them in the order of the fields on the wire, so a changed order shifts
 * every later field. The caller reads the head first and then as many records as it announces. A
 * failed record may leave its output partly filled.
 */
#include "search/bus/BusReplyReader.h"

#include <cstring>
#include <string>

namespace {

// Longest kept text of the lines serving a stop.
constexpr size_t kRelativeLineBytes = 511;
// Shape deltas are in steps of this many map units.
constexpr int32_t kShapeStep = 32;

}  // namespace

bool BusReplyReader::u8(uint8_t* v) {
    if (left_ < 1) return false;
    *v = data_[0];
    data_ += 1;
    left_ -= 1;
    return true;
}

// The low byte comes first: the bytes 34 12 (hex) give 0x1234. When too few bytes are left,
// neither the cursor nor the output changes.
bool BusReplyReader::u16(uint16_t* v) {
    if (left_ < 2) return false;
    *v = static_cast<uint16_t>(data_[0] | (data_[1] << 8));
    data_ += 2;
    left_ -= 2;
    return true;
}

bool BusReplyReader::u32(uint32_t* v) {
    if (left_ < 4) return false;
    *v = static_cast<uint32_t>(data_[0]) | (static_cast<uint32_t>(data_[1]) << 8) |
         (static_cast<uint32_t>(data_[2]) << 16) | (static_cast<uint32_t>(data_[3]) << 24);
    data_ += 4;
    left_ -= 4;
    return true;
}

bool BusReplyReader::i32(int32_t* v) {
    uint32_t u = 0;
    if (!u32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
}

bool BusReplyReader::text(size_t n, std::string* out, size_t keep) {
    if (left_ < n) return false;
    // The texts are zero-terminated within their field: padding zeros are no part of them.
    const char* begin = reinterpret_cast<const char*>(data_);
    // Only the kept text is shortened; the cursor still passes the whole field. A field of 600
    // bytes with a limit of 511 stores at most 511 and skips 600, so the next field starts in the
    // right place.
    const size_t field = n < keep ? n : keep;
    out->assign(begin, strnlen(begin, field));
    data_ += n;
    left_ -= n;
    return true;
}

bool BusReplyReader::name(std::string* out) {
    uint8_t raw = 0;
    if (!u8(&raw)) return false;
    // The length is signed, so a byte of 200 reads as -56 and gives an empty name with no name
    // bytes skipped.
    const int8_t length = static_cast<int8_t>(raw);
    if (length <= 0) {
        out->clear();
        return true;
    }
    return text(static_cast<size_t>(length), out, static_cast<size_t>(length));
}

bool BusReplyReader::position(SrchLocation* out) {
    return i32(&out->iLongitude) && i32(&out->iLatitude);
}

bool BusReplyReader::head(Head* out) {
    uint32_t total = 0;
    if (!u8(&out->status) || !u16(&out->count) || !u32(&total)) return false;
    out->total = static_cast<int32_t>(total);
    return true;
}

bool BusReplyReader::route(BusRouteBaseInfo* out) {
    // The fixed part is 33 bytes with the name's length at offset 11 and the name after all of it.
    if (left_ < 33) return false;
    uint8_t kind = 0, type = 0, dire = 0, nameLength = 0, card = 0;
    uint32_t guid = 0, length = 0;
    uint16_t stations = 0, total = 0, interval = 0, full = 0, starting = 0;
    // The results of these reads go unchecked because the test above guarantees the 33 bytes they
    // take together: 1+1+4+1+4+1+2+5+5+2+2+2+2+1. A field added here must be added to that number
    // too.
    u8(&kind);
    u8(&type);
    u32(&guid);
    u8(&dire);
    u32(&length);
    u8(&nameLength);
    u16(&stations);
    text(5, &out->m_strStartTime, 5);
    text(5, &out->m_strEndTime, 5);
    u16(&total);
    u16(&interval);
    u16(&full);
    u16(&starting);
    u8(&card);
    out->m_iRouteKind = kind == 1 ? 1 : 0;
    out->m_cRouteType = static_cast<int8_t>(type);
    out->m_strGuid = std::to_string(guid);
    out->m_cDire = static_cast<int8_t>(dire);
    out->m_iRouteLength = static_cast<int32_t>(length);
    out->m_iRouteStationCnt = stations;
    out->m_sTotalTime = static_cast<int16_t>(total);
    out->m_sIntervalTime = static_cast<int16_t>(interval);
    out->m_sFullPrice = static_cast<int16_t>(full);
    out->m_sStartingPrice = static_cast<int16_t>(starting);
    out->m_bCardFlag = card == 1;
    const int8_t n = static_cast<int8_t>(nameLength);
    if (n <= 0) {
        out->m_strRouteName.clear();
        return true;
    }
    return text(static_cast<size_t>(n), &out->m_strRouteName, static_cast<size_t>(n));
}

bool BusReplyReader::routeStation(BusStationInfo* out) {
    uint32_t guid = 0;
    if (!u32(&guid) || !name(&out->m_strName) || !position(&out->m_stGeom)) return false;
    out->m_strGuid = std::to_string(guid);
    return true;
}

bool BusReplyReader::station(BusStationInfo* out) {
    uint32_t guid = 0;
    uint16_t lines = 0;
    if (!u32(&guid) || !name(&out->m_strName) || !u16(&lines) ||
        !text(lines, &out->m_strRelativeLine, kRelativeLineBytes) || !position(&out->m_stGeom))
        return false;
    out->m_strGuid = std::to_string(guid);
    return true;
}

bool BusReplyReader::routeDetail(BusRouteDetailInfo* out) {
    SrchLocation point;
    uint16_t further = 0;
    if (!route(out) || !position(&point) || !u16(&further)) return false;
    // Each further point takes 4 bytes, so the count is checked before memory is reserved and the
    // reads in the loop cannot run out. With 10 bytes left, 2 points fit and a count of 3 is
    // refused.
    if (left_ / 4 < further) return false;
    out->m_arrBusNodes.clear();
    out->m_arrBusNodes.reserve(further + 1u);
    out->m_arrBusNodes.push_back({point});
    // The first point is absolute and each later one is a signed step from the point before it: a
    // dx of 0xFFFE is -2 and moves the longitude by -64 units.
    for (uint16_t i = 0; i < further; ++i) {
        uint16_t dx = 0, dy = 0;
        u16(&dx);
        u16(&dy);
        // Unsigned arithmetic: a hostile shape wraps instead of overflowing.
        point.iLongitude = static_cast<int32_t>(static_cast<uint32_t>(point.iLongitude) +
                                                static_cast<uint32_t>(static_cast<int16_t>(dx) * kShapeStep));
        point.iLatitude = static_cast<int32_t>(static_cast<uint32_t>(point.iLatitude) +
                                               static_cast<uint32_t>(static_cast<int16_t>(dy) * kShapeStep));
        out->m_arrBusNodes.push_back({point});
    }
    out->m_iNodeCnt = further + 1;
    out->m_arrBusStations.clear();
    // The stops follow the shape, and their number comes from the fixed part that route() has
    // read, so route() must run first.
    for (int32_t i = 0; i < out->m_iRouteStationCnt; ++i) {
        BusStationInfo stop;
        if (!routeStation(&stop)) return false;
        out->m_arrBusStations.push_back(std::move(stop));
    }
    return true;
}
