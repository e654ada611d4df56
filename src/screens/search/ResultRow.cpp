#include "screens/search/ResultRow.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILibrary.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"

using namespace pellox::ui;

namespace resultrow {
namespace {

// The row's name: a highlighting label whose frame follows the room the distance leaves
// it, the margin it keeps free at its right (which its layout passes set) and its text.
class RowName : public Actor_Differ_Color_Label {
  public:
    using Actor_Differ_Color_Label::Actor_Differ_Color_Label;

    // The width from the name's left to the gap before the distance's text.
    void setRoom(double room) {
        room_ = room;
        fitToRoom();
    }
    void layoutSubviews() override {
        Actor_Differ_Color_Label::layoutSubviews();
        fitToRoom();
    }

  private:
    // A plain name takes the room: the label cuts it inside its width, with the dots only
    // where the whole text does not fit. The highlighting label draws the characters that
    // fit its width less its margin, and past them its dots only when the whole text does not
    // fit there: so a name that fits the room gets all of it, and one that does not gets the
    // room less the dots, which then end at the room's end.
    void fitToRoom() {
        if (room_ < 0) return;
        double width = room_;
        if (!keyWord().empty() && !textValue().empty()) {
            // Measured as the label decides a cut, in whole points (a name that fits the room
            // by less than the room's fraction gets the width up to its next whole point).
            const double text = cutMeasure();
            const double drawn = text <= room_ ? std::max(room_, std::ceil(text))
                                               : std::max(0.0, room_ - font().sizeOfText("...").width);
            width = drawn + subNum();
        }
        const Rect f = frame();
        if (f.size.width != width) setFrame(Rect(f.origin.x, f.origin.y, width, f.size.height));
    }

    double room_ = -1;
};

// The name reaches to the distance's text: what a short distance leaves free of its label
// is the name's too.
void widenNameToDistance(RowName& name, const Label& dist) {
    const double textLeft = dist.frame().maxX() - dist.font().sizeOfText(dist.textValue()).width;
    name.setRoom(std::max(0.0, textLeft - kNameGap - name.frame().origin.x));
}

}  // namespace

std::shared_ptr<TableViewCell> make(const std::string& reuseIdentifier, double left) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
    View& content = *cell->contentView();
    auto name = std::make_shared<RowName>(Rect(left, 6, 240 - left, 26));
    name->setTag(kTagName);
    name->setFont(Font::systemFont(18));
    name->setNumberOfLines(1);
    auto dist = std::make_shared<Label>(Rect(240, 8, 72, 22));
    dist->setTag(kTagDistance);
    dist->setFont(Font::systemFont(kGreyFontSize));
    dist->setTextColor(grayColor(0.5f));
    dist->setTextAlignment(TextAlignment::Right);
    auto detail = std::make_shared<Label>(Rect(left, 34, 278 - left, 20));
    detail->setTag(kTagDetail);
    detail->setFont(Font::systemFont(kGreyFontSize));
    detail->setTextColor(grayColor(0.5f));
    auto mark = std::make_shared<ImageView>(Rect(292, 36, 16, 16));
    mark->setTag(kTagDirection);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{name, dist, detail, mark}) {
        part->setBackgroundColor(clearColor());
        content.addSubview(part);
    }
    return cell;
}

void fill(TableViewCell& cell, const Content& c) {
    auto* dist = dynamic_cast<Label*>(cell.viewWithTag(kTagDistance));
    if (dist) {
        dist->setText(UILibrary::Instance().FormatDist(std::max(c.distance, 0)));
        fitFontToWidth(*dist, kGreyFontSize, kGreyMinimumFontSize);
    }
    if (auto* name = dynamic_cast<RowName*>(cell.viewWithTag(kTagName))) {
        name->setKeyWord(c.key);
        name->setkeyColor(Color::rgb(0xFF0000));
        name->setNormalColor(blackColor());
        name->setTextColor(blackColor());
        name->setText(c.name);
        if (dist) widenNameToDistance(*name, *dist);
    }
    if (auto* detail = dynamic_cast<Label*>(cell.viewWithTag(kTagDetail))) {
        detail->setText(c.detail);
        fitFontToWidth(*detail, kGreyFontSize, kGreyMinimumFontSize);
    }
    if (auto* mark = dynamic_cast<ImageView*>(cell.viewWithTag(kTagDirection))) {
        searchui::setCentredImage(*mark, UILib_Common::Instance().getUIImageObject("search_direction_mark.png"));
        mark->setRotation(directionRadians(c.direction));
    }
}

void fitFontToWidth(Label& label, double size, double minimum) {
    const double width = label.bounds().size.width;
    while (size > minimum && Font::systemFont(size).sizeOfText(label.textValue()).width > width)
        size = std::max(minimum, size - 0.5);
    label.setFont(Font::systemFont(size));
}

double directionRadians(int32_t sector) {
    if (sector < 0 || sector > 7) return 0;
    const int degrees = sector <= 4 ? sector * 45 : (sector - 8) * 45;
    return degrees * M_PI / 180.0;
}

}  // namespace resultrow
