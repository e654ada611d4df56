/*
 * Moves content by shifting the origin of the view's bounds, for a finger, the mouse wheel or
 * code. A finger's pan goes through handlePan to endDrag, which chooses a target or a free throw
 * and hands it to motion_; tick then steps motion_ on a timer until finishMotion reports the end.
 * Offset changes made here pass through applyOffset, which tells the delegate. ending_ holds which
 * motion runs and so which end callback is due. room_, the height the keyboard covers, lengthens
 * the vertical range and shortens visibleHeight, and the keyboard code scrolls to suit.
 */
#include "platform/ui/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/UiClock.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace pellox::ui {

// Lets the file-local recognizer and its delegate below reach private methods of ScrollView,
// without the header having to name those classes.
struct ScrollView::Access {
    static void fingerDown(ScrollView& s) { s.fingerDown(); }
    static void fingersGone(ScrollView& s) { s.fingerUpWithoutDrag(); }
    static bool shouldBegin(const ScrollView& s, const Point& t) { return s.shouldBeginPan(t); }
};

namespace {

constexpr double kIndicatorWidth = 2.5, kIndicatorInset = 2, kIndicatorMin = 7;
constexpr double kTickSeconds = 1.0 / 60.0;

int64_t nowMs() { return foundation::UiClock::shared().nowMs(); }

// The scroll view's pan: it also hears when a finger lands (a moving scroll stops) and
// when the last one has gone without dragging (the content settles).
class ScrollPan : public PanGestureRecognizer {
protected:
    void touchesBegan(const TouchSet& touches) override {
        // Equal counts mean that the fingers just landed are the only ones down, so a second
        // finger joining the first does not count as a new touch. The motion is stopped before the
        // pan itself handles the touch.
        if (auto* s = owner(); s && activeTouches().size() == touches.size()) ScrollView::Access::fingerDown(*s);
        PanGestureRecognizer::touchesBegan(touches);
    }
    void reset() override {
        PanGestureRecognizer::reset();
        if (auto* s = owner()) ScrollView::Access::fingersGone(*s);
    }

private:
    ScrollView* owner() const { return static_cast<ScrollView*>(view()); }
};

// Lets the pan begin only along an axis the content can move on, so that a list inside
// a horizontal pager leaves sideways drags to the pager.
class PanDirection : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
        auto* s = static_cast<ScrollView*>(g.view());
        // This delegate is set on pan_ alone, so the recognizer is a pan and its view a
        // ScrollView.
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        return s && ScrollView::Access::shouldBegin(*s, pan.translationInView(s));
    }
};

// Gives a page number, not an offset: 500 at page size 320 is 1.56 and gives 2. A view without
// size gives page 0 instead of a division by zero.
double roundedPage(double offset, double page) { return page > 0 ? std::round(offset / page) : 0; }


}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<ScrollPan>();
    panDelegate_ = std::make_unique<PanDirection>();
    pan_->setDelegate(panDelegate_.get());
    // The view is looked up through the recognizer instead of being captured, so the handler holds
    // no pointer of its own to the view.
    pan_->addTarget([](GestureRecognizer& g) {
        if (auto* s = static_cast<ScrollView*>(g.view())) s->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(pan_);
}

// The recognizer is shared and may outlive the view, while panDelegate_ is destroyed with it, so
// the plain pointer is cleared first.
ScrollView::~ScrollView() { pan_->setDelegate(nullptr); }

void ScrollView::setContentSize(const Size& size) {
    // Rows added under the keyboard come into view when the end was in view, or the last
    // row at least began in view (a chat's answer under a long message).
    const double before = contentSize_.height;
    // These three are worked out with the old size, before contentSize_ changes; lastRowTop by
    // default reads that very field.
    const bool keyboard = keepsClearNow() && window() && Keyboard::isVisible(*window());
    const bool endWasInView = keyboard && endInView();
    const bool lastRowShowed = keyboard && size.height > before && lastRowTop() < restingPlace().y + visibleHeight();
    contentSize_ = {std::max(0.0, size.width), std::max(0.0, size.height)};
    setNeedsDisplay();
    if (endWasInView) settleAfterChange(true, true);
    else if (lastRowShowed) settleAfterChange(true, true, before);
}

// Changes the ranges but leaves the offset as it is, even when it now lies outside them.
void ScrollView::setContentInset(const EdgeInsets& inset) {
    inset_ = inset;
    setNeedsDisplay();
}

// Turning this off stops the wheel as well as the pan, because scrollsVertically and
// scrollsHorizontally also test the flag. Offsets set by code still work.
void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

// Kept below 1, where a throw would not slow down and decelerationDistance would give 0.
void ScrollView::setDecelerationRate(double rate) { rate_ = std::clamp(rate, 0.5, 0.9999); }

ScrollRange ScrollView::horizontalRange() const {
    const double min = -inset_.left;
    return {min, std::max(min, contentSize_.width + inset_.right - bounds().size.width)};
}

// Content 1000 high in a view of 400, with insets of 20 above and 10 below and 250 covered by the
// keyboard, may rest from -20 to 860. Content shorter than the view has max equal to min, so it
// rests at the top.
ScrollRange ScrollView::verticalRange() const {
    const double min = -inset_.top;
    return {min, std::max(min, contentSize_.height + bottomInset() - bounds().size.height)};
}

bool ScrollView::scrollsHorizontally() const {
    return scrollEnabled_ &&
           (contentSize_.width + inset_.left + inset_.right > bounds().size.width || alwaysBounceHorizontal_);
}

bool ScrollView::scrollsVertically() const {
    return scrollEnabled_ &&
           (contentSize_.height + inset_.top + bottomInset() > bounds().size.height || alwaysBounceVertical_);
}

// With one movable axis the drag must go at least as far along it as across it; an exact diagonal
// passes.
bool ScrollView::shouldBeginPan(const Point& t) const {
    const bool h = scrollsHorizontally(), v = scrollsVertically();
    if (h && v) return true;
    if (h) return std::fabs(t.x) >= std::fabs(t.y);
    if (v) return std::fabs(t.y) >= std::fabs(t.x);
    return false;
}

// --- offsets ---------------------------------------------------------------------------

void ScrollView::applyOffset(const Point& o) {
    // An unchanged offset brings no layout and no callback, which also ends the recursion when a
    // delegate sets the same offset again from scrollViewDidScroll.
    if (o == contentOffset()) return;
    // The delegate may release the last reference to this view; this one keeps it alive until the
    // method returns.
    auto keep = weak_from_this().lock();
    Rect b = bounds();
    b.origin = o;
    setBounds(b);
    setNeedsLayout();
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(const Point& o) {
    // A drag or a deceleration under way goes on from the new place (a pager moves its
    // pages along while they move); an animated offset gives way to the new one.
    const Point old = contentOffset();
    const Point d{o.x - old.x, o.y - old.y};
    if (dragging_) dragRaw_ = {dragRaw_.x + d.x, dragRaw_.y + d.y};
    if (ending_ == Ending::Animation) stopMotion();
    else if (ending_ != Ending::None) motion_.shift(d);
    applyOffset(o);
}

bool ScrollView::scrollWheel(const Point& /*location*/, int notches) {
    if (!scrollsVertically() || tracking_) return false;
    // A glide under way ends where it is, as a finger would stop it, and says so.
    if (ending_ != Ending::None) {
        // finishMotion is used here, not stopMotion, so that the delegate gets its end callback.
        motion_.stop();
        finishMotion();
    }
    const Point o = contentOffset();
    // A positive count moves towards the top: one notch takes offset 100 to 56, and offset 30 to
    // the edge at 0 when there is no top inset.
    const double y = verticalRange().clamp(o.y - notches * kScrollWheelNotch);
    if (y == o.y) {
        // At the edge the notch is left to an enclosing scroll view if there is one; otherwise it
        // counts as handled here.
        for (View* v = superview(); v; v = v->superview())
            if (dynamic_cast<ScrollView*>(v)) return false;
        return true;
    }
    // Through the delegate as a drag would be: a list loads its next page at its end.
    setContentOffset({o.x, y});
    return true;
}

void ScrollView::setContentOffset_animated(const Point& o, bool animated) {
    if (!animated) return setContentOffset(o);
    if (o == contentOffset()) return;
    stopMotion();
    // Set before startMotion so that tick finds a motion to finish, and so that restingPlace
    // answers with the target from now on.
    ending_ = Ending::Animation;
    animationTarget_ = o;
    motion_.glide(nowMs(), contentOffset(), o, kScrollAnimationMs, AnimationCurve::EaseInOut);
    startMotion(kScrollAnimationMs);
}

// The far edge is handled before the near one, so a rectangle larger than the view ends up showing
// its beginning. With 300 visible at offset 0, a rectangle from 50 to 500 first gives 200, then
// 50.
void ScrollView::scrollRectToVisible_animated(const Rect& r, bool animated) {
    const Size s = bounds().size;
    Point o = contentOffset();
    if (r.maxX() > o.x + s.width) o.x = r.maxX() - s.width;
    if (r.minX() < o.x) o.x = r.minX();
    if (r.maxY() > o.y + visibleHeight()) o.y = r.maxY() - visibleHeight();
    if (r.minY() < o.y) o.y = r.minY();
    o = {horizontalRange().clamp(o.x), verticalRange().clamp(o.y)};
    setContentOffset_animated(o, animated);
}

// --- the keyboard ----------------------------------------------------------------------

void ScrollView::setKeepsClearOfKeyboard(bool keeps) {
    keepsClear_ = keeps;
    keyboardChanged(false);
}

double ScrollView::visibleHeight() const { return std::max(0.0, bounds().size.height - room_); }

void ScrollView::setFrame(const Rect& frame) {
    // Height and end are read before the frame changes, as endInView depends on the bounds. Only a
    // shorter view scrolls with animation; a taller one settles at once.
    const double before = bounds().size.height;
    const bool keeps = keepsClearNow();
    const bool endWasInView = keeps && endInView();
    View::setFrame(frame);
    const double after = bounds().size.height;
    if (keeps && after != before) settleAfterChange(endWasInView, after < before);
}

void ScrollView::didMoveToWindow() {
    View::didMoveToWindow();
    keyboardChanged(false);  // shown over a keyboard already up, or gone from its window
}

void ScrollView::keyboardChanged(bool animated) {
    double room = 0;
    if (Window* w = window(); (keepsClearNow() || form_) && w) {
        const Rect k = Keyboard::frameInWindow(*w);
        const Rect me = convertRect_toView(bounds(), nullptr);
        // Only a keyboard that overlaps the view sideways and starts above its bottom takes room.
        // For a view from 100 to 700 in the window, a keyboard starting at 450 takes 250; one
        // starting at 50 takes the full 600, not more.
        if (k.size.height > 0 && k.minX() < me.maxX() && me.minX() < k.maxX() && k.minY() < me.maxY())
            room = me.maxY() - std::max(k.minY(), me.minY());
    }
    if (room != room_) {
        // A form keeps its place: only a list follows its end up above the keyboard.
        const bool endWasInView = !form_ && endInView();
        // Noted only when the keyboard first covers the form; a later change of its height must
        // not replace the place to go back to.
        if (form_ && room_ == 0) formRest_ = restingPlace();
        room_ = room;
        if (form_ && room == 0) {
            // Back where the form was before the keyboard came.
            const Point back{formRest_.x, verticalRange().clamp(formRest_.y)};
            if (!(back == restingPlace())) setContentOffset_animated(back, animated);
        } else {
            settleAfterChange(endWasInView, animated);
        }
    }
    if (form_) fitForm(animated);  // also for another field under the same keyboard
}

// Keyboard decisions start from where the content is heading, so a change during an animation is
// not judged by an offset halfway.
Point ScrollView::restingPlace() const { return ending_ == Ending::Animation ? animationTarget_ : contentOffset(); }

bool ScrollView::endInView() const {
    // Uses the plain inset, not bottomInset: visibleHeight has already taken room_ off, and adding
    // it here would count the keyboard twice. The half point allows for rounding.
    return contentSize_.height + inset_.bottom <= restingPlace().y + visibleHeight() + 0.5;
}

bool ScrollView::keepsClearNow() const {
    // An explicit setting, on or off, outweighs all the conditions below.
    if (keepsClear_) return *keepsClear_;
    Window* w = window();
    View* focus = w ? w->firstResponder() : nullptr;
    if (form_ || !keepsClearUnasked() || !focus || !Keyboard::isVisible(*w)) return false;
    for (View* v = superview(); v; v = v->superview())
        if (auto* s = dynamic_cast<ScrollView*>(v); s && s->isFormArea()) return false;
    // The same screen: under the same view of the window (a dialog's field is not).
    const auto screenOf = [w](const View* v) {
        while (v && v->superview() != w) v = v->superview();
        return v;
    };
    return screenOf(this) && screenOf(this) == screenOf(focus);
}

void ScrollView::settleAfterChange(bool endWasInView, bool animated, double highest) {
    const Point rest = restingPlace();
    double y = rest.y;
    if (endWasInView) {
        // With content 1000 high, no inset and 300 visible, the end is at 700; a limit of 600
        // stops there instead. The larger of this and the present offset is taken, so following
        // the end does not scroll back up. A negative limit means none.
        double end = contentSize_.height + inset_.bottom - visibleHeight();
        if (highest >= 0) end = std::min(end, highest);
        y = std::max(y, end);
    }
    y = verticalRange().clamp(y);
    // Compared with the resting place, so an animation already on its way to the right offset is
    // not started over.
    if (y != rest.y) setContentOffset_animated({rest.x, y}, animated);
}

// --- dragging --------------------------------------------------------------------------

void ScrollView::fingerDown() {
    tracking_ = true;
    // Read before stopMotion, which clears ending_.
    stoppedByTouch_ = ending_ != Ending::None;
    if (stoppedByTouch_) stopMotion();
}

void ScrollView::fingerUpWithoutDrag() {
    tracking_ = false;
    // This runs on each reset of the recognizer, also after a real drag; a motion that endDrag has
    // started must be left to run.
    if (dragging_ || ending_ != Ending::None) return;
    // Stopped between pages or past an edge: the content settles.
    const Point o = contentOffset();
    const Point rest = restingOffset(o);
    if (rest == o) return;
    decelerating_ = true;
    // Marked as a deceleration, so its end is reported through scrollViewDidEndDecelerating.
    ending_ = Ending::Decelerating;
    motion_.glide(nowMs(), o, rest, kScrollSnapMs, AnimationCurve::EaseOut);
    startMotion(kScrollSnapMs);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto keep = weak_from_this().lock();
    switch (pan.state()) {
        case GestureState::Began:
            stopMotion();
            dragging_ = true;
            dragRaw_ = contentOffset();
            // Starting from zero, the fall into Changed applies at once the distance the finger
            // had moved before the pan was recognized.
            lastTranslation_ = {};
            if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        case GestureState::Changed: {
            if (!dragging_) return;
            const Point t = pan.translationInView(this);
            // Only the change since the last event is subtracted, so a shift that setContentOffset
            // made to dragRaw_ during the drag is kept. The sign is negative because content
            // following the finger down lowers the offset.
            if (scrollsHorizontally()) dragRaw_.x -= t.x - lastTranslation_.x;
            if (scrollsVertically()) dragRaw_.y -= t.y - lastTranslation_.y;
            lastTranslation_ = t;
            const ScrollRange hr = horizontalRange(), vr = verticalRange();
            const Size s = bounds().size;
            // The band is applied to the raw offset each time; applied to its own result it would
            // tighten with each move. In a view 400 high, a raw offset of -100 with the edge at 0
            // shows as about -48.
            applyOffset({bounces_ ? rubberBand(dragRaw_.x, hr, s.width) : hr.clamp(dragRaw_.x),
                         bounces_ ? rubberBand(dragRaw_.y, vr, s.height) : vr.clamp(dragRaw_.y)});
            break;
        }
        case GestureState::Ended: {
            const Point v = pan.velocityInView(this);
            // The offset runs against the finger, hence the changed signs.
            if (dragging_) endDrag({-v.x, -v.y});
            break;
        }
        case GestureState::Cancelled:
            // Without velocity there is no throw: the content stays, or settles on a page or back
            // inside the edges.
            if (dragging_) endDrag({});
            break;
        default: break;
    }
}

Point ScrollView::restingOffset(const Point& o) const {
    const ScrollRange hr = horizontalRange(), vr = verticalRange();
    Point r{hr.clamp(o.x), vr.clamp(o.y)};
    if (paging_) {
        const Size s = bounds().size;
        // Clamped once more after rounding, since the last page may be narrower than the view and
        // its start lie beyond the range.
        r = {hr.clamp(roundedPage(r.x, s.width) * s.width), vr.clamp(roundedPage(r.y, s.height) * s.height)};
    }
    return r;
}

Point ScrollView::pageTarget(const Point& o, const Point& v) const {
    // A slow lift rests on the nearest page; a quick one goes on to the next page edge in
    // its direction.
    const Size s = bounds().size;
    auto axis = [](double offset, double velocity, double page, const ScrollRange& r) {
        if (page <= 0) return r.clamp(offset);
        double to = std::round(offset / page);
        // At page size 320 and offset 350, a lift at 500 points per second goes to 640, while a
        // slow one goes back to 320. The tiny allowance keeps an offset that rounding error put
        // just past a page edge from skipping a whole page.
        if (velocity > kPagingFlickVelocity) to = std::ceil(offset / page - 1e-9);
        if (velocity < -kPagingFlickVelocity) to = std::floor(offset / page + 1e-9);
        return r.clamp(to * page);
    };
    Point t = o;
    if (scrollsHorizontally()) t.x = axis(o.x, v.x, s.width, horizontalRange());
    if (scrollsVertically()) t.y = axis(o.y, v.y, s.height, verticalRange());
    return restingOffset(t);
}

// Order matters to delegates: will-end-dragging may change the target, did-end-dragging tells
// whether motion follows, and will-begin-decelerating comes just before it starts. dragging_ is
// cleared first, so they already see the drag as over.
void ScrollView::endDrag(const Point& velocity) {
    dragging_ = false;
    const Point o = contentOffset();
    const ScrollRange hr = horizontalRange(), vr = verticalRange();
    const bool h = scrollsHorizontally(), v = scrollsVertically();
    bool glide = paging_;
    Point target = o;
    if (paging_) {
        target = pageTarget(o, velocity);
    } else {
        if (h) target.x = hr.clamp(o.x + decelerationDistance(velocity.x, rate_));
        if (v) target.y = vr.clamp(o.y + decelerationDistance(velocity.y, rate_));
    }
    Point proposed = target;
    if (delegate_) delegate_->scrollViewWillEndDragging_withVelocity_targetContentOffset(*this, velocity, &proposed);
    if (!(proposed == target)) {
        // A target changed by the delegate is kept within the range and reached by a timed glide,
        // also without paging.
        target = {hr.clamp(proposed.x), vr.clamp(proposed.y)};
        glide = true;
    }
    const bool outside = hr.clamp(o.x) != o.x || vr.clamp(o.y) != o.y;
    // Free content moves on when it was thrown (even against an edge, to bounce there).
    const bool thrown = (h && std::fabs(decelerationDistance(velocity.x, rate_)) >= 0.5) ||
                        (v && std::fabs(decelerationDistance(velocity.y, rate_)) >= 0.5);
    // A glide is needed only if the target differs from the present offset. Free content also
    // moves when it lies past an edge, even without speed, so that the spring brings it back.
    const bool moves = glide ? !(target == o) : outside || thrown;
    if (delegate_) delegate_->scrollViewDidEndDragging_willDecelerate(*this, moves);
    if (!moves) {
        setNeedsDisplay();  // the indicators go
        return;
    }
    decelerating_ = true;
    ending_ = Ending::Decelerating;
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
    if (ending_ != Ending::Decelerating) return;  // the delegate moved the content itself
    if (glide) {
        motion_.glide(nowMs(), o, target, kScrollSnapMs, AnimationCurve::EaseOut);
        startMotion(kScrollSnapMs);
    } else {
        motion_.decelerate(nowMs(), o, velocity, hr, vr, h, v, rate_, bounces_);
        startMotion();
    }
}

// --- motion ----------------------------------------------------------------------------

void ScrollView::startMotion(int64_t endsAfterMs) {
    setNeedsDisplay();
    ticker_ = foundation::Timer::scheduledTimer(kTickSeconds, true, [this] { tick(); });
    if (endsAfterMs >= 0) endTimer_ = foundation::Timer::scheduledTimer(endsAfterMs / 1000.0, false, [this] { tick(); });
}

void ScrollView::tick() {
    auto keep = weak_from_this().lock();
    Point o = contentOffset();
    const bool more = motion_.step(nowMs(), &o);
    applyOffset(o);
    // The delegate may have acted inside applyOffset. If it started a new glide, kind is no longer
    // None, and if it stopped the motion, ending_ is None; in both cases there is nothing to
    // finish here.
    if (!more && motion_.kind() == ScrollMotion::Kind::None && ending_ != Ending::None) finishMotion();
}

void ScrollView::finishMotion() {
    ticker_.invalidate();
    endTimer_.invalidate();
    // Copied and cleared before the callbacks, so that a delegate can start a new motion from them
    // without having it wiped out here.
    const Ending e = ending_;
    ending_ = Ending::None;
    decelerating_ = false;
    setNeedsDisplay();
    if (!delegate_) return;
    if (e == Ending::Decelerating) delegate_->scrollViewDidEndDecelerating(*this);
    if (e == Ending::Animation) delegate_->scrollViewDidEndScrollingAnimation(*this);
}

// Ends a motion without a word to the delegate, for when a finger or a new offset takes over;
// finishMotion is the one that reports.
void ScrollView::stopMotion() {
    motion_.stop();
    ticker_.invalidate();
    endTimer_.invalidate();
    ending_ = Ending::None;
    decelerating_ = false;
}

// --- indicators ------------------------------------------------------------------------

void ScrollView::flashScrollIndicators() {
    flashUntilMs_ = nowMs() + kScrollIndicatorFlashMs;
    setNeedsDisplay();
    // The timer only asks for a redraw; whether the bars show is decided by flashUntilMs_ against
    // the clock.
    flashTimer_ = foundation::Timer::scheduledTimer(kScrollIndicatorFlashMs / 1000.0, false, [this] { setNeedsDisplay(); });
}

bool ScrollView::indicatorsVisible() const { return dragging_ || ending_ != Ending::None || nowMs() < flashUntilMs_; }

void ScrollView::drawOverlay(Canvas& c) {
    if (!indicatorsVisible()) return;
    const Rect b = bounds();
    const Color color{0, 0, 0, 0.45f};
    // Start and length of one axis's bar: the length shows how much of the content is
    // visible, shortened by a pull past the edge.
    struct Bar {
        double start, length;
    };
    // Bars are drawn in content coordinates, so the offset is added to keep them still on screen.
    // With 400 visible of 1000 at offset 300, the track is 396, the bar 158.4 long, and it starts
    // at 300 + 2 + 0.5 * 237.6 = 420.8.
    auto bar = [](double offset, const ScrollRange& r, double visible, double content) {
        const double track = visible - 2 * kIndicatorInset;
        const double over = std::fabs(offset - r.clamp(offset));
        // The inner limits avoid a division by zero for empty content and a bar longer than its
        // track for content shorter than the view.
        const double len = std::max(kIndicatorMin, track * std::min(1.0, visible / std::max(1.0, content)) - over);
        const double span = r.max - r.min;
        // Without a span, as when short content only bounces, the bar stays at the start of its
        // track.
        const double frac = span > 0 ? std::clamp((offset - r.min) / span, 0.0, 1.0) : 0.0;
        return Bar{offset + kIndicatorInset + frac * (track - len), len};
    };
    if (showsVertical_ && scrollsVertically()) {
        const Bar v = bar(b.origin.y, verticalRange(), b.size.height, contentSize_.height + inset_.top + bottomInset());
        c.fillRoundedRect(Rect(b.maxX() - kIndicatorWidth - 1, v.start, kIndicatorWidth, v.length), kIndicatorWidth / 2,
                          color);
    }
    if (showsHorizontal_ && scrollsHorizontally()) {
        const Bar h = bar(b.origin.x, horizontalRange(), b.size.width, contentSize_.width + inset_.left + inset_.right);
        c.fillRoundedRect(Rect(h.start, b.maxY() - kIndicatorWidth - 1, h.length, kIndicatorWidth), kIndicatorWidth / 2,
                          color);
    }
}

}  // namespace pellox::ui
