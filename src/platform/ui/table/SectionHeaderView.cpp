/*
 * Draws a section title in one of three looks: white on a gradient band for a plain table, small
 * centred text for a grouped footer, or bold text for a grouped header.
 */
#include "platform/ui/table/SectionHeaderView.h"

namespace pellox::ui {

SectionHeaderView::SectionHeaderView(const std::string& title, bool grouped, bool footer)
    : title_(title), grouped_(grouped), footer_(footer) {
    setUserInteractionEnabled(false);
}

// The plain look is tested first, so a plain footer is drawn just like a plain header. Side
// margins come off both ends: a plain band 320 wide leaves 296 for the text.
void SectionHeaderView::drawContent(Canvas& c) {
    const Rect b = bounds();
    if (!grouped_) {
        c.fillVerticalGradient(b, Color::rgb(0x90A0B0), Color::rgb(0xB6C0CB));
        c.drawText(title_, Rect(b.origin.x + 12, b.origin.y, b.size.width - 24, b.size.height), Font::boldSystemFont(17),
                   whiteColor(), TextAlignment::Left, 1);
        return;
    }
    if (footer_) {
        c.drawText(title_, Rect(b.origin.x + 20, b.origin.y, b.size.width - 40, b.size.height), Font::systemFont(15),
                   Color::rgb(0x4C566C), TextAlignment::Center, 0);
        return;
    }
    c.drawText(title_, Rect(b.origin.x + 20, b.origin.y + 4, b.size.width - 40, b.size.height - 8),
               Font::boldSystemFont(17), Color::rgb(0x4C566C), TextAlignment::Left, 1);
}

}  // namespace pellox::ui
