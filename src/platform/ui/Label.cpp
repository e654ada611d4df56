#include "platform/ui/Label.h"

namespace pellox::ui {

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}
void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}
void Label::setTextColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(const Color& color) {
    highlightedColor_ = color;
    setNeedsDisplay();
}
void Label::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
    lines_ = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

Size Label::sizeThatFits(const Size& size) const {
    if (lines_ == 1 || size.width <= 0) return font_.sizeOfText(text_);
    Size s = font_.sizeOfText(text_, size.width);
    if (lines_ > 1) s.height = std::min(s.height, lines_ * font_.lineHeight());
    return s;
}

void Label::drawContent(Canvas& canvas) {
    const Color c = highlighted_ && !isClear(highlightedColor_) ? highlightedColor_ : color_;
    canvas.drawText(text_, bounds(), font_, c, alignment_, lines_);
}

}  // namespace pellox::ui
