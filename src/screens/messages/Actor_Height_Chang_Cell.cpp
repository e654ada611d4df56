/*
 * Lays out a chat row from a content view, which the owner fills, and a check mark beside it. The
 * owner adds its subviews to content() first and then calls getRect_heightChange, which measures
 * them. Edit mode shifts the content and shows the mark; a long press goes to the delegate.
 */
#include "screens/messages/Actor_Height_Chang_Cell.h"

#include <algorithm>

#include "platform/ui/Gestures.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using namespace pellox::ui;

Actor_Height_Chang_Cell::Actor_Height_Chang_Cell()
    : TableViewCell(TableViewCellStyle::Default, "Actor_Height_Chang_Cell") {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(clearColor());
    content_ = std::make_shared<View>(Rect(0, 0, 320, kMinRowHeight));
    content_->setName("contentView");
    content_->setTag(kTagContent);
    content_->setBackgroundColor(clearColor());
    addSubview(content_);
    check_ = std::make_shared<ImageView>(imageNamed("feedbacknone.png"));
    check_->setName("m_imageCheck");
    check_->setTag(kTagCheck);
    check_->setFrame(Rect(5, 0, 20, 20));
    check_->setHidden(true);
    addSubview(check_);
}

// The row number is kept as the tag, from which the delegate can find its data. With subviews
// ending at 58, the row is 58 high and the 20-point mark sits at y = 19; a message ending at 20
// still gets 25.
void Actor_Height_Chang_Cell::getRect_heightChange(int row, bool isMessage) {
    setTag(row);
    double height = kTimeRowHeight;
    if (isMessage) {
        double bottom = 0;
        for (const auto& v : content_->subviews()) bottom = std::max(bottom, v->frame().maxY());
        height = std::max(kMinRowHeight, bottom);
    }
    Rect f = frame();
    f.size.height = height;
    setFrame(f);
    Rect c = content_->frame();
    c.size.height = height;
    content_->setFrame(c);
    Rect m = check_->frame();
    m.origin.y = (height - m.size.height) / 2;
    check_->setFrame(m);
}

void Actor_Height_Chang_Cell::setEditState_animated(bool editing, bool /*animated*/) {
    // A new cell starts outside edit mode, with the content at 0 and the mark hidden, so a first
    // call with false has nothing to do.
    if (editing == m_bIsEditState) return;
    m_bIsEditState = editing;
    Rect c = content_->frame();
    c.origin.x = editing ? kEditShift : 0;
    content_->setFrame(c);
    check_->setHidden(!editing);
}

void Actor_Height_Chang_Cell::setSelectedStateImage(bool selected) {
    m_imageCheck = selected;
    check_->setImage(imageNamed(selected ? "feedbackselect.png" : "feedbacknone.png"));
}

void Actor_Height_Chang_Cell::handleLongPress() {
    if (delegate_) delegate_->showMenu(*this);
}

void Actor_Height_Chang_Cell::didMoveToSuperview() {
    TableViewCell::didMoveToSuperview();
    // This runs on every move into or out of a parent; m_bFirstIn limits the cell to one
    // recognizer.
    if (m_bFirstIn || !superview()) return;
    m_bFirstIn = true;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget([this](GestureRecognizer& g) {
        // One press passes through several states; acting on Began alone asks for the menu once.
        if (g.state() == GestureState::Began) handleLongPress();
    });
    addGestureRecognizer(press);
}

// Rows never show the table's highlight.
void Actor_Height_Chang_Cell::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    setHighlighted_animated(false, false);
    TableViewCell::touchesBegan(touches, event);
}
