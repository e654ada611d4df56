// Gesture recognisers: each watches the touches that begin on its view or below it and
// turns them into a gesture, calling its actions on every change of state.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace pellox::ui {

class GestureRecognizer;
class View;
class Window;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
// A discrete gesture (a tap) goes from Possible straight to Ended ("recognised").

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                       GestureRecognizer&) {
        return false;
    }
    virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

// Time and distance limits of the recognisers.
inline constexpr int kTapIntervalMs = 350;       // a further tap must begin within this
inline constexpr int kLongPressMinimumMs = 500;  // the platform default
inline constexpr double kTapSlop = 10.0;         // points a tapping finger may move
inline constexpr double kPanHysteresis = 10.0;   // points before a pan begins
inline constexpr double kPinchHysteresis = 8.0;  // change of finger distance before a pinch begins
inline constexpr double kRotationHysteresis = 0.1;  // radians before a rotation begins

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }
    GestureRecognizerDelegate* delegate() const { return delegate_; }
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
    // This recogniser recognises only once the other has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the gesture's touches (of the last ones, once they ended).
    Point locationInView(const View* view) const;
    int numberOfTouches() const;
    Point locationOfTouch_inView(int index, const View* view) const;

    // Internal to the layer: the touch routing of the window.
    struct Access;

protected:
    friend struct Access;
    friend class View;

    // Subclasses see touches only while the gesture is still being decided or runs.
    virtual void touchesBegan(const TouchSet& touches) = 0;
    virtual void touchesMoved(const TouchSet& touches) = 0;
    virtual void touchesEnded(const TouchSet& touches) = 0;
    virtual void touchesCancelled(const TouchSet& touches);
    // Ready for the next gesture (the last one's values may stay readable).
    virtual void reset() {}
    // True while waiting on the clock (a tap waiting for its next tap).
    virtual bool isWaiting() const { return false; }

    // Asks for a new state; the arena may hold it back (failure requirements) or refuse it.
    void setState(GestureState state);
    // Touches of this gesture that are down, in window coordinates.
    const std::vector<Touch>& activeTouches() const { return touches_; }
    Point centroid() const;
    int64_t nowMs() const;

private:
    GestureState state_ = GestureState::Possible;
    GestureState pending_ = GestureState::Possible;  // held back until requirements fail
    View* view_ = nullptr;
    Window* arena_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    GestureRecognizerDelegate* delegate_ = nullptr;
    std::vector<std::function<void(GestureRecognizer&)>> actions_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::vector<Touch> touches_;  // down now
    Point lastCentroid_;          // kept after the touches end
    std::vector<Point> lastPoints_;
};

}  // namespace pellox::ui
