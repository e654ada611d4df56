// Options of view animations and transitions; every one of them runs on the interface clock.
#pragma once

namespace pellox::ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    double delay = 0.0;  // seconds
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// A change of a view's content shown as a transition over its duration: the old content
// (captured when the transition is added) gives way to whatever the view shows next.
struct ViewTransition {
    enum class Type { Fade, Push, MoveIn, Reveal, FlipFromLeft, FlipFromRight, CurlUp, CurlDown };
    enum class Direction { FromRight, FromLeft, FromTop, FromBottom };
    Type type = Type::Fade;
    Direction direction = Direction::FromRight;
    double duration = 0.25;  // seconds
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// Time values of the layer, in milliseconds on the interface clock.
inline constexpr int kNavigationTransitionMs = 350;
inline constexpr int kModalTransitionMs = 350;
inline constexpr int kPanelFadeMs = 200;
inline constexpr int kKeyboardAnimationMs = 250;

}  // namespace pellox::ui
