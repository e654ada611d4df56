/*
 * Keeps recent fixes as ready-made triangle shapes in a fixed ring behind one mutex. The writer
 * computes the shape before it takes the lock, and readers get a copy of the whole ring, so
 * drawing works on a consistent state.
 */
#include "engine/diag/GpsGraphicInfo.h"

#include <cmath>

GpsGraphicInfo& GpsGraphicInfo::Instance() {
    static GpsGraphicInfo trail;
    return trail;
}

void GpsGraphicInfo::initData() {
    std::lock_guard<std::mutex> guard(lock_);
    ring_ = Ring{};
}

void GpsGraphicInfo::makeGraphicData_angle(const GeoLocation& position, double angle) {
    const auto c = static_cast<float>(std::cos(angle));
    const auto s = static_cast<float>(std::sin(angle));
    // A narrow triangle: the tip four half-widths ahead along the course, the two other
    // corners a half-width to either side.
    const float shape[kVerticesPerArrow * 3] = {4 * c, 4 * s, 0, s, -c, 0, -s, c, 0};
    std::lock_guard<std::mutex> guard(lock_);
    // After the fifth arrow the index is 5, and 5 % 5 gives slot 0, the oldest; the index then
    // becomes 1.
    const int slot = ring_.iCurGpsInfoIndex % kArrows;
    ring_.positions[static_cast<size_t>(slot)] = position;
    for (int i = 0; i < kVerticesPerArrow * 3; ++i)
        ring_.pfOffsetData[static_cast<size_t>(slot * kVerticesPerArrow * 3 + i)] = shape[i];
    ring_.iCurGpsInfoIndex = slot + 1;
    if (ring_.iGpsCount < kArrows) ++ring_.iGpsCount;
}

GpsGraphicInfo::Ring GpsGraphicInfo::ring() const {
    std::lock_guard<std::mutex> guard(lock_);
    return ring_;
}
