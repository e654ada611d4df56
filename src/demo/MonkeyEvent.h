// One input of the random-input run, with everything needed to send it again: points in
// window coordinates, a duration or count, and the text typed. One JSON line each in the
// run's event list, so that a failed run replays from its list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace pellox::ui {
class UiDriver;
}

namespace demo {

enum class MonkeyKind {
    Tap,          // a: the point
    DoubleTap,    // a
    TwoFingerTap, // a
    LongPress,    // a, n: the hold in ms
    Drag,         // a to b in n ms, resting before the lift
    Swipe,        // a to b in n ms, lifted while moving (a fling)
    Pinch,        // a: the centre, b.x to b.y: the fingers' distance, n ms
    Rotate,       // a: the centre, b.x: radians, n ms
    Type,         // text, a key per character
    Compose,      // text: the pinyin composed, commit: the text chosen
    Return,
    Backspace,    // n times
    Back,         // a: the back button's point
    Answer,       // a: the alert or sheet button's point
    RotateDevice, // n: the orientation
    Background,   // n: the ms spent in the background
    Advance,      // n: the ms the clock moves
    Wait,         // n: the most ms the clock moves, a frame at a time, for the app to answer
};

struct MonkeyEvent {
    MonkeyKind kind = MonkeyKind::Advance;
    pellox::ui::Point a, b;
    int64_t n = 0;
    std::string text, commit;

    // One line of JSON, with the screen on top as the event was sent (for a person reading
    // the list; a replay sends the events whatever screen it meets); readable by parse().
    std::string line(int64_t index, const std::string& screen = {}) const;
    static std::optional<MonkeyEvent> parse(const std::string& line);
    // Sends the input through the driver; a wait ends early once `answered` holds, and
    // `rest` runs after each of its frames (the app's threads waited for).
    void send(pellox::ui::UiDriver& ui, const std::function<bool()>& answered = {},
              const std::function<void()>& rest = {}) const;
};

const char* monkeyKindName(MonkeyKind kind);

}  // namespace demo
