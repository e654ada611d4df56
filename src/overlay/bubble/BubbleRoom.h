// Where a bubble that stands on a map point has room: inside the map's view and clear of
// what covers the map there (the map panel's controls, the screen's own bars and panels).
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

// The place nearest `anchor` for a bubble whose parts (pin, callout) take `shape`, given
// relative to its anchor, so that every part lies inside `room` and overlaps none of
// `covered` by less than `gap`; none when no place has room.
std::optional<pellox::ui::Point> BubbleRoom_clearAnchor(const std::vector<pellox::ui::Rect>& shape,
                                                        pellox::ui::Point anchor, const pellox::ui::Rect& room,
                                                        const std::vector<pellox::ui::Rect>& covered, double gap);
