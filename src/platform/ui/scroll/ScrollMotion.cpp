/*
 * Works out the offsets of content that moves without a finger, and two formulas for drags: the
 * pull past an edge and the length of a throw. A caller starts a motion with decelerate or glide,
 * then calls step with the clock's time until it returns false. A deceleration is carried from
 * step to step in the two axes, while a glide is computed afresh from its start time.
 */
#include "platform/ui/scroll/ScrollMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animator.h"

namespace pellox::ui {
namespace {

// The spring past an edge: angular frequency per millisecond, critically damped.
constexpr double kSpringOmega = 0.02;
// Below this speed (points per millisecond) inside the range the content stops.
constexpr double kRestSpeed = 0.01;

}  // namespace

// The result nears dimension but stays short of it, however far the pull: with dimension 100, a
// pull of 100 past the edge shows as 100 * (1 - 1 / 1.55), about 35.5.
double rubberBand(double offset, const ScrollRange& r, double dimension) {
    if (dimension <= 0) return r.clamp(offset);
    auto pull = [dimension](double over) { return (1.0 - 1.0 / (over * 0.55 / dimension + 1.0)) * dimension; };
    if (offset < r.min) return r.min - pull(r.min - offset);
    if (offset > r.max) return r.max + pull(offset - r.max);
    return offset;
}

double decelerationDistance(double velocity, double rate) {
    if (rate <= 0 || rate >= 1) return 0;
    return velocity / 1000.0 * rate / (1.0 - rate);
}

void ScrollMotion::decelerate(int64_t nowMs, const Point& from, const Point& velocity, const ScrollRange& x,
                              const ScrollRange& y, bool moveX, bool moveY, double rate, bool bounces) {
    kind_ = Kind::Decelerate;
    lastMs_ = nowMs;
    rate_ = rate;
    bounces_ = bounces;
    ax_ = {from.x, moveX ? velocity.x / 1000.0 : 0, x, moveX};
    ay_ = {from.y, moveY ? velocity.y / 1000.0 : 0, y, moveY};
}

void ScrollMotion::glide(int64_t nowMs, const Point& from, const Point& to, int64_t durationMs, AnimationCurve curve) {
    kind_ = Kind::Glide;
    from_ = from;
    to_ = to;
    startMs_ = nowMs;
    // At least 1, since step divides by it.
    durationMs_ = std::max<int64_t>(1, durationMs);
    curve_ = curve;
}

void ScrollMotion::shift(const Point& d) {
    ax_.x += d.x;
    ay_.x += d.y;
    from_ = {from_.x + d.x, from_.y + d.y};
    to_ = {to_.x + d.x, to_.y + d.y};
}

bool ScrollMotion::Axis::stepMs(double rate, bool bounces) {
    if (!moving) return false;
    const double edge = x < range.min ? range.min : x > range.max ? range.max : x;
    if (edge == x) {
        v *= rate;
        x += v;
        if (!bounces && (x < range.min || x > range.max)) {
            x = range.clamp(x);
            v = 0;
        }
        // At rate 0.998 a speed under kRestSpeed had less than 5 points left to go, so a free run
        // ends that much short of decelerationDistance.
        if (std::fabs(v) < kRestSpeed && x >= range.min && x <= range.max) moving = false;
        return moving;
    }
    // Past the edge: the spring pulls back and damps the motion.
    const double over = x - edge;
    // One step is one millisecond, so the acceleration is added to the speed without a time
    // factor.
    v += -kSpringOmega * kSpringOmega * over - 2 * kSpringOmega * v;
    x += v;
    if (std::fabs(x - edge) < 0.5 && std::fabs(v) < 0.05) {
        x = edge;
        v = 0;
        moving = false;
    }
    return moving;
}

bool ScrollMotion::step(int64_t nowMs, Point* offset) {
    if (kind_ == Kind::Glide) {
        const double t = std::clamp(double(nowMs - startMs_) / double(durationMs_), 0.0, 1.0);
        const double e = Animator::ease(curve_, t);
        *offset = {from_.x + (to_.x - from_.x) * e, from_.y + (to_.y - from_.y) * e};
        if (t >= 1.0) {
            *offset = to_;
            kind_ = Kind::None;
        }
        return kind_ != Kind::None;
    }
    if (kind_ != Kind::Decelerate) return false;
    // Both axes are stepped before the test, so one that has come to rest does not hold up the
    // other.
    for (; lastMs_ < nowMs; ++lastMs_) {
        const bool x = ax_.stepMs(rate_, bounces_);
        const bool y = ay_.stepMs(rate_, bounces_);
        if (!x && !y) {
            kind_ = Kind::None;
            break;
        }
    }
    *offset = {ax_.x, ay_.x};
    return kind_ != Kind::None;
}

}  // namespace pellox::ui
