#include "screens/framework/Toast.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapTargets.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextInput.h"
#include "overlay/bubble/BubbleRoom.h"
#include "screens/framework/Cell.h"

using pellox::ui::Point;
using pellox::ui::Rect;
using pellox::ui::Size;

namespace {

constexpr double kToastFontSize = 16;
constexpr double kToastMaxTextWidth = 280;
// Whole lines only, as many as an address needs; fewer where the screen has no room.
constexpr int kToastMostLines = 4;
constexpr double kToastMinWidth = 80;
constexpr double kToastInset = 5;  // the text's margin on every side of the box
constexpr double kToastEdgeGap = 45;
constexpr double kToastKeyboardGap = 20;
// Air between the box and a bar or control it keeps clear of.
constexpr double kToastClearance = 4;
// A view taller than this is a screen's content, not one of its bars.
constexpr double kMostBarHeight = 100;

struct ToastGlobals {
    std::mutex makeLock;
    Toast* toast = nullptr;
    std::shared_ptr<ToastSettings> shared;
    bool onScreen = false;
    int orientation = 1;
};

ToastGlobals& globals() {
    static ToastGlobals* g = new ToastGlobals;  // the toast lives for the whole run
    return *g;
}

class ToastBox : public pellox::ui::Button {
  public:
    using Button::Button;
    std::string className() const override { return "ToastBox"; }

  protected:
    void drawContent(pellox::ui::Canvas& canvas) override {
        canvas.fillRoundedRect(bounds(), 5, pellox::ui::Color{0, 0, 0, 0.5f});
        Button::drawContent(canvas);
    }
};

class ToastLabel : public pellox::ui::Label {
  public:
    using Label::Label;

  protected:
    void drawContent(pellox::ui::Canvas& canvas) override {
        Rect shadow = bounds();
        shadow.origin.x += 1;
        shadow.origin.y += 1;
        canvas.drawText(textValue(), shadow, font(), pellox::ui::grayColor(0.33f), textAlignment(), numberOfLines());
        Label::drawContent(canvas);
    }
};

// Upright screen point to the window's interface coordinates.
Point toWindow(const Point& p, int windowOrientation) {
    const Size s = pellox::ui::Screen::bounds().size;
    switch (windowOrientation) {
        case 2: return {s.width - p.x, s.height - p.y};
        case 3: return {p.y, s.width - p.x};
        case 4: return {s.height - p.y, p.x};
        default: return p;
    }
}

// The screen on show in the window: down the stacks to their top screens and what they present.
Cell* shownScreen(const pellox::ui::Window& window) {
    pellox::ui::ViewController* c = window.rootViewController();
    while (c) {
        if (pellox::ui::ViewController* presented = c->presentedViewController()) c = presented;
        else if (pellox::ui::ViewController* child = c->visibleChild()) c = child;
        else break;
    }
    return dynamic_cast<Cell*>(c);
}

void collectBars(const pellox::ui::View& v, const pellox::ui::View& root, const Rect& keyboard,
                 std::vector<Rect>& bars) {
    const Size size = root.bounds().size;
    for (const auto& sub : v.subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0) continue;
        const Rect f = sub->convertRect_toView(sub->bounds(), &root);
        const Rect inWindow = sub->convertRect_toView(sub->bounds(), nullptr);
        const bool spans = f.size.width >= 0.9 * size.width && f.size.height > 0 && f.size.height <= kMostBarHeight;
        const bool atEdge = f.minY() <= 0.5 || f.maxY() >= size.height - 0.5;
        const bool onKeyboard = keyboard.size.height > 0 && std::abs(inWindow.maxY() - keyboard.minY()) <= 0.5;
        if (spans && (atEdge || onKeyboard)) bars.push_back(inWindow);
        else if (!dynamic_cast<const pellox::ui::ScrollView*>(sub.get())) collectBars(*sub, root, keyboard, bars);
    }
}

// The row of a list that holds the view inside the form, if any.
const pellox::ui::View* rowOf(const pellox::ui::View& v, const pellox::ui::View& form) {
    for (const pellox::ui::View* at = &v; at && at != &form; at = at->superview())
        if (dynamic_cast<const pellox::ui::TableViewCell*>(at)) return at;
    return nullptr;
}

// The fields and controls of the forms under v where they show, in window coordinates, a
// field in a list's row as its whole row with its title: the one being typed in into `typedIn`,
// the others into `others`.
void collectFormControls(pellox::ui::View& v, const pellox::ui::View* focus, std::vector<Rect>& typedIn,
                         std::vector<Rect>& others) {
    for (const auto& sub : v.subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0) continue;
        auto* form = dynamic_cast<pellox::ui::ScrollView*>(sub.get());
        if (!form || !form->isFormArea()) {
            collectFormControls(*sub, focus, typedIn, others);
            continue;
        }
        const Rect shows = form->convertRect_toView(form->bounds(), nullptr);
        pellox::ui::forEachShownView(*form, shows, [&](pellox::ui::View& shown, const Rect& part) {
            if (dynamic_cast<pellox::ui::TextInput*>(&shown)) {
                const pellox::ui::View* row = rowOf(shown, *form);
                const Rect r =
                    row ? pellox::ui::rectIntersection(row->convertRect_toView(row->bounds(), nullptr), shows) : part;
                (&shown == focus ? typedIn : others).push_back(r);
            } else if (dynamic_cast<pellox::ui::Control*>(&shown)) {
                others.push_back(part);
            }
        });
    }
}

// The box's footprint in the window for its turn there.
Size footprint(const Size& box, double turn) {
    return std::abs(std::sin(turn)) > 0.5 ? Size(box.height, box.width) : box;
}

// The centre nearest `wanted` where a box of `size` stands in `room` clear of `covered`: up or
// down its own column first, then anywhere.
std::optional<Point> clearCentre(const Size& size, Point wanted, const Rect& room, const std::vector<Rect>& covered) {
    const std::vector<Rect> shape{Rect(-size.width / 2, -size.height / 2, size.width, size.height)};
    const double left = std::max(room.minX(), wanted.x - size.width / 2 - 0.5);
    const double right = std::min(room.maxX(), wanted.x + size.width / 2 + 0.5);
    const Rect column(left, room.minY(), std::max(0.0, right - left), room.size.height);
    if (auto at = BubbleRoom_clearAnchor(shape, wanted, column, covered, kToastClearance)) return at;
    return BubbleRoom_clearAnchor(shape, wanted, room, covered, kToastClearance);
}

}  // namespace

std::vector<Rect> Toast_screenBars(const pellox::ui::View& screenView) {
    std::vector<Rect> bars;
    const pellox::ui::Window* window = screenView.window();
    if (!window) return bars;
    const Rect keyboard = pellox::ui::Keyboard::isVisible(*window) ? pellox::ui::Keyboard::frameInWindow(*window) : Rect();
    collectBars(screenView, screenView, keyboard, bars);
    return bars;
}

std::shared_ptr<ToastSettings> ToastSettings::getSharedSettings() {
    auto& shared = globals().shared;
    if (!shared) shared = std::make_shared<ToastSettings>();
    return shared;
}

std::shared_ptr<ToastSettings> ToastSettings::returnSharedSetting() { return globals().shared; }

void ToastSettings::forgetSharedSettings() { globals().shared.reset(); }

void ToastSettings::setImage_forType(const pellox::ui::Image& image, int32_t type) {
    if (image.isNull()) return;
    images[std::to_string(type)] = image;
}

std::shared_ptr<ToastSettings> ToastSettings::copyWithZone() const {
    auto copy = std::make_shared<ToastSettings>();
    copy->gravity = gravity;
    copy->duration = duration;
    copy->postition = postition;
    copy->images = images;
    return copy;
}

Toast* Toast::makeText(const std::string& text) {
    ToastGlobals& g = globals();
    {
        std::lock_guard lock(g.makeLock);
        if (!g.toast) g.toast = new Toast;
    }
    if (g.onScreen) g.toast->removeToast();
    return g.toast->setText(text);
}

Toast* Toast::getToastObject() { return globals().toast; }

void Toast::setToastOrientation(int orientation) { globals().orientation = orientation; }

int Toast::toastOrientation() { return globals().orientation; }

Toast* Toast::setText(const std::string& text) {
    text_ = text;
    return this;
}

Toast* Toast::setDuration(int32_t durationMs) {
    theSettings().duration = durationMs;
    return this;
}

Toast* Toast::setGravity_offsetLeft_offsetTop(int32_t gravity, int32_t left, int32_t top) {
    theSettings().gravity = gravity;
    offsetLeft = left;
    offsetTop = top;
    return this;
}

namespace {

std::weak_ptr<pellox::ui::View> weakOf(pellox::ui::View* view) {
    return view ? view->weak_from_this() : std::weak_ptr<pellox::ui::View>{};
}

std::weak_ptr<pellox::ui::View> firstWindow() { return weakOf(pellox::ui::Application::shared().keyWindow()); }

// The caller's screen view, and the application's first window that the box goes into.
void placeOn(ToastSettings& s, int32_t gravity, pellox::ui::View* view) {
    s.gravity = gravity;
    s.addView = weakOf(view);
    s.addWindow = firstWindow();
}

}  // namespace

Toast* Toast::setGravity_view(int32_t gravity, pellox::ui::View* view) {
    placeOn(theSettings(), gravity, view);
    return this;
}

Toast* Toast::setKeyboardSize_view(const Size& keyboardSize, pellox::ui::View* view) {
    theSettings().keyboardSize = keyboardSize;
    placeOn(theSettings(), ToastGravityKeyboard, view);
    return this;
}

Toast* Toast::setPostion_view(const Point& position, pellox::ui::View* view) {
    theSettings().postition = position;
    placeOn(theSettings(), ToastGravityKeyboard, view);
    return this;
}

ToastSettings& Toast::theSettings() {
    if (!_settings) _settings = ToastSettings::getSharedSettings();
    return *_settings;
}

Point Toast::getToastCenterPointByGravityType_toastHeight(int32_t gravity, double h) {
    const Size screen = pellox::ui::Screen::bounds().size;
    const double W = screen.width;
    const double H = screen.height;
    const Size kb = theSettings().keyboardSize;
    const int o = globals().orientation;
    switch (gravity) {
        case ToastGravityTop:
            if (o == 2) return {W / 2, H - kToastEdgeGap};
            if (o == 3) return {W - kToastEdgeGap, H / 2};
            if (o == 4) return {kToastEdgeGap, H / 2};
            return {W / 2, kToastEdgeGap};
        case ToastGravityBottom:
            if (o == 2) return {W / 2, kToastEdgeGap};
            if (o == 3) return {kToastEdgeGap, H / 2};
            if (o == 4) return {W - kToastEdgeGap, H / 2};
            return {W / 2, H - kToastEdgeGap};
        case ToastGravityCenter:
            if (o == 2) return {W / 2, 2 * H / 3};
            if (o == 3 || o == 4) return {W / 2, H / 2};
            return {W / 2, H / 3};
        default:
            if (o == 2) return {W / 2, h / 2 + kb.height + kToastKeyboardGap};
            if (o == 3) return {h / 2 + kb.width + kToastKeyboardGap, H / 2};
            if (o == 4) return {W - kb.width - h / 2 - kToastKeyboardGap, H / 2};
            return {W / 2, H - kb.height - h / 2 - kToastKeyboardGap};
    }
}

double Toast::turnForOrientation(int orientation) {
    switch (orientation) {
        case 2: return std::numbers::pi;
        case 3: return std::numbers::pi / 2;
        case 4: return -std::numbers::pi / 2;
        default: return 0;
    }
}

std::shared_ptr<pellox::ui::Button> Toast::makeBox(int lines) const {
    const pellox::ui::Font font = pellox::ui::Font::systemFont(kToastFontSize);
    const double lineHeight = font.lineHeight();
    const Size wrapped = font.sizeOfText(text_, kToastMaxTextWidth);
    const int needed = std::max(1, static_cast<int>(std::lround(wrapped.height / std::max(1.0, lineHeight))));
    const int shown = lines > 0 ? std::min(needed, lines) : needed;
    // The label wraps at the widest line it measured, so it breaks them as measured; the
    // box is that wide and the inset wide again on both sides.
    double tw = std::min(wrapped.width, kToastMaxTextWidth);
    if (shown < needed) tw = kToastMaxTextWidth;  // the last line cut with "…" may take all of it
    const double th = lineHeight * shown;

    auto label = std::make_shared<ToastLabel>(Rect(0, 0, tw, th));
    label->setBackgroundColor(pellox::ui::clearColor());
    label->setTextColor(pellox::ui::whiteColor());
    label->setFont(font);
    label->setNumberOfLines(shown < needed ? shown : 0);
    label->setText(text_);
    label->setUserInteractionEnabled(false);
    label->setName("toastText");

    const double boxWidth = std::max(kToastMinWidth, std::ceil(tw) + 2 * kToastInset);
    const double boxHeight = th + 2 * kToastInset;
    auto box = std::make_shared<ToastBox>(Rect(0, 0, boxWidth, boxHeight));
    box->setName("view");
    box->setBackgroundColor(pellox::ui::clearColor());
    label->setFrame(Rect((boxWidth - tw) / 2, kToastInset, tw, th));
    box->addSubview(label);
    return box;
}

void Toast::show() {
    ToastSettings& s = theSettings();
    auto window = std::dynamic_pointer_cast<pellox::ui::Window>(s.addWindow.lock());
    if (!window) window = std::dynamic_pointer_cast<pellox::ui::Window>(firstWindow().lock());
    if (!window) {
        // Nowhere to show it: the toast stays idle and the next one starts afresh.
        _settings.reset();
        ToastSettings::forgetSharedSettings();
        return;
    }
    // Shown again while on screen: the old box goes, the settings stay.
    removeBox();
    putBox(*window);
    m_timer1 = pellox::foundation::Timer::scheduledTimer(s.duration / 1000.0, false, [this] { hideToast(); });
    globals().onScreen = true;
}

void Toast::putBox(pellox::ui::Window& window) {
    const ToastSettings& s = theSettings();
    // What the box keeps clear of, where the screen has them now: its bars and controls, the
    // keyboard and the field being typed in, and where there is room the forms' other fields
    // and controls as well.
    window.layoutPending();
    std::vector<Rect> covered, formControls;
    if (Cell* screen = shownScreen(window); screen && screen->isViewLoaded() && screen->view()->window() == &window) {
        covered = screen->toastCoveredAreas();
        collectFormControls(*screen->view(), window.firstResponder(), covered, formControls);
    }
    if (pellox::ui::Keyboard::isVisible(window)) covered.push_back(pellox::ui::Keyboard::frameInWindow(window));
    std::vector<Rect> everything = covered;
    everything.insert(everything.end(), formControls.begin(), formControls.end());
    const Rect room = window.applicationFrame();
    const int windowOrientation = window.interfaceOrientation();
    const double turn = turnForOrientation(globals().orientation) - turnForOrientation(windowOrientation);

    std::shared_ptr<pellox::ui::Button> box;
    Point centre;
    const auto placed = [&](const std::vector<Rect>& clearOf) {
        for (int lines = kToastMostLines; lines >= 1; --lines) {
            box = makeBox(lines);
            Point wanted = getToastCenterPointByGravityType_toastHeight(s.gravity, box->frame().size.height);
            wanted.x += offsetLeft;
            wanted.y += offsetTop;
            centre = toWindow(wanted, windowOrientation);
            if (const auto clear = clearCentre(footprint(box->frame().size, turn), centre, room, clearOf)) {
                centre = *clear;
                return true;
            }
        }
        return false;
    };
    // Over a form's other field rather than nowhere; with no room even then, where the gravity
    // puts it.
    if (!placed(everything) && !formControls.empty()) placed(covered);
    box->setCenter(centre);
    box->setRotation(turn);
    window.addSubview(box);
    box->addTarget(pellox::ui::ControlEvent::TouchDown, [this] { hideToast(); });
    view_ = std::move(box);
}

void Toast::keepClearOfShownScreen() {
    Toast* toast = globals().toast;
    if (!toast || !globals().onScreen || !toast->view_ || !toast->_settings) return;
    pellox::ui::Window* window = toast->view_->window();
    if (!window) return;
    // The screen under it changed (a stack change, a turn): placed again for that screen, its
    // time on screen running on.
    toast->dropBox();
    toast->putBox(*window);
}

void Toast::hideToast() { takeOffScreen(); }

void Toast::removeToast() { takeOffScreen(); }

void Toast::takeOffScreen() {
    if (_settings) {
        _settings.reset();
        ToastSettings::forgetSharedSettings();
    }
    removeBox();
}

void Toast::removeBox() {
    globals().onScreen = false;
    dropBox();
    m_timer1.invalidate();
}

void Toast::dropBox() {
    if (!view_) return;
    view_->removeFromSuperview();
    // A touch on the box may be what hides it: the box goes once that touch is done.
    pellox::foundation::performOnMainThread([box = std::move(view_)] {});
    view_.reset();
}

bool Toast::isOnScreen() const { return globals().onScreen; }
