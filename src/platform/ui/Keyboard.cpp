/*
 * Shows, hides and operates the on-screen keyboard, a view that show() creates once per window and
 * hide() only conceals. Around each change, notices go out with the keyboard's begin and end
 * frames, and scroll views are fitted after the first of them. Those frames lie in fixed screen
 * axes that depend on the orientation, while the view itself is placed in window coordinates; the
 * two must not be mixed. Taps on keys go to the window's typing target, and the keys drawn follow
 * the traits of the focused input.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/TextInput.h"

namespace pellox::ui {
namespace {

// Where the keyboard starts (or ends) out of sight: beyond the interface's bottom edge.
Rect offscreen(const Rect& f, int orientation) {
    // Orientations 2, 3 and 4 leave past the top, left and right of the screen. By default a frame
    // at y 264 with height 216 moves down to y 480.
    switch (orientation) {
        case 2: return Rect(f.origin.x, -f.size.height, f.size.width, f.size.height);
        case 3: return Rect(-f.size.width, f.origin.y, f.size.width, f.size.height);
        case 4: return Rect(f.origin.x + f.size.width, f.origin.y, f.size.width, f.size.height);
        default: return Rect(f.origin.x, f.origin.y + f.size.height, f.size.width, f.size.height);
    }
}

Rect inWindow(const Window& w) {
    const Size s = w.bounds().size;
    const double k = isLandscape(w.interfaceOrientation()) ? kKeyboardHeightLandscape : kKeyboardHeightPortrait;
    // A strip across the bottom of the window in the window's own coordinates, whatever the
    // orientation; only its height differs.
    return Rect(0, s.height - k, s.width, k);
}

void post(const char* name, const Rect& begin, const Rect& end) {
    foundation::UserInfo info;
    info[kKeyboardFrameBeginUserInfoKey] = begin;
    info[kKeyboardFrameEndUserInfoKey] = end;
    // The notices for hiding carry this duration too, although hide() does not animate.
    info[kKeyboardAnimationDurationUserInfoKey] = kKeyboardAnimationMs / 1000.0;
    foundation::NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

// After the screens have placed their views for the keyboard's notice.
void fitLists(View& v, bool animated) {
    // Recursion continues below a scroll view, so nested ones are fitted as well, outer before
    // inner.
    if (auto* list = dynamic_cast<ScrollView*>(&v)) list->keyboardChanged(animated);
    const auto subviews = v.subviews();  // a list's scroll may lay its rows out anew
    for (const auto& sub : subviews) fitLists(*sub, animated);
}

// Draws the keys of the focused input's keyboard and types what is tapped into it.
class KeyboardView : public View {
public:
    using View::View;
    std::string className() const override { return "Keyboard"; }

    void touchesBegan(const TouchSet& touches, const TouchEvent&) override {
        // Only the first touch of a batch counts; -1 stands for no key.
        pressed_ = keyAt(touches.front().locationInView(this));
    }
    void touchesCancelled(const TouchSet&, const TouchEvent&) override { pressed_ = -1; }
    void touchesEnded(const TouchSet& touches, const TouchEvent&) override {
        // A key acts on release, and only if the finger lifts from the key it went down on.
        // Sliding to another key types nothing.
        const int key = keyAt(touches.front().locationInView(this));
        const bool same = key >= 0 && key == pressed_;
        pressed_ = -1;
        // A key let go after a dialog came over the keyboard types nothing.
        View* target = window() ? window()->typingTarget() : nullptr;
        if (!same || !target) return;
        // Holds the target until this method returns, since handling the typed text may lead to
        // its view being dropped.
        auto keep = target->weak_from_this().lock();
        // Copied, because keys() builds a new list on each call. The index still fits, as shift
        // and layer have not changed since keyAt() used them.
        const KeyboardKey k = keys()[static_cast<size_t>(key)];
        switch (k.kind) {
            case KeyboardKey::Kind::Character:
                target->insertText(k.input);
                // Shift lasts for one character.
                shifted_ = false;
                break;
            case KeyboardKey::Kind::Delete: target->deleteBackward(); break;
            case KeyboardKey::Kind::Return:
                // A target that is no TextInput gets the newline regardless; a TextInput can
                // refuse it through its return key state.
                if (TextInput* in = TextInput::of(target); !in || in->returnKeyEnabled()) target->insertText("\n");
                break;
            case KeyboardKey::Kind::Shift: shifted_ = !shifted_; break;
            case KeyboardKey::Kind::Layer:
                layer_ = k.layer;
                shifted_ = false;
                break;
            case KeyboardKey::Kind::Inactive:
                if (k.lowersKeyboard) window()->endEditing(false);
                break;
        }
        setNeedsDisplay();
    }

    std::vector<KeyboardKey> keys() const {
        // Without a text input the layout falls back to default traits.
        TextInput* in = input();
        return keyboardKeys(bounds().size, in ? in->textInputTraits() : TextInputTraits{}, shifted_, layer_);
    }
    // Another input, or the keyboard up again: its letters, unshifted.
    void reset() {
        layer_ = KeyboardLayer::Letters;
        shifted_ = false;
        pressed_ = -1;
    }

protected:
    void drawContent(Canvas& c) override {
        TextInput* in = input();
        drawKeyboard(c, bounds().size, keys(), !in || in->returnKeyEnabled());
    }

private:
    // Layout and return key state follow the first responder, whereas typing goes to
    // typingTarget(), which can be null while the keys are still drawn.
    TextInput* input() const { return window() ? TextInput::of(window()->firstResponder()) : nullptr; }
    int keyAt(const Point& p) const { return keyboardKeyAt(keys(), p); }
    int pressed_ = -1;
    bool shifted_ = false;
    KeyboardLayer layer_ = KeyboardLayer::Letters;
};

KeyboardView* keyboardOf(const Window& w) {
    // The cast relies on keyboardView holding nothing but a KeyboardView, as show() creates it.
    // Before the first show the result is null.
    return static_cast<KeyboardView*>(const_cast<Window&>(w).impl().keyboardView.get());
}

}  // namespace

bool Keyboard::isVisible(const Window& window) {
    // The view outlives hiding, so its existence alone does not mean the keyboard is up.
    auto& kv = const_cast<Window&>(window).impl().keyboardView;
    return kv && !kv->isHidden();
}

Rect Keyboard::frameInWindow(const Window& window) {
    return isVisible(window) ? const_cast<Window&>(window).impl().keyboardView->frame() : Rect();
}

Rect Keyboard::frameForOrientation(int o) {
    // The screen's size is not swapped for landscape: for 3 and 4 the keyboard is an upright strip
    // of full height H along the left or right side.
    const Rect s = Screen::bounds();
    const double W = s.size.width, H = s.size.height;
    switch (o) {
        case 2: return Rect(0, 0, W, kKeyboardHeightPortrait);
        case 3: return Rect(0, 0, kKeyboardHeightLandscape, H);
        case 4: return Rect(W - kKeyboardHeightLandscape, 0, kKeyboardHeightLandscape, H);
        default: return Rect(0, H - kKeyboardHeightPortrait, W, kKeyboardHeightPortrait);
    }
}

std::vector<KeyboardKey> shownKeyboardKeys(const Window& window) {
    return Keyboard::isVisible(window) ? keyboardOf(window)->keys() : std::vector<KeyboardKey>{};
}

void Keyboard::show(Window& w) {
    auto& kv = w.impl().keyboardView;
    if (kv && !kv->isHidden()) return;
    if (!kv) {
        kv = std::make_shared<KeyboardView>(inWindow(w));
        w.addSubview(kv);
    }
    // Clears the layer, shift and pressed key left from the last time it was up.
    keyboardOf(w)->reset();
    const int o = w.interfaceOrientation();
    const Rect end = frameForOrientation(o);
    // Sent while the view is still hidden, so isVisible() is false for observers the first time
    // and on later shows.
    post(kKeyboardWillShowNotification, offscreen(end, o), end);
    const Rect target = inWindow(w);
    // Starts just below the window's bottom edge, from where the animation slides it up to target.
    kv->setFrame(Rect(target.origin.x, w.bounds().size.height, target.size.width, target.size.height));
    kv->setHidden(false);
    w.impl().panelLayer->setNeedsLayout();  // an alert moves up above the keyboard
    // The weak pointer lets the view go before the animation ends. If it is gone or hidden by
    // then, no did-show notice is sent.
    std::weak_ptr<View> weak = kv;
    View::animateWithDuration(
        kKeyboardAnimationMs / 1000.0, [&] { kv->setFrame(target); },
        [weak, end, o](bool) {
            if (auto v = weak.lock(); v && !v->isHidden()) post(kKeyboardDidShowNotification, offscreen(end, o), end);
        });
    fitLists(w, true);
}

void Keyboard::hide(Window& w) {
    // A copy of the pointer, so the view stays alive while observers of the notices run.
    auto kv = w.impl().keyboardView;
    if (!kv || kv->isHidden()) return;
    const int o = w.interfaceOrientation();
    const Rect begin = frameForOrientation(o);
    post(kKeyboardWillHideNotification, begin, offscreen(begin, o));
    // The keyboard leaves at once: nothing waits for it to slide away.
    kv->setHidden(true);
    // Lets an alert use the space again now that the keyboard is hidden.
    w.impl().panelLayer->setNeedsLayout();
    fitLists(w, false);
    // Comes within the same call, after the lists have been fitted.
    post(kKeyboardDidHideNotification, begin, offscreen(begin, o));
}

void Keyboard::inputChanged(Window& w) {
    // Null until the keyboard has first been shown; relayout() then does nothing either.
    if (KeyboardView* kv = keyboardOf(w)) kv->reset();
    relayout(w);
}

void Keyboard::relayout(Window& w) {
    // Also runs for a hidden keyboard, which is given its new frame but stays hidden.
    if (auto& kv = w.impl().keyboardView) {
        kv->setFrame(inWindow(w));
        kv->setNeedsDisplay();  // another input may want other keys
        fitLists(w, true);
    }
}

}  // namespace pellox::ui
