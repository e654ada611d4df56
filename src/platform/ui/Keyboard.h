// The on-screen keyboard stand-in: it slides up when a view becomes first responder and
// down when none is left, posting will-show and will-hide (then did-show and did-hide)
// with its frame in upright screen coordinates, as the phone does in every orientation.
// Lists that keep clear of it take the room it leaves them after the screens heard it.
#pragma once

#include "platform/ui/Geometry.h"

namespace pellox::ui {

class Window;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
// User-info keys: Rect values, and the duration in seconds as a double.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

inline constexpr double kKeyboardHeightPortrait = 216.0;
inline constexpr double kKeyboardHeightLandscape = 162.0;

struct Keyboard {
    static bool isVisible(const Window& window);
    // The keyboard's frame in upright screen coordinates for an orientation.
    static Rect frameForOrientation(int orientation);
    // Where it rests in the window's coordinates while it shows; empty while it does not.
    static Rect frameInWindow(const Window& window);

    // Internal to the layer.
    static void show(Window& window);
    static void hide(Window& window);
    static void relayout(Window& window);
    // Another input took the keyboard: laid out for it, from its letters.
    static void inputChanged(Window& window);
};

}  // namespace pellox::ui
