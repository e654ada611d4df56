/*
 * Assembles a table row from a content view, optional accessory, editing and delete buttons and
 * optional backgrounds, then lays it out and paints it. Setters only store state and ask for
 * layout or redraw. layoutSubviews places the outer parts first, since they fix how wide the
 * content view may be, and then the image and labels inside it. Changes to selection, highlight,
 * editing or editing style meet in updateHighlight, and drawContent reads the same flags when it
 * paints. A tap on one of the cell's buttons looks the table up through the superview and is
 * handed to it through TableView::Access.
 */
#include "platform/ui/table/TableViewCell.h"

#include <algorithm>
#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/table/CellAccessories.h"
#include "platform/ui/table/TableView.h"

namespace pellox::ui {
namespace {

constexpr double kCellMargin = kTableCellMargin, kEditingShift = 38, kGroupRadius = 8;
const Color kDetailBlue{0.22f, 0.33f, 0.53f, 1};
const Color kSeveralTint = Color::rgb(0xDCE6F6);

// The highlighted colour is white so that the text stays readable on the dark selection gradient;
// updateHighlight switches between the two.
std::shared_ptr<Label> makeLabel(const Font& font, const Color& color) {
    auto l = std::make_shared<Label>();
    l->setFont(font);
    l->setTextColor(color);
    l->setHighlightedTextColor(whiteColor());
    return l;
}

// Goes depth first, a parent before its children; the view passed in is not itself visited.
void forEachDescendant(View& v, const std::function<void(View&)>& f) {
    for (auto& s : v.subviews()) {
        f(*s);
        forEachDescendant(*s, f);
    }
}

}  // namespace

// The style decides for good whether a detail label exists: Default leaves it null, while
// layoutSubviews uses it unchecked for Value1 and Subtitle. A new style needs a case here and one
// there.
TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(whiteColor());
    content_ = std::make_shared<View>(bounds());
    addSubview(content_);
    imageView_ = std::make_shared<ImageView>();
    content_->addSubview(imageView_);
    switch (style) {
        case TableViewCellStyle::Default: textLabel_ = makeLabel(Font::boldSystemFont(20), blackColor()); break;
        case TableViewCellStyle::Value1:
            textLabel_ = makeLabel(Font::boldSystemFont(17), blackColor());
            detailLabel_ = makeLabel(Font::systemFont(17), kDetailBlue);
            detailLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Subtitle:
            textLabel_ = makeLabel(Font::boldSystemFont(18), blackColor());
            detailLabel_ = makeLabel(Font::systemFont(14), grayColor(0.5f));
            break;
    }
    content_->addSubview(textLabel_);
    if (detailLabel_) content_->addSubview(detailLabel_);
}

TableViewCell::~TableViewCell() {
    // Its buttons may outlive the cell (a touch on them holds them).
    for (auto* b : {editingControl_.get(), deleteButton_.get(), detailButton_.get()}) {
        // Each button's handler captures a bare this, so it must be gone before the cell is.
        if (b) b->removeAllTargets();
    }
}

// Null while the cell is in no table, and also if it sits in some view between itself and the
// table; the button handlers therefore check it at each tap.
TableView* TableViewCell::table() const { return dynamic_cast<TableView*>(superview()); }

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    if (accessoryMark_) accessoryMark_->removeFromSuperview();
    if (detailButton_) detailButton_->removeFromSuperview();
    // Asked for every type, so the mark may come back null; later uses test for that.
    accessoryMark_ = makeAccessoryMark(type);
    detailButton_.reset();
    if (type == TableViewCellAccessoryType::DetailDisclosureButton) {
        detailButton_ = makeDetailDisclosureButton();
        detailButton_->addTarget(ControlEvent::TouchUpInside, [this] {
            if (TableView* t = table()) TableView::Access::accessoryTapped(*t, *this);
        });
        addSubview(detailButton_);
    }
    if (accessoryMark_) addSubview(accessoryMark_);
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

// Goes through updateHighlight because a row already selected may gain or lose its lit look with
// the new style.
void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateHighlight();
}

void TableViewCell::setSelected_animated(bool selected, bool) {
    selected_ = selected;
    updateHighlight();
}

void TableViewCell::setHighlighted_animated(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateHighlight();
}

// Depends on both the editing flag and the editing style, so a change to either must be followed
// by updateHighlight, as the two setters do.
bool TableViewCell::selectsAmongSeveral() const {
    return editing_ && editingStyle_ == TableViewCellEditingStyle::MultipleSelection;
}

void TableViewCell::updateHighlight() {
    // A row selected among several keeps its text and shows the check in its circle.
    const bool several = selectsAmongSeveral();
    if (several && editingControl_) setEditingControlMarked(*editingControl_, selected_);
    // A selected Blue row outside edit mode is lit. The same row in edit mode with the
    // multiple-selection style is not: only its circle changes, and drawContent tints the ground.
    const bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None && !several;
    // Walks the whole content view, so labels and images added by a screen change along with the
    // built-in ones.
    forEachDescendant(*content_, [lit](View& v) {
        if (auto* l = dynamic_cast<Label*>(&v)) l->setHighlighted(lit);
        if (auto* i = dynamic_cast<ImageView*>(&v)) i->setHighlighted(lit);
    });
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!lit);
    setNeedsDisplay();
}

void TableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
    indentationWidth_ = std::max(0.0, width);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps it behind everything, including a selected background that was set earlier.
    if (backgroundView_) insertSubview_atIndex(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Directly below the content, and so above the normal background, which it covers while shown.
    if (selectedBackgroundView_) insertSubview_belowSubview(selectedBackgroundView_, content_.get());
    // Hides the new view at once unless the row is lit just now.
    updateHighlight();
    setNeedsLayout();
}

void TableViewCell::setEditing_animated(bool editing, bool) {
    if (editing_ == editing) return;
    editing_ = editing;
    if (!editing) hideDeleteConfirmation();
    updateHighlight();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style, bool indent) {
    indentWhileEditing_ = indent;
    // The style starts as Delete with no control made, so comparing styles alone would skip the
    // first request for Delete and leave the row without its minus.
    if (style != editingStyle_ || !editingControl_) {
        editingStyle_ = style;
        if (editingControl_) editingControl_->removeFromSuperview();
        editingControl_.reset();
        if (style != TableViewCellEditingStyle::None) {
            editingControl_ = makeEditingControl(style);
            editingControl_->addTarget(ControlEvent::TouchUpInside, [this] {
                if (TableView* t = table()) TableView::Access::editingControlTapped(*t, *this);
            });
            addSubview(editingControl_);
        }
        // A fresh control is unmarked; a row already selected among several needs its check put
        // back.
        updateHighlight();
    }
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title) {
    // The stored title, not the button, is what showingDeleteConfirmation tests, so both are set
    // and cleared together.
    deleteTitle_ = title;
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_ = makeDeleteConfirmationButton(title);
    deleteButton_->addTarget(ControlEvent::TouchUpInside, [this] {
        if (TableView* t = table()) TableView::Access::deleteConfirmed(*t, *this);
    });
    addSubview(deleteButton_);
    if (editingControl_) setEditingControlMarked(*editingControl_, true);
    setNeedsLayout();
}

// Harmless when nothing is showing, which lets prepareForReuse and the end of editing call it
// without asking first.
void TableViewCell::hideDeleteConfirmation() {
    deleteTitle_.reset();
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    if (editingControl_) setEditingControlMarked(*editingControl_, false);
    setNeedsLayout();
}

void TableViewCell::setTableLook(GroupPosition position, const Color& separator) {
    group_ = position;
    separator_ = separator;
    // A filled background would show in the square corners outside the rounded segment that
    // drawContent paints.
    if (position != GroupPosition::None && !isClear(backgroundColor())) setBackgroundColor(clearColor());
    setNeedsDisplay();
}

// Texts, image, accessory and indentation stay as the last row left them, so whoever refills the
// cell must set each of these again.
void TableViewCell::prepareForReuse() {
    setSelected_animated(false, false);
    setHighlighted_animated(false, false);
    hideDeleteConfirmation();
    setAlpha(1.0);
    setHidden(false);
}

// Follows the same precedence as layoutSubviews: the screen's own view, then the detail button,
// then the mark. It gives the width even while edit mode hides the accessory.
double TableViewCell::accessoryWidth() const {
    if (accessoryView_) return accessoryView_->bounds().size.width;
    if (detailButton_) return detailButton_->bounds().size.width;
    if (accessoryMark_) return accessoryMark_->bounds().size.width;
    return 0;
}

void TableViewCell::layoutSubviews() {
    const Size s = bounds().size;
    const bool showControl = editing_ && editingControl_;
    double left = 0, right = s.width;
    if (editingControl_) {
        editingControl_->setHidden(!showControl);
        // The control spans 38 - 29 - 4 = 5 to 34, leaving 4 before content that starts at 38.
        editingControl_->setFrame(Rect(kEditingShift - 29 - 4, (s.height - 29) / 2, 29, 29));
    }
    // Without the indent the content stays at 0 and the control lies over its left end.
    if (editing_ && indentWhileEditing_ && editingStyle_ != TableViewCellEditingStyle::None) left += kEditingShift;
    // The accessory stands at the right; in edit mode, or under the delete button, it goes.
    const bool accessoryShown = !editing_ && !showingDeleteConfirmation();
    for (View* a : {accessoryView_.get(), static_cast<View*>(detailButton_.get()), accessoryMark_.get()}) {
        if (a) a->setHidden(!accessoryShown);
    }
    View* accessory = accessoryView_ ? accessoryView_.get()
                      : detailButton_ ? static_cast<View*>(detailButton_.get())
                                      : accessoryMark_.get();
    if (accessory && accessoryShown) {
        const Size a = accessory->bounds().size;
        const double x = s.width - kCellMargin - a.width;
        accessory->setFrame(Rect(x, (s.height - a.height) / 2, a.width, a.height));
        right = x - 5;
    }
    // The accessory is already hidden here, so the button takes its place. In a 320 wide row a
    // button 60 wide starts at 250 and the content ends at 245; with the editing indent that
    // leaves 245 - 38 = 207 for the content.
    if (deleteButton_) {
        const Size d = deleteButton_->bounds().size;
        const double x = s.width - kCellMargin - d.width;
        deleteButton_->setFrame(Rect(x, (s.height - d.height) / 2, d.width, d.height));
        right = x - 5;
    }
    content_->setFrame(Rect(left, 0, std::max(0.0, right - left), s.height));
    if (backgroundView_) backgroundView_->setFrame(Rect(0, 0, s.width, s.height));
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(Rect(0, 0, s.width, s.height));

    // The built-in labels and image inside the content view.
    const Size c = content_->bounds().size;
    // Level 2 at the default width of 10 starts at 10 + 20 = 30; an image 29 wide then moves the
    // labels to 30 + 29 + 10 = 69.
    double x = kCellMargin + indentationLevel_ * indentationWidth_;
    if (!imageView_->image().isNull()) {
        const Size is = imageView_->image().size();
        imageView_->setFrame(Rect(x, (c.height - is.height) / 2, is.width, is.height));
        x += is.width + kCellMargin;
    } else {
        imageView_->setFrame(Rect(x, 0, 0, 0));
    }
    const double width = std::max(0.0, c.width - x - kCellMargin);
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_->setFrame(Rect(x, 0, width, c.height)); break;
        case TableViewCellStyle::Value1: {
            // The title keeps its words (up to half the row when the detail needs the rest);
            // a long detail is cut with "…" in what is left.
            const double tw = textLabel_->textValue().empty()
                                  ? 0
                                  : std::min(width, textLabel_->font().sizeOfText(textLabel_->textValue()).width + 1);
            const double detailWidth = detailLabel_->font().sizeOfText(detailLabel_->textValue()).width + 1;
            // With width 280 and a title of 200, a detail of 120 leaves the title 280 - 120 - 10 =
            // 150 and is shown whole. A detail of 250 would leave only 20, so the title keeps
            // half, 140, and the detail is cut to 280 - 140 - 10 = 130. An empty title keeps 0 and
            // costs no gap.
            const double kept = std::min(tw, std::max(width / 2, width - detailWidth - kCellMargin));
            const double dw = std::min(detailWidth, std::max(0.0, width - kept - (kept > 0 ? kCellMargin : 0)));
            detailLabel_->setFrame(Rect(c.width - kCellMargin - dw, 0, dw, c.height));
            textLabel_->setFrame(Rect(x, 0, std::max(0.0, width - dw - kCellMargin), c.height));
            break;
        }
        case TableViewCellStyle::Subtitle: {
            const double h1 = textLabel_->font().lineHeight();
            double h2 = detailLabel_->font().lineHeight();
            // A detail allowed more than one line gets the lines its text takes.
            if (detailLabel_->numberOfLines() != 1)
                h2 = std::max(h2, detailLabel_->sizeThatFits({width, 0}).height);
            // Centres the two labels as one block: heights 22 and 18 in a 44 row start at 2. A
            // block taller than the row gets a negative top and sticks out equally above and
            // below.
            const double top = (c.height - h1 - h2) / 2;
            textLabel_->setFrame(Rect(x, top, width, h1));
            detailLabel_->setFrame(Rect(x, top + h1, width, h2));
            break;
        }
    }
}

void TableViewCell::drawContent(Canvas& c) {
    const Rect b = bounds();
    const bool several = selectsAmongSeveral() && selected_;
    // A selected background view replaces the gradient, but not the tint of a row selected among
    // several, which is painted even with selection style None.
    const bool lit = ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None &&
                      !selectedBackgroundView_) || several;
    Color top = whiteColor(), bottom = whiteColor();
    if (several) {
        top = bottom = kSeveralTint;
    } else if (lit && selectionStyle_ == TableViewCellSelectionStyle::Blue) {
        top = Color::rgb(0x058CF5);
        bottom = Color::rgb(0x015EE6);
    } else if (lit) {
        top = grayColor(0.75f);
        bottom = grayColor(0.6f);
    }
    if (group_ == GroupPosition::None) {
        // An unlit plain row paints nothing here, so its background colour shows.
        if (lit) c.fillVerticalGradient(b, top, bottom);
        return;
    }
    if (backgroundView_ && !lit) return;
    // A segment of a grouped section: rounded at the section's ends.
    const bool roundTop = group_ == GroupPosition::Single || group_ == GroupPosition::Top;
    const bool roundBottom = group_ == GroupPosition::Single || group_ == GroupPosition::Bottom;
    // Ends that should be square are pushed one radius outside the row, where the clip cuts their
    // rounding off. For a 44 high row, Middle gives y -8 and height 60, Top gives 0 and 52, Bottom
    // -8 and 52, Single 0 and 44.
    const Rect box(b.origin.x, b.origin.y - (roundTop ? 0 : kGroupRadius), b.size.width,
                   b.size.height + (roundTop ? 0 : kGroupRadius) + (roundBottom ? 0 : kGroupRadius));
    c.save();
    c.clipToRect(b);
    c.fillRoundedRect(box, kGroupRadius, grayColor(0.67f));
    // Inset by 1 over the grey box, this leaves a border one point wide, with the radius reduced
    // by 1 to stay parallel. At a square end the border falls outside the clip, so neighbouring
    // rows join with only their side lines.
    const Rect inner(box.origin.x + 1, box.origin.y + 1, box.size.width - 2, box.size.height - 2);
    c.fillVerticalGradient(inner, top, bottom, kGroupRadius - 1);
    c.restore();
}

void TableViewCell::drawOverlay(Canvas& c) {
    if (isClear(separator_)) return;
    const Rect b = bounds();
    const bool last = group_ == GroupPosition::Single || group_ == GroupPosition::Bottom;
    if (last) return;  // a grouped section's border closes it
    const double left = group_ == GroupPosition::None ? b.minX() : b.minX() + 1;
    const double right = group_ == GroupPosition::None ? b.maxX() : b.maxX() - 1;
    c.drawLine({left, b.maxY() - 0.5}, {right, b.maxY() - 0.5}, separator_, 1);
}

}  // namespace pellox::ui
