// Rounded-rectangle paths: the corners are unit arcs in a space scaled by the corner size,
// so unequal corner width and height give elliptical corners.
#include "engine/common/QJ_Lib_Common.h"
#include "platform/graphics/GraphicsContext.h"

using pellox::gfx::GraphicsContext;
using pellox::gfx::Rect;

namespace {

// Saves the state and maps the rectangle to a box of fw x fh corner units; false (and a
// plain rectangle added) when a corner size is not positive.
bool enterCornerSpace(GraphicsContext* context, const Rect& rect, double cornerWidth,
                      double cornerHeight, double* fw, double* fh) {
    if (!(cornerWidth > 0) || !(cornerHeight > 0)) {
        context->addRect(rect);
        return false;
    }
    context->saveGState();
    context->translateCTM(rect.minX(), rect.minY());
    context->scaleCTM(cornerWidth, cornerHeight);
    *fw = (rect.maxX() - rect.minX()) / cornerWidth;
    *fh = (rect.maxY() - rect.minY()) / cornerHeight;
    return true;
}

}  // namespace

void QJ_Lib_Common::addRoundedRectToPath_rect_width_height(GraphicsContext* context, const Rect& rect,
                                                           double cornerWidth, double cornerHeight) {
    double fw;
    double fh;
    if (context == nullptr || !enterCornerSpace(context, rect, cornerWidth, cornerHeight, &fw, &fh))
        return;
    context->moveToPoint(fw, fh / 2);
    context->addArcToPoint(fw, fh, fw / 2, fh, 1);
    context->addArcToPoint(0, fh, 0, fh / 2, 1);
    context->addArcToPoint(0, 0, fw / 2, 0, 1);
    context->addArcToPoint(fw, 0, fw, fh / 2, 1);
    context->closePath();
    context->restoreGState();
}

void QJ_Lib_Common::addOnlyTopRoundedRectToPath_rect_width_height(GraphicsContext* context,
                                                                  const Rect& rect, double cornerWidth,
                                                                  double cornerHeight) {
    double fw;
    double fh;
    if (context == nullptr || !enterCornerSpace(context, rect, cornerWidth, cornerHeight, &fw, &fh))
        return;
    context->moveToPoint(fw, fh / 2);
    context->addLineToPoint(fw, fh);
    context->addLineToPoint(fw / 2, fh);
    context->addLineToPoint(0, fh);
    context->addLineToPoint(0, fh / 2);
    context->addArcToPoint(0, 0, fw / 2, 0, 1);
    context->addArcToPoint(fw, 0, fw, fh / 2, 1);
    context->closePath();
    context->restoreGState();
}
