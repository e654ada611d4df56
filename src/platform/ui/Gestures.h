// The gesture recognisers that screens and the map use.
#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/GestureRecognizer.h"

namespace pellox::ui {

// Taps with a number of taps and of fingers; recognised when the last finger lifts.
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;
    bool isWaiting() const override { return taps_ > 0; }

private:
    int taps_ = 0;
    int maxFingers_ = 0;
    std::vector<Touch> starts_;
    foundation::Timer timer_;
};

// A finger held still for the minimum duration; then it may move until it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration = kLongPressMinimumMs / 1000.0;
    double allowableMovement = kTapSlop;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

private:
    std::vector<Touch> starts_;
    foundation::Timer timer_;
};

// Fingers dragged across the view; reports the translation and the velocity.
class PanGestureRecognizer : public GestureRecognizer {
public:
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1 << 20;

    Point translationInView(const View* view) const;
    void setTranslation_inView(const Point& translation, const View* view);
    Point velocityInView(const View* view) const;  // points per second

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

private:
    void track();
    void rebase(const Point& centroid);
    Point start_;     // centroid where the translation is zero
    Point current_;
    Point velocity_;
    Point lastSample_;
    int64_t lastSampleMs_ = 0;
    bool tracking_ = false;
};

// What pinch and rotation share: a value measured from two fingers, its velocity, and
// a threshold it must pass before the gesture begins.
class TwoFingerGestureRecognizer : public GestureRecognizer {
public:
    double velocity() const { return velocity_; }  // value per second

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override { armed_ = false; }

    virtual double restValue() const = 0;         // the value when the fingers land
    virtual void anchor() = 0;                    // two fingers are down: fix the reference
    virtual double measure() const = 0;           // the value for the fingers' places now
    virtual bool farEnough(double value) const = 0;
    double distance() const;
    double angle() const;

    double value_ = 0;
    double velocity_ = 0;

private:
    bool armed_ = false;
    int64_t lastMs_ = 0;
};

// Two fingers moving apart or together: the scale of their distance.
class PinchGestureRecognizer : public TwoFingerGestureRecognizer {
public:
    PinchGestureRecognizer() { value_ = 1.0; }
    double scale() const { return value_; }
    void setScale(double scale);

protected:
    double restValue() const override { return 1.0; }
    void anchor() override;
    double measure() const override;
    bool farEnough(double value) const override;

private:
    double initial_ = 0;
};

// Two fingers turning about each other: the rotation in radians (clockwise positive).
class RotationGestureRecognizer : public TwoFingerGestureRecognizer {
public:
    double rotation() const { return value_; }
    void setRotation(double rotation);

protected:
    double restValue() const override { return 0.0; }
    void anchor() override;
    double measure() const override;
    bool farEnough(double value) const override;

private:
    double base_ = 0;
};

}  // namespace pellox::ui
