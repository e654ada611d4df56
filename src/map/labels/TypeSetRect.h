// One item's claim on the screen during a label placement, and the rectangle operations
// that the placement and the overlays' hit tests share.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoPoint.h"
#include "map/grid/BlockID.h"
#include "map/grid/RectF.h"

class TxtGraphicData;

// Truncates the four edges to whole numbers in place and returns the rectangle.
RectF& RectF_intRect(RectF& rect);
// ((int)right + (int)left) / 2, ((int)top + (int)bottom) / 2, whole-number division.
GeoPoint RectF_centerPointInRect(const RectF& rect);
// The rectangle moved by (x, y) pixels.
inline RectF RectF_moved(const RectF& rect, GeoPoint by) {
    return {rect.left + by.fX, rect.bottom + by.fY, rect.right + by.fX, rect.top + by.fY};
}

struct TypeSetRect {
    int32_t iPri = 0;  // the item's kind: lower places first
    BlockID blockID;
    std::shared_ptr<TxtGraphicData> txtGraphicData;
    std::vector<RectF> subTxtRect;  // the screen rectangles of the item's shown parts
    bool bIsDrawed = false;         // shown in the previous placement

    static bool pointInRect_point(const RectF* rect, GeoPoint point);
    // 0 equal; 4 apart (touching edges count as apart); 1 a inside b; 2 b inside a; 3 overlap.
    static int relation_rectB(const RectF& a, const RectF& b);
    // The bounds of the points, each extreme truncated; all zero for no points.
    static RectF calcOutLineRect(const std::vector<GeoPoint>& points);
    bool bIsMustDisplay(int32_t mapScale) const;
};
