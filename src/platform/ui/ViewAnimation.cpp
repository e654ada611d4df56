/*
 * Runs view animations as tracks laid over values that have already changed. While
 * animateWithDuration runs its block, gCapture is set and the view setters call record, which adds
 * one track per changed property. Nothing is stepped: presentation works out the value for the
 * current time whenever it is asked. The tracks of one call share a group, which counts those
 * remaining and owns a timer; endGroup removes them when it fires and reports to the completion. A
 * track cut short marks its group unfinished. The state is global and unlocked, so all of it
 * belongs on the main thread.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Window.h"

namespace pellox::ui {
namespace {

using foundation::UiClock;
using Group = Animator::Group;

// The settings of the animateWithDuration call now running its block. It lives on that call's
// stack, and start already includes the delay.
struct Capture {
    std::shared_ptr<Group> group;
    int64_t start = 0;
    int64_t durationMs = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
};
Capture* gCapture = nullptr;        // main thread only
// Holds exactly the views whose anim_ is set, so the two must change together, as they do in
// state, dropIfIdle and clear.
std::set<const View*> gAnimating;   // views with tracks or a transition

// 0.25 gives 250. Zero, negative and non-finite times, and those that round below one millisecond
// such as 0.0004, give 0, which callers treat as no animation.
int64_t toMs(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

// Posts the completion instead of calling it, because this can be reached from a setter or a
// view's destructor. The done flag keeps it to one call.
void completeLater(const std::shared_ptr<Group>& g, bool finished) {
    if (g->done) return;
    g->done = true;
    g->endTimer.invalidate();
    if (g->completion) {
        foundation::performOnMainThread([c = std::move(g->completion), finished] { c(finished); });
    }
}

// The group's list holds raw pointers that endGroup follows, so a view must be taken out before it
// dies.
void unlinkView(const std::shared_ptr<Group>& g, View* v) { std::erase(g->views, v); }

// One track (or transition) of a group is gone; cut short, the group may end unfinished.
void trackGone(const std::shared_ptr<Group>& g, bool finished) {
    if (!g) return;
    if (!finished) g->allFinished = false;
    // While other tracks remain, the group runs on and its timer reports false. With three tracks
    // and one cut short, two are left to finish.
    if (--g->remaining <= 0 && !finished) completeLater(g, false);
}

void scheduleEnd(const std::shared_ptr<Group>& g, int64_t afterMs) {
    // The group owns the timer; a strong pointer in its callback would keep the group alive
    // through itself. The tracks and transitions own the group.
    std::weak_ptr<Group> weak = g;
    g->endTimer = foundation::Timer::scheduledTimer(double(afterMs) / 1000.0, false, [weak] { Animator::endGroup(weak); });
}

}  // namespace

// Also true in a block of zero duration, where record then adds nothing.
bool Animator::capturing() { return gCapture != nullptr; }

void Animator::dropIfIdle(View* v) {
    if (v->anim_ && v->anim_->tracks.empty() && !v->anim_->transition) {
        v->anim_.reset();
        gAnimating.erase(v);
    }
}
bool Animator::anyActive() { return !gAnimating.empty(); }

double Animator::ease(AnimationCurve curve, double t) {
    // Past the end the value holds at its last point until the timer removes the track.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::Linear: return t;
        case AnimationCurve::EaseIn: return t * t;
        case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
        // Slow at both ends: a quarter of the time gives about 0.16 of the way, half gives 0.5.
        case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

View::AnimState& Animator::state(View* v) {
    if (!v->anim_) {
        v->anim_ = std::make_unique<View::AnimState>();
        gAnimating.insert(v);
    }
    return *v->anim_;
}

void Animator::addTrack(View* v, View::AnimState::Track track) {
    auto& st = state(v);
    // A property has one track at a time, so the newer one takes over. removeTrack leaves anim_ in
    // place even when it empties it, which keeps st valid.
    removeTrack(v, track.prop, false);
    track.group->remaining++;
    if (std::find(track.group->views.begin(), track.group->views.end(), v) == track.group->views.end()) {
        track.group->views.push_back(v);
    }
    st.tracks.push_back(std::move(track));
    v->setNeedsDisplay();
}

void Animator::removeTrack(View* v, Prop prop, bool finished) {
    if (!v->anim_) return;
    auto& tracks = v->anim_->tracks;
    for (auto it = tracks.begin(); it != tracks.end(); ++it) {
        if (it->prop != prop) continue;
        auto g = it->group;
        tracks.erase(it);
        // The view stays in the group's list while another of its tracks, or its transition,
        // belongs to the same group.
        if (std::none_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.group == g; }) &&
            !(v->anim_->transition && v->anim_->transition->group == g)) {
            unlinkView(g, v);
        }
        trackGone(g, finished);
        break;
    }
}

void Animator::record(View* v, Prop prop, const Value& from, const Value& to) {
    if (!gCapture || gCapture->durationMs <= 0) return;
    // A value that does not change gets no track, so a block that changes nothing completes at
    // once.
    if (std::equal(std::begin(from.v), std::end(from.v), std::begin(to.v))) return;
    View::AnimState::Track t;
    t.prop = prop;
    t.from = from;
    t.to = to;
    t.start = gCapture->start;
    t.durationMs = gCapture->durationMs;
    t.curve = gCapture->curve;
    t.group = gCapture->group;
    addTrack(v, std::move(t));
}

Animator::Value Animator::presentation(const View* v, Prop prop, const Value& model) {
    if (!v->anim_) return model;
    for (const auto& t : v->anim_->tracks) {
        if (t.prop != prop) continue;
        const int64_t now = UiClock::shared().nowMs();
        // The stored value is already the final one, so during a delay the first value has to be
        // shown instead.
        if (now < t.start) return t.keyframes.empty() ? t.from : Value{{t.keyframes.front(), 0, 0, 0}};
        const double raw = t.durationMs > 0 ? double(now - t.start) / double(t.durationMs) : 1.0;
        const double e = ease(t.curve, raw);
        if (!t.keyframes.empty()) {
            const double pos = e * double(t.keyframes.size() - 1);
            // Three keyframes at eased time 0.75 give position 1.5, halfway between the second and
            // third. At 1 the position is 2; the limit keeps i at 1 with f at 1, which is the last
            // value. This needs at least two keyframes.
            const size_t i = std::min(static_cast<size_t>(pos), t.keyframes.size() - 2);
            const double f = pos - double(i);
            return Value{{t.keyframes[i] + (t.keyframes[i + 1] - t.keyframes[i]) * f, 0, 0, 0}};
        }
        Value out;
        for (int k = 0; k < 4; ++k) out.v[k] = t.from.v[k] + (t.to.v[k] - t.from.v[k]) * e;
        return out;
    }
    return model;
}

void Animator::endGroup(const std::weak_ptr<Group>& weak) {
    auto g = weak.lock();
    if (!g || g->done) return;
    // A copy, since unlinkView shortens the group's list during the loop.
    const auto views = g->views;
    for (View* v : views) {
        if (!v->anim_) continue;
        auto& tracks = v->anim_->tracks;
        for (auto it = tracks.begin(); it != tracks.end();) {
            if (it->group == g) {
                // Erased here and not through removeTrack, which would count the track as cut
                // short. The local g keeps the group alive once its last track is gone.
                it = tracks.erase(it);
                g->remaining--;
            } else {
                ++it;
            }
        }
        if (v->anim_->transition && v->anim_->transition->group == g) {
            v->anim_->transition.reset();
            g->remaining--;
        }
        unlinkView(g, v);
        v->setNeedsDisplay();
        dropIfIdle(v);
    }
    g->done = true;
    // Called directly, as this already runs from the timer. It gets false if a track was replaced
    // or removed earlier.
    if (auto c = std::move(g->completion)) c(g->allFinished);
}

void Animator::clear(View* v, bool repaint) {
    if (!v->anim_) return;
    // The state is taken off the view first, so the view already counts as idle while its groups
    // are told.
    auto st = std::move(v->anim_);
    gAnimating.erase(v);
    for (auto& t : st->tracks) {
        unlinkView(t.group, v);
        trackGone(t.group, false);
    }
    if (st->transition) {
        unlinkView(st->transition->group, v);
        trackGone(st->transition->group, false);
    }
    if (repaint) v->setNeedsDisplay();
}

// For a view being destroyed, which must not ask for a repaint. removeAll does ask, and the view
// then shows its stored values.
void Animator::forget(View* v) { clear(v, false); }
void Animator::removeAll(View* v) { clear(v, true); }
bool Animator::has(const View* v) { return v->anim_ != nullptr; }

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion, const AnimationOptions& options) {
    Capture cap;
    cap.group = std::make_shared<Group>();
    cap.group->completion = std::move(completion);
    cap.start = UiClock::shared().nowMs() + toMs(options.delay);
    cap.durationMs = toMs(duration);
    cap.curve = options.curve;
    // Blocks may nest: changes in the inner one join its own group and timing, and the outer
    // settings return afterwards.
    Capture* outer = gCapture;
    gCapture = &cap;
    if (animations) animations();
    gCapture = outer;
    if (cap.group->remaining == 0) {
        completeLater(cap.group, true);  // nothing moved: done at once, as the phone does
    } else {
        // All tracks of the call share one start and duration, so a single timer ends them
        // together.
        scheduleEnd(cap.group, toMs(options.delay) + cap.durationMs);
    }
}

void View::addScaleKeyframeAnimation(double duration, std::vector<double> values, AnimationCurve curve,
                                     std::function<void(bool)> completion) {
    auto g = std::make_shared<Group>();
    g->completion = std::move(completion);
    // Interpolation needs a pair of values; with fewer, or no time, the completion still comes,
    // with true.
    if (values.size() < 2 || toMs(duration) <= 0) {
        completeLater(g, true);
        return;
    }
    View::AnimState::Track t;
    t.prop = Animator::Prop::Scale;
    t.keyframes = std::move(values);
    t.start = UiClock::shared().nowMs();
    t.durationMs = toMs(duration);
    t.curve = curve;
    t.group = g;
    // Takes the place of a running scale animation. It has its own group, so an enclosing
    // animations block does not wait for it.
    Animator::addTrack(this, std::move(t));
    scheduleEnd(g, toMs(duration));
}

void View::addTransition(const ViewTransition& transition, std::function<void(bool)> completion) {
    auto g = std::make_shared<Group>();
    g->completion = std::move(completion);
    const int64_t ms = toMs(transition.duration);
    if (ms <= 0) {
        completeLater(g, true);
        return;
    }
    auto tr = std::make_unique<View::AnimState::Transition>();
    tr->style = transition;
    // Must be called before the content changes, or the picture would already show the new
    // content.
    tr->before = Painter::snapshot(*this, 2.0);  // what the view shows before the change
    tr->start = UiClock::shared().nowMs();
    tr->durationMs = ms;
    tr->group = g;
    auto& st = Animator::state(this);
    // A view has one transition at a time; the earlier one's completion gets false.
    if (st.transition) {
        auto old = st.transition->group;
        st.transition.reset();
        unlinkView(old, this);
        trackGone(old, false);
    }
    st.transition = std::move(tr);
    // Transitions do not pass through addTrack, so the count and the view are entered by hand.
    g->remaining = 1;
    g->views.push_back(this);
    scheduleEnd(g, ms);
    setNeedsDisplay();
}

}  // namespace pellox::ui
