// Internal to the interface layer: paints view trees with Qt.
#pragma once

#include <QPainter>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pellox::ui {

struct Painter {
    // Paints v at its place in the coordinates of its superview's content.
    static void paintTree(QPainter& p, View& v);
    // Paints what v shows inside its bounds (background, content, subviews).
    static void paintContents(QPainter& p, View& v);
    // The contents of v as an image at the given pixels per point, over black (a
    // screen) or over nothing.
    static Image snapshot(View& v, double scale, bool onBlack = false);
};

}  // namespace pellox::ui
