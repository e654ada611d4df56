// Internal to the interface layer: a picture narrowed along x, for sides of a flip.
#pragma once

#include "platform/graphics/Image.h"

namespace pellox::ui {

// The picture narrowed to `width` pixels that start `left` pixels (0 <= left < 1) into the
// result, sampled linearly along x at each result pixel's centre, as a filtered drawing
// would: a side shows only for a few frames. Edge pixels are covered in part and nothing
// reaches past left + width. Rows are kept. Null when nothing would show.
gfx::Image squeezeX(const gfx::Image& src, double left, double width);

}  // namespace pellox::ui
