/*
 * Turns a parent's extra height into a downward shift for views.
 */
#include "screens/framework/ScreenFoot.h"

#include "platform/ui/View.h"

using namespace pellox::ui;

// A parent 548 high gives 88, one of 460 gives 0.
double footOffset(const View& parent) { return parent.bounds().size.height - kLayoutHeight; }

void keepAtFoot(View& v, const View& parent) {
    Rect frame = v.frame();
    frame.origin.y += footOffset(parent);
    v.setFrame(frame);
    v.setAutoresizingMask(v.autoresizingMask() | kFlexibleTopMargin);
}
