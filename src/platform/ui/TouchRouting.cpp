// Touch routing of the window: hit testing, the gesture arena (failure requirements,
// simultaneous recognition, cancelling the touches of views) and delivery to views.
#include <algorithm>
#include <cmath>

#include "platform/foundation/UiClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/MenuController.h"

namespace pellox::ui {
namespace {

using GR = GestureRecognizer;

bool ongoing(GestureState s) { return s == GestureState::Began || s == GestureState::Changed; }
bool terminal(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}

}  // namespace

// --- arena -----------------------------------------------------------------------------

namespace {

bool simultaneous(GR& a, GR& b) {
    if (a.delegate() && a.delegate()->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) return true;
    return b.delegate() && b.delegate()->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a);
}

std::shared_ptr<View> keepAlive(View* v) { return v ? v->weak_from_this().lock() : nullptr; }

bool engaged(Window& w, const GR* g) {
    const auto& a = w.impl().active;
    return std::any_of(a.begin(), a.end(), [g](const std::shared_ptr<GR>& x) { return x.get() == g; });
}

}  // namespace

void GR::Access::engage(Window& w, GR& g, const Touch& t) {
    auto& active = w.impl().active;
    if (!engaged(w, &g)) active.push_back(g.shared_from_this());
    g.arena_ = &w;
    g.touches_.push_back(t);
}

void GR::Access::resolvePending(Window& w) {
    for (auto& o : std::vector(w.impl().active)) {
        if (o->pending_ == GestureState::Possible || terminal(o->state_)) continue;
        const GestureState want = o->pending_;
        o->pending_ = GestureState::Possible;
        request(*o, want);
    }
}

void GR::Access::request(GR& g, GestureState s) {
    Window* w = g.arena_;
    if (terminal(g.state_) || !w) return;
    auto keep = g.shared_from_this();  // actions may drop the view and its recognisers
    auto fire = [&](GestureState to) {
        g.state_ = to;
        for (auto& a : std::vector(g.actions_)) a(g);
    };
    auto fail = [&] {
        g.pending_ = GestureState::Possible;
        g.state_ = ongoing(g.state_) ? GestureState::Cancelled : GestureState::Failed;
        if (g.state_ == GestureState::Cancelled) fire(GestureState::Cancelled);
        resolvePending(*w);  // recognisers that waited for this one to fail may go now
        if (!w->impl().dispatching) sweep(*w);
    };
    if (s == GestureState::Failed) return fail();
    if (s == GestureState::Cancelled) return ongoing(g.state_) ? fire(GestureState::Cancelled) : fail();
    if (s == GestureState::Changed) {
        if (ongoing(g.state_)) fire(GestureState::Changed);
        return;
    }
    if (ongoing(g.state_)) {  // Began again is ignored; Ended finishes
        if (s == GestureState::Ended) fire(GestureState::Ended);
        return;
    }
    // From Possible to Began or recognised (Ended).
    if (!g.enabled_ || !g.view_ || (g.delegate_ && !g.delegate_->gestureRecognizerShouldBegin(g))) return fail();
    for (auto& weak : g.requiredToFail_) {
        auto r = weak.lock();
        if (!r || !engaged(*w, r.get()) || r->state_ == GestureState::Failed) continue;
        if (r->state_ == GestureState::Possible) {
            g.pending_ = s;  // decided once the other one fails or succeeds
            return;
        }
        return fail();  // the other one recognised
    }
    for (auto& o : w->impl().active) {
        if (o.get() != &g && ongoing(o->state_) && !simultaneous(g, *o)) return fail();
    }
    g.pending_ = GestureState::Possible;
    // Others still deciding lose, unless both may run together.
    for (auto& o : std::vector(w->impl().active)) {
        if (o.get() == &g || o->state_ != GestureState::Possible) continue;
        const bool waitsForMe = std::any_of(o->requiredToFail_.begin(), o->requiredToFail_.end(),
                                            [&](const std::weak_ptr<GR>& x) { return x.lock().get() == &g; });
        if (waitsForMe || !simultaneous(g, *o)) {
            o->pending_ = GestureState::Possible;
            o->state_ = GestureState::Failed;
        }
    }
    if (g.cancelsTouches_) {
        // The views lose the touches that this gesture took.
        std::vector<std::pair<std::shared_ptr<View>, Touch>> cancelled;
        for (const Touch& t : g.touches_) {
            auto it = w->impl().touches.find(t.finger);
            if (it == w->impl().touches.end() || it->second.viewCancelled || !it->second.touch.view) continue;
            it->second.viewCancelled = true;
            Touch c = it->second.touch;
            c.phase = TouchPhase::Cancelled;
            if (auto v = keepAlive(c.view)) cancelled.emplace_back(std::move(v), c);
        }
        TouchEvent ev;
        ev.timestampMs = foundation::UiClock::shared().nowMs();
        for (auto& [view, touch] : cancelled) view->touchesCancelled(TouchSet{touch}, ev);
    }
    fire(s);
    resolvePending(*w);  // those that waited for this one fail now
    if (!w->impl().dispatching) sweep(*w);
}

void GR::Access::deliver(Window& w, GR& g) {
    // This event's changes to the gesture's touches.
    TouchSet began, moved, ended, cancelled;
    for (Touch& t : g.touches_) {
        auto it = w.impl().touches.find(t.finger);
        if (it == w.impl().touches.end() || !it->second.changed) continue;
        t = it->second.touch;
        switch (t.phase) {
            case TouchPhase::Began: began.push_back(t); break;
            case TouchPhase::Moved: moved.push_back(t); break;
            case TouchPhase::Ended: ended.push_back(t); break;
            case TouchPhase::Cancelled: cancelled.push_back(t); break;
            case TouchPhase::Stationary: break;
        }
    }
    auto live = [&] { return !terminal(g.state_) && g.pending_ == GestureState::Possible; };
    if (!began.empty() && live()) g.touchesBegan(began);
    if (!moved.empty() && live()) g.touchesMoved(moved);
    if (!ended.empty() && live()) g.touchesEnded(ended);
    if (!cancelled.empty() && live()) g.touchesCancelled(cancelled);
    if (!ended.empty() || !cancelled.empty()) {
        g.lastPoints_.clear();
        for (const Touch& t : g.touches_) g.lastPoints_.push_back(t.windowLocation);
        g.lastCentroid_ = g.centroid();
        std::erase_if(g.touches_, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        });
    }
}

void GR::Access::sweep(Window& w) {
    auto& active = w.impl().active;
    for (auto it = active.begin(); it != active.end();) {
        GR& g = **it;
        const bool idle = g.touches_.empty() && g.pending_ == GestureState::Possible &&
                          (terminal(g.state_) || (g.state_ == GestureState::Possible && !g.isWaiting()));
        if (idle || !g.view_) {
            g.reset();
            g.state_ = GestureState::Possible;
            g.pending_ = GestureState::Possible;
            g.touches_.clear();
            g.arena_ = nullptr;
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

void GR::Access::viewLeaving(Window& w, View* v) {
    for (auto& [finger, rec] : w.impl().touches) {
        if (rec.touch.view == v) rec.touch.view = nullptr;
    }
}

// --- a tap outside the fields ends editing -----------------------------------------------

namespace {

// A row its list would select, like a control, is the list's to act on: a history text gives
// the search bar the keyboard, a profile row ends the editing.
bool selectableRow(const View& v) {
    if (!dynamic_cast<const TableViewCell*>(&v) || !v.isUserInteractionEnabled()) return false;
    for (const View* s = v.superview(); s; s = s->superview()) {
        if (const auto* table = dynamic_cast<const TableView*>(s)) return table->isEditing() || table->allowsSelection();
    }
    return false;
}

// Anywhere but on a text input (it takes the focus itself), an enabled control (the date
// picker too) or a row its list selects (what it does decides: 发送 goes on typing, 登录 ends
// it), an alert or sheet, the edit menu, and the keyboard (its close key lowers it itself).
bool outsideEditing(Window& w, View* hit) {
    Window::Impl& d = w.impl();
    const auto menu = d.menuView.lock();
    for (View* v = hit; v && v != &w; v = v->superview()) {
        if (v == d.keyboardView.get() || v == menu.get() || v == d.panelLayer.get() || v->canBecomeFirstResponder()) return false;
        if (const auto* c = dynamic_cast<const Control*>(v); c && c->isEnabled()) return false;
        if (selectableRow(*v)) return false;
    }
    return hit != nullptr;
}

// Down and up again without a drag, a hold or a second finger, with the same responder
// editing as when it went down (a tap that moved the focus on leaves it there).
bool tapEndsEditing(Window& w, const TouchRecord& rec, int64_t now) {
    const Window::Impl& d = w.impl();
    if (!rec.mayEndEditing || rec.touch.phase != TouchPhase::Ended || now - rec.startMs >= kLongPressMinimumMs) return false;
    return d.firstResponder && d.firstResponder == rec.responder;
}

}  // namespace

// --- window ----------------------------------------------------------------------------

void Window::sendTouches(const std::vector<TouchInput>& inputs) {
    layoutPending();
    Impl& d = *impl_;
    auto keepWindow = weak_from_this().lock();
    const int64_t now = foundation::UiClock::shared().nowMs();
    for (auto& [f, rec] : d.touches) rec.changed = false;

    std::vector<std::shared_ptr<GestureRecognizer>> newlyEngaged;
    for (const TouchInput& in : inputs) {
        auto it = d.touches.find(in.finger);
        if (in.phase == TouchPhase::Began) {
            if (it != d.touches.end()) continue;  // this finger is already down
            TouchRecord rec;
            Touch& t = rec.touch;
            t.finger = in.finger;
            t.phase = TouchPhase::Began;
            t.windowLocation = t.previousWindowLocation = in.location;
            t.timestampMs = now;
            t.window = this;
            const bool again = now - d.lastTapEndMs <= kTapIntervalMs &&
                               std::hypot(in.location.x - d.lastTapPoint.x, in.location.y - d.lastTapPoint.y) <= 2 * kTapSlop;
            t.tapCount = again ? d.lastTapCount + 1 : 1;
            t.view = hitTest(in.location);
            MenuController::shared().touchBegan(*this, t.view);
            rec.changed = true;
            for (auto& [finger, other] : d.touches) other.mayEndEditing = false;  // two fingers make no tap
            rec.responder = d.firstResponder;
            rec.start = in.location;
            rec.startMs = now;
            // A tap on what covers the input (a dialog's dimmed ground) leaves it be.
            rec.mayEndEditing = d.touches.empty() && typingTarget() && outsideEditing(*this, t.view);
            d.touches[in.finger] = rec;
            for (View* v = t.view; v; v = v->superview()) {
                for (auto& g : v->gestureRecognizers()) {
                    if (!g->isEnabled()) continue;
                    if (g->delegate() && !g->delegate()->gestureRecognizer_shouldReceiveTouch(*g, t)) continue;
                    GestureRecognizer::Access::engage(*this, *g, t);
                }
            }
        } else {
            if (it == d.touches.end()) continue;  // never began
            Touch& t = it->second.touch;
            t.previousWindowLocation = t.windowLocation;
            t.windowLocation = in.location;
            t.phase = in.phase == TouchPhase::Stationary ? TouchPhase::Moved : in.phase;
            t.timestampMs = now;
            it->second.changed = true;
            const Point& s = it->second.start;
            if (std::hypot(in.location.x - s.x, in.location.y - s.y) > kTapSlop) it->second.mayEndEditing = false;
        }
    }

    d.dispatching = true;
    for (auto& g : std::vector(d.active)) GestureRecognizer::Access::deliver(*this, *g);

    // Views get what no recogniser took from them, grouped by view and phase.
    TouchEvent ev;
    ev.timestampMs = now;
    for (auto& [f, rec] : d.touches) ev.allTouches.push_back(rec.touch);
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        std::vector<std::pair<View*, TouchSet>> groups;
        for (auto& [f, rec] : d.touches) {
            if (!rec.changed || rec.viewCancelled || !rec.touch.view || rec.touch.phase != phase) continue;
            auto g = std::find_if(groups.begin(), groups.end(), [v = rec.touch.view](auto& x) { return x.first == v; });
            if (g == groups.end()) groups.push_back({rec.touch.view, TouchSet{rec.touch}});
            else g->second.push_back(rec.touch);
        }
        for (auto& [view, set] : groups) {
            // A view may go away in an earlier handler of this event.
            const bool stillThere = std::any_of(d.touches.begin(), d.touches.end(),
                                                [v = view](auto& x) { return x.second.touch.view == v; });
            if (!stillThere) continue;
            auto keep = keepAlive(view);
            switch (phase) {
                case TouchPhase::Began: view->touchesBegan(set, ev); break;
                case TouchPhase::Moved: view->touchesMoved(set, ev); break;
                case TouchPhase::Ended: view->touchesEnded(set, ev); break;
                default: view->touchesCancelled(set, ev); break;
            }
        }
    }

    bool endEditingNow = false;
    for (auto it = d.touches.begin(); it != d.touches.end();) {
        const Touch& t = it->second.touch;
        if (it->second.changed && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled)) {
            endEditingNow = endEditingNow || tapEndsEditing(*this, it->second, now);
            if (t.phase == TouchPhase::Ended) {
                d.lastTapEndMs = now;
                d.lastTapPoint = t.windowLocation;
                d.lastTapCount = t.tapCount;
            }
            it = d.touches.erase(it);
        } else {
            ++it;
        }
    }
    d.dispatching = false;
    GestureRecognizer::Access::sweep(*this);
    // After the views and recognisers acted: through the responder's own resign, so that
    // the keyboard's will-hide notice brings what moved up for it back down.
    if (endEditingNow) endEditing(false);
}

void Window::sendWheel(const Point& location, int notches) {
    if (notches == 0) return;
    layoutPending();
    auto keepWindow = weak_from_this().lock();
    for (View* v = hitTest(location); v; v = v->superview()) {
        auto keep = keepAlive(v);
        if (v->scrollWheel(v->convertPoint_fromView(location, nullptr), notches)) return;
    }
}

}  // namespace pellox::ui
