/*
 * Keeps a tree of rectangles: where each sits, which lies in front, which window it belongs to and
 * who gets a touch or the keyboard. Centre and bounds are stored and the frame is worked out from
 * them; changes of size or centre pass through setFrame, which resizes subviews, marks layout and
 * tells siblings. Animatable setters record with Animator, then change the stored value at once,
 * while the presentation getters report the moving one. Tree changes run their hooks in a fixed
 * order and leave the window to setWindowRecursive. Subviews are owned through shared pointers;
 * the links up to superview and window are raw.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pellox::ui {
namespace {

// The order x, y, width, height is the one presentationFrame reads back.
Animator::Value frameValue(const Rect& r) { return {{r.origin.x, r.origin.y, r.size.width, r.size.height}}; }
Animator::Value scalar(double d) { return {{d, 0, 0, 0}}; }

// One axis of the autoresizing rule: the flexible parts share the change of the
// superview's size in proportion to their sizes.
void resizeAxis(double& pos, double& len, double oldSuper, double newSuper, bool flexBefore, bool flexLen,
                bool flexAfter) {
    // With a superview going from 100 to 200, a view at 20 of length 60 and both margins flexible,
    // the margins are 20 and 20, so each takes half of the 100: the view moves to 70 and keeps its
    // length.
    const double delta = newSuper - oldSuper;
    if (delta == 0 || (!flexBefore && !flexLen && !flexAfter)) return;
    // The space after the view is never written back; it is simply what remains once position and
    // length have taken their shares.
    const double before = pos, after = oldSuper - pos - len;
    double total = (flexBefore ? before : 0) + (flexLen ? len : 0) + (flexAfter ? after : 0);
    const int parts = int(flexBefore) + int(flexLen) + int(flexAfter);
    auto share = [&](bool flex, double size) {
        if (!flex) return 0.0;
        // With nothing to be proportional to, the flexible parts split the change evenly: a view
        // at 0 of length 0 with flexible left margin and width gets 15 each from a growth of 30.
        return total > 0 ? delta * size / total : delta / parts;
    };
    pos += share(flexBefore, before);
    len = std::max(0.0, len + share(flexLen, len));
}

}  // namespace

// Touches are stored in window coordinates, so a null view gets the stored point unchanged.
Point Touch::locationInView(const View* v) const {
    return v ? v->convertPoint_fromView(windowLocation, nullptr) : windowLocation;
}
Point Touch::previousLocationInView(const View* v) const {
    return v ? v->convertPoint_fromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

// Sets the fields directly instead of calling setFrame, so a view made inside an animations block
// does not animate into its first place.
View::View(const Rect& frame) {
    bounds_ = Rect(0, 0, frame.size.width, frame.size.height);
    center_ = rectCenter(frame);
}

View::~View() {
    // Animation groups list their views by raw pointer and must drop this one before it is gone.
    Animator::forget(this);
    // A window has itself as its window_. By the time this destructor runs its Window part is
    // already destroyed, so it must not be called.
    if (window_ && window_ != this) window_->viewLeaving(this);
    for (auto& r : recognizers_) r->view_ = nullptr;
    // Subviews that others still hold leave this tree.
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
        // A count of one means only this list holds the subview. It then dies with the list, and
        // its own destructor tells the window.
        if (sub.use_count() > 1) sub->setWindowRecursive(nullptr);
    }
}

// A centre of (50, 50) with bounds of 20 by 10 gives the origin (40, 45). The bounds' origin plays
// no part.
Rect View::frame() const {
    return Rect(center_.x - bounds_.size.width / 2, center_.y - bounds_.size.height / 2, bounds_.size.width,
                bounds_.size.height);
}

void View::setFrame(const Rect& newFrame) {
    const Rect old = this->frame();
    // The animation starts from what is on screen now, not from the stored frame, so a move that
    // interrupts another goes on without a jump.
    if (Animator::capturing()) {
        Animator::record(this, Animator::Prop::Frame, Animator::presentation(this, Animator::Prop::Frame, frameValue(old)),
                         frameValue(newFrame));
    }
    const Size oldSize = bounds_.size;
    center_ = rectCenter(newFrame);
    bounds_.size = newFrame.size;
    // A plain move leaves the subviews alone, since their frames are relative to this view. On a
    // resize bounds_ already has the new size, so the old one is passed along.
    if (!(oldSize == newFrame.size)) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    if (!(old == newFrame)) {
        setNeedsDisplay();
        tellSiblings(superview_);
    }
}

// Resizes about the centre: a frame of (0, 0, 100, 100) given bounds of 50 by 50 becomes (25, 25,
// 50, 50). The size can animate through setFrame; the bounds' origin takes effect at once.
void View::setBounds(const Rect& b) {
    Rect f = frame();
    const Point c = center_;
    f.size = b.size;
    f.origin = {c.x - b.size.width / 2, c.y - b.size.height / 2};
    setFrame(f);
    bounds_.origin = b.origin;
    setNeedsDisplay();
}

// Goes through the virtual setFrame, so subclasses that override it also see moves made by centre,
// and the move animates as a frame change.
void View::setCenter(const Point& c) {
    const Rect f = frame();
    setFrame(Rect(c.x - f.size.width / 2, c.y - f.size.height / 2, f.size.width, f.size.height));
}

// Rotation leaves frame() as it is, and the siblings are not told.
void View::setRotation(double radians) {
    if (Animator::capturing()) {
        Animator::record(this, Animator::Prop::Rotation,
                         Animator::presentation(this, Animator::Prop::Rotation, scalar(rotation_)), scalar(radians));
    }
    rotation_ = radians;
    setNeedsDisplay();
}

void View::setScale(double s) {
    if (Animator::capturing()) {
        Animator::record(this, Animator::Prop::Scale, Animator::presentation(this, Animator::Prop::Scale, scalar(scale_)),
                         scalar(s));
    }
    const bool changed = scale_ != s;
    scale_ = s;
    setNeedsDisplay();
    if (changed) tellSiblings(superview_);
}

void View::setHidden(bool hidden) {
    // Setting the same value again stops here, so siblings that answer by placing themselves again
    // are not woken for nothing.
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (hidden && window_) window_->viewLeaving(this);  // a hidden first responder resigns
    setNeedsDisplay();
    tellSiblings(superview_);
}

void View::setAlpha(double a) {
    // clamp cannot order a NaN, so anything not finite becomes fully opaque first.
    a = std::clamp(std::isfinite(a) ? a : 1.0, 0.0, 1.0);
    if (Animator::capturing()) {
        Animator::record(this, Animator::Prop::Alpha, Animator::presentation(this, Animator::Prop::Alpha, scalar(alpha_)),
                         scalar(a));
    }
    // Siblings care whether the view shows at all: going from 1 to 0.5 is silent, going from 0.5
    // to 0 tells them.
    const bool shown = alpha_ > 0, showing = a > 0;
    alpha_ = a;
    setNeedsDisplay();
    if (shown != showing) tellSiblings(superview_);
}

void View::setBackgroundColor(const Color& c) {
    background_ = c;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    clips_ = clips;
    setNeedsDisplay();
}

// Tags start at 0, so a search for 0 stops at the first view that was never given one, often the
// receiver itself.
View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto& sub : subviews_) {
        if (View* v = sub->viewWithTag(tag)) return v;
    }
    return nullptr;
}

void View::addSubview(std::shared_ptr<View> view) { attachSubview(std::move(view), subviews_.size()); }

void View::insertSubview_atIndex(std::shared_ptr<View> view, int index) {
    // A negative index means the back, one past the end means the front.
    attachSubview(std::move(view), static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(subviews_.size()))));
}

void View::insertSubview_belowSubview(std::shared_ptr<View> view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == sibling) return attachSubview(std::move(view), i);
    }
    // A sibling that is not in the list puts the view in front of all others.
    addSubview(std::move(view));
}

void View::insertSubview_aboveSubview(std::shared_ptr<View> view, const View* sibling) {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == sibling) return attachSubview(std::move(view), i + 1);
    }
    addSubview(std::move(view));
}

void View::attachSubview(std::shared_ptr<View> view, size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;  // no cycles
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Taking the view out shifts later places down by one. In A, B, C, moving A above B asks
        // for index 2 from place 0; it becomes 1, giving B, A, C. Such a reorder runs no hooks and
        // asks for no layout.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        setNeedsDisplay();
        return;
    }
    view->willMoveToSuperview(this);
    if (View* old = view->superview_) {
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        old->willRemoveSubview(view.get());
        old->subviews_.erase(it);
        old->setNeedsDisplay();
        view->superview_ = nullptr;
        // The view has already left the old list and its superview_ is null, so the old parent is
        // passed in by hand.
        view->tellSiblings(old);
    }
    // The index was worked out before the hooks ran; they may have shortened the list, hence the
    // limit.
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    // superview_ is set first so that the window hooks see the new place. A move within one window
    // changes nothing here, so no window hooks run.
    view->setWindowRecursive(window_);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsLayout();
    setNeedsLayout();
    setNeedsDisplay();
    view->tellSiblings(this);
}

// The end of subviews_ is the front; hitTest asks from there backwards.
void View::bringSubviewToFront(const View* v) {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == v) {
            auto keep = subviews_[i];
            subviews_.erase(subviews_.begin() + static_cast<long>(i));
            subviews_.push_back(keep);
            setNeedsDisplay();
            return;
        }
    }
}

void View::sendSubviewToBack(const View* v) {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == v) {
            auto keep = subviews_[i];
            subviews_.erase(subviews_.begin() + static_cast<long>(i));
            subviews_.insert(subviews_.begin(), keep);
            setNeedsDisplay();
            return;
        }
    }
}

void View::removeFromSuperview() {
    View* sup = superview_;
    if (!sup) return;
    auto it = std::find_if(sup->subviews_.begin(), sup->subviews_.end(),
                           [this](const std::shared_ptr<View>& v) { return v.get() == this; });
    if (it == sup->subviews_.end()) return;
    std::shared_ptr<View> keep = *it;  // alive until the hooks have run
    // The will-hooks and the window change run while the view is still in the list with its
    // superview set; only didMoveToSuperview sees it detached.
    sup->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    setWindowRecursive(nullptr);
    sup->subviews_.erase(std::find(sup->subviews_.begin(), sup->subviews_.end(), keep));
    superview_ = nullptr;
    didMoveToSuperview();
    sup->setNeedsDisplay();
    tellSiblings(sup);
}

bool View::isDescendantOfView(const View* v) const {
    for (const View* p = this; p; p = p->superview_) {
        if (p == v) return true;
    }
    return false;
}

void View::setWindowRecursive(Window* w) {
    if (window_ == w) return;
    // Every view of the subtree hears will-move first, then did-move; the subviews are
    // kept alive in case a hook removes them.
    std::vector<View*> tree{this};
    std::vector<std::shared_ptr<View>> keep;
    std::function<void(View*)> collect = [&](View* v) {
        for (auto& s : v->subviews_) {
            keep.push_back(s);
            tree.push_back(s.get());
            collect(s.get());
        }
    };
    collect(this);
    for (View* v : tree) v->willMoveToWindow(w);
    for (View* v : tree) {
        // Runs while window_ still names the old window, so that window can let go of the view,
        // for instance as first responder.
        if (v->window_ && v->window_ != v) v->window_->viewLeaving(v);
        v->window_ = w;
        // Each view is flagged here directly, and the new window is asked just once at the end.
        v->needsLayout_ = true;
    }
    for (View* v : tree) v->didMoveToWindow();
    if (w) w->requestLayout();
}

// Expects bounds_ to hold the new size already. Each setFrame resizes the next level in turn and,
// inside an animations block, records its own track, so the whole subtree moves together.
void View::resizeSubviews(const Size& oldSize) {
    if (!autoresizesSubviews_) return;
    for (auto& sub : subviews_) {
        const unsigned m = sub->autoresizing_;
        if (m == kAutoresizingNone) continue;
        Rect f = sub->frame();
        resizeAxis(f.origin.x, f.size.width, oldSize.width, bounds_.size.width, m & kFlexibleLeftMargin,
                   m & kFlexibleWidth, m & kFlexibleRightMargin);
        resizeAxis(f.origin.y, f.size.height, oldSize.height, bounds_.size.height, m & kFlexibleTopMargin,
                   m & kFlexibleHeight, m & kFlexibleBottomMargin);
        sub->setFrame(f);
    }
}

// The parent is an argument because a view being removed no longer has it in superview_.
void View::tellSiblings(View* parent) {
    if (!parent) return;
    // By index: a sibling's answer may add or remove views.
    for (size_t i = 0; i < parent->subviews_.size(); ++i) {
        View* sibling = parent->subviews_[i].get();
        if (sibling != this) sibling->siblingDidChange(*this);
    }
}

// Flags this view alone, not its ancestors, which is why layoutTree walks into subviews even below
// a view that needs nothing.
void View::setNeedsLayout() {
    needsLayout_ = true;
    if (window_) window_->requestLayout();
}

void View::layoutIfNeeded() { layoutTree(); }

void View::layoutTree() {
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout made during layoutSubviews is kept for the
        // next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // A copy: layout may add or remove views.
    auto subs = subviews_;
    // Parents go first: a subview resized by its superview's layout is flagged by the time it is
    // visited.
    for (auto& s : subs) s->layoutTree();
}

void View::setNeedsDisplay() {
    if (window_) window_->requestDisplay();
}

// Keeps the origin, so the view grows or shrinks to the right and downwards, unlike setBounds.
void View::sizeToFit() {
    const Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    f.size = s;
    setFrame(f);
}

void View::drawContent(Canvas& canvas) { drawRect(canvas, bounds_); }

View* View::hitTest(const Point& p) {
    // Failing here rules out the whole subtree, including subviews that reach outside these
    // bounds. The stored alpha counts, so a view fading out stops taking touches as soon as the
    // fade begins.
    if (hidden_ || !interaction_ || alpha_ < 0.01 || !pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const View& s = **it;
        const Rect f = s.frame();
        // Into the subview's bounds coordinates: with its frame at (10, 20) and bounds origin (0,
        // 50), the point (15, 30) becomes (5, 60).
        const Point q{p.x - f.origin.x + s.bounds_.origin.x, p.y - f.origin.y + s.bounds_.origin.y};
        if (View* hit = (*it)->hitTest(q)) return hit;
    }
    return this;
}

bool View::pointInside(const Point& p) const { return rectContainsPoint(bounds_, p); }

// The default handlers pass a touch to the controller if there is one, otherwise up to the
// superview; at a root without a controller it is dropped. An override ends the chain unless it
// calls the base method.
#define PELLOX_FORWARD_TOUCHES(method)                                    \
    void View::method(const TouchSet& touches, const TouchEvent& event) { \
        if (controller_) {                                                \
            controller_->method(touches, event);                          \
        } else if (superview_) {                                          \
            superview_->method(touches, event);                           \
        }                                                                 \
    }
PELLOX_FORWARD_TOUCHES(touchesBegan)
PELLOX_FORWARD_TOUCHES(touchesMoved)
PELLOX_FORWARD_TOUCHES(touchesEnded)
PELLOX_FORWARD_TOUCHES(touchesCancelled)
#undef PELLOX_FORWARD_TOUCHES

Point View::convertPoint_toView(const Point& point, const View* view) const {
    // Up to the root, each view's bounds coordinates to its superview's.
    Point p = point;
    // Stops at the root without adding the root's own frame, so the result is in the root's
    // coordinates. Both views must share a root for the answer to mean anything.
    for (const View* v = this; v->superview_; v = v->superview_) {
        const Rect f = v->frame();
        p = {p.x - v->bounds_.origin.x + f.origin.x, p.y - v->bounds_.origin.y + f.origin.y};
    }
    return view ? view->convertPoint_fromView(p, nullptr) : p;
}

// Every step up is a plain shift, so finding where this view's (0, 0) lands in the root and
// subtracting it undoes the whole path. Rotation and scale are not considered.
Point View::convertPoint_fromView(const Point& point, const View* view) const {
    const Point inRoot = view ? view->convertPoint_toView(point, nullptr) : point;
    const Point origin = convertPoint_toView(Point{0, 0}, nullptr);
    return {inRoot.x - origin.x, inRoot.y - origin.y};
}

Rect View::convertRect_toView(const Rect& r, const View* view) const {
    const Point o = convertPoint_toView(r.origin, view);
    return Rect(o.x, o.y, r.size.width, r.size.height);
}

Rect View::convertRect_fromView(const Rect& r, const View* view) const {
    const Point o = convertPoint_fromView(r.origin, view);
    return Rect(o.x, o.y, r.size.width, r.size.height);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> r) {
    if (!r) return;
    // A recognizer belongs to one view at a time. The argument keeps it alive while the former
    // view drops it; adding it twice to the same view does nothing.
    if (r->view_ && r->view_ != this) r->view_->removeGestureRecognizer(r.get());
    if (r->view_ == this) return;
    r->view_ = this;
    recognizers_.push_back(std::move(r));
}

void View::removeGestureRecognizer(const GestureRecognizer* r) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [r](const std::shared_ptr<GestureRecognizer>& x) { return x.get() == r; });
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder() || !window_ || hidden_) return false;
    window_->setFirstResponder(this);
    // Asks the window again, since the current first responder may have refused to give way.
    return window_->firstResponder() == this;
}

bool View::resignFirstResponder() {
    if (window_ && window_->firstResponder() == this) window_->setFirstResponder(nullptr);
    return !isFirstResponder();
}

bool View::isFirstResponder() const { return window_ && window_->firstResponder() == this; }

// True also when there is no window, or when the first responder is outside this view.
bool View::endEditing(bool force) {
    if (!window_) return true;
    View* fr = window_->firstResponder();
    if (!fr || !fr->isDescendantOfView(this)) return true;
    if (!fr->resignFirstResponder() && force) window_->setFirstResponder(nullptr, true);
    // Checked afresh, because the responder may have refused or the keyboard may have gone to
    // another view inside.
    return !window_->firstResponder() || !window_->firstResponder()->isDescendantOfView(this);
}

void View::removeAllAnimations() { Animator::removeAll(this); }
bool View::hasAnimations() const { return Animator::has(this); }

// Gives the stored frame when no frame animation is running.
Rect View::presentationFrame() const {
    const Animator::Value p = Animator::presentation(this, Animator::Prop::Frame, frameValue(frame()));
    return Rect(p.v[0], p.v[1], p.v[2], p.v[3]);
}
double View::presentationAlpha() const {
    return Animator::presentation(this, Animator::Prop::Alpha, scalar(alpha_)).v[0];
}
double View::presentationRotation() const {
    return Animator::presentation(this, Animator::Prop::Rotation, scalar(rotation_)).v[0];
}
double View::presentationScale() const {
    return Animator::presentation(this, Animator::Prop::Scale, scalar(scale_)).v[0];
}

}  // namespace pellox::ui
