// Internal to the interface layer: the running view animations and transitions.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pellox::ui {

enum class AnimProp { Frame, Alpha, Rotation, Scale };
struct AnimValue {
    double v[4] = {0, 0, 0, 0};
};
// The animations started together: their completion runs once all of them are done.
struct AnimGroup {
    std::function<void(bool)> completion;
    std::vector<View*> views;  // views with a track of this group
    int remaining = 0;
    bool allFinished = true;
    bool done = false;
    foundation::Timer endTimer;
};

struct View::AnimState {
    struct Track {
        AnimProp prop = AnimProp::Frame;
        AnimValue from, to;
        std::vector<double> keyframes;  // scale values at equal steps; presentation only
        int64_t start = 0;              // after the delay
        int64_t durationMs = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        std::shared_ptr<AnimGroup> group;
    };
    struct Transition {
        ViewTransition style;
        Image before;  // what the view showed when the transition was added
        int64_t start = 0;
        int64_t durationMs = 0;
        std::shared_ptr<AnimGroup> group;
    };
    std::vector<Track> tracks;
    std::unique_ptr<Transition> transition;
};

struct Animator {
    using Prop = AnimProp;
    using Value = AnimValue;
    using Group = AnimGroup;

    // True while the animations block of animateWithDuration runs.
    static bool capturing();
    // A property of v changes from `from` (what is shown now) to `to` inside the block.
    static void record(View* v, Prop prop, const Value& from, const Value& to);
    // What is shown now for a property whose model value is `model`.
    static Value presentation(const View* v, Prop prop, const Value& model);
    static void forget(View* v);     // the view goes away
    static void removeAll(View* v);  // completions get false
    static bool has(const View* v);
    static bool anyActive();
    static double ease(AnimationCurve curve, double t);

    // Internal steps.
    static View::AnimState& state(View* v);
    static void addTrack(View* v, View::AnimState::Track track);
    static void removeTrack(View* v, Prop prop, bool finished);
    static void endGroup(const std::weak_ptr<Group>& group);
    static void clear(View* v, bool repaint);
    static void dropIfIdle(View* v);
};

}  // namespace pellox::ui
