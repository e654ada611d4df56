/*
 * Turns batches of touches into gesture states for taps, long presses, pans, pinches and
 * rotations. The recognisers compare the fingers now down with what was recorded when the gesture
 * started, and report the outcome through setState. A gesture waits in Possible until a lift, a
 * timer or a movement threshold settles it. Code handling lifts expects activeTouches() still to
 * hold the fingers that are leaving, so it subtracts them itself. reset() prepares for the next
 * gesture, but the values measured by pan, pinch and rotation survive it.
 */
#include "platform/ui/Gestures.h"

#include <algorithm>
#include <cmath>

namespace pellox::ui {
namespace {

double dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The pointer refers into the list passed in, so it must not be kept once that list changes.
const Touch* findFinger(const std::vector<Touch>& list, int finger) {
    for (const Touch& t : list) {
        if (t.finger == finger) return &t;
    }
    return nullptr;
}

bool ongoing(GestureState s) { return s == GestureState::Began || s == GestureState::Changed; }

// Centroid of the touches down once those ending now have lifted.
Point centroidWithout(const std::vector<Touch>& down, const TouchSet& leaving, int* remaining) {
    // With nobody left the result is a zero point and the count is 0, so callers check the count
    // before using the point.
    Point c;
    int n = 0;
    for (const Touch& t : down) {
        if (findFinger(leaving, t.finger)) continue;
        c.x += t.windowLocation.x;
        c.y += t.windowLocation.y;
        ++n;
    }
    *remaining = n;
    return n ? Point{c.x / n, c.y / n} : c;
}

}  // namespace

// --- tap -------------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const TouchSet& touches) {
    // Stops the wait between taps; otherwise it could run out and fail the gesture while this
    // tap's finger is still down.
    timer_.invalidate();
    for (const Touch& t : touches) starts_.push_back(t);
    const int down = static_cast<int>(activeTouches().size());
    // Fingers of one tap may land and lift in separate batches, so the peak count is kept. With
    // two required, landings of one and then another give 1, then 2.
    maxFingers_ = std::max(maxFingers_, down);
    if (down > numberOfTouchesRequired) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches) {
    for (const Touch& t : touches) {
        const Touch* s = findFinger(starts_, t.finger);
        if (s && dist(s->windowLocation, t.windowLocation) > kTapSlop) {
            setState(GestureState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches) {
    int remaining = 0;
    // Only the count matters here; the centroid is dropped. The tap is judged once the last finger
    // has lifted.
    centroidWithout(activeTouches(), touches, &remaining);
    if (remaining > 0) return;
    if (maxFingers_ != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    ++taps_;
    // The next tap is measured from its own landing points and finger count, while taps_ carries
    // over.
    maxFingers_ = 0;
    starts_.clear();
    if (taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
    } else {
        // For a double tap, the first lift gives taps_ = 1, below 2, so this timer starts. A new
        // touch cancels it, and the second lift gives 2 and ends the gesture.
        timer_ = foundation::Timer::scheduledTimer(kTapIntervalMs / 1000.0, false, [this] {
            taps_ = 0;  // no further tap came: the gesture is over
            setState(GestureState::Failed);
        });
    }
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    maxFingers_ = 0;
    starts_.clear();
    timer_.invalidate();
}

// --- long press ------------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches) {
    for (const Touch& t : touches) starts_.push_back(t);
    const int down = static_cast<int>(activeTouches().size());
    // Once the press has been recognised, further fingers are recorded but neither fail it nor
    // restart the timer.
    if (state() != GestureState::Possible) return;
    if (down > numberOfTouchesRequired) {
        timer_.invalidate();
        setState(GestureState::Failed);
    } else if (down == numberOfTouchesRequired) {
        // The press is timed from the landing that completes the finger count, not from the first
        // finger.
        timer_ = foundation::Timer::scheduledTimer(minimumPressDuration, false, [this] {
            if (state() == GestureState::Possible) setState(GestureState::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches) {
    // After recognition the movement limit no longer applies, and every move reports Changed.
    if (ongoing(state())) {
        setState(GestureState::Changed);
        return;
    }
    for (const Touch& t : touches) {
        const Touch* s = findFinger(starts_, t.finger);
        // Measured from the landing point rather than summed over moves, so a small tremor does
        // not add up to a failure.
        if (s && dist(s->windowLocation, t.windowLocation) > allowableMovement) {
            timer_.invalidate();
            setState(GestureState::Failed);
            return;
        }
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches) {
    int remaining = 0;
    centroidWithout(activeTouches(), touches, &remaining);
    if (ongoing(state())) {
        // An extra finger may lift without ending the press. With two required, going from three
        // to two continues and going to one ends it.
        if (remaining < numberOfTouchesRequired) setState(GestureState::Ended);
        return;
    }
    timer_.invalidate();
    setState(GestureState::Failed);  // lifted before the press was long enough
}

void LongPressGestureRecognizer::reset() {
    starts_.clear();
    timer_.invalidate();
}

// --- pan -------------------------------------------------------------------------------

void PanGestureRecognizer::track() {
    const Point c = centroid();
    // The first touch sets the origin, with zero translation and velocity. Later fingers join a
    // running track, so they only shift the reference points.
    if (!tracking_) {
        start_ = current_ = lastSample_ = c;
        velocity_ = {};
        lastSampleMs_ = nowMs();
        tracking_ = true;
        return;
    }
    rebase(c);
}

// A finger added or lifted moves the centroid; the translation must not jump.
void PanGestureRecognizer::rebase(const Point& c) {
    // With start 0 and current 30, a new centroid of 50 moves start to 20, and the translation
    // stays 50 - 20 = 30.
    start_.x += c.x - current_.x;
    start_.y += c.y - current_.y;
    // The velocity sample shifts equally, so the jump of the centroid is not taken for speed.
    lastSample_.x += c.x - current_.x;
    lastSample_.y += c.y - current_.y;
    current_ = c;
}

void PanGestureRecognizer::touchesBegan(const TouchSet&) {
    track();
    // Too many fingers fail only a pan that has not begun; a running one goes on with the new
    // centroid.
    if (state() == GestureState::Possible && static_cast<int>(activeTouches().size()) > maximumNumberOfTouches) {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::touchesMoved(const TouchSet&) {
    const Point c = centroid();
    const int64_t now = nowMs();
    // Two batches within one millisecond would divide by zero. The old sample stays, so the next
    // velocity covers both movements. For example, 12 points in 16 ms give 12 / 0.016 = 750 points
    // per second.
    if (now > lastSampleMs_) {
        const double dt = double(now - lastSampleMs_) / 1000.0;
        velocity_ = {(c.x - lastSample_.x) / dt, (c.y - lastSample_.y) / dt};
        lastSample_ = c;
        lastSampleMs_ = now;
    }
    current_ = c;
    if (state() == GestureState::Possible) {
        const int n = static_cast<int>(activeTouches().size());
        // start_ is not moved when the pan begins, so the first translation reported already
        // includes the distance travelled to pass the threshold.
        if (n >= minimumNumberOfTouches && n <= maximumNumberOfTouches && dist(c, start_) > kPanHysteresis) {
            setState(GestureState::Began);
        }
    } else if (ongoing(state())) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches) {
    int remaining = 0;
    const Point c = centroidWithout(activeTouches(), touches, &remaining);
    // The test for zero matters if the minimum is set to 0: without it the pan would rebase on the
    // empty centroid.
    if (remaining == 0 || remaining < minimumNumberOfTouches) {
        // A finger that rested before lifting throws nothing.
        if (nowMs() - lastSampleMs_ > 100) velocity_ = {};
        setState(ongoing(state()) ? GestureState::Ended : GestureState::Failed);
        return;
    }
    // Enough fingers remain, so the pan goes on from their centroid without a jump in translation.
    rebase(c);
}

// The last gesture's values stay readable until the next one begins.
void PanGestureRecognizer::reset() { tracking_ = false; }

// The view argument is ignored here and in the two methods below: no conversion to a view's
// coordinates takes place.
Point PanGestureRecognizer::translationInView(const View*) const {
    return {current_.x - start_.x, current_.y - start_.y};
}

void PanGestureRecognizer::setTranslation_inView(const Point& t, const View*) {
    // Moves the origin, not the current point. With current at 80, setting 0 puts start at 80, and
    // later moves count from there.
    start_ = {current_.x - t.x, current_.y - t.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const { return velocity_; }

// --- pinch and rotation ---------------------------------------------------------------

double TwoFingerGestureRecognizer::distance() const {
    const auto& t = activeTouches();
    return t.size() < 2 ? 0 : dist(t[0].windowLocation, t[1].windowLocation);
}

double TwoFingerGestureRecognizer::angle() const {
    const auto& t = activeTouches();
    if (t.size() < 2) return 0;
    // atan2 jumps between -pi and pi when the fingers cross that direction; the rotation's
    // measure() undoes the jump.
    return std::atan2(t[1].windowLocation.y - t[0].windowLocation.y, t[1].windowLocation.x - t[0].windowLocation.x);
}

void TwoFingerGestureRecognizer::touchesBegan(const TouchSet&) {
    const size_t n = activeTouches().size();
    // A third finger fails a gesture still undecided. A running one continues on the first two
    // active touches, with its reference unchanged.
    if (n > 2) {
        if (state() == GestureState::Possible) setState(GestureState::Failed);
        return;
    }
    if (n < 2) return;
    if (!armed_) {  // a new gesture: the last one's values go
        value_ = restValue();
        velocity_ = 0;
        armed_ = true;
    }
    // Must follow the reset of value_, because both anchors derive their reference from it.
    anchor();
    lastMs_ = nowMs();
}

void TwoFingerGestureRecognizer::touchesMoved(const TouchSet&) {
    if (!armed_ || activeTouches().size() < 2) return;
    const double v = measure();
    const int64_t now = nowMs();
    if (now > lastMs_) {
        // Needs the previous value, so it must run before value_ is overwritten below.
        velocity_ = (v - value_) / (double(now - lastMs_) / 1000.0);
        lastMs_ = now;
    }
    value_ = v;
    if (state() == GestureState::Possible) {
        if (farEnough(v)) setState(GestureState::Began);
    } else if (ongoing(state())) {
        setState(GestureState::Changed);
    }
}

void TwoFingerGestureRecognizer::touchesEnded(const TouchSet&) {
    // Any lift finishes the gesture, whichever finger it was and however many stay down.
    setState(ongoing(state()) ? GestureState::Ended : GestureState::Failed);
}

// Chooses the reference distance that makes measure() return the present value. At distance 200
// and scale 2 it is 100, and 200 / 100 gives 2 again.
void PinchGestureRecognizer::anchor() { initial_ = value_ > 0 ? distance() / value_ : distance(); }
// Fingers that landed on the same point leave no distance to divide by, so the scale stays as it
// was.
double PinchGestureRecognizer::measure() const { return initial_ > 0 ? distance() / initial_ : value_; }
// Multiplying by the reference turns the scale change back into a distance: from 100 to 110 the
// scale is 1.1, and 0.1 * 100 = 10 is compared.
bool PinchGestureRecognizer::farEnough(double v) const { return std::fabs(v - 1.0) * initial_ > kPinchHysteresis; }

void PinchGestureRecognizer::setScale(double s) {
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(s > 0)) return;
    value_ = s;
    anchor();
}

// Keeps angle() - base_ equal to value_, so measuring starts from the current rotation.
void RotationGestureRecognizer::anchor() { base_ = angle() - value_; }

double RotationGestureRecognizer::measure() const {
    // With base 0 and a previous rotation of 3.1, an angle of -3.1 differs by -6.2, so 2 pi is
    // added and the result is about 3.18. Rotation can thus grow past a half turn.
    double r = angle() - base_;
    // The shortest way round from the previous rotation.
    while (r - value_ > M_PI) r -= 2 * M_PI;
    while (r - value_ < -M_PI) r += 2 * M_PI;
    return r;
}

bool RotationGestureRecognizer::farEnough(double v) const { return std::fabs(v) > kRotationHysteresis; }

void RotationGestureRecognizer::setRotation(double r) {
    // Shifts the reference by the difference, so an unmoved pair of fingers now measures r. It
    // reads the old value_, so it must come first.
    base_ += value_ - r;
    value_ = r;
}

}  // namespace pellox::ui
