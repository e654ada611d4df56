#include "screens/framework/Toast.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

using pellox::ui::Point;
using pellox::ui::Rect;
using pellox::ui::Size;

namespace {

constexpr double kToastFontSize = 16;
constexpr double kToastMaxTextWidth = 280;
constexpr double kToastMaxTextHeight = 60;
constexpr double kToastMinWidth = 80;
constexpr double kToastEdgeGap = 45;
constexpr double kToastKeyboardGap = 20;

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

}  // namespace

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

    const pellox::ui::Font font = pellox::ui::Font::systemFont(kToastFontSize);
    const Size wrapped = font.sizeOfText(text_, kToastMaxTextWidth);
    const double tw = std::min(wrapped.width, kToastMaxTextWidth);
    const double th = std::min(wrapped.height, kToastMaxTextHeight);

    auto label = std::make_shared<ToastLabel>(Rect(0, 0, tw, th + 6));
    label->setBackgroundColor(pellox::ui::clearColor());
    label->setTextColor(pellox::ui::whiteColor());
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setText(text_);
    label->setUserInteractionEnabled(false);

    const double boxWidth = std::max(kToastMinWidth, std::floor(tw + 10));
    const double boxHeight = th + 10;
    auto box = std::make_shared<ToastBox>(Rect(0, 0, boxWidth, boxHeight));
    box->setName("view");
    box->setBackgroundColor(pellox::ui::clearColor());
    label->setCenter({boxWidth / 2, boxHeight / 2});
    box->addSubview(label);

    Point centre = getToastCenterPointByGravityType_toastHeight(s.gravity, boxHeight);
    centre.x += offsetLeft;
    centre.y += offsetTop;
    const int windowOrientation = window->interfaceOrientation();
    box->setCenter(toWindow(centre, windowOrientation));
    box->setRotation(turnForOrientation(globals().orientation) - turnForOrientation(windowOrientation));

    m_timer1 = pellox::foundation::Timer::scheduledTimer(s.duration / 1000.0, false, [this] { hideToast(); });
    window->addSubview(box);
    box->addTarget(pellox::ui::ControlEvent::TouchDown, [this] { hideToast(); });
    view_ = std::move(box);
    globals().onScreen = true;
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
    if (view_) {
        view_->removeFromSuperview();
        // A touch on the box may be what hides it: the box goes once that touch is done.
        pellox::foundation::performOnMainThread([box = std::move(view_)] {});
        view_.reset();
    }
    m_timer1.invalidate();
}

bool Toast::isOnScreen() const { return globals().onScreen; }
