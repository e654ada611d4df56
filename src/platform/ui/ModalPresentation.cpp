// Screens presented modally over others.
#include <utility>
#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pellox::ui {
namespace {

// Moves the frame straight down until its top meets the container's bottom edge: y 20 in a
// container 480 high becomes 480. Without a container the frame stays as it is.
Rect belowBottom(const Rect& frame, const View* container) {
    Rect r = frame;
    if (container) r.origin.y = container->bounds().size.height;
    return r;
}

}  // namespace

// Presentations are recorded on the outermost controller, so a screen inside a navigation stack
// presents for the whole stack and gives the same answers as the stack itself.
ViewController* ViewController::outermost() {
    ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

const ViewController* ViewController::outermost() const {
    const ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

ViewController* ViewController::presentedViewController() const { return outermost()->presented_.get(); }

ViewController* ViewController::presentingViewController() const { return outermost()->presenting_; }

// Called on the presenting host. Without animation, done runs at once; otherwise it waits in
// modalDone_ for the end of the animation or an earlier finishModalMove().
void ViewController::moveModally(View& view, bool animated, const Rect& to, std::function<void()> done) {
    // Tells this move from later ones: an animation that ends after another move began finds a
    // different number and leaves that move alone.
    const uint64_t serial = ++modalSerial_;
    if (!animated) {
        view.setFrame(to);
        done();
        return;
    }
    // Touches wait for the move, as for a stack change.
    std::weak_ptr<View> window;
    if (Window* w = view.window()) {
        w->beginIgnoringInteraction();
        window = w->weak_from_this();
    }
    // Ending the touch block is part of the stored step, so a move finished early gives touches
    // back too.
    modalDone_ = [window, done = std::move(done)] {
        if (auto w = window.lock()) static_cast<Window*>(w.get())->endIgnoringInteraction();
        done();
    };
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(
        kModalTransitionMs / 1000.0, [&] { view.setFrame(to); },
        [weak, serial](bool) {
            if (auto self = weak.lock(); self && self->modalSerial_ == serial) self->finishModalMove();
        });
}

void ViewController::finishModalMove() {
    // Taken out before it runs, so a second call, even one made from within done, finds nothing
    // left to do.
    auto done = std::exchange(modalDone_, {});
    if (!done) return;
    if (presented_ && presented_->isViewLoaded()) presented_->view()->removeAllAnimations();
    done();
}

bool ViewController::presentViewController_animated_completion(std::shared_ptr<ViewController> controller,
                                                               bool animated, std::function<void()> completion) {
    ViewController* host = outermost();
    auto keepHost = host->weak_from_this().lock();
    // A dismissal still sliding keeps presented_ set. Finishing it first clears that, so the new
    // screen is not turned down below.
    host->finishModalMove();
    // Refused without calling completion: a null screen, the host itself, one already presented,
    // or one inside another controller.
    if (!controller || controller.get() == host || controller->presenting_ || controller->parent_) return false;
    if (host->presented_ || !host->isViewLoaded()) return false;
    View* hostView = host->view();
    View* container = hostView->superview();
    if (!container || !hostView->window()) return false;

    host->presented_ = controller;
    controller->presenting_ = host;
    auto view = controller->viewShared();
    const Rect place = hostView->frame();
    view->setFrame(animated ? belowBottom(place, container) : place);
    view->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    container->addSubview(view);  // over what screens laid on the window too
    // Noted once and used again when the move ends, so that the end hooks match the begin hooks
    // whatever changes in between.
    const bool onScreen = host->isAppearing();
    if (onScreen) {
        host->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    std::weak_ptr<ViewController> weakHost = host->weak_from_this();
    host->moveModally(*view, animated, place, [weakHost, controller, onScreen, completion = std::move(completion)] {
        if (onScreen) {
            if (auto h = weakHost.lock()) h->endAppearanceTransition();
            controller->endAppearanceTransition();
        }
        if (completion) completion();
    });
    return true;
}

bool ViewController::dismissViewControllerAnimated_completion(bool animated, std::function<void()> completion) {
    ViewController* host = outermost();
    // If A presents B and B presents C, a call on C is handled by B and removes C. A call on B
    // removes C as well, and a call on A removes both.
    if (!host->presented_) host = host->presenting_;  // the presented screen asks its presenter
    if (!host || !host->presented_) return false;
    auto keepHost = host->weak_from_this().lock();
    // The screens it presents go with it; only the one on top is seen leaving.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = host->presented_; p; p = p->presented_) chain.push_back(p);
    host->finishModalMove();
    for (auto& p : chain) p->finishModalMove();
    std::shared_ptr<ViewController> top = chain.back();
    for (auto& p : chain) {
        if (p != top && p->isViewLoaded()) p->view()->removeFromSuperview();
    }
    // Only the top screen and the host get appearance hooks from here; the screens between them
    // were covered.
    const bool onScreen = top->isAppearing();
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        host->beginAppearanceTransition(true, animated);
    }
    View& view = *top->view();
    std::weak_ptr<ViewController> weakHost = host->weak_from_this();
    host->moveModally(view, animated, belowBottom(view.frame(), view.superview()),
                      [weakHost, chain, onScreen, completion = std::move(completion)] {
                          // chain still owns these screens, so cutting the links destroys none of
                          // them before the hooks below.
                          for (auto& p : chain) {
                              if (p->isViewLoaded()) p->view()->removeFromSuperview();
                              p->presenting_ = nullptr;
                              p->presented_.reset();
                          }
                          auto h = weakHost.lock();
                          // Cleared only while it still names the dismissed screen, so that
                          // another one put there is kept.
                          if (h && h->presented_ == chain.front()) h->presented_.reset();
                          if (onScreen) {
                              chain.back()->endAppearanceTransition();
                              if (h) h->endAppearanceTransition();
                          }
                          // Runs last, with the links already cut, so it can present another
                          // screen on the same host.
                          if (completion) completion();
                      });
    return true;
}

}  // namespace pellox::ui
