// A plain polyline through map coordinates, drawn by the overlay manager's single-line
// pass in the width and colour of its key: the guide line from the car to the route
// destination and the distance-measuring line, to which the measuring tool adds and
// removes points one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "map/shader/ShaderDrawPar.h"

class BMKSingleLineOverlay {
  public:
    // The point array grows by room for this many points at a time.
    static constexpr size_t kPointsPerStep = 30;

    // The points, in order, in place of any before.
    void setPositionData(const std::vector<GeoLocation>& points);
    // Appends the point, unless it equals the last one.
    void addSingleLinePoint(const GeoLocation& coordinate);
    // Drops the last point; nothing without points.
    void deleteLastSingleLinePoint();
    // Draws the line width view pixels wide (at any frame-buffer sampling), as a ribbon
    // along the points, with the polyline program of the parameters in use and its
    // colour loaded. A line of fewer than two points shows nothing. Where the screen's
    // views cover the map (the view's covered areas) the line stops where a line
    // clearWidth wide (the widest of its passes) would meet them, and a pixel before, so
    // that no pass of it reaches under them.
    void drawSingleLine(const MapDrawPar& par, float width, float clearWidth);

    int32_t iPositionCnt() const { return iPositionCnt_; }
    // Three floats per point: longitude and latitude from the origin, and 0. Its size is
    // the room for points, in steps of 30.
    const std::vector<float>& pfPositionDatas() const { return pfPositionDatas_; }
    // The first point stored: the positions count from it, so that they stay exact as
    // floats.
    GeoLocation origin() const { return origin_; }
    GeoLocation pointAt(size_t index) const;

    // Two vertices per point, pushed apart along the point's direction by the shader.
    struct Ribbon {
        std::vector<float> vertices;
        std::vector<float> offsets;
    };

  private:
    std::vector<float> pfPositionDatas_;
    int32_t iPositionCnt_ = 0;
    GeoLocation origin_;
    Ribbon ribbon_;  // of all the points
    bool ribbonStale_ = true;
};
