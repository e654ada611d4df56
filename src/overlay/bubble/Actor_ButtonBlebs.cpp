/*
 * Builds the button bubbles from one shared set of parts and reports their taps. Setting an
 * overlay measures its title, lays the parts out for that length, anchors the bubble again and
 * then fills in the texts. A tap on a button reaches the bubble's ClickPaoPao, which adds the
 * bubble's tap type and sends the overlay to the delegate. Background images are loaded when the
 * bubble enters a parent view.
 */
#include "overlay/bubble/Actor_ButtonBlebs.h"

#include <algorithm>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/OverlayProtocols.h"
#include "platform/ui/text/Utf8.h"

using namespace pellox;

namespace {

constexpr double kSecondLineFontSize = 13;
// The cursor's titles begin with "我的位置"; the second line shows the rest.
constexpr int kOwnTitlePrefixChars = 4;
constexpr const char* kNotLocated = "未定位";
// The size the interface file gives the button bubbles before their first layout.
const ui::Rect kButtonBlebFrame(0, 0, 164, kPaoPaoHeight);

// The tap handler holds a plain pointer, since the bubble already holds the button as a subview
// and a shared one would form a cycle. ClickPaoPao is looked up at tap time, so the subclass's
// version runs although the button is made in a base constructor.
std::shared_ptr<ui::Button> button(Actor_HubbleBase& owner, const char* name, const ui::Rect& frame, int which) {
    auto b = std::make_shared<ui::Button>(frame);
    b->setName(name);
    Actor_HubbleBase* bubble = &owner;
    b->addTarget(ui::ControlEvent::TouchUpInside, [bubble, which] { bubble->ClickPaoPao(which); });
    owner.addSubview(b);
    return b;
}

std::shared_ptr<ui::View> divider(Actor_HubbleBase& owner, const char* name) {
    auto v = std::make_shared<ui::View>();
    v->setName(name);
    v->setBackgroundColor(ui::grayColor(0.35f, 0.8f));
    // Without this the divider could take touches meant for the button beneath it.
    v->setUserInteractionEnabled(false);
    owner.addSubview(v);
    return v;
}

std::shared_ptr<ui::Label> titleLabel(Actor_HubbleBase& owner, const char* name, double size) {
    auto l = std::make_shared<ui::Label>();
    l->setName(name);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(ui::whiteColor());
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setUserInteractionEnabled(false);
    owner.addSubview(l);
    return l;
}

}  // namespace

// The overlay is null when the bubble has not been given one, and it is passed on as it is.
void PaoPao_Send(LongEnterPaoPaoDelegate* delegate, int button, BMKOverlayBase* overlay, int type) {
    if (delegate) delegate->clickPaoPaoButton_Info_type(button, overlay, type);
}

// --- the shared parts -----------------------------------------------------------------

void PaoPaoButtons::make(Actor_HubbleBase& owner, bool leftDivider) {
    // The order of creation is the stacking order: background first, then the touch areas, the
    // icon buttons over them, and the dividers and title on top. An icon button sends the same
    // number as the larger area under it, so a tap on the picture and one beside it count alike.
    background.make(owner);
    ButtonMiddle = button(owner, "ButtonMiddle", {}, 1);
    ButtonLeft = button(owner, "ButtonLeft", ui::Rect(0, 0, 40, 40), 0);
    ButtonRight = button(owner, "ButtonRight", {}, 2);
    m_leftImageButton = button(owner, "m_leftImageButton", ui::Rect(10, 10, 20, 20), 0);
    m_rightImageButton = button(owner, "m_rightImageButton", {}, 2);
    if (leftDivider) m_labelLeft = divider(owner, "m_labelLeft");
    m_labelRight = divider(owner, "m_labelRight");
    m_labelUp = titleLabel(owner, "m_labelUp", kPaoPaoTitleFontSize);
}

// For L = 100 the bubble is 200 wide: left button 0 to 40, middle 40 to 160, right 160 to 200,
// title 50 to 150, right icon 170 to 190. The left buttons do not depend on L and keep their
// frames from make.
void PaoPaoButtons::layout(Actor_HubbleBase& owner, int L, double titleHeight) {
    const int W = L + 100;
    ButtonMiddle->setFrame(ui::Rect(40, 0, L + 20, 40));
    ButtonRight->setFrame(ui::Rect(L + 60, 0, 40, 40));
    m_rightImageButton->setFrame(ui::Rect(L + 70, 10, 20, 20));
    m_labelRight->setFrame(ui::Rect(L + 59, 0, 1, 39));
    m_labelUp->setFrame(ui::Rect(50, 0, L, titleHeight));
    if (m_labelLeft) m_labelLeft->setFrame(ui::Rect(40, 0, 1, 39));
    // Only the size changes here; the callers anchor the bubble afterwards to correct its origin.
    const ui::Rect f = owner.frame();
    owner.setFrame(ui::Rect(f.origin.x, f.origin.y, W, kPaoPaoHeight));
    background.layout(W, static_cast<int>(kPaoPaoHeight));
}

void PaoPaoButtons::setIcons(const BMKOverlayBase& overlay) {
    m_leftImageButton->setBackgroundImage_forState(ui::imageNamed(overlay.strLeftIcon()), ui::kControlStateNormal);
    m_rightImageButton->setBackgroundImage_forState(ui::imageNamed(overlay.strRightIcon()), ui::kControlStateNormal);
}

// --- Actor_NormalBlebBase ---------------------------------------------------------------

Actor_NormalBlebBase::Actor_NormalBlebBase() : Actor_HubbleBase(kButtonBlebFrame) {
    buttons_.make(*this, true);
}

void Actor_NormalBlebBase::layoutForLength(int length) {
    buttons_.m_labelUp->setFont(ui::Font::systemFont(kPaoPaoTitleFontSize));
    m_length = length;
    buttons_.layout(*this, length, 30);
    // Must follow the layout, because it centres the bubble by its new width.
    anchorAt(anchor(), frame().size.width, frame().size.height);
    if (m_infoId) buttons_.setIcons(*m_infoId);
}

void Actor_NormalBlebBase::didMoveToSuperview() {
    // The view is also told when it leaves its parent; then there is nothing to load.
    if (superview()) buttons_.background.loadImages();
}

void Actor_NormalBlebBase::setProvisionalTitle() {
    buttons_.m_labelUp->setText(kPaoPaoOwnPositionTitle);
}

// --- Actor_DoubleLine_Bleb --------------------------------------------------------------

Actor_DoubleLine_Bleb::Actor_DoubleLine_Bleb() {
    m_labelDown = titleLabel(*this, "m_labelDown", kSecondLineFontSize);
}

void Actor_DoubleLine_Bleb::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    m_infoId = overlay;
    // Both fonts measure the overlay's whole title, including the prefix that the second line
    // leaves out, and the wider result sets the length.
    const int length = std::max(getWordLength_Info(m_labelDown->font(), overlay.get()),
                                getWordLength_Info(buttons_.m_labelUp->font(), overlay.get()));
    // The shared layout does not know this label, so its frame is set here.
    m_labelDown->setFrame(ui::Rect(50, 20, length, 20));
    layoutForLength(length);
    buttons_.m_labelUp->setText(kPaoPaoOwnPositionTitle);
    const std::string title = overlay ? overlay->strTitle() : std::string();
    // Lengths count characters, not bytes. "我的位置北京" has six, so the line shows "北京"; a title of
    // fewer than four characters, or no overlay, shows the not-located text.
    m_labelDown->setText(ui::utf8Length(title) < kOwnTitlePrefixChars
                             ? std::string(kNotLocated)
                             : ui::utf8Substr(title, kOwnTitlePrefixChars, ui::utf8Length(title)));
}

void Actor_DoubleLine_Bleb::ClickPaoPao(int button) {
    PaoPao_Send(delegate_, button, m_infoId.get(), kPaoPaoTapOwnPosition);
}

// --- Actor_Dest_Bleb ------------------------------------------------------------------

void Actor_Dest_Bleb::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    // Stored before the layout, which reads m_infoId to set the icons.
    m_infoId = overlay;
    layoutForLength(getWordLength_Info(buttons_.m_labelUp->font(), overlay.get()));
    buttons_.m_labelUp->setText(overlay ? overlay->strTitle() : std::string());
}

void Actor_Dest_Bleb::ClickPaoPao(int button) {
    PaoPao_Send(delegate_, button, m_infoId.get(), kPaoPaoTapDest);
}

// --- Actor_LongEnter_Cell -------------------------------------------------------------

Actor_LongEnter_Cell::Actor_LongEnter_Cell() : Actor_HubbleBase(kButtonBlebFrame) {
    buttons_.make(*this, false);
    m_labelDown = titleLabel(*this, "m_labelDown", kSecondLineFontSize);
    m_labelDown->setFrame(ui::Rect(50, 26, 0, 20));
}

void Actor_LongEnter_Cell::layoutForLength(int length) {
    m_length = length;
    // The title takes the full 40 of the button row, where the two-line bubble leaves it 30.
    buttons_.layout(*this, length, 40);
    anchorAt(anchor(), frame().size.width, frame().size.height);
    if (m_infoId) buttons_.setIcons(*m_infoId);
}

void Actor_LongEnter_Cell::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    m_infoId = overlay;
    layoutForLength(getWordLength_Info(buttons_.m_labelUp->font(), overlay.get()));
    buttons_.m_labelUp->setText(overlay ? overlay->strTitle() : std::string());
}

// The second line is cleared on showing through this method as well as on hiding.
void Actor_LongEnter_Cell::hidden(bool hide) {
    Actor_HubbleBase::hidden(hide);
    m_labelDown->setText("");
}

void Actor_LongEnter_Cell::ClickPaoPao(int button) {
    // Taps of other types are dropped.
    if (m_type == kPaoPaoTapLabel || m_type == kPaoPaoTapLongPress) PaoPao_Send(delegate_, button, m_infoId.get(), m_type);
}

// The delegate is not owned, and the type decides whether ClickPaoPao forwards a tap at all.
void Actor_LongEnter_Cell::setLongEnterPaoPaoDelegte_Type(LongEnterPaoPaoDelegate* delegate, int type) {
    delegate_ = delegate;
    m_type = type;
}

// Truncation is toward zero: 10.7 becomes 10 and -3.5 becomes -3. The offsets take effect the next
// time the bubble is anchored; positive ones move it left and up.
void Actor_LongEnter_Cell::setBlebHeight(float xMove, float yMove) {
    m_xMove = static_cast<int32_t>(xMove);
    m_yMove = static_cast<int32_t>(yMove);
}

void Actor_LongEnter_Cell::didMoveToSuperview() {
    if (superview()) buttons_.background.loadImages();
}

void Actor_LongEnter_Cell::setProvisionalTitle() {
    // A lookup answered while the pin was still dropping has named the place already.
    const bool named = m_infoId && !m_infoId->strTitle().empty() && m_infoId->strTitle() != kPaoPaoLongPressTitle;
    // The text changes without a new layout, so the width stays that of the last overlay set.
    if (!named) buttons_.m_labelUp->setText(kPaoPaoLongPressTitle);
}
