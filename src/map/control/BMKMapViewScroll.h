// The fling of the map: at the end of a pan the positions the map centre passes through
// are worked out at once, and the frame pipeline takes one per frame. Main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "map/view/MapViewDrawPar.h"

// A map position of the fling queue, in 1/2560 arc-second.
struct BMKGeoCoor {
    uint32_t ulLongitude = 0;
    uint32_t ulLatitude = 0;

    static BMKGeoCoor init_Latitude(uint32_t lon, uint32_t lat) { return BMKGeoCoor{lon, lat}; }
};

class BMKMapViewScroll {
  public:
    // The map's one scroller (the map control's).
    static BMKMapViewScroll& Instance();

    static constexpr int kMaxSpeed = 100;  // pixels per frame at the start

    // Fills the queue for a velocity in points per second under the view of this moment;
    // the centre moves the way the finger moved and slows down to a stop.
    void fling(double vx, double vy, const MapViewDrawPar& view);
    // The next position, removed from the queue; none when the fling has ended.
    std::optional<BMKGeoCoor> getScrollCenterPoint();
    void removeAllScrollDatas() { scrollDatas.clear(); }
    bool bIsFinishScroll() const { return scrollDatas.empty(); }
    size_t count() const { return scrollDatas.size(); }
    const std::deque<BMKGeoCoor>& positions() const { return scrollDatas; }

    // Scales the pair to length 1 in place; a pair without length stays.
    static void unitVec(double* v);
    // The distances (pixels) from the start of the fling, one per frame, for a start speed
    // of n pixels per frame that falls by 2 per frame.
    static std::vector<int32_t> getScrollDis_scrollDis(int n);

  private:
    std::deque<BMKGeoCoor> scrollDatas;
};
