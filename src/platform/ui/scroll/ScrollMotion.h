// Internal to the interface layer: how a scroll view's content moves without a finger on
// it, stepped on the interface clock in one-millisecond steps so that a run is the same
// however the clock is advanced. Deceleration slows the content by a rate per
// millisecond; past an edge a critically damped spring pulls it back (the bounce); a
// glide moves to a chosen offset along a curve in a set time.
#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewAnimation.h"

namespace pellox::ui {

// Where the content offset may rest along one axis.
struct ScrollRange {
    double min = 0;
    double max = 0;
    double clamp(double v) const { return v < min ? min : v > max ? max : v; }
};

// The offset shown while a finger pulls the content past an edge: the further it
// pulls, the less the content follows.
double rubberBand(double offset, const ScrollRange& range, double dimension);

// How far content moving at velocity (points per second) travels while it slows down.
double decelerationDistance(double velocity, double rate);

class ScrollMotion {
public:
    enum class Kind { None, Decelerate, Glide };

    // Slows down from velocity (points per second) on the axes that move.
    void decelerate(int64_t nowMs, const Point& from, const Point& velocity, const ScrollRange& x, const ScrollRange& y,
                    bool moveX, bool moveY, double rate, bool bounces);
    void glide(int64_t nowMs, const Point& from, const Point& to, int64_t durationMs, AnimationCurve curve);
    // Moves to nowMs; false once the motion has come to rest at *offset.
    bool step(int64_t nowMs, Point* offset);
    void stop() { kind_ = Kind::None; }
    // The content was moved by code while in motion: the motion goes on from there.
    void shift(const Point& delta);
    Kind kind() const { return kind_; }

private:
    struct Axis {
        double x = 0, v = 0;  // offset and points per millisecond
        ScrollRange range;
        bool moving = false;
        bool stepMs(double rate, bool bounces);  // false once at rest
    };
    Kind kind_ = Kind::None;
    Axis ax_, ay_;
    double rate_ = 0.998;
    bool bounces_ = true;
    int64_t lastMs_ = 0;
    Point from_, to_;
    int64_t startMs_ = 0, durationMs_ = 0;
    AnimationCurve curve_ = AnimationCurve::EaseOut;
};

}  // namespace pellox::ui
