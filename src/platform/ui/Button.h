// Controls and the button: a title, title colour, image and background image for each
// state, and actions for touch-down and touch-up-inside. A disabled button without a
// title colour, image or background image of the disabled state draws the normal one
// dimmed, as the phone does, so that no screen has to give it a disabled look.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pellox::ui {

enum ControlState : unsigned {
    kControlStateNormal = 0,
    kControlStateHighlighted = 1,
    kControlStateDisabled = 2,
    kControlStateSelected = 4,
};

// How much of its normal look a disabled control shows where it has no disabled look of
// its own.
inline constexpr float kControlDisabledAlpha = 0.4f;

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit,  // the return key; a field with such a target gives up the keyboard
};

class Control : public View {
public:
    explicit Control(const Rect& frame = {}) : View(frame) {}

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    unsigned state() const;

    void addTarget(ControlEvent event, std::function<void()> action);
    void removeAllTargets() { targets_.clear(); }
    void sendActionsForControlEvents(ControlEvent event);
    bool hasTargetsForEvent(ControlEvent event) const;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    std::vector<std::pair<ControlEvent, std::function<void()>>> targets_;
};

class Button : public Control {
public:
    explicit Button(const Rect& frame = {}) : Control(frame) {}

    void setTitle_forState(const std::string& title, unsigned state);
    void setTitleColor_forState(const Color& color, unsigned state);
    void setImage_forState(const Image& image, unsigned state);
    void setBackgroundImage_forState(const Image& image, unsigned state);
    std::string titleForState(unsigned state) const;
    Image imageForState(unsigned state) const;
    Image backgroundImageForState(unsigned state) const;
    // What the button shows in its present state (falling back to the normal state).
    std::string currentTitle() const { return titleForState(state()); }
    Image currentImage() const { return imageForState(state()); }
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    const Font& titleFont() const { return font_; }
    void setTitleFont(const Font& font);

    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "Button"; }
    std::string text() const override { return currentTitle(); }

protected:
    void drawContent(Canvas& canvas) override;

private:
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgrounds_;
    Font font_ = Font::boldSystemFont(15);
};

}  // namespace pellox::ui
