// The window on the display, shown: the Qt widget that takes the desktop's mouse and keys.
#pragma once

#include <QApplication>
#include <QWidget>

#include "platform/ui/UiDriver.h"

namespace pellox::ui {

inline QWidget* shownHost(UiDriver& h) {
    h.window().attachToDisplay();
    QWidget* host = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) host = w;
    }
    return host;
}

}  // namespace pellox::ui
