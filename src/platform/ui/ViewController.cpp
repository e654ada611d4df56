/*
 * Loads a screen's view on demand, tracks where the screen stands between gone and shown, and
 * passes appearance and rotation on to the visible child. The controller owns its view while the
 * view keeps a bare pointer back, so setView and the destructor keep the two in step. A container
 * brackets its change of the view tree with beginAppearanceTransition and endAppearanceTransition;
 * the state in between also stops a memory warning from dropping a view that is about to be
 * inserted.
 */
#include "platform/ui/ViewController.h"

#include <set>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/NavigationItem.h"

namespace pellox::ui {
namespace {

// Every live controller, for memory warnings.
std::set<ViewController*>& live() {
    static std::set<ViewController*> s;
    return s;
}

}  // namespace

ViewController::ViewController() { live().insert(this); }

ViewController::~ViewController() {
    live().erase(this);
    // The presented screen may be held elsewhere and live on, so its pointer back to this
    // presenter is cleared before the presenter goes.
    if (presented_) {
        presented_->presenting_ = nullptr;
        if (presented_->isViewLoaded()) presented_->view()->removeFromSuperview();
    }
    // The view can outlive its controller; the test leaves the pointer alone when another
    // controller has taken the view since.
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

View* ViewController::view() { return viewShared().get(); }

std::shared_ptr<View> ViewController::viewShared() {
    if (!view_) {
        // view_ is still null here, so an override of loadView that asks for view() before calling
        // setView would load again without end. One that sets nothing gets a plain view.
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::applicationFrame()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    if (navigationItem_) navigationItem_->setTitle(title);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemShared(); }

std::shared_ptr<NavigationItem> ViewController::navigationItemShared() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

void ViewController::loadView() {
    // The area below the status bar, in interface coordinates.
    const Rect f = Screen::applicationFrame();
    const bool turned = isLandscape(Application::shared().statusBarOrientation());
    auto v = std::make_shared<View>(Rect(0, 0, turned ? f.size.height : f.size.width, turned ? f.size.width : f.size.height));
    v->setBackgroundColor(whiteColor());
    setView(std::move(v));
}

void ViewController::didReceiveMemoryWarning() {
    // A view between will-appear and its insertion has no window yet; isAppearing keeps it. After
    // a drop, the next view() runs loadView and viewDidLoad again.
    if (view_ && !view_->window() && !isAppearing()) {
        setView(nullptr);
        viewDidUnload();
    }
}

void ViewController::receiveMemoryWarningAll() {
    // A copy: a warning may release controllers.
    std::vector<std::weak_ptr<ViewController>> all;
    // A controller not held by a shared_ptr yields an empty weak pointer and is skipped.
    for (ViewController* c : live()) all.push_back(c->weak_from_this());
    for (auto& w : all) {
        if (auto c = w.lock()) c->didReceiveMemoryWarning();
    }
}

#define PELLOX_FORWARD_TOUCHES(method)                                                \
    void ViewController::method(const TouchSet& touches, const TouchEvent& event) {   \
        if (view_ && view_->superview()) view_->superview()->method(touches, event);  \
    }
PELLOX_FORWARD_TOUCHES(touchesBegan)
PELLOX_FORWARD_TOUCHES(touchesMoved)
PELLOX_FORWARD_TOUCHES(touchesEnded)
PELLOX_FORWARD_TOUCHES(touchesCancelled)
#undef PELLOX_FORWARD_TOUCHES

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A repeated begin stops here and does not reach the child. Reversing midway is allowed:
        // Appearing goes straight to Disappearing, and viewDidAppear is skipped.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewShared();  // a screen that appears has its view
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    if (ViewController* child = visibleChild()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // An end without a begin changes nothing, here or in the child.
        return;
    }
    if (ViewController* child = visibleChild()) child->endAppearanceTransition();
}

void ViewController::forwardWillRotate(int orientation, double duration) {
    willRotateToInterfaceOrientation_duration(orientation, duration);
    if (ViewController* child = visibleChild()) child->forwardWillRotate(orientation, duration);
}

void ViewController::forwardDidRotate(int from) {
    didRotateFromInterfaceOrientation(from);
    if (ViewController* child = visibleChild()) child->forwardDidRotate(from);
}

}  // namespace pellox::ui
