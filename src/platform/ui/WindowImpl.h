// Internal to the interface layer: the window's state and the gesture arena.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

class QWidget;

namespace pellox::ui {

struct TouchRecord {
    Touch touch;
    bool viewCancelled = false;  // a recogniser took the touch from its view
    bool changed = false;        // part of the event being dispatched
    // A lone finger that may yet be a tap outside the fields, ending the editing of the
    // responder it began under; where it went down and when.
    bool mayEndEditing = false;
    View* responder = nullptr;
    Point start;
    int64_t startMs = 0;
};

struct Window::Impl {
    std::shared_ptr<ViewController> root;
    bool visible = false;
    int orientation = 1;
    bool layoutPosted = false;
    int ignoring = 0;
    View* firstResponder = nullptr;
    std::shared_ptr<View> statusBar;
    std::shared_ptr<View> panelLayer;
    std::shared_ptr<View> keyboardView;
    std::weak_ptr<View> menuView;  // the edit menu, above everything while it shows
    std::vector<std::shared_ptr<ModalPanel>> panels;

    std::map<int, TouchRecord> touches;
    std::vector<std::shared_ptr<GestureRecognizer>> active;
    bool dispatching = false;
    int64_t lastTapEndMs = -1000000;
    Point lastTapPoint;
    int lastTapCount = 0;

    std::unique_ptr<QWidget> host;
};

// The desktop's input method follows the focused text input and its caret (nothing
// happens without a display).
void inputFocusChanged(Window& window);

struct GestureRecognizer::Access {
    static void engage(Window& w, GestureRecognizer& g, const Touch& t);
    static void deliver(Window& w, GestureRecognizer& g);
    static void request(GestureRecognizer& g, GestureState s);
    static void resolvePending(Window& w);
    static void sweep(Window& w);
    static void viewLeaving(Window& w, View* v);
};

}  // namespace pellox::ui
