// Internal to the interface layer: the keys of the on-screen keyboard stand-in for a
// keyboard type, so that it looks like the phone's in pictures and types when tapped.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextInputTraits.h"

namespace pellox::ui {

struct KeyboardKey {
    enum class Kind { Character, Shift, Delete, Return, Inactive };
    Rect frame;
    std::string label;
    std::string input;  // what a character key types
    Kind kind = Kind::Character;
    // The close key: it types nothing; a tap on it ends editing in the window, so the
    // keyboard goes down as after a tap outside the fields.
    bool lowersKeyboard = false;
};

// The keys for a keyboard of the given size; the return key is captioned for the type.
// Every layout has one close key.
std::vector<KeyboardKey> keyboardKeys(const Size& size, const TextInputTraits& traits, bool shifted);
// The index of the key under a point of the keyboard's bounds, or -1 between keys.
int keyboardKeyAt(const std::vector<KeyboardKey>& keys, const Point& point);
// Paints the keys; a disabled return key is greyed.
void drawKeyboard(Canvas& canvas, const Size& size, const std::vector<KeyboardKey>& keys, bool returnEnabled);

}  // namespace pellox::ui
