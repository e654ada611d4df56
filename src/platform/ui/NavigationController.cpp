/*
 * Keeps a stack of screens and shows the view of the last one under a navigation bar. Pushes, pops
 * and whole-list changes each build the wanted stack and hand it to changeStack(), which checks
 * it, swaps the views and begins the appearance hooks. finishTransition() ends those hooks and
 * lets removed screens go, at once or when a timer fires. Until the view loads, only the list and
 * flags change, and loadView() then shows what they say.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <set>

#include "platform/ui/Window.h"
#include "platform/ui/controls/NavigationBar.h"

namespace pellox::ui {

// The back button of the bar pops the top screen; the stack then sets the bar's items.
struct NavigationController::BarBridge : NavigationBarDelegate {
    NavigationController& nav;
    explicit BarBridge(NavigationController& n) : nav(n) {}
    // The answer is false even after a pop, because showStackOnBar() sets the items and the bar
    // must not remove one itself. A tap for an item that is not the top's, or on the root, does
    // nothing.
    bool navigationBar_shouldPopItem(NavigationBar&, NavigationItem& item) override {
        ViewController* top = nav.topViewController();
        if (top && &top->navigationItem() == &item && nav.stack_.size() > 1) nav.popViewControllerAnimated(true);
        return false;
    }
};

// weak_from_this() is still empty during construction. That does no harm, as changeStack() returns
// before it needs it while no view is loaded.
NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : barBridge_(std::make_unique<BarBridge>(*this)) {
    if (root) changeStack({std::move(root)}, false, Direction::Forward);
}

// Screens and bar are shared and may outlive the controller, so their raw pointers back to it are
// cleared. Screens in releasing_ still have it as parent until their transition ends.
NavigationController::~NavigationController() {
    if (bar_) bar_->setDelegate(nullptr);
    for (auto& c : stack_) c->setParent(nullptr, nullptr);
    for (auto& c : releasing_) c->setParent(nullptr, nullptr);
}

void NavigationController::loadView() {
    ViewController::loadView();
    View* root = view();
    root->setBackgroundColor(blackColor());
    root->setClipsToBounds(true);
    content_ = std::make_shared<View>(root->bounds());
    content_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    content_->setClipsToBounds(true);
    // Added before the bar, so the bar lies above the content, also while it slides in or out.
    root->addSubview(content_);
    bar_ = std::make_shared<NavigationBar>(Rect(0, 0, root->bounds().size.width, kNavigationBarHeight));
    bar_->setAutoresizingMask(kFlexibleWidth);
    bar_->setDelegate(barBridge_.get());
    root->addSubview(bar_);
    // Applies a hidden state that was set before the view existed.
    layoutBar(false);
    showStackOnBar();
    if (ViewController* top = topViewController()) {
        auto v = top->viewShared();
        v->setFrame(content_->bounds());
        v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        content_->addSubview(v);
    }
}

NavigationBar* NavigationController::navigationBar() {
    // Called for its effect: loading the view creates bar_.
    view();
    return bar_.get();
}

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    if (isViewLoaded()) layoutBar(animated);
}

// With a bar of, say, 44 in a view 480 high, the content starts at 44 and is 436 high. With the
// bar hidden, the content takes all 480 and the bar rests above the top edge at -44.
void NavigationController::layoutBar(bool animated) {
    const Rect b = view()->bounds();
    const double top = barHidden_ ? 0 : kNavigationBarHeight;
    const Rect barFrame(0, barHidden_ ? -kNavigationBarHeight : 0, b.size.width, kNavigationBarHeight);
    const Rect contentFrame(0, top, b.size.width, std::max(0.0, b.size.height - top));
    // Shown before the move so that it can be seen sliding in; when hiding, the flag changes only
    // after the slide.
    if (!barHidden_) bar_->setHidden(false);
    if (!animated) {
        bar_->setFrame(barFrame);
        content_->setFrame(contentFrame);
        bar_->setHidden(barHidden_);
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(
        kNavigationBarAnimationMs / 1000.0,
        [&] {
            bar_->setFrame(barFrame);
            content_->setFrame(contentFrame);
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            // Reads barHidden_ as it is now, not as it was at the start, so the end of an
            // overtaken hide does not hide a bar shown since.
            if (self && self->bar_) self->bar_->setHidden(self->barHidden_);
        });
}

void NavigationController::showStackOnBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : stack_) items.push_back(c->navigationItemShared());
    bar_->setItems_animated(std::move(items), false);
}

bool NavigationController::pushViewController_animated(std::shared_ptr<ViewController> c, bool animated) {
    if (!c) return false;
    // Works on a copy, so stack_ is untouched when changeStack() refuses the screen.
    Stack next = stack_;
    next.push_back(std::move(c));
    return changeStack(std::move(next), animated, Direction::Forward);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    // Holds the screen for the caller, since the change below may drop the stack's own reference.
    auto top = stack_.back();
    Stack next(stack_.begin(), stack_.end() - 1);
    changeStack(std::move(next), animated, Direction::Back);
    return top;
}

// With A, B, C, D on the stack, popping to B leaves A, B and returns C, D. The returned list is
// copied first, as changeStack() replaces stack_ and with it the iterators.
NavigationController::Stack NavigationController::popToViewController_animated(const ViewController* c, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [c](const auto& x) { return x.get() == c; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    Stack popped(it + 1, stack_.end());
    changeStack(Stack(stack_.begin(), it + 1), animated, Direction::Back);
    return popped;
}

NavigationController::Stack NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController_animated(stack_.front().get(), animated);
}

bool NavigationController::setViewControllers_animated(Stack next, bool animated) {
    if (next.empty()) return false;
    // The direction follows the new top. From A, B, C, a change to A, D slides forward because D
    // is new, and a change to A, B slides back.
    const bool forward = std::find(stack_.begin(), stack_.end(), next.back()) == stack_.end();
    return changeStack(std::move(next), animated, forward ? Direction::Forward : Direction::Back);
}

// Every stack change ends up here. next must not be empty, as its last screen is read without a
// test; the callers see to that. The whole list is checked before anything changes, so false means
// the stack and a pending transition are as before.
bool NavigationController::changeStack(Stack next, bool animated, Direction direction) {
    std::set<ViewController*> seen;
    for (auto& c : next) {
        if (!c || !seen.insert(c.get()).second) return false;
        if (c->navigationController() && c->navigationController() != this) return false;  // on another stack
    }
    if (transitioning_) finishTransition();  // a change during a transition completes it first

    // The hooks called below may drop the last outside reference to this controller.
    auto keepSelf = weak_from_this().lock();
    std::shared_ptr<ViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
    std::shared_ptr<ViewController> newTop = next.back();
    Stack removed;
    for (auto& c : stack_) {
        if (std::find(next.begin(), next.end(), c) == next.end()) removed.push_back(c);
    }
    // Set before the new top's view loads, so that the screen can already reach its navigation
    // controller while loading.
    for (auto& c : next) c->setParent(this, this);
    stack_ = std::move(next);

    const bool hasTransition = hasPending_;
    const ViewTransition transition = pendingTransition_;
    // Used up by each accepted change, even one that shows nothing because the top stays or no
    // view is loaded.
    hasPending_ = false;

    if (oldTop == newTop) {
        for (auto& c : removed) c->setParent(nullptr, nullptr);
        showStackOnBar();  // the screens below may have changed: the back button follows
        return true;       // the top stays: nobody appears or disappears
    }
    const bool onScreen = isAppearing() && isViewLoaded();
    if (!isViewLoaded()) {
        for (auto& c : removed) c->setParent(nullptr, nullptr);
        return true;  // the view, when it loads, shows the new top
    }

    View* container = content_.get();
    auto newView = newTop->viewShared();  // loads the new top's view first
    if (onScreen) {
        if (oldTop) oldTop->beginAppearanceTransition(false, animated);
        newTop->beginAppearanceTransition(true, animated);
    }
    // The content changes now; what the screen showed is kept for the transition.
    const bool animate = animated || hasTransition;
    if (animate) {
        ViewTransition t = transition;
        if (!hasTransition) {
            t.type = ViewTransition::Type::Push;
            t.direction = direction == Direction::Forward ? ViewTransition::Direction::FromRight
                                                          : ViewTransition::Direction::FromLeft;
            t.duration = kNavigationTransitionMs / 1000.0;
        }
        view()->addTransition(t);  // the whole screen, bar and content, gives way
    }
    showStackOnBar();
    newView->setFrame(container->bounds());
    newView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    container->addSubview(newView);
    // The old view is taken out only if it still sits in this container; it may have been moved
    // elsewhere by now.
    if (oldTop && oldTop->isViewLoaded() && oldTop->view()->superview() == container) {
        oldTop->view()->removeFromSuperview();
    }
    // Removed screens keep their parent until finishTransition(), so their disappearance hooks can
    // still reach the controller.
    releasing_.insert(releasing_.end(), removed.begin(), removed.end());
    // The new top's loading may have taken the old top off the stack already: it is kept
    // alive until its disappearance ends.
    if (onScreen && oldTop && std::find(releasing_.begin(), releasing_.end(), oldTop) == releasing_.end())
        releasing_.push_back(oldTop);
    // Raw pointers are enough here: stack_ or releasing_ owns both screens. Off screen they stay
    // null, and no end hooks are called for a begin that never happened.
    leaving_ = onScreen ? oldTop.get() : nullptr;
    arriving_ = onScreen ? newTop.get() : nullptr;
    if (animated && onScreen) {
        // The platform's own animated change: the hooks end with the slide, touches wait.
        transitioning_ = true;
        // A timer from an earlier transition carries an older number and cannot end this one.
        const uint64_t serial = ++transitionSerial_;
        if (Window* w = container->window()) {
            w->beginIgnoringInteraction();
            blockedWindow_ = w->weak_from_this();
        }
        std::weak_ptr<ViewController> weak = weak_from_this();
        const double seconds = hasTransition ? transition.duration : kNavigationTransitionMs / 1000.0;
        whenDoneTimer_ = foundation::Timer::scheduledTimer(seconds, false, [weak, serial] {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (self && self->transitioning_ && self->transitionSerial_ == serial) self->finishTransition();
        });
    } else {
        // Without animation the hooks end right away, even while a transition set by
        // setTransition() is still playing.
        finishTransition();
    }
    return true;
}

// Runs from the timer, straight from changeStack(), or early when another change comes in. The
// state is cleared before any hook is called, so a hook that changes the stack again starts a
// transition of its own.
void NavigationController::finishTransition() {
    auto keepSelf = weak_from_this().lock();
    const bool wasAnimated = transitioning_;
    transitioning_ = false;
    whenDoneTimer_.invalidate();
    if (wasAnimated) {
        // Given back to the window that was blocked, even if the view has since left it.
        if (auto w = blockedWindow_.lock()) static_cast<Window*>(w.get())->endIgnoringInteraction();
        blockedWindow_.reset();
    }
    ViewController* leaving = leaving_;
    ViewController* arriving = arriving_;
    leaving_ = arriving_ = nullptr;
    // The old top may be among those released: it stays alive until after its hooks.
    Stack releasing = std::move(releasing_);
    releasing_.clear();
    if (leaving) leaving->endAppearanceTransition();
    if (arriving) arriving->endAppearanceTransition();
    for (auto& c : releasing) {
        // A listed screen may still be on the stack: pushing B over A on screen puts A here just
        // to keep it alive, and a hook may push a removed screen again. Those keep their parent.
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) c->setParent(nullptr, nullptr);
    }
}

}  // namespace pellox::ui
