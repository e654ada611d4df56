// Internal to the interface layer: the button a bar shows for an item, and how bars
// place a row of items.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace pellox::ui {

// The item's view for a bar of the given tint: its custom view, or a button with its
// title or image, bordered unless plain; null for spaces.
std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint);
// The width the item takes on a bar.
double barItemWidth(const BarButtonItem& item, const View* view);

// A row of items laid out from left to right between the margins: fixed spaces keep
// their width, flexible spaces share what is left, everything is centred vertically.
void layoutBarItems(const std::vector<std::shared_ptr<BarButtonItem>>& items,
                    const std::vector<std::shared_ptr<View>>& views, const Rect& area);

// The gradient of a bar of the tint (bars, toolbars and search bars look alike).
void drawBarBackground(Canvas& canvas, const Rect& box, const Color& tint, bool black);

}  // namespace pellox::ui
