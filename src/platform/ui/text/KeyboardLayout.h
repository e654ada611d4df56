// Internal to the interface layer: the keys of the on-screen keyboard stand-in for a
// keyboard type, so that it looks like the phone's in pictures and types when tapped.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextInputTraits.h"

namespace pellox::ui {

class Window;

// The keyboards with a return key show their letters, or in their place the digits with
// the common signs, or the other signs; the pads have the one layer.
enum class KeyboardLayer { Letters, Numbers, Symbols };

struct KeyboardKey {
    enum class Kind { Character, Shift, Delete, Return, Inactive, Layer };
    Rect frame;
    std::string label;
    std::string input;  // what a character key types
    Kind kind = Kind::Character;
    // The close key: it types nothing; a tap on it ends editing in the window, so the
    // keyboard goes down as after a tap outside the fields.
    bool lowersKeyboard = false;
    KeyboardLayer layer = KeyboardLayer::Letters;  // where a layer key turns the keyboard
};

// The keys for a keyboard of the given size; the return key is captioned for the type.
// Every layout has one close key.
std::vector<KeyboardKey> keyboardKeys(const Size& size, const TextInputTraits& traits, bool shifted,
                                      KeyboardLayer layer = KeyboardLayer::Letters);
// The keys the window's keyboard shows now, in its bounds; none while it does not show.
std::vector<KeyboardKey> shownKeyboardKeys(const Window& window);
// The index of the key under a point of the keyboard's bounds, or -1 between keys.
int keyboardKeyAt(const std::vector<KeyboardKey>& keys, const Point& point);
// Paints the keys; a disabled return key is greyed.
void drawKeyboard(Canvas& canvas, const Size& size, const std::vector<KeyboardKey>& keys, bool returnEnabled);

}  // namespace pellox::ui
