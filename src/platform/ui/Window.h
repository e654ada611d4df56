// The window: the root of the view tree, in interface coordinates (320 x 480 points
// upright, 480 x 320 in landscape, 568 points tall on the tall screen). It carries the
// 20-point status bar, the root controller's view below it, overlays that screens add,
// the alert and sheet layer and the keyboard; it routes touches and paints the tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pellox::ui {

class ModalPanel;
class ViewController;

inline constexpr double kStatusBarHeight = 20.0;

class Window : public View {
public:
    Window();
    ~Window() override;

    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const;
    // Makes this the key window and shows it: the root controller appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const;

    // The area below the status bar, in window coordinates.
    Rect applicationFrame() const;
    int interfaceOrientation() const;
    // Rotates when the root controller allows the orientation (1 to 4); true when the
    // window is in that orientation afterwards.
    bool rotateToInterfaceOrientation(int orientation);

    // Input, in window coordinates. Each finger is a stable number; a finger that begins
    // while still down, or moves without having begun, is ignored.
    struct TouchInput {
        int finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Point location;
    };
    void sendTouches(const std::vector<TouchInput>& inputs);
    // The mouse wheel turned by whole notches with the pointer at a window point.
    void sendWheel(const Point& location, int notches);
    // The desktop keyboard's Escape: editing ends as a tap outside the fields ends it (one on
    // no text input, enabled control, row its list selects, alert, edit menu or key but the
    // keyboard's close key). False when nothing was edited, a dialog covers the input, or
    // the editing goes on.
    bool sendEscapeKey();
    void beginIgnoringInteraction();
    void endIgnoringInteraction();
    bool isIgnoringInteraction() const;
    View* firstResponder() const;
    // The first responder while what is typed reaches it; null while nothing is edited, or
    // while something the window shows covers the input: an alert or a sheet, a waiting
    // overlay or a screen presented over the layer it lies in. The keyboard then lies under
    // that cover, dimmed with the screen, and takes no touch; the desktop's keys and
    // Escape do nothing.
    View* typingTarget() const;

    // The whole window as the screen shows it, at 2 pixels per point.
    Image snapshot();
    // One line per view: depth, class, name, tag, frame, state and text.
    std::string dumpViewTree();
    // Runs pending layout of the whole tree.
    void layoutPending();

    // Alerts and sheets shown on this window, the newest (the one on top) last.
    std::vector<ModalPanel*> visiblePanels() const;

    // Shows the window on the display (the app; tests stay headless without it).
    void attachToDisplay();

    std::string className() const override { return "Window"; }
    View* hitTest(const Point& point) override;
    void didAddSubview(View* subview) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class View;
    friend class ModalPanel;
    friend class GestureRecognizer;
    void requestLayout();
    void requestDisplay();
    void viewLeaving(View* view);  // a view leaves the window or goes away
    // The old first responder may refuse to resign unless forced (it leaves the window).
    void setFirstResponder(View* view, bool force = false);
    // The keyboard stands just above the layer of the input it types into (the root
    // screen's view, a presented screen's, the alerts'), so that whatever covers that
    // input covers the keyboard too.
    void stackKeyboard();
    void applyOrientation();

    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::ui
