/*
 * Draws the small parts of a table cell from lines, ellipses and a gradient, in coordinates fixed
 * to each view's own size. The concrete classes stay private to this unit, and callers get them
 * from the make functions as plain View or Button pointers. Each view picks its shape from the
 * type or style given at construction. What changes later is the pressed state, read while
 * drawing, and the editing control's mark, which is set through setEditingControlMarked.
 */
#include "platform/ui/table/CellAccessories.h"

#include <cmath>

#include "platform/ui/table/TableViewCell.h"

namespace pellox::ui {
namespace {

const Color kMarkGrey = Color::rgb(0x7F7F7F);
const Color kCheckBlue = Color::rgb(0x3C598C);
const Color kCheckRed = Color::rgb(0xDE3A2F);

class AccessoryMark : public View {
public:
    // Two cases only: a check mark gets a 14 by 11 box, and any other type gets the 10 by 14 box
    // and the chevron. makeAccessoryMark filters the types beforehand, so the second case means a
    // disclosure indicator.
    explicit AccessoryMark(TableViewCellAccessoryType type)
        : View(type == TableViewCellAccessoryType::Checkmark ? Rect(0, 0, 14, 11) : Rect(0, 0, 10, 14)), type_(type) {
        setUserInteractionEnabled(false);
    }
    std::string className() const override {
        return type_ == TableViewCellAccessoryType::Checkmark ? "Checkmark" : "DisclosureIndicator";
    }

protected:
    void drawContent(Canvas& c) override {
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            c.drawPolyline({{1, 5.5}, {5, 9.5}, {13, 1}}, kCheckBlue, 2.5);
        } else {
            c.drawPolyline({{2, 1.5}, {8, 7}, {2, 12.5}}, kMarkGrey, 2.5);
        }
    }

private:
    TableViewCellAccessoryType type_;
};

class DetailButton : public Button {
public:
    DetailButton() : Button(Rect(0, 0, 29, 31)) {}
    std::string className() const override { return "DetailDisclosureButton"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect disc(3.5, 4.5, 22, 22);
        // Both discs are centred on (14.5, 15.5). The white one is 22 wide and the blue one 19,
        // which leaves a white rim of 1.5, so the white disc has to be drawn first.
        c.fillEllipse(disc, whiteColor());
        c.fillEllipse(Rect(5, 6, 19, 19), isHighlighted() ? Color::rgb(0x1B4F9C) : Color::rgb(0x2F7CE6));
        c.drawPolyline({{12.5, 10.5}, {17, 15.5}, {12.5, 20.5}}, whiteColor(), 2.5);
    }
};

class EditingControl : public Button {
public:
    explicit EditingControl(TableViewCellEditingStyle style) : Button(Rect(0, 0, 29, 29)), style_(style) {}
    std::string className() const override { return "EditingControl"; }
    // Read only while drawing, so a change shows only after a redraw; setEditingControlMarked does
    // both.
    bool marked = false;

protected:
    void drawContent(Canvas& c) override {
        if (style_ == TableViewCellEditingStyle::MultipleSelection) return drawCircle(c);
        const bool turned = marked;
        const bool insert = style_ == TableViewCellEditingStyle::Insert;
        const Rect disc(3.5, 3.5, 22, 22);
        c.fillEllipse(disc, whiteColor());
        c.fillEllipse(Rect(5, 5, 19, 19), insert ? Color::rgb(0x2CB32C) : Color::rgb(0xD9342B));
        const Point m{14.5, 14.5};
        if (turned) {
            c.drawLine({m.x, m.y - 6}, {m.x, m.y + 6}, whiteColor(), 3.5);  // the minus stands up
        } else {
            c.drawLine({m.x - 6, m.y}, {m.x + 6, m.y}, whiteColor(), 3.5);
        }
        // Crosses the level stroke above at the same centre, which makes the plus.
        if (insert) c.drawLine({m.x, m.y - 6}, {m.x, m.y + 6}, whiteColor(), 3.5);
    }

private:
    void drawCircle(Canvas& c) const {
        const Rect ring(5, 5, 19, 19);
        if (!marked) {
            c.strokeEllipse(ring, grayColor(0.6f), 1.5);
            return;
        }
        c.fillEllipse(ring, kCheckRed);
        c.drawPolyline({{9.5, 14.5}, {13, 18}, {19.5, 10.5}}, whiteColor(), 2.5);
    }
    TableViewCellEditingStyle style_;
};

class DeleteButton : public Button {
public:
    using Button::Button;
    std::string className() const override { return "DeleteConfirmationButton"; }

protected:
    void drawContent(Canvas& c) override {
        const Rect b = bounds();
        c.fillVerticalGradient(b, Color::rgb(0xE3564E), isHighlighted() ? Color::rgb(0x8F1A14) : Color::rgb(0xC0231B), 6);
        // The base class draws after the gradient, since the gradient fills the whole bounds and
        // would cover anything drawn earlier.
        Button::drawContent(c);
    }
};

}  // namespace

std::shared_ptr<View> makeAccessoryMark(TableViewCellAccessoryType type) {
    if (type != TableViewCellAccessoryType::DisclosureIndicator && type != TableViewCellAccessoryType::Checkmark) {
        return nullptr;
    }
    return std::make_shared<AccessoryMark>(type);
}

std::shared_ptr<Button> makeDetailDisclosureButton() { return std::make_shared<DetailButton>(); }

std::shared_ptr<Button> makeEditingControl(TableViewCellEditingStyle style) {
    return std::make_shared<EditingControl>(style);
}

// The control arrives as a plain Button, so the cast finds out whether it is an editing control;
// any other button is left alone. An unchanged mark asks for no redraw.
void setEditingControlMarked(Button& control, bool marked) {
    if (auto* e = dynamic_cast<EditingControl*>(&control); e && e->marked != marked) {
        e->marked = marked;
        e->setNeedsDisplay();
    }
}

std::shared_ptr<Button> makeDeleteConfirmationButton(const std::string& title) {
    auto b = std::make_shared<DeleteButton>(Rect(0, 0, 64, 30));
    b->setTitle_forState(title, kControlStateNormal);
    b->setTitleFont(Font::boldSystemFont(15));
    return b;
}

}  // namespace pellox::ui
