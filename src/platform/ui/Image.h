// Pictures of the interface are the drawing layer's images; the interface adds bundle
// pictures by name.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/Geometry.h"

namespace pellox::ui {

class Canvas;
using gfx::Image;

// A bundle picture by name ("bleb.png"), the "@2x" variant preferred; null when missing.
Image imageNamed(const std::string& name);

// A picture of `points` at `scale` pixels a point, transparent where `draw` leaves it: a
// drawing made once and painted many times.
Image imageDrawn(const Size& points, double scale, const std::function<void(Canvas&)>& draw);

// The colour (straight alpha) of one pixel of an image; transparent outside it.
Color colorAt(const Image& image, int px, int py);

}  // namespace pellox::ui
