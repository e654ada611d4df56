// Unread push messages stored and announced as the push-message service does after a fetch.
#pragma once

#include <gtest/gtest.h>

#include "userdata/content/PushServerMessage.h"

namespace pellox::test {

inline void storeUnread(int count) {
    for (int i = 0; i < count; ++i) {
        PushServerMessageInfo info;
        info.creattime = 1000 + i;
        info.titleInfo = "通知";
        info.time = 2000 + i;
        ASSERT_EQ(PushServerMessageEDB::Instance().db_insert_data(info), 1);
    }
    PushServerMessageManger::Instance().doSendMessageToUI();
}

}  // namespace pellox::test
