// A view tree painted into a frame kept from one paint to the next, as the screen's host
// paints the window on each display frame (no new picture made per paint).
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace pellox::ui {

class FramePainter {
  public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // What v shows inside its bounds, at the given pixels per point, over black.
    void paint(View& v, double scale);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::ui
