/*
 * Holds what the recognisers have in common: requests for a new state, and the position and number
 * of the gesture's touches. State changes go through one request to the window's routing, which
 * decides whether they take effect. Positions are kept in window coordinates and converted only
 * when asked for; once no touch is down, the last known values answer instead.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/foundation/UiClock.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowImpl.h"

namespace pellox::ui {

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Only a running gesture is cancelled; in any other state the recogniser keeps its state.
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed)) setState(GestureState::Cancelled);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    // A recogniser waiting for itself could never proceed, so it is ignored, as is null. The list
    // holds weak references and does not keep the other alive.
    if (other && other.get() != this) requiredToFail_.push_back(other);
}

void GestureRecognizer::touchesCancelled(const TouchSet&) {
    // A gesture that had begun is cancelled; one still undecided never started and therefore
    // fails.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else {
        setState(GestureState::Failed);
    }
}

void GestureRecognizer::setState(GestureState s) { Access::request(*this, s); }

Point GestureRecognizer::centroid() const {
    // Also guards the division below against zero touches.
    if (touches_.empty()) return lastCentroid_;
    Point c;
    for (const Touch& t : touches_) {
        c.x += t.windowLocation.x;
        c.y += t.windowLocation.y;
    }
    // The plain average: touches at (10, 20) and (30, 40) give (20, 30).
    return {c.x / double(touches_.size()), c.y / double(touches_.size())};
}

Point GestureRecognizer::locationInView(const View* v) const {
    const Point c = centroid();
    // The null source view stands for window coordinates; without a target view the point is
    // returned in those.
    return v ? v->convertPoint_fromView(c, nullptr) : c;
}

int GestureRecognizer::numberOfTouches() const {
    // Uses the same choice of list as locationOfTouch_inView, so indexes below this count are
    // valid there.
    return touches_.empty() ? static_cast<int>(lastPoints_.size()) : static_cast<int>(touches_.size());
}

Point GestureRecognizer::locationOfTouch_inView(int index, const View* v) const {
    Point p;
    if (!touches_.empty()) {
        // An index out of range yields a default point, without conversion to the view.
        if (index < 0 || index >= static_cast<int>(touches_.size())) return {};
        p = touches_[static_cast<size_t>(index)].windowLocation;
    } else {
        if (index < 0 || index >= static_cast<int>(lastPoints_.size())) return {};
        p = lastPoints_[static_cast<size_t>(index)];
    }
    return v ? v->convertPoint_fromView(p, nullptr) : p;
}

int64_t GestureRecognizer::nowMs() const { return foundation::UiClock::shared().nowMs(); }

}  // namespace pellox::ui
