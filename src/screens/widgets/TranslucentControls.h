// Small controls that screens lay over the map and into lists: translucent map buttons
// that fade in and out, previous/next buttons with a disabled look that still takes
// touches, a link-like button with an underline, and a toolbar and a plain view that
// animate when hidden or shown. They hold no engine state. The buttons and the toolbar
// report every touch that begins on them as EVENT_ID_TRANSPARENT_BUTTON_TOUCHED.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/controls/Toolbar.h"

// Hidden or shown with a fade (0.3 s hiding, 0.5 s showing); an unchanged state does nothing.
void fadeSetHidden(pellox::ui::View& view, bool hidden);
// The two translucent rounded backgrounds (normal and highlighted), caps at half the picture.
void setTranslucentBackground(pellox::ui::Button& button);

class UIButton_Transparence_Base : public pellox::ui::Button {
  public:
    using Button::Button;
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
};

class Button_Translucency_Corner : public UIButton_Transparence_Base {
  public:
    explicit Button_Translucency_Corner(const pellox::ui::Rect& frame = {});
    void myInit();
    void setHidden(bool hidden) { fadeSetHidden(*this, hidden); }
};

// A previous or next button: in the disabled look it shows its disabled picture, ignores
// highlighting and sends no action, yet stays enabled for the platform.
class UIButton_Transparence_NextORLast : public pellox::ui::Button {
  public:
    explicit UIButton_Transparence_NextORLast(const pellox::ui::Rect& frame = {});
    void myInit();

    void setEnabled(bool enabled);
    void setHighlighted(bool highlighted);
    void setHidden(bool hidden) { fadeSetHidden(*this, hidden); }
    int state_() const { return m_state; }

    const pellox::ui::Image& m_nImage_() const { return m_nImage; }
    void setM_nImage(const pellox::ui::Image& image) { m_nImage = image; }
    const pellox::ui::Image& m_dImage_() const { return m_dImage; }
    void setM_dImage(const pellox::ui::Image& image) { m_dImage = image; }

    void didMoveToSuperview() override;
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesMoved(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesCancelled(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "UIButton_Transparence_NextORLast"; }

  private:
    int m_state = 0;
    int m_hightlght = 0;
    pellox::ui::Image m_nImage;
    pellox::ui::Image m_dImage;
};

// A link-like button: a 2-point line along its bottom in the colour of its state.
class Actor_UnderLineBtn : public pellox::ui::Button {
  public:
    using Button::Button;
    void setTitleColor_forState(const pellox::ui::Color& color, unsigned state);
    void setHighlighted(bool highlighted);
    // Whether the point lies at least one point inside a frame of that size (origin unused).
    static bool isPointInFrame_point(const pellox::ui::Rect& frame, const pellox::ui::Point& point);
    bool isUnderlineHighlighted() const { return m_bIsHighlighted; }
    pellox::ui::Color underlineColor() const;

    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesMoved(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesCancelled(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "Actor_UnderLineBtn"; }

    std::string normalText;
    std::string highlightedText;

  protected:
    void drawContent(pellox::ui::Canvas& canvas) override;

  private:
    void followPlatformHighlight() { setHighlighted(isHighlighted()); }

    pellox::ui::Color normalColor = pellox::ui::blackColor();
    pellox::ui::Color highlightedColor = pellox::ui::blackColor();
    bool m_bIsHighlighted = false;
};

// The bottom toolbar: slides out and in (0.5 s).
class ToolBar_Animation : public pellox::ui::Toolbar {
  public:
    using Toolbar::Toolbar;
    void setHidden(bool hidden);
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
};

class View_Animation : public pellox::ui::View {
  public:
    using View::View;
    void setHidden(bool hidden) { fadeSetHidden(*this, hidden); }
};
