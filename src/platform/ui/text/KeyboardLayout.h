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
};

// The keys for a keyboard of the given size; the return key is captioned for the type.
std::vector<KeyboardKey> keyboardKeys(const Size& size, const TextInputTraits& traits, bool shifted);
// Paints the keys; a disabled return key is greyed.
void drawKeyboard(Canvas& canvas, const Size& size, const std::vector<KeyboardKey>& keys, bool returnEnabled);

}  // namespace pellox::ui
