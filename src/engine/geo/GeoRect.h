// A rectangle of two positions: LocationA the south-west (minimum) corner, LocationB the
// north-east (maximum) one. The makers that take two positions order them; the makers
// that take bare values store them as given and leave the order to the caller.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"

struct GeoRect {
    GeoLocation LocationA;
    GeoLocation LocationB;

    void setLocationA(const GeoLocation& loc) { LocationA = loc; }
    void setLocationB(const GeoLocation& loc) { LocationB = loc; }

    bool isEqual(const GeoRect& other) const {
        return LocationA.compare(other.LocationA) && LocationB.compare(other.LocationB);
    }
    bool isSame(const GeoRect* other) const { return other != nullptr && isEqual(*other); }
    bool operator==(const GeoRect& other) const = default;

    // Centre as {longitude, latitude}: the sum of the halves of the two corners, each half
    // truncated toward zero, so (1,1)-(2,2) has the centre (1,1).
    void getCenPos(int32_t* outPos) const;

    // Edges count as inside.
    bool isInRect(const GeoLocation& pos) const { return isInRect_(pos.longitude, pos.latitude); }
    bool isInRect_(int32_t lon, int32_t lat) const {
        return LocationA.longitude <= lon && lon <= LocationB.longitude &&
               LocationA.latitude <= lat && lat <= LocationB.latitude;
    }
    // True when the two rectangles share at least one point; corners given in either order
    // are normalised first and touching edges count.
    bool rectInRect(const GeoRect& other) const;

    // The rectangle spanning p and q.
    static GeoRect getRect_LocationB(const GeoLocation& p, const GeoLocation& q);
    // LocationA = (left, bottom), LocationB = (right, top), stored unchanged.
    static GeoRect getRectLeft_Top_Right_Bottom(int32_t left, int32_t top, int32_t right,
                                                int32_t bottom);
    // Like getRect_LocationB, but an axis on which p and q are equal spans value +- width.
    static GeoRect getRect_LocationB_width(const GeoLocation& p, const GeoLocation& q,
                                           int32_t width);
    // LocationA = p, LocationB = p + (width, height).
    static GeoRect getRect_width_height(const GeoLocation& p, int32_t width, int32_t height);
    // Writes the rectangle spanning p and q into r.
    static void getRect_LocationB_Rect(const GeoLocation& p, const GeoLocation& q, GeoRect& r);
};
