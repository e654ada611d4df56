/*
 * Gives translucent buttons, an underlined button and a toolbar their looks, show and hide
 * animations and touch behaviour. Showing and hiding attaches a transition and then flips the flag
 * on View itself, and a call that changes nothing leaves early. The previous/next button keeps a
 * disabled flag of its own and swaps two pictures in the normal slot, so its touch handlers have
 * to consult that flag at each phase. The underlined button lets the platform handle a touch
 * first, then reads the highlight back and redraws its line to match.
 */
#include "screens/widgets/TranslucentControls.h"

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_Common.h"
#include "screens/widgets/PointInFrame.h"

using namespace pellox::ui;

namespace {

constexpr double kFadeHideSeconds = 0.3;
constexpr double kFadeShowSeconds = 0.5;
constexpr double kSlideSeconds = 0.5;

void reportTouch() { UIEventSendAndBind::fireEvent(EVENT_ID_TRANSPARENT_BUTTON_TOUCHED); }

// Caps are cut to whole numbers: a 21 by 20 picture gets caps of 10 and 10, so the rounded corners
// keep their shape while the middle stretches.
Image halfCapped(const std::string& name) {
    const Image picture = UILib_Common::Instance().getUIImageObject(name);
    // A null picture is handed on as it is, before its size is used for the caps.
    if (picture.isNull()) return picture;
    const Size size = picture.size();
    return picture.stretchableImage(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
}

}  // namespace

void fadeSetHidden(View& view, bool hidden) {
    // Without this check a repeated call would replay the fade on a view that is already in the
    // wanted state.
    if (view.isHidden() == hidden) return;
    ViewTransition fade;
    fade.type = ViewTransition::Type::Fade;
    fade.direction = ViewTransition::Direction::FromRight;
    fade.duration = hidden ? kFadeHideSeconds : kFadeShowSeconds;
    view.addTransition(fade);
    // The class name keeps the call on View's own setter. The controls' setHidden methods lead
    // back into this helper, so ending up in one of them would recurse.
    view.View::setHidden(hidden);
}

void setTranslucentBackground(Button& button) {
    button.setBackgroundImage_forState(halfCapped("Translucency_Corner.png"), kControlStateNormal);
    button.setBackgroundImage_forState(halfCapped("Translucency_Corner_P.png"), kControlStateHighlighted);
}

// --- translucent buttons ---------------------------------------------------------------

void UIButton_Transparence_Base::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // Reported before the platform handles the touch, so listeners hear of it even if the finger
    // later slides off and no action follows.
    reportTouch();
    Button::touchesBegan(touches, event);
}

Button_Translucency_Corner::Button_Translucency_Corner(const Rect& frame) : UIButton_Transparence_Base(frame) {
    myInit();
}

// Runs from the constructor but is public: a later call puts back the shared backgrounds and the
// 17-point font, undoing changes made in between.
void Button_Translucency_Corner::myInit() {
    setTranslucentBackground(*this);
    setTitleFont(Font::systemFont(17));
}

UIButton_Transparence_NextORLast::UIButton_Transparence_NextORLast(const Rect& frame) : Button(frame) { myInit(); }

void UIButton_Transparence_NextORLast::myInit() { setTranslucentBackground(*this); }

// Picks up the pictures set for the two states before the button was added to a view. Pictures
// given through setM_nImage or setM_dImage win, because only null ones are filled. Call setEnabled
// after this point or after those setters: it writes the stored picture into the normal slot, and
// a null one would replace the picture to be picked up here. Later moves don't refresh a stored
// picture.
void UIButton_Transparence_NextORLast::didMoveToSuperview() {
    Button::didMoveToSuperview();
    if (m_nImage.isNull()) m_nImage = imageForState(kControlStateNormal);
    if (m_dImage.isNull()) m_dImage = imageForState(kControlStateDisabled);
}

void UIButton_Transparence_NextORLast::setEnabled(bool enabled) {
    // Both pictures go into the normal slot, because the platform still regards the button as
    // enabled and shows that slot. Button::setEnabled is deliberately not called.
    setImage_forState(enabled ? m_nImage : m_dImage, kControlStateNormal);
    m_state = enabled ? 0 : 1;
    m_hightlght = m_state;
}

void UIButton_Transparence_NextORLast::setHighlighted(bool highlighted) {
    // With m_state at 1, a request to highlight puts the disabled picture back and passes false to
    // the platform, whatever was asked for.
    if (m_state == 1) {
        setImage_forState(m_dImage, kControlStateNormal);
        Button::setHighlighted(false);
    } else {
        setImage_forState(m_nImage, kControlStateNormal);
        Button::setHighlighted(highlighted);
    }
}

void UIButton_Transparence_NextORLast::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // Comes before any look at m_state, so a touch on a button in its disabled look is reported
    // too.
    reportTouch();
    Button::touchesBegan(touches, event);
    setHighlighted(isHighlighted());  // the disabled look never shows the highlight
}

void UIButton_Transparence_NextORLast::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    Button::touchesMoved(touches, event);
    setHighlighted(isHighlighted());
}

void UIButton_Transparence_NextORLast::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    setHighlighted(false);
    if (m_state == 1) return;  // swallowed: no action
    Button::touchesEnded(touches, event);
    // The action may have called setEnabled. This second call reads m_state afresh and leaves the
    // matching picture in place.
    setHighlighted(false);
}

void UIButton_Transparence_NextORLast::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    setHighlighted(false);
    if (m_state == 1) return;
    Button::touchesCancelled(touches, event);
    setHighlighted(false);
}

// --- the underlined button -------------------------------------------------------------

void Actor_UnderLineBtn::setTitleColor_forState(const Color& color, unsigned state) {
    Button::setTitleColor_forState(color, state);
    // Remembers the title colours so that the line can match them. The state is compared for
    // equality, so a colour for any other state, or for a combination, reaches the title but not
    // the line.
    if (state == kControlStateNormal) normalColor = color;
    else if (state == kControlStateHighlighted) highlightedColor = color;
}

void Actor_UnderLineBtn::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    m_bIsHighlighted = highlighted;
    // The redraw may run after the button is gone; the weak pointer then fails to lock and nothing
    // happens. It also means the button must be owned by a shared_ptr, or the redraw is skipped.
    std::weak_ptr<View> self = weak_from_this();
    pellox::foundation::performOnMainThread([self] {
        if (auto view = self.lock()) view->setNeedsDisplay();
    });
}

bool Actor_UnderLineBtn::isPointInFrame_point(const Rect& frame, const Point& point) {
    return pointInsideFrame(frame, point);
}

Color Actor_UnderLineBtn::underlineColor() const { return m_bIsHighlighted ? highlightedColor : normalColor; }

void Actor_UnderLineBtn::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    Button::touchesBegan(touches, event);
    followPlatformHighlight();
}
void Actor_UnderLineBtn::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    Button::touchesMoved(touches, event);
    // Must follow the base call, which may change the highlight as the finger moves in or out;
    // read earlier, the line would lag one event behind the title.
    followPlatformHighlight();
}
void Actor_UnderLineBtn::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    Button::touchesEnded(touches, event);
    followPlatformHighlight();
}
void Actor_UnderLineBtn::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    Button::touchesCancelled(touches, event);
    followPlatformHighlight();
}

void Actor_UnderLineBtn::drawContent(Canvas& canvas) {
    Button::drawContent(canvas);
    const Rect b = bounds();
    // For a height of 30 the line is centred on 29 and covers 28 to 30; centred on 30, half of it
    // would fall outside the button.
    const double y = b.size.height - 1;  // a 2-point line whose lower edge is the bottom
    canvas.drawLine({0, y}, {b.size.width, y}, underlineColor(), 2.0);
}

// --- toolbar ---------------------------------------------------------------------------

void ToolBar_Animation::setHidden(bool hidden) {
    if (isHidden() == hidden) return;
    ViewTransition push;
    push.type = ViewTransition::Type::Push;
    push.direction = hidden ? ViewTransition::Direction::FromBottom : ViewTransition::Direction::FromTop;
    push.duration = kSlideSeconds;
    addTransition(push);
    // An unqualified setHidden would call this very method again, with the flag still unchanged,
    // and never end.
    View::setHidden(hidden);
}

void ToolBar_Animation::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    reportTouch();
    Toolbar::touchesBegan(touches, event);
}
