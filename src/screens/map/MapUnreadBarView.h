// The views of the unread push-message bar as the map screens place them: a tappable bar
// with the count, hidden until a count of 1 or more arrives.
#pragma once

#include <functional>
#include <memory>

namespace pellox::ui {
class Button;
class Label;
class View;
}  // namespace pellox::ui

struct MapUnreadBarView {
    std::shared_ptr<pellox::ui::Button> bar;    // m_sysMessageView
    std::shared_ptr<pellox::ui::Label> label;   // m_sysMessageLable

    // Added to the parent at the top right; the tap runs onTap.
    static MapUnreadBarView make(pellox::ui::View& parent, std::function<void()> onTap);
    bool show(int count) const;
};
