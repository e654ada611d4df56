/*
 * Turns each gesture into batches of touches for one window and moves the manual clock between
 * batches, so timing is the same on every run. Touches go through send, which hands a batch to the
 * window and then settles, so the next step or check meets finished work and layout. Keyboard
 * keys, menu commands, table rows and panel buttons are reduced to a point and a tap, while typed
 * text goes straight to the window's typing target. The clock, application and screen size are
 * shared by the process, so both constructor and destructor reset them.
 */
#include "platform/ui/UiDriver.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/TapTargets.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/TextInput.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

using Input = Window::TouchInput;

// Searches depth first, a view before its subviews, and the root itself can match. With
// visibleOnly a hidden or fully transparent view ends the search of its whole branch, so an opaque
// child under a parent of alpha 0 is not found.
View* findIn(View& v, const std::function<bool(View&)>& match, bool visibleOnly) {
    if (visibleOnly && (v.isHidden() || v.alpha() <= 0.0)) return nullptr;
    if (match(v)) return &v;
    for (auto& s : v.subviews()) {
        if (View* found = findIn(*s, match, visibleOnly)) return found;
    }
    return nullptr;
}

Point lerp(const Point& a, const Point& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

UiDriver::UiDriver() : UiDriver(Options{}) {}

UiDriver::UiDriver(Options options) {
    // The environment has to be ready before ensureQtApplication, because Qt reads it while the
    // application object is built. A value that is already set is kept.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; tests have none of their own.
        static const std::string dir = [] {
            // The user id keeps the folders of different users apart in a shared temporary
            // directory. The static initialiser runs once per process, and a folder left by an
            // earlier run is used again.
            std::string d = std::filesystem::temp_directory_path().string() + "/pellox-xdg-" + std::to_string(::getuid());
            std::filesystem::create_directories(d);
            // This replaces the mode rather than adding to it, so group and others lose any access
            // the umask gave them.
            std::filesystem::permissions(d, std::filesystem::perms::owner_all);
            return d;
        }();
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // headless unless told otherwise
    Application::ensureQtApplication();
    fontsLoaded_ = installFonts();
    auto& clock = foundation::UiClock::shared();
    // From here interface time moves only through advance, so timeouts and animations do not
    // depend on how fast the machine runs.
    clock.setManual(true);
    clock.reset();
    Application::shared().resetForTests();
    Screen::setTall(options.tall);
    PlatformServices::shared().reset();
    Pasteboard::generalPasteboard().reset();
    window_ = std::make_shared<Window>();
}

UiDriver::~UiDriver() {
    // The order matters: the menu and root screen go while the window still exists, and the first
    // settle runs the work this queues. The second settle runs what releasing the window leaves
    // behind, before the clock and application are reset for the next driver.
    MenuController::shared().setMenuVisible_animated(false, false);
    window_->setRootViewController(nullptr);
    settle();
    window_.reset();
    settle();
    foundation::UiClock::shared().reset();
    Application::shared().resetForTests();
    Screen::setTall(false);
}

void UiDriver::start(std::shared_ptr<ViewController> root) {
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    settle();
}

View& UiDriver::startPlainScreen() {
    auto root = std::make_shared<ViewController>();
    start(root);
    return *root->view();
}

// The queue runs before layout because queued work can change views. The null check serves the
// destructor, which settles once more after releasing the window.
void UiDriver::settle() {
    foundation::settleMainQueue();
    if (window_) window_->layoutPending();
}

void UiDriver::advance(int64_t ms) {
    foundation::UiClock::shared().advance(ms);
    settle();
}

// The condition is tested before any time passes, so it can succeed with the clock unmoved. The
// limit is checked between whole frames and can be overrun by part of one: with 5000 and 16, the
// 313th frame starts at 4992 and ends at 5008, and the condition is tested once more. frameMs must
// be above zero, or the limit is never reached.
bool UiDriver::advanceUntil(const std::function<bool()>& condition, int64_t maxMs, int64_t frameMs) {
    settle();
    for (int64_t spent = 0; !condition(); spent += frameMs) {
        if (spent >= maxMs) return false;
        advance(frameMs);
    }
    return true;
}

bool UiDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    // The result is taken before settling, so it tells whether the condition held when the wait
    // ended, even if settle then changes it.
    const bool ok = foundation::waitOnMainUntil(condition, timeoutMs);
    settle();
    return ok;
}

// Touches in one call reach the window together, which is how several fingers land or lift at the
// same moment.
void UiDriver::send(std::vector<Input> inputs) {
    window_->sendTouches(inputs);
    settle();
}

void UiDriver::tap(const Point& p) {
    // Finger numbers only count up, so a new touch is not confused with one from an earlier
    // gesture.
    const int f = nextFinger_++;
    send({{f, TouchPhase::Began, p}});
    send({{f, TouchPhase::Ended, p}});
}

bool UiDriver::tap(const View& v) {
    // Pending layout would leave the centre at an old place. The tap is sent even when another
    // view covers this one, so a false result does not mean that nothing happened.
    window_->layoutPending();
    const Point c = centerOf(v);
    View* hit = window_->hitTest(c);
    const bool reaches = hit && hit->isDescendantOfView(&v);  // the tap may remove the view
    tap(c);
    return reaches;
}

void UiDriver::doubleTap(const Point& p) {
    tap(p);
    advance(100);
    tap(p);
}

// The fingers sit level on both sides of the centre: x 160 with a spread of 40 gives 140 and 180.
void UiDriver::twoFingerTap(const Point& c, double spread) {
    const int a = nextFinger_++, b = nextFinger_++;
    const Point pa{c.x - spread / 2, c.y}, pb{c.x + spread / 2, c.y};
    send({{a, TouchPhase::Began, pa}, {b, TouchPhase::Began, pb}});
    send({{a, TouchPhase::Ended, pa}, {b, TouchPhase::Ended, pb}});
}

void UiDriver::longPress(const Point& p, int64_t holdMs) {
    const int f = nextFinger_++;
    send({{f, TouchPhase::Began, p}});
    advance(holdMs);
    send({{f, TouchPhase::Ended, p}});
}

void UiDriver::swipe(const Point& from, const Point& to, int64_t durationMs, int steps, int fingers) {
    // At least one step is needed, since the duration is divided by steps. That division drops the
    // remainder: 200 ms in 3 steps moves the clock 66 ms each time, 198 in all.
    steps = std::max(1, steps);
    std::vector<int> ids;
    for (int i = 0; i < fingers; ++i) ids.push_back(nextFinger_++);
    auto at = [&](const Point& p, TouchPhase phase) {
        std::vector<Input> in;
        // Extra fingers keep a fixed 30 points to the right of the one before, so they all travel
        // in parallel.
        for (int i = 0; i < fingers; ++i) in.push_back({ids[static_cast<size_t>(i)], phase, {p.x + 30.0 * i, p.y}});
        send(in);
    };
    at(from, TouchPhase::Began);
    for (int s = 1; s <= steps; ++s) {
        // Time passes before each move, so every move has a duration from which speed can be
        // measured. The last step lands on the end point and the lift follows with no time
        // between, which keeps the speed.
        advance(durationMs / steps);
        at(lerp(from, to, double(s) / steps), TouchPhase::Moved);
    }
    at(to, TouchPhase::Ended);
}

void UiDriver::drag(const Point& from, const Point& to, int64_t durationMs, int steps, int64_t restMs) {
    steps = std::max(1, steps);
    const int f = nextFinger_++;
    send({{f, TouchPhase::Began, from}});
    for (int s = 1; s <= steps; ++s) {
        advance(durationMs / steps);
        send({{f, TouchPhase::Moved, lerp(from, to, double(s) / steps)}});
    }
    // The clock runs on with the finger still, so the movement is over by the time it lifts.
    advance(restMs);
    send({{f, TouchPhase::Ended, to}});
}

void UiDriver::pinch(const Point& c, double d0, double d1, int64_t durationMs, int steps) {
    steps = std::max(1, steps);
    const int a = nextFinger_++, b = nextFinger_++;
    auto at = [&](double d, TouchPhase phase) {
        send({{a, phase, {c.x - d / 2, c.y}}, {b, phase, {c.x + d / 2, c.y}}});
    };
    at(d0, TouchPhase::Began);
    for (int s = 1; s <= steps; ++s) {
        advance(durationMs / steps);
        // The product is a double, so the division by steps loses nothing: from 100 to 200 in 10
        // steps, step 5 gives 150, each finger 75 from the centre.
        at(d0 + (d1 - d0) * s / steps, TouchPhase::Moved);
    }
    at(d1, TouchPhase::Ended);
}

void UiDriver::rotate(const Point& c, double radians, double distance, int64_t durationMs, int steps) {
    steps = std::max(1, steps);
    const int a = nextFinger_++, b = nextFinger_++;
    auto at = [&](double angle, TouchPhase phase) {
        // The fingers stay at opposite ends of a line of fixed length, so the gesture turns
        // without pinching. With distance 100 and a quarter turn, the second finger goes from 50
        // right of the centre to 50 below it.
        const double dx = std::cos(angle) * distance / 2, dy = std::sin(angle) * distance / 2;
        send({{a, phase, {c.x - dx, c.y - dy}}, {b, phase, {c.x + dx, c.y + dy}}});
    };
    at(0, TouchPhase::Began);
    for (int s = 1; s <= steps; ++s) {
        advance(durationMs / steps);
        at(radians * s / steps, TouchPhase::Moved);
    }
    at(radians, TouchPhase::Ended);
}

void UiDriver::wheel(const Point& p, int notches) {
    window_->sendWheel(p, notches);
    settle();
}

Point UiDriver::centerOf(const View& v) const {
    const Rect b = v.bounds();
    // The bounds origin is added because it need not be zero, as in a scrolled view. The null
    // target asks for window coordinates, which touches use.
    return v.convertPoint_toView({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, nullptr);
}

bool UiDriver::tapRow(TableView& table, const IndexPath& path) {
    View* cell = table.cellForRowAtIndexPath(path);
    if (!cell) return false;
    // The part of the row that is on screen: a row cut by the table's edge is tapped inside.
    const Rect row = table.rectForRowAtIndexPath(path);
    const Rect b = table.bounds();
    // Both ranges are in the table's own coordinates. With bounds from 100 to 500, a row from 60
    // to 104 is clipped to 100 to 104 and tapped at 102; its plain middle, 82, would be out of
    // view.
    const double top = std::max(row.minY(), b.minY()), bottom = std::min(row.maxY(), b.maxY());
    if (bottom <= top) return false;
    tap(table.convertPoint_toView({row.origin.x + row.size.width / 2, (top + bottom) / 2}, nullptr));
    return true;
}

bool UiDriver::type(const std::string& text) {
    if (!window_->typingTarget()) return false;
    // One key press per character.
    for (const std::string& c : utf8Characters(text)) {
        if (c == "\n") {
            if (!pressReturn()) return false;
            continue;
        }
        // The target is looked up again for each character, because handling the previous one may
        // have moved or ended the editing. Characters entered before a failure stay in place.
        View* target = window_->typingTarget();
        if (!target) return false;
        const TextInput* in = TextInput::of(target);
        if (in && !keyboardCanType(in->textInputTraits().keyboardType, c)) return false;  // no such key
        target->insertText(c);
        settle();
    }
    return true;
}

bool UiDriver::pressReturn() {
    View* fr = window_->typingTarget();
    if (!fr) return false;
    // A view that is not a text input has no return key state to ask, so it gets the newline
    // directly.
    if (const TextInput* in = TextInput::of(fr); in && !in->returnKeyEnabled()) return false;
    fr->insertText("\n");
    settle();
    return true;
}

bool UiDriver::pressEscape() {
    const bool lowered = window_->sendEscapeKey();
    settle();
    return lowered;
}

bool UiDriver::tapKeyboardCloseKey() {
    return tapKeyboardKeyWhere([](const KeyboardKey& k) { return k.lowersKeyboard; });
}

bool UiDriver::tapKeyboardKey(const std::string& caption) {
    return tapKeyboardKeyWhere([&](const KeyboardKey& k) { return k.label == caption; });
}

bool UiDriver::tapKeyboardKeyWhere(const std::function<bool(const KeyboardKey&)>& which) {
    const Rect board = Keyboard::frameInWindow(*window_);
    for (const KeyboardKey& k : shownKeyboardKeys(*window_)) {
        if (!which(k)) continue;
        // Key frames are relative to the keyboard, so its origin is added. For a board at (0,
        // 264), a key at (10, 12) sized 30 by 40 is tapped at (25, 296). Only the first matching
        // key is tapped.
        tap({board.origin.x + k.frame.origin.x + k.frame.size.width / 2, board.origin.y + k.frame.origin.y + k.frame.size.height / 2});
        return true;
    }
    return false;
}

bool UiDriver::compose(const std::string& preedit, const std::string& commit) {
    TextInput* in = TextInput::of(window_->typingTarget());
    if (!in) return false;
    // The composition grows a letter at a time, as pinyin is typed.
    std::string shown;
    for (const std::string& c : utf8Characters(preedit)) {
        shown += c;
        // Each call passes the whole composition so far: "ni" is sent as "n" and then "ni".
        in->setMarkedText(shown);
        settle();
    }
    // The chosen text is inserted first, then empty marked text ends the composition.
    in->inputView().insertText(commit);
    in->setMarkedText({});
    settle();
    return true;
}

std::vector<std::string> UiDriver::menuItems() {
    std::vector<std::string> out;
    if (!MenuController::shared().isMenuVisible()) return out;
    for (const auto& item : MenuController::shared().menuItems()) out.push_back(item.title);
    return out;
}

bool UiDriver::chooseMenuItem(const std::string& title) {
    View* menu = MenuController::shared().menuView();
    if (!menu) return false;
    for (auto& b : menu->subviews()) {
        // The command is tapped like any other view, so the result is also false when something
        // covers it.
        if (b->text() == title) return tap(*b);
    }
    return false;
}

bool UiDriver::deleteBackward() {
    View* fr = window_->typingTarget();
    if (!fr) return false;
    fr->deleteBackward();
    settle();
    return true;
}

std::vector<std::string> UiDriver::tapConflicts() {
    settle();
    return tapTargetConflicts(*window_);
}

ModalPanel* UiDriver::topPanel() {
    auto panels = window_->visiblePanels();
    return panels.empty() ? nullptr : panels.back();
}

bool UiDriver::answer(int index) {
    ModalPanel* panel = topPanel();
    if (!panel) return false;
    const auto buttons = panel->buttons();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    window_->layoutPending();
    // The result is kept from before the fade, and the panel is not touched afterwards, since
    // answering may remove it.
    const bool hit = tap(*buttons[static_cast<size_t>(index)]);
    advance(kPanelFadeMs);
    return hit;
}

bool UiDriver::rotateDevice(int orientation) {
    Application::shared().setDeviceOrientation(orientation);
    settle();
    // False means the interface did not follow; the device orientation has been set all the same.
    return window_->interfaceOrientation() == orientation;
}

void UiDriver::enterBackground() {
    Application::shared().enterBackground();
    settle();
}

void UiDriver::enterForeground() {
    Application::shared().enterForeground();
    settle();
}

View* UiDriver::findByName(const std::string& name) {
    window_->layoutPending();
    // Hidden views count here and in findByTag, so a result does not prove that the view is on
    // screen.
    return findIn(*window_, [&](View& v) { return v.name() == name; }, false);
}

View* UiDriver::findByTag(int tag) {
    window_->layoutPending();
    return findIn(*window_, [&](View& v) { return v.tag() == tag; }, false);
}

View* UiDriver::findByText(const std::string& text) {
    window_->layoutPending();
    return findIn(*window_, [&](View& v) { return v.text() == text; }, true);
}

// Unlike the lookups above, this runs no pending layout, so settle first if views have just
// changed.
View* UiDriver::findShown(View& root, const std::function<bool(View&)>& match) {
    return findIn(root, match, true);
}

std::string UiDriver::dump() { return window_->dumpViewTree(); }

Image UiDriver::screenshot() { return window_->snapshot(); }

Color UiDriver::pixel(const Point& p) {
    const double s = Screen::scale();
    // Points become pixels by the screen scale: at scale 2, (10.75, 3.2) reads pixel (21, 6).
    // floor keeps a slightly negative point at -1, where a plain cast would give 0.
    return colorAt(screenshot(), int(std::floor(p.x * s)), int(std::floor(p.y * s)));
}

bool UiDriver::saveScreenshot(const std::string& path) { return screenshot().writePng(path); }

bool UiDriver::near(const Color& a, const Color& b, float tol) {
    // Alpha is compared too, and every channel must be within the tolerance by itself.
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

}  // namespace pellox::ui
