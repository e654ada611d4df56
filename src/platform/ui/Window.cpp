/*
 * Builds the window's fixed layers and keeps their stacking, swaps the root controller, rotates,
 * moves the input focus and settles layout. The root's view goes in at the bottom, and
 * didAddSubview puts the status bar, the panel layer and then the keyboard back in their places
 * when views are added. Focus changes pass through setFirstResponder, which drives the keyboard
 * and tells the display widget. Layout requests gather into one posted pass, while rotation,
 * snapshots and dumps run the pass at once.
 */
#include "platform/ui/Window.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painter.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TapTargets.h"
#include "platform/ui/WindowImpl.h"

namespace pellox::ui {
namespace {

Size interfaceSize(int orientation) {
    const Rect s = Screen::bounds();
    // A 320 x 480 screen gives 480 x 320 in landscape and stays as it is upright.
    return isLandscape(orientation) ? Size{s.size.height, s.size.width} : s.size;
}

class StatusBarView : public View {
public:
    using View::View;
    std::string className() const override { return "StatusBar"; }
};

// Holds the alerts and sheets; lays them out whenever the window's size changes.
class PanelLayerView : public View {
public:
    using View::View;
    std::string className() const override { return "PanelLayer"; }
    void layoutSubviews() override {
        // Above the keyboard while it shows, so that a field in an alert stays in sight.
        Rect area = bounds();
        if (window() && Keyboard::isVisible(*window())) {
            area.size.height -= isLandscape(window()->interfaceOrientation()) ? kKeyboardHeightLandscape
                                                                               : kKeyboardHeightPortrait;
        }
        for (auto& s : subviews()) {
            if (auto* panel = dynamic_cast<ModalPanel*>(s.get())) panel->placeInWindow(area);
        }
    }
};

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void dump(View& v, int depth, std::string& out) {
    const Rect f = v.frame();
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += v.className();
    if (!v.name().empty()) line += " name=" + v.name();
    if (v.tag() != 0) line += " tag=" + std::to_string(v.tag());
    line += " frame=(" + fmt(f.origin.x) + "," + fmt(f.origin.y) + "," + fmt(f.size.width) + "," + fmt(f.size.height) + ")";
    if (v.isHidden()) line += " hidden";
    if (v.alpha() < 1.0) line += " alpha=" + fmt(v.alpha());
    if (!v.isUserInteractionEnabled()) line += " noninteractive";
    if (const std::string t = v.text(); !t.empty()) line += " text=\"" + t + "\"";
    out += line + "\n";
    for (auto& s : v.subviews()) dump(*s, depth + 1, out);
}

}  // namespace

Window::Window() : View(Rect(0, 0, 0, 0)), impl_(std::make_unique<Impl>()) {
    window_ = this;
    impl_->orientation = Application::shared().statusBarOrientation();
    const Size s = interfaceSize(impl_->orientation);
    setFrame(Rect(0, 0, s.width, s.height));
    setBackgroundColor(blackColor());
    impl_->statusBar = std::make_shared<StatusBarView>(Rect(0, 0, s.width, kStatusBarHeight));
    impl_->statusBar->setBackgroundColor(blackColor());
    impl_->statusBar->setAutoresizingMask(kFlexibleWidth);
    impl_->statusBar->setUserInteractionEnabled(false);
    addSubview(impl_->statusBar);
    impl_->panelLayer = std::make_shared<PanelLayerView>(Rect(0, 0, s.width, s.height));
    impl_->panelLayer->setBackgroundColor(Color{0, 0, 0, 0.4f});
    impl_->panelLayer->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    impl_->panelLayer->setHidden(true);
    addSubview(impl_->panelLayer);
}

Window::~Window() {
    if (impl_->root && impl_->visible) {
        impl_->root->beginAppearanceTransition(false, false);
        impl_->root->endAppearanceTransition();
    }
    if (Application::shared().keyWindow_ == this) Application::shared().keyWindow_ = nullptr;
    // The widget refers to this window, so it goes while the window is still whole; focus changes
    // caused by removing the views below then find no host to tell.
    impl_->host.reset();
    // Views still held elsewhere leave this window before it goes.
    auto subs = subviews_;
    for (auto& s : subs) s->removeFromSuperview();
}

void Window::didAddSubview(View* sub) {
    // The status bar and the panels stay above what screens add; the keyboard stays with
    // the input it types into.
    for (auto* top : {impl_->statusBar.get(), impl_->panelLayer.get()}) {
        // The null test matters in the constructor, where the status bar is added before the panel
        // layer exists. For a screen's view the status bar comes forward first and the panel layer
        // second, so panels end on top.
        if (top && top != sub && top->superview() == this) bringSubviewToFront(top);
    }
    stackKeyboard();
}

namespace {

// The window's own subview that holds the view.
View* layerOf(const Window& w, View* v) {
    while (v && v->superview() && v->superview() != &w) v = v->superview();
    // Null for a null view, for the window itself and for a view outside this window.
    return v && v->superview() == &w ? v : nullptr;
}

// What covers the view: a view above its layer, taking touches, that covers that layer
// whole (a toast or the keyboard never does). An alert's own field is never covered: a
// newer alert hides the older ones, and their fields with them.
View* coverOver(Window& w, View* v) {
    Window::Impl& d = w.impl();
    View* layer = layerOf(w, v);
    if (!layer) return nullptr;
    const auto& subs = w.subviews();
    auto it = std::find_if(subs.begin(), subs.end(), [layer](const auto& s) { return s.get() == layer; });
    // Later subviews lie on top, so the search starts just past the layer. In a 320 x 480 window
    // the root's view spans (0,20,320,460): the panel layer at (0,0,320,480), while shown,
    // contains it and covers it; a 200 x 40 toast does not.
    for (++it; it != subs.end(); ++it) {
        View& above = **it;
        if (&above != d.keyboardView.get() && showsToTouch(above) && rectContainsRect(above.frame(), layer->frame()))
            return &above;
    }
    return nullptr;
}

}  // namespace

View* Window::typingTarget() const {
    View* fr = impl_->firstResponder;
    // The first responder itself stays set under a cover, so typing reaches it again once the
    // cover goes.
    return fr && !coverOver(const_cast<Window&>(*this), fr) ? fr : nullptr;
}

void Window::stackKeyboard() {
    const std::shared_ptr<View> kv = impl_->keyboardView;
    if (!kv || kv->superview() != this) return;
    View* fr = impl_->firstResponder;
    View* layer = fr ? layerOf(*this, fr) : nullptr;
    // Without a first responder inside the window there is no layer to stand on, and the keyboard
    // goes to the front. The edit menu is raised last to stay above the keyboard.
    if (layer) insertSubview_aboveSubview(kv, layer);
    else bringSubviewToFront(kv.get());
    if (auto menu = impl_->menuView.lock(); menu && menu->superview() == this) bringSubviewToFront(menu.get());
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    auto old = impl_->root;
    if (old == controller) return;
    // In a visible window the hooks run as old will-disappear, new will-appear, old did-disappear,
    // new did-appear, with both view changes between the wills and the dids. The local old keeps
    // the former controller alive to the end. Before the window is visible these hooks wait, and
    // makeKeyAndVisible runs them for the root.
    if (old && impl_->visible) old->beginAppearanceTransition(false, false);
    impl_->root = controller;
    if (controller) {
        if (impl_->visible) controller->beginAppearanceTransition(true, false);
        auto v = controller->viewShared();
        v->setFrame(applicationFrame());
        v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        insertSubview_atIndex(v, 0);
    }
    if (old) {
        // Asking isViewLoaded first keeps view() from loading a view just to remove it.
        if (old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
        if (impl_->visible) old->endAppearanceTransition();
    }
    if (controller && impl_->visible) controller->endAppearanceTransition();
}

ViewController* Window::rootViewController() const { return impl_->root.get(); }

void Window::makeKeyAndVisible() {
    Application::shared().keyWindow_ = this;
    if (impl_->visible) return;
    impl_->visible = true;
    if (impl_->root) {
        impl_->root->beginAppearanceTransition(true, false);
        impl_->root->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow_ == this; }
bool Window::isVisible() const { return impl_->visible; }

Rect Window::applicationFrame() const {
    const Size s = bounds().size;
    // A 480 x 320 landscape window gives (0,20,480,300).
    return Rect(0, kStatusBarHeight, s.width, s.height - kStatusBarHeight);
}

int Window::interfaceOrientation() const { return impl_->orientation; }

bool Window::rotateToInterfaceOrientation(int o) {
    if (o < 1 || o > 4) return false;  // face up and down leave the interface as it is
    if (o == impl_->orientation) return true;
    ViewController* root = impl_->root.get();
    if (!root) return false;
    // The screen on top decides: a presented one over the root's.
    std::vector<ViewController*> screens{root};
    while (ViewController* p = screens.back()->presentedViewController()) screens.push_back(p);
    ViewController* top = screens.back();
    // Orientation n is bit 1 << n. The controller's default mask is 2 + 8 + 16 = 26, so
    // orientation 3 (value 8) passes and 2 (value 4) is refused.
    if (!top->shouldAutorotate() || (top->supportedInterfaceOrientations() & (1 << o)) == 0) return false;
    const int from = impl_->orientation;
    // The will hooks still read the old orientation from the window; the did hooks run after
    // applyOrientation, when the new frame and layout are in place.
    for (ViewController* c : screens) c->forwardWillRotate(o, 0.3);
    impl_->orientation = o;
    if (isKeyWindow()) Application::shared().orientation_ = o;
    applyOrientation();
    for (ViewController* c : screens) c->forwardDidRotate(from);
    return true;
}

void Window::applyOrientation() {
    const Size s = interfaceSize(impl_->orientation);
    setFrame(Rect(0, 0, s.width, s.height));
    Keyboard::relayout(*this);
    layoutPending();
}

View* Window::hitTest(const Point& p) {
    if (impl_->ignoring > 0) return nullptr;
    return View::hitTest(p);
}

void Window::beginIgnoringInteraction() { ++impl_->ignoring; }
void Window::endIgnoringInteraction() {
    // Calls nest: two begins need two ends, and a surplus end is ignored rather than driving the
    // count below zero.
    if (impl_->ignoring > 0) --impl_->ignoring;
}
bool Window::isIgnoringInteraction() const { return impl_->ignoring > 0; }

View* Window::firstResponder() const { return impl_->firstResponder; }

bool Window::sendEscapeKey() {
    if (!typingTarget()) return false;  // a dialog over the input answers first
    return endEditing(false);
}

void Window::setFirstResponder(View* v, bool force) {
    View* old = impl_->firstResponder;
    if (old == v) return;
    if (old && !force && !old->canResignFirstResponder()) return;
    // Holds the new view through the hooks, since the old one's didResignFirstResponder could
    // release it.
    auto keep = v ? v->weak_from_this().lock() : nullptr;
    // Set before the hooks, so that a hook that moves the focus starts from the new state. Its
    // nested call does the keyboard work, and the outer call returns at the checks below.
    impl_->firstResponder = v;
    // The old one ends editing before the new one begins, as the phone does.
    if (old) old->didResignFirstResponder();
    if (impl_->firstResponder != v) return;  // a hook moved the focus on
    if (v) v->didBecomeFirstResponder();
    if (impl_->firstResponder != v) return;
    if (v && !old) Keyboard::show(*this);
    else if (!v && old) Keyboard::hide(*this);
    else Keyboard::inputChanged(*this);  // another field: its keyboard type and return key
    stackKeyboard();
    inputFocusChanged(*this);
}

void Window::viewLeaving(View* v) {
    GestureRecognizer::Access::viewLeaving(*this, v);
    // The first responder is a bare pointer: a field inside the leaving view must give up the
    // focus even if it would refuse, or the pointer could outlive it.
    if (impl_->firstResponder && impl_->firstResponder->isDescendantOfView(v)) setFirstResponder(nullptr, true);
}

void Window::requestLayout() {
    if (impl_->layoutPosted) return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) return;  // not shared: layout runs before painting and touches
    impl_->layoutPosted = true;
    // The window may be gone when the main loop gets to this, so the task holds a weak pointer.
    // Further requests until then share the one task.
    foundation::performOnMainThread([weak] {
        if (auto w = weak.lock()) static_cast<Window*>(w.get())->layoutPending();
    });
}

void Window::layoutPending() {
    // Cleared before the work, so a request made during layout posts a new task instead of being
    // lost.
    impl_->layoutPosted = false;
    // Layout may ask for more layout; a few rounds settle any sane tree.
    for (int round = 0; round < 8; ++round) {
        layoutTree();
        bool again = false;
        std::function<void(View&)> check = [&](View& v) {
            again = again || v.needsLayout_;
            for (auto& s : v.subviews_) check(*s);
        };
        check(*this);
        // A layout that marks a view again gets another round, up to eight; one that asks each
        // time stops there instead of hanging the main thread.
        if (!again) break;
    }
}

void Window::requestDisplay() {
    if (impl_->host) impl_->host->update();
}

Image Window::snapshot() {
    layoutPending();
    return Painter::snapshot(*this, Screen::scale(), true);
}

std::string Window::dumpViewTree() {
    layoutPending();
    std::string out;
    dump(*this, 0, out);
    return out;
}

std::vector<ModalPanel*> Window::visiblePanels() const {
    std::vector<ModalPanel*> out;
    for (auto& p : impl_->panels) {
        // The pointers are borrowed from the window's panel list and carry no ownership.
        if (p->isVisible()) out.push_back(p.get());
    }
    return out;
}

}  // namespace pellox::ui
