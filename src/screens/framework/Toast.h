// A short text in a dark rounded box over everything in the application window, for a
// set time; a touch on it removes it at once. One toast for the whole application: a
// new one replaces the one on screen. Main thread only.
//
// Placement works in upright screen coordinates (the phone's window never turns): the
// box is placed and turned there for the interface orientation, then mapped into the
// window, which here does turn with the interface. Wherever its gravity puts it, the box
// keeps clear of the shown screen's bars and controls, of the keyboard and of its forms' fields
// and controls, moving up or down its column first; where no place has room its text takes
// fewer lines, and where even then none has, it may cover a form's field other than the one
// being typed in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pellox::ui {
class Button;
class View;
class Window;
}  // namespace pellox::ui

inline constexpr int32_t ToastGravityKeyboard = 1000000;  // and any unknown code
inline constexpr int32_t ToastGravityTop = 1000001;
inline constexpr int32_t ToastGravityBottom = 1000002;
inline constexpr int32_t ToastGravityCenter = 1000003;
inline constexpr int32_t kToastDefaultDurationMs = 1500;

class ToastSettings {
  public:
    // The shared settings; fresh ones (bottom, 1500 ms) when there are none.
    static std::shared_ptr<ToastSettings> getSharedSettings();
    // The shared settings, or null.
    static std::shared_ptr<ToastSettings> returnSharedSetting();
    static void forgetSharedSettings();

    // Stores the image under the type's text, when the image is present.
    void setImage_forType(const pellox::ui::Image& image, int32_t type);
    // Gravity, duration, position and images; not the keyboard, the views or the type.
    std::shared_ptr<ToastSettings> copyWithZone() const;

    int32_t duration = kToastDefaultDurationMs;
    int32_t gravity = ToastGravityBottom;
    pellox::ui::Point postition;
    pellox::ui::Size keyboardSize;
    int32_t toastType = 0;
    std::weak_ptr<pellox::ui::View> addView;
    std::weak_ptr<pellox::ui::View> addWindow;
    std::map<std::string, pellox::ui::Image> images;
    bool positionIsSet = false;
};

// The bars of a screen's view, in window coordinates: the visible views that span its width
// at its top or its foot (title bars, tab rows, input bars), or that stand on the keyboard
// while it shows. Lists are not looked into.
std::vector<pellox::ui::Rect> Toast_screenBars(const pellox::ui::View& screenView);

class Toast {
  public:
    // The shared toast (made on first use); a toast on screen is removed at once.
    static Toast* makeText(const std::string& text);
    static Toast* getToastObject();
    static void setToastOrientation(int orientation);
    static int toastOrientation();

    Toast* initWithText(const std::string& text) { return setText(text); }
    Toast* setText(const std::string& text);
    Toast* setDuration(int32_t durationMs);
    Toast* setGravity_offsetLeft_offsetTop(int32_t gravity, int32_t offsetLeft, int32_t offsetTop);
    Toast* setGravity_view(int32_t gravity, pellox::ui::View* view);
    Toast* setKeyboardSize_view(const pellox::ui::Size& keyboardSize, pellox::ui::View* view);
    Toast* setPostion_view(const pellox::ui::Point& position, pellox::ui::View* view);
    ToastSettings& theSettings();

    // The box centre for the gravity, in upright screen coordinates.
    pellox::ui::Point getToastCenterPointByGravityType_toastHeight(int32_t gravity, double toastHeight);
    // The box's turn in upright screen coordinates for the current orientation.
    static double turnForOrientation(int orientation);

    void show();
    // The toast on screen placed again for the screen now shown, if there is one.
    static void keepClearOfShownScreen();
    void hideToast();
    void removeToast();

    bool isOnScreen() const;
    pellox::ui::Button* view() const { return view_.get(); }
    const std::string& text() const { return text_; }

  private:
    Toast() = default;
    // The box for the text in at most `lines` lines (0: as many as the text takes).
    std::shared_ptr<pellox::ui::Button> makeBox(int lines) const;
    // Places the box in the window for the shown screen.
    void putBox(pellox::ui::Window& window);
    void takeOffScreen();
    void removeBox();
    void dropBox();

    std::shared_ptr<ToastSettings> _settings;
    int32_t offsetLeft = 0;
    int32_t offsetTop = 0;
    pellox::foundation::Timer m_timer1;
    std::shared_ptr<pellox::ui::Button> view_;
    std::string text_;
};
