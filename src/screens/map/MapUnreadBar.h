// The bar of unread push messages that the main map screen shows: hidden without unread
// messages, else the count.
#pragma once

#include <memory>

namespace pellox::ui {
class Label;
class View;
}  // namespace pellox::ui

class MapUnreadBar {
  public:
    // The count of unread messages in the message store.
    static int readUnreadCount();
    // The bar hides below 1; the label reads the count as "%d". Always YES.
    static bool dealPushSysMessage(pellox::ui::View& bar, pellox::ui::Label& label, int count);
};
