/*
 * Converts between positions in map units and cells of the prefetch grid. Columns count from
 * roadnet::kGridOriginLon and rows from latitude 0, with the cell size read from ConfigureAttri,
 * so both directions of the conversion must use the same origin and size.
 */
#include "matching/prefetch/PrefetchBlockID.h"

#include <cmath>

#include "matching/network/makeBlockData.h"
#include "matching/records/ConfigureAttri.h"

namespace {

int32_t cellWidth() {
    return ConfigureAttri::instance().blockWidth;
}
int32_t cellHeight() {
    return ConfigureAttri::instance().blockHeight;
}

}  // namespace

PrefetchBlockID PrefetchBlockID::getBlockIDbyGeoPoint(const GeoLocation& position) {
    return PrefetchBlockID((position.longitude - roadnet::kGridOriginLon) / cellWidth(),
                           position.latitude / cellHeight());
}

std::vector<PrefetchBlockID> PrefetchBlockID::getBlockIDsByGeoRect(const GeoRect& rect) {
    // Floor, unlike integer division, keeps negative values in their own cell: latitude -1 falls
    // in row -1. Both ends are included, so a rectangle from the origin to 36000 east of it gives
    // columns 0 and 1.
    const double w = cellWidth(), h = cellHeight();
    const auto firstX =
        static_cast<int32_t>(std::floor((rect.LocationA.longitude - static_cast<double>(roadnet::kGridOriginLon)) / w));
    const auto lastX =
        static_cast<int32_t>(std::floor((rect.LocationB.longitude - static_cast<double>(roadnet::kGridOriginLon)) / w));
    const auto firstY = static_cast<int32_t>(std::floor(rect.LocationA.latitude / h));
    const auto lastY = static_cast<int32_t>(std::floor(rect.LocationB.latitude / h));
    std::vector<PrefetchBlockID> cells;
    for (int32_t x = firstX; x <= lastX; ++x) {
        for (int32_t y = firstY; y <= lastY; ++y) cells.emplace_back(x, y);
    }
    return cells;
}

double PrefetchBlockID::getLeft() const {
    // Multiplying as double keeps a large index from overflowing int32_t.
    return static_cast<double>(cellWidth()) * xIndex + roadnet::kGridOriginLon;
}

double PrefetchBlockID::getBottom() const {
    return static_cast<double>(cellHeight()) * yIndex;
}

GeoRect PrefetchBlockID::getRect() const {
    const auto left = static_cast<int32_t>(getLeft());
    const auto bottom = static_cast<int32_t>(getBottom());
    return GeoRect::getRect_width_height(GeoLocation(left, bottom), cellWidth(), cellHeight());
}
