/*
 * Builds the title bar of the message screens, switches its two buttons between their normal and
 * edit looks, and formats times. addTitleBar hands back the parts for the caller to keep, since
 * setEdit and the two look functions work on them later.
 */
#include "screens/messages/MessageParts.h"

#include <cstdio>
#include <ctime>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"

using namespace pellox::ui;

namespace messageui {

TitleBar addTitleBar(View& root, const std::string& title, const std::string& leftName, std::function<void()> left,
                     const std::string& editName, std::function<void()> edit) {
    TitleBar parts;
    parts.bar = std::make_shared<NavigationBar>(Rect(0, 0, root.bounds().size.width, kBarHeight));
    parts.bar->setName("m_navigationItem");
    parts.item = std::make_shared<NavigationItem>(title);
    parts.left = std::make_shared<Button>(Rect(0, 0, 52, 30));
    parts.left->setName(leftName);
    parts.left->setTag(101);
    parts.left->setTitleColor_forState(whiteColor(), kControlStateNormal);
    parts.left->addTarget(ControlEvent::TouchUpInside, std::move(left));
    showReturnLook(*parts.left);
    parts.item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(parts.left));
    parts.edit = std::make_shared<BarButtonItem>(kEditTitle, BarButtonItemStyle::Bordered, std::move(edit));
    parts.edit->setTag(102);
    parts.editName = editName;
    parts.item->setRightBarButtonItem(parts.edit);
    parts.bar->setItems_animated({parts.item}, false);
    root.addSubview(parts.bar);
    // Runs once the item is in the bar, so that the button shown for it can take its name and tag.
    setEdit(parts, kEditTitle);
    return parts;
}

void setEdit(TitleBar& bar, const std::string& title, bool enabled) {
    bar.edit->setTitle(title);
    bar.edit->setEnabled(enabled);
    // Without a shown button there is nothing to name; title and state are set on the item all the
    // same.
    if (View* shown = bar.edit->view()) {
        shown->setName(bar.editName);
        shown->setTag(bar.edit->tag());
    }
}

void showReturnLook(Button& button) {
    button.setTitle_forState("", kControlStateNormal);
    button.setBackgroundImage_forState(imageNamed("navibar_return.png"), kControlStateNormal);
    button.setBackgroundImage_forState(imageNamed("navibar_return_push.png"), kControlStateHighlighted);
}

void showDeleteLook(Button& button) {
    button.setTitle_forState(kDeleteTitle, kControlStateNormal);
    button.setBackgroundImage_forState(imageNamed("sys_opin_send_normal.png"), kControlStateNormal);
    // Both states get the same picture, or a press would bring up the pushed arrow left by
    // showReturnLook.
    button.setBackgroundImage_forState(imageNamed("sys_opin_send_normal.png"), kControlStateHighlighted);
}

std::string timeText(double secondsSince1970) {
    const auto seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    // A time the calendar cannot express gives an empty text.
    if (!localtime_r(&seconds, &local)) return {};
    // A four-digit year needs 20 characters and the end mark; even an 11-character year fits, with
    // 28.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M:%S", &local);
    return text;
}

}  // namespace messageui
