/*
 * Passes the stores' change notice on to a callback, from construction until destruction.
 */
#include "screens/favorites/StoreChangeListener.h"

#include "platform/foundation/NotificationCenter.h"
#include "userdata/store/UserDataChanges.h"

using pellox::foundation::NotificationCenter;

StoreChangeListener::StoreChangeListener(std::function<void()> changed) : changed_(std::move(changed)) {
    NotificationCenter::defaultCenter().addObserver(this, kUserDataChangedNotification,
                                                    [this](const pellox::foundation::Notification&) {
                                                        // Calling an empty std::function throws, hence the
                                                        // test.
                                                        if (changed_) changed_();
                                                    });
}

// The observer captured this, so it must be gone before changed_ is destroyed.
StoreChangeListener::~StoreChangeListener() { NotificationCenter::defaultCenter().removeObserver(this); }
