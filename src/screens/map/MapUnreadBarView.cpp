#include "screens/map/MapUnreadBarView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/MapUnreadBar.h"

using namespace pellox::ui;

const Rect MapUnreadBarView::kTopRight(270, 10, 44, 30);
const Rect MapUnreadBarView::kBelowTopRow(270, 50, 44, 30);
const Rect MapUnreadBarView::kBelowRoutePanel(270, 96, 44, 30);

MapUnreadBarView MapUnreadBarView::make(View& parent, std::function<void()> onTap, const Rect& frame) {
    MapUnreadBarView parts;
    parts.bar = std::make_shared<Button>(frame);
    parts.bar->setName("m_sysMessageView");
    // Stretched by its middle, so the pill keeps its round ends at any width.
    const int cap = static_cast<int>(frame.size.height / 2);
    parts.bar->setBackgroundImage_forState(
        UILib_Common::Instance().getUIImageObject("sysMessage.png").stretchableImage(cap, cap), kControlStateNormal);
    parts.bar->addTarget(ControlEvent::TouchUpInside, std::move(onTap));
    parts.bar->setHidden(true);
    parts.label = std::make_shared<Label>(Rect(0, 0, frame.size.width, frame.size.height));
    parts.label->setName("m_sysMessageLable");
    parts.label->setTextColor(whiteColor());
    parts.label->setTextAlignment(TextAlignment::Center);
    parts.label->setUserInteractionEnabled(false);
    parts.bar->addSubview(parts.label);
    parent.addSubview(parts.bar);
    return parts;
}

bool MapUnreadBarView::show(int count) const {
    if (!bar || !label) return true;
    const bool shown = MapUnreadBar::dealPushSysMessage(*bar, *label, count);
    // The pill grows to the left with its count, so that every digit shows: its frame's
    // change tells the map panel, whose controls then keep clear of it.
    constexpr double kInset = 8;
    Rect f = bar->frame();
    const double width = std::max(kLeastWidth, std::ceil(label->font().sizeOfText(label->text()).width) + 2 * kInset);
    if (width != f.size.width) {
        f.origin.x = f.maxX() - width;
        f.size.width = width;
        bar->setFrame(f);
        label->setFrame(Rect(0, 0, width, f.size.height));
    }
    return shown;
}

void MapUnreadBarView::release() {
    if (bar) bar->removeFromSuperview();
    bar.reset();
    label.reset();
}
