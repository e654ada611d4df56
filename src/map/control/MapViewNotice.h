// What the map control tells the map view that shows it: the view passes scale, centre
// with rotation, mode, the centre for guidance and measuring taps on to its delegate.
// The view registers itself with the control; the control never owns it.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"
#include "platform/graphics/GraphicsTypes.h"

class BMKMapViewNotice {
  public:
    virtual ~BMKMapViewNotice() = default;
    virtual void upDataScale(int32_t mapScale) = 0;
    virtual void upDataCenter_Angle(const GeoLocation& centre, double angle) = 0;
    virtual void UpdataMapMode(uint32_t viewState) = 0;
    virtual void RGUpdataMapCenter(const GeoLocation& centre) = 0;
    virtual void tapGuestureMeasure(const GeoLocation& coordinate) = 0;
    // The view's frame in points.
    virtual pellox::gfx::Rect mapViewFrame() const = 0;
};
