/*
 * Subscribes to the keyboard's two notices for the object's lifetime and writes each as one line
 * of text.
 */
#include "ui/KeyboardLog.h"

#include <cstdio>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"

namespace pellox::test {

KeyboardLog::KeyboardLog() {
    using foundation::Notification;
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
        foundation::NotificationCenter::defaultCenter().addObserver(this, name, [this, name](const Notification& n) {
            const ui::Rect r = n.value<ui::Rect>(ui::kKeyboardFrameEndUserInfoKey);
            // Compares pointers, not text, which works because name was copied from one of these
            // same constants.
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s (%g,%g,%g,%g)", name == ui::kKeyboardWillShowNotification ? "show" : "hide",
                          r.origin.x, r.origin.y, r.size.width, r.size.height);
            log.push_back(buf);
        });
    }
}

// The handlers hold this, so they must be gone before log is.
KeyboardLog::~KeyboardLog() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

}  // namespace pellox::test
