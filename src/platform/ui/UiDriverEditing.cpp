// The harness's gestures for editing rows and its view of modal screens.
#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace pellox::ui {

bool UiDriver::swipeRow(TableView& table, const IndexPath& path, bool leftwards) {
    if (!table.cellForRowAtIndexPath(path)) return false;
    const Rect row = table.rectForRowAtIndexPath(path);
    const Rect b = table.bounds();
    const double top = std::max(row.minY(), b.minY()), bottom = std::min(row.maxY(), b.maxY());
    if (bottom <= top) return false;
    // The swipe stays a fifth of the width inside both edges, at the middle of the row's visible
    // strip: a 320 point row runs between x 256 and 64.
    const double y = (top + bottom) / 2, inset = row.size.width / 5;
    const Point right = table.convertPoint_toView({row.maxX() - inset, y}, nullptr);
    const Point left = table.convertPoint_toView({row.minX() + inset, y}, nullptr);
    // Six moves of 25 ms each, with no rest before the lift.
    swipe(leftwards ? right : left, leftwards ? left : right, 150, 6);
    return true;
}

bool UiDriver::tapEditingControl(TableView& table, const IndexPath& path) {
    TableViewCell* cell = table.cellForRowAtIndexPath(path);
    Button* control = cell ? cell->editingControl() : nullptr;
    // A hidden control counts as none. A covered one is still tapped but gives false.
    if (!control || control->isHidden()) return false;
    return tap(*control);
}

ViewController* UiDriver::presentedController() {
    ViewController* c = window_->rootViewController();
    // Without this check the loop would return the root itself. If the root presents one screen
    // and that presents another, the second is returned.
    if (!c || !c->presentedViewController()) return nullptr;
    while (c->presentedViewController()) c = c->presentedViewController();
    return c;
}

}  // namespace pellox::ui
