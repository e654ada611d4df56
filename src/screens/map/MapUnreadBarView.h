// The views of the unread push-message bar as the map screens place them: a tappable bar
// with the count, hidden until a count of 1 or more arrives.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace pellox::ui {
class Button;
class Label;
class View;
}  // namespace pellox::ui

struct MapUnreadBarView {
    std::shared_ptr<pellox::ui::Button> bar;    // m_sysMessageView
    std::shared_ptr<pellox::ui::Label> label;   // m_sysMessageLable

    // Its width with a short count; a longer one widens it to the left.
    static constexpr double kLeastWidth = 44;
    // Where the main map keeps it: the top right corner.
    static const pellox::ui::Rect kTopRight;
    // Where the one-point maps keep it: at the right, below their top row of buttons.
    static const pellox::ui::Rect kBelowTopRow;
    // Where the route overview keeps it: at the right, below its route panel.
    static const pellox::ui::Rect kBelowRoutePanel;

    // Added to the parent at the frame; the tap runs onTap.
    static MapUnreadBarView make(pellox::ui::View& parent, std::function<void()> onTap,
                                 const pellox::ui::Rect& frame = kTopRight);
    // The count applied as the push-message service does, the bar as wide as the count
    // needs; always YES.
    bool show(int count) const;
    // Takes the views out of the parent and lets them go.
    void release();
};
