#include "screens/map/MapUnreadBar.h"

#include <string>

#include "platform/ui/Label.h"
#include "userdata/content/PushServerMessage.h"

int MapUnreadBar::readUnreadCount() { return PushServerMessageEDB::Instance().db_getCnt_noReadInfo(); }

bool MapUnreadBar::dealPushSysMessage(pellox::ui::View& bar, pellox::ui::Label& label, int count) {
    bar.setHidden(count < 1);
    label.setText(std::to_string(count));
    return true;
}
