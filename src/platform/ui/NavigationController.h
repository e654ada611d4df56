// A stack of screens of which the top one is shown. Stack changes call the screens'
// hooks in the phone platform's order: the new top's view loads, the old top will
// disappear, the new top will appear, then (after the transition, when animated) the old
// top did disappear and the new top did appear; screens taken off the stack are
// released after that. Screens below the top never load their views. A navigation bar at
// the top shows the stack's navigation items (a back button pops); screens may hide it.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/ViewController.h"

namespace pellox::ui {

class NavigationBar;

inline constexpr int kNavigationBarAnimationMs = 200;

class NavigationController : public ViewController {
public:
    using Stack = std::vector<std::shared_ptr<ViewController>>;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    // False (nothing changes) for a null screen or one already on the stack.
    bool pushViewController_animated(std::shared_ptr<ViewController> controller, bool animated);
    // The screen taken off, or null when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The screens taken off; empty when the screen is not on the stack or is the top.
    Stack popToViewController_animated(const ViewController* controller, bool animated);
    Stack popToRootViewControllerAnimated(bool animated);
    // False (nothing changes) for an empty list, a null screen or a screen listed twice.
    bool setViewControllers_animated(Stack controllers, bool animated);

    const Stack& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    ViewController* visibleViewController() const { return topViewController(); }

    // Shown on the next stack change only, made animated or not; replaces the platform's
    // own slide when the change is animated.
    void setTransition(const ViewTransition& transition) { pendingTransition_ = transition; hasPending_ = true; }
    // The transition set for the next stack change, or null.
    const ViewTransition* pendingTransition() const { return hasPending_ ? &pendingTransition_ : nullptr; }
    bool isInTransition() const { return transitioning_; }

    // The bar (the view loads with it); shown unless hidden.
    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
    void setNavigationBarHidden_animated(bool hidden, bool animated);

    void loadView() override;
    ViewController* visibleChild() const override { return topViewController(); }

private:
    enum class Direction { Forward, Back };
    bool changeStack(Stack next, bool animated, Direction direction);
    void finishTransition();
    void layoutBar(bool animated);
    void showStackOnBar();
    struct BarBridge;

    Stack stack_;
    Stack releasing_;  // off the stack, released when the transition ends
    ViewController* leaving_ = nullptr;
    ViewController* arriving_ = nullptr;
    bool transitioning_ = false;
    bool hasPending_ = false;
    ViewTransition pendingTransition_;
    uint64_t transitionSerial_ = 0;
    foundation::Timer whenDoneTimer_;
    std::weak_ptr<View> blockedWindow_;  // the window whose touches wait for the transition
    std::shared_ptr<View> content_;      // holds the top screen's view, below the bar
    std::shared_ptr<NavigationBar> bar_;
    std::unique_ptr<BarBridge> barBridge_;
    bool barHidden_ = false;
};

}  // namespace pellox::ui
