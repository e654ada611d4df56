/*
 * Prepares an inset scroll view with a label inside when the field first gets a superview, and
 * turns taps on it into focus for the field.
 */
#include "screens/widgets/Actor_MultipTextFild.h"

#include "platform/ui/Gestures.h"

using pellox::ui::Rect;

void Actor_MultipTextFild::onTap() { becomeFirstResponder(); }

void Actor_MultipTextFild::didMoveToSuperview() {
    TextField::didMoveToSuperview();
    // Also skips removal from a superview and later moves, so one scroll view is kept.
    if (!superview() || m_instScroll) return;
    const Rect b = bounds();
    // Inset by 1 on each side: a 200 by 40 field gives 198 by 38.
    m_instScroll = std::make_shared<pellox::ui::ScrollView>(
        Rect(b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2));
    m_instScroll->setName("m_instScroll");
    auto tap = std::make_shared<pellox::ui::TapGestureRecognizer>();
    // The scroll view may outlive the field in its owner's tree.
    std::weak_ptr<View> self = weak_from_this();
    tap->addTarget([self](pellox::ui::GestureRecognizer&) {
        if (auto field = std::static_pointer_cast<Actor_MultipTextFild>(self.lock())) field->onTap();
    });
    m_instScroll->addGestureRecognizer(tap);
    m_contatinLabel = std::make_shared<pellox::ui::Label>(b);
    m_contatinLabel->setName("m_contatinLabel");
    m_instScroll->addSubview(m_contatinLabel);
}
