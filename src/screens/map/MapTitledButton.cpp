#include "screens/map/MapTitledButton.h"

#include "platform/ui/Button.h"

using namespace pellox::ui;

std::shared_ptr<Button> addTitledButton(View& parent, const std::string& name, const Rect& frame,
                                        const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    button->setTitleColor_forState(blackColor(), kControlStateNormal);
    button->setBackgroundColor(Color{0.95f, 0.95f, 0.95f, 1});
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    parent.addSubview(button);
    return button;
}
