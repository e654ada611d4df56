/*
 * Turns an input into a JSON line, a line back into an input, and an input into driver calls.
 * line() and parse() share one table of names and the short keys k, a, b, n, t and c, so a key
 * changed in one must change in the other; parse() ignores i and s. send() picks the driver call
 * by kind and reads just the fields that kind uses.
 */
#include "demo/MonkeyEvent.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/ui/UiDriver.h"
#include "platform/ui/ViewAnimation.h"

namespace demo {
namespace {

// Indexed by MonkeyKind when writing and searched for the index when reading, so the order must be
// the enum's. Renaming an entry makes parse() refuse lists written with the old name.
constexpr const char* kNames[] = {"tap",      "double_tap", "two_finger_tap", "long_press", "drag",   "swipe",
                                  "pinch",    "rotate",     "type",           "compose",    "return", "backspace",
                                  "back",     "answer",     "rotate_device",  "background", "advance",
                                  "wait"};
// Compares counts only, and relies on Wait staying the last enumerator; two swapped names would
// still compile.
static_assert(std::size(kNames) == static_cast<size_t>(MonkeyKind::Wait) + 1);

// Long moves of the clock go in steps, so that the main loop keeps answering between them.
constexpr int64_t kClockStepMs = 1000;
// A wait moves the clock a frame at a time.
constexpr int64_t kWaitFrameMs = 50;

// 2500 ms goes as 1000, 1000 and 500; zero or less moves nothing.
void advanceInSteps(pellox::ui::UiDriver& ui, int64_t ms) {
    for (int64_t left = ms; left > 0; left -= kClockStepMs) ui.advance(std::min(left, kClockStepMs));
}

}  // namespace

const char* monkeyKindName(MonkeyKind kind) { return kNames[static_cast<size_t>(kind)]; }

std::string MonkeyEvent::line(int64_t index, const std::string& screen) const {
    nlohmann::json j{{"i", index}, {"k", monkeyKindName(kind)}};
    if (!screen.empty()) j["s"] = screen;
    switch (kind) {
        // Kinds with a second pair of values write b, then fall through to write a; kinds under
        // default carry no point.
        case MonkeyKind::Drag:
        case MonkeyKind::Swipe:
        case MonkeyKind::Pinch:
        case MonkeyKind::Rotate:
            j["b"] = {b.x, b.y};
            [[fallthrough]];
        case MonkeyKind::Tap:
        case MonkeyKind::DoubleTap:
        case MonkeyKind::TwoFingerTap:
        case MonkeyKind::LongPress:
        case MonkeyKind::Back:
        case MonkeyKind::Answer:
            j["a"] = {a.x, a.y};
            break;
        default:
            break;
    }
    // Zero and empty fields are left out, as parse() leaves a missing one at its default.
    if (n) j["n"] = n;
    if (!text.empty()) j["t"] = text;
    if (!commit.empty()) j["c"] = commit;
    // Typed text may hold bytes that are no UTF-8: they are written escaped, not refused.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<MonkeyEvent> MonkeyEvent::parse(const std::string& line) {
    // With exceptions off, malformed text gives a discarded value, which the is_object() check
    // turns away.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("k") || !j["k"].is_string()) return std::nullopt;
    const auto name = std::find(std::begin(kNames), std::end(kNames), j["k"].get<std::string>());
    if (name == std::end(kNames)) return std::nullopt;
    MonkeyEvent e;
    e.kind = static_cast<MonkeyKind>(name - std::begin(kNames));
    const auto point = [&](const char* key, pellox::ui::Point* p) {
        // A missing point is accepted and keeps its default; one that is present but not a pair of
        // numbers rejects the whole line.
        if (!j.contains(key)) return true;
        const nlohmann::json& v = j[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        *p = {v[0].get<double>(), v[1].get<double>()};
        return true;
    };
    if (!point("a", &e.a) || !point("b", &e.b)) return std::nullopt;
    if (j.contains("n")) {
        if (!j["n"].is_number_integer()) return std::nullopt;
        e.n = j["n"].get<int64_t>();
    }
    if (j.contains("t") && j["t"].is_string()) e.text = j["t"].get<std::string>();
    if (j.contains("c") && j["c"].is_string()) e.commit = j["c"].get<std::string>();
    return e;
}

void MonkeyEvent::send(pellox::ui::UiDriver& ui, const std::function<bool()>& answered,
                       const std::function<void()>& rest) const {
    switch (kind) {
        case MonkeyKind::Tap:
        case MonkeyKind::Back:
            ui.tap(a);
            break;
        // The clock moves on by the panel's fade time before the next event goes out.
        case MonkeyKind::Answer:
            ui.tap(a);
            ui.advance(pellox::ui::kPanelFadeMs);
            break;
        case MonkeyKind::DoubleTap:
            ui.doubleTap(a);
            break;
        case MonkeyKind::TwoFingerTap:
            ui.twoFingerTap(a);
            break;
        case MonkeyKind::LongPress:
            ui.longPress(a, n);
            break;
        case MonkeyKind::Drag:
            ui.drag(a, b, n);
            break;
        case MonkeyKind::Swipe:
            ui.swipe(a, b, n);
            break;
        case MonkeyKind::Pinch:
            ui.pinch(a, b.x, b.y, n);
            break;
        case MonkeyKind::Rotate:
            ui.rotate(a, b.x, 100, n);
            break;
        case MonkeyKind::Type:
            ui.type(text);
            break;
        case MonkeyKind::Compose:
            ui.compose(text, commit);
            break;
        case MonkeyKind::Return:
            ui.pressReturn();
            break;
        case MonkeyKind::Backspace:
            for (int64_t k = 0; k < n; ++k) ui.deleteBackward();
            break;
        case MonkeyKind::RotateDevice:
            ui.rotateDevice(static_cast<int>(n));
            break;
        case MonkeyKind::Background:
            ui.enterBackground();
            advanceInSteps(ui, n);
            ui.enterForeground();
            break;
        case MonkeyKind::Advance:
            advanceInSteps(ui, n);
            break;
        case MonkeyKind::Wait:
            // The answer is checked before each frame, so a wait already answered moves no time.
            // Without `answered` the full n passes: 120 ms goes as 50, 50 and 20, with `rest`
            // after each.
            for (int64_t left = n; left > 0 && !(answered && answered()); left -= kWaitFrameMs) {
                ui.advance(std::min(left, kWaitFrameMs));
                if (rest) rest();
            }
            break;
    }
}

}  // namespace demo
