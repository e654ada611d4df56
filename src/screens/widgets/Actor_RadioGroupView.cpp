/*
 * Runs a group of radio buttons whose touches are all tracked by the group, not by the buttons. A
 * touch remembers the radio it began on, highlights it while the finger stays there, and selects
 * it only if released on it. m_checkedPosition holds the chosen tag and is the source of truth:
 * upDataFace redraws every radio from it, so tags should be distinct within a group.
 */
#include "screens/widgets/Actor_RadioGroupView.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/widgets/PointInFrame.h"

using pellox::ui::TouchEvent;
using pellox::ui::TouchSet;

Actor_RadioBtn::Actor_RadioBtn(const pellox::ui::Rect& frame) : View(frame) {
    const double side = frame.size.height;
    m_radioBtn = std::make_shared<pellox::ui::Button>(pellox::ui::Rect(0, 0, side, side));
    m_radioBtn->setName("m_radioBtn");
    m_radioBtn->setUserInteractionEnabled(false);  // the group tracks the touches
    addSubview(m_radioBtn);
    // For a frame of 100 by 30 the label starts at 34 and is 66 wide; the max keeps a narrow frame
    // from giving a negative width.
    m_radioLabel = std::make_shared<pellox::ui::Label>(
        pellox::ui::Rect(side + 4, 0, std::max(0.0, frame.size.width - side - 4), side));
    m_radioLabel->setName("m_radioLabel");
    addSubview(m_radioLabel);
    setUserInteractionEnabled(false);
}

void Actor_RadioBtn::setRadioBtnChecked(bool checked) { m_radioBtn->setSelected(checked); }
void Actor_RadioBtn::setRadioBtnHighlighted(bool highlighted) { m_radioBtn->setHighlighted(highlighted); }
bool Actor_RadioBtn::isChecked() const { return m_radioBtn->isSelected(); }
bool Actor_RadioBtn::isHighlighted() const { return m_radioBtn->isHighlighted(); }

void Actor_RadioBtn::RadiotouchesBegan_withEvent_spondTag(const TouchSet& touches, const TouchEvent& /*event*/, int tag) {
    // A radio already checked is not highlighted, as pressing it changes nothing.
    if (tag == this->tag() && touches.size() == 1 && !isChecked()) setRadioBtnHighlighted(true);
}

void Actor_RadioBtn::RadiotouchesMoved_withEvent_spondTag(const TouchSet& touches, const TouchEvent& event, int tag) {
    RadiotouchesBegan_withEvent_spondTag(touches, event, tag);
}

void Actor_RadioBtn::RadiotouchesEnded_withEvent_spondTag(const TouchSet& touches, const TouchEvent& /*event*/, int tag) {
    if (tag != this->tag()) return;
    // Cleared before the touch count is tested, so a release with several touches still removes
    // the highlight.
    setRadioBtnHighlighted(false);
    if (touches.size() == 1 && !isChecked()) setRadioBtnChecked(true);
}

bool Actor_RadioGroupView::isPointInFrame_point(const pellox::ui::Rect& frame, const pellox::ui::Point& point) {
    return pointInsideFrame(frame, point);
}

// Selects from code without telling the delegate; a tag that no radio carries leaves them all
// unchecked.
void Actor_RadioGroupView::setCheckedRadio(int tag) {
    m_checkedPosition = tag;
    upDataFace();
}

void Actor_RadioGroupView::upDataFace() {
    for (const auto& view : subviews())
        if (auto* radio = dynamic_cast<Actor_RadioBtn*>(view.get())) radio->setRadioBtnChecked(radio->tag() == m_checkedPosition);
}

template <typename Visit>
void Actor_RadioGroupView::forEachRadio(const TouchSet& touches, Visit visit) {
    const auto keep = subviews();  // an owner's answer may change the buttons
    bool radioSeen = false;
    for (const auto& view : keep) {
        auto* radio = dynamic_cast<Actor_RadioBtn*>(view.get());
        if (!radio) {
            // Other subviews are visited, as null, only while they come before the first radio.
            if (!radioSeen) visit(nullptr, false);
            continue;
        }
        radioSeen = true;
        // Only the first touch counts, and an empty set is inside no radio.
        const bool inside = !touches.empty() && isPointInFrame_point(radio->frame(), touches.front().locationInView(radio));
        visit(radio, inside);
    }
}

void Actor_RadioGroupView::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // Once a radio has been pressed, further touches are ignored until the end or cancel resets
    // the flag.
    if (m_bISTouchChecked) return;
    forEachRadio(touches, [&](Actor_RadioBtn* radio, bool inside) {
        if (!radio) {
            m_bIsTouchOther = true;
        } else if (inside) {
            m_bHaveSelected = true;
            // Remembered so that sliding to another radio neither highlights nor selects it.
            m_tempCheckedPosition = radio->tag();
            radio->RadiotouchesBegan_withEvent_spondTag(touches, event, radio->tag());
            m_bISTouchChecked = true;
        } else {
            radio->setRadioBtnHighlighted(false);
        }
    });
}

void Actor_RadioGroupView::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (m_bIsTouchOther) return;
    forEachRadio(touches, [&](Actor_RadioBtn* radio, bool inside) {
        if (!radio) return;
        // Returning to the radio first pressed highlights it again; leaving it removes the
        // highlight.
        if (inside && radio->tag() == m_tempCheckedPosition)
            radio->RadiotouchesMoved_withEvent_spondTag(touches, event, radio->tag());
        else
            radio->setRadioBtnHighlighted(false);
    });
}

void Actor_RadioGroupView::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    m_bIsTouchOther = false;
    m_bISTouchChecked = false;
    forEachRadio(touches, [&](Actor_RadioBtn* radio, bool inside) {
        if (!radio) return;
        if (!inside) {
            radio->setRadioBtnHighlighted(false);
            // This may clear the radio that is still chosen; the closing upDataFace restores it
            // from m_checkedPosition.
            radio->setRadioBtnChecked(false);
            return;
        }
        m_bHaveSelected = true;
        // Pressing tag 2 and releasing on tag 3 stops here, so the choice stays as it was.
        if (radio->tag() != m_tempCheckedPosition) return;
        radio->RadiotouchesEnded_withEvent_spondTag(touches, event, radio->tag());
        // Releasing on the radio already chosen sends no notice.
        if (radio->tag() == m_checkedPosition) return;
        // Stored before the delegate is told, so it sees the new choice, and a setCheckedRadio
        // made in its answer is not overwritten here.
        m_checkedPosition = radio->tag();
        if (m_cellDelegate) m_cellDelegate->onCheckedChanged_checkedTag(*this, m_checkedPosition);
    });
    // The flag is also set by a press on a radio, so noneSelected runs only when the touch neither
    // began nor ended on one.
    if (m_bHaveSelected) m_bHaveSelected = false;
    else noneSelected();
    // Comes last, so the buttons also show any choice made by the delegate or the callback.
    upDataFace();
}

void Actor_RadioGroupView::touchesCancelled(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {
    m_bIsTouchOther = false;
    m_bISTouchChecked = false;
    for (const auto& view : subviews())
        if (auto* radio = dynamic_cast<Actor_RadioBtn*>(view.get())) radio->setRadioBtnHighlighted(false);
    // Called on every cancel, even after a radio was pressed; the earlier choice stays and is
    // redrawn below.
    noneSelected();
    m_bHaveSelected = false;
    upDataFace();
}

void Actor_RadioGroupView::noneSelected() {
    if (m_callBack.noneSelected) m_callBack.noneSelected();
}
