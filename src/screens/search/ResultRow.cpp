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

std::shared_ptr<TableViewCell> make(const std::string& reuseIdentifier, double left) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
    View& content = *cell->contentView();
    auto name = std::make_shared<Actor_Differ_Color_Label>(Rect(left, 6, 240 - left, 26));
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

namespace {

// Points between the name and the distance's text.
constexpr double kNameGap = 6;

// The name reaches to the distance's text: what a short distance leaves free of its label
// is the name's too. The highlighting label keeps a margin of its own free at its right
// and draws its dots past the characters that fit, so its frame reaches the margin further
// less the dots.
void widenNameToDistance(Actor_Differ_Color_Label& name, const Label& dist) {
    const double textLeft = dist.frame().maxX() - dist.font().sizeOfText(dist.textValue()).width;
    const Rect f = name.frame();
    double width = textLeft - kNameGap - f.origin.x;
    if (!name.keyWord().empty()) width += name.subNum() - name.font().sizeOfText("...").width;
    name.setFrame(Rect(f.origin.x, f.origin.y, width, f.size.height));
}

}  // namespace

void fill(TableViewCell& cell, const Content& c) {
    auto* dist = dynamic_cast<Label*>(cell.viewWithTag(kTagDistance));
    if (dist) {
        dist->setText(UILibrary::Instance().FormatDist(std::max(c.distance, 0)));
        fitFontToWidth(*dist, kGreyFontSize, kGreyMinimumFontSize);
    }
    if (auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell.viewWithTag(kTagName))) {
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
