// The diagnostics' GPS trail: the five newest fixes as narrow arrows pointing along the
// course, in a ring. Positions stay whole map units; the drawing makes them relative to
// the frame's centre, so that an arrow does not wander by the rounding of a float.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "engine/geo/GeoLocation.h"

class GpsGraphicInfo {
  public:
    static constexpr int kArrows = 5;
    static constexpr int kVerticesPerArrow = 3;

    // The process's trail, made on first use.
    static GpsGraphicInfo& Instance();
    GpsGraphicInfo() { initData(); }

    // An empty ring.
    void initData();
    // An arrow at the position pointing along the angle (radians counter-clockwise from
    // east) in the next slot; the sixth replaces the oldest.
    void makeGraphicData_angle(const GeoLocation& position, double angle);

    struct Ring {
        std::array<GeoLocation, kArrows> positions;
        // Per vertex of each slot, three floats: offsets of the arrow's shape.
        std::array<float, kArrows * kVerticesPerArrow * 3> pfOffsetData{};
        int iCurGpsInfoIndex = 0;  // slot after the newest arrow; 0 before the first
        int iGpsCount = 0;         // arrows held, 0 to 5
    };
    Ring ring() const;

  private:
    mutable std::mutex lock_;
    Ring ring_;
};
