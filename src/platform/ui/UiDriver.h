// Drives the interface layer headless: a window with a root screen, the interface clock
// moved by hand, synthesized touches, typing, alerts, rotation, background, view lookup,
// view dumps, screenshots and pixel probes. Tests and the app's scripted tour both use it.
// One driver at a time per process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/table/IndexPath.h"

namespace pellox::ui {

class TableView;
struct KeyboardKey;

class UiDriver {
public:
    struct Options {
        bool tall = false;  // the 320 x 568 screen
    };
    UiDriver();
    explicit UiDriver(Options options);
    virtual ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // False when the pinned CJK font could not be loaded (text would not match pictures).
    bool fontsLoaded() const { return fontsLoaded_; }

    Window& window() { return *window_; }
    // Makes the screen the window's root, shows the window and settles.
    void start(std::shared_ptr<ViewController> root);
    // Starts with a plain white screen and gives its view (below the status bar), for
    // tests that place views of their own.
    View& startPlainScreen();

    // Runs queued main-thread work; moves the interface clock (firing what falls due).
    void settle();
    void advance(int64_t ms);
    // Moves the clock frame by frame until the condition holds; false when maxMs passed.
    bool advanceUntil(const std::function<bool()>& condition, int64_t maxMs = 5000, int64_t frameMs = 16);
    // Work of other threads reaches the main thread: runs it until the condition holds,
    // for at most timeoutMs of real time.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

    // Touches in window points. A tap is instantaneous; a recogniser that waits for a
    // double tap to fail needs advance(kTapIntervalMs) afterwards.
    // tap(view) is false when the view's centre hits another view (it is covered).
    void tap(const Point& p);
    bool tap(const View& v);
    void doubleTap(const Point& p);  // the taps 100 ms apart
    void twoFingerTap(const Point& center, double spread = 40);
    void longPress(const Point& p, int64_t holdMs = kLongPressMinimumMs + 100);
    // A swipe lifts while moving (a flick keeps its speed); a drag rests before lifting.
    void swipe(const Point& from, const Point& to, int64_t durationMs = 200, int steps = 10, int fingers = 1);
    void drag(const Point& from, const Point& to, int64_t durationMs = 400, int steps = 10, int64_t restMs = 150);
    void pinch(const Point& center, double fromDistance, double toDistance, int64_t durationMs = 200, int steps = 10);
    void rotate(const Point& center, double radians, double distance = 100, int64_t durationMs = 200,
                int steps = 10);
    // The mouse wheel turned by whole notches (forward positive) with the pointer there.
    void wheel(const Point& p, int notches);
    Point centerOf(const View& v) const;
    // Taps the middle of a row of a table; false when the row is not on screen.
    bool tapRow(TableView& table, const IndexPath& path);

    // The desktop's keyboard: typing goes to the first responder, a key per character;
    // false when there is none or a dialog covers it, or (for a text input) when its
    // keyboard has no key for a character: typing stops there. A newline presses the
    // return key.
    bool type(const std::string& utf8);
    // False without a first responder (or with one a dialog covers), or when the
    // keyboard's return key is missing (the pads) or disabled.
    bool pressReturn();
    bool deleteBackward();
    // The desktop keyboard's Escape, as the window on a display receives it; false when
    // nothing was being edited, a dialog covers the input, or the editing goes on (the
    // input refused to end).
    bool pressEscape();
    // Taps the shown keyboard's close key where it is drawn; false without a keyboard.
    bool tapKeyboardCloseKey();
    // Taps the key with the caption ("q", "Q" while shifted, "123", "搜索") where the shown
    // keyboard draws it now; false without a keyboard or such a key on its layer. What the
    // tap reaches is the window's: a dialog over the keyboard takes it.
    bool tapKeyboardKey(const std::string& caption);
    // The desktop's input method: composes (pinyin shown underlined) and commits the
    // chosen text, as a window on a display receives it.
    bool compose(const std::string& preedit, const std::string& commit);

    // The edit menu shown by a long press on text, and choosing one of its commands.
    std::vector<std::string> menuItems();
    bool chooseMenuItem(const std::string& title);

    // The alert or sheet on top, and answering it: its button is tapped and its fade
    // waited out on the clock. False when no panel shows or the index is not a button.
    ModalPanel* topPanel();
    bool answer(int buttonIndex);

    bool rotateDevice(int orientation);
    void enterBackground();
    void enterForeground();

    // The window's controls that overlap or hide each other, one line each (empty: none).
    std::vector<std::string> tapConflicts();

    View* findByName(const std::string& name);  // any view with the field name
    View* findByTag(int tag);
    View* findByText(const std::string& text);  // a visible view showing the text
    // The first visible view under `root` (looking only into visible views) that `match` takes.
    static View* findShown(View& root, const std::function<bool(View&)>& match);
    std::string dump();

    // Editing rows and modal screens (UiDriverEditing.cpp).
    // Swipes sideways across a row (leftwards by default); false when it is not on screen.
    bool swipeRow(TableView& table, const IndexPath& path, bool leftwards = true);
    // Taps the row's editing control (in edit mode: minus, plus or selection circle);
    // false when the row shows none.
    bool tapEditingControl(TableView& table, const IndexPath& path);
    // The screen presented on top of the root screen's, or null.
    ViewController* presentedController();

    Image screenshot();
    Color pixel(const Point& p);  // in window points
    bool saveScreenshot(const std::string& path);
    static bool near(const Color& a, const Color& b, float tolerance = 0.08f);

private:
    void send(std::vector<Window::TouchInput> inputs);
    bool tapKeyboardKeyWhere(const std::function<bool(const KeyboardKey&)>& which);
    std::shared_ptr<Window> window_;
    int nextFinger_ = 1;
    bool fontsLoaded_ = true;
};

}  // namespace pellox::ui
