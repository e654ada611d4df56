#include "platform/ui/Label.h"

#include "platform/ui/text/LineBreak.h"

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

void Label::setFillsLines(bool fills) {
    fills_ = fills;
    setNeedsDisplay();
}

Size Label::sizeThatFits(const Size& size) const {
    if (lines_ == 1 || size.width <= 0) return font_.sizeOfText(text_);
    Size s = font_.sizeOfText(text_, size.width);
    if (lines_ > 1) s.height = std::min(s.height, lines_ * font_.lineHeight());
    return s;
}

std::vector<std::string> Label::lines() const {
    std::vector<std::string> out;
    if (text_.empty()) return out;
    gfx::TextLock held;
    const bool even = alignment_ == TextAlignment::Center && !fills_;
    for (const QString& line : layOutLines(text_, font_, bounds().size.width, even, lines_, held).lines)
        out.push_back(line.toStdString());
    return out;
}

void Label::drawContent(Canvas& canvas) {
    const Color c = highlighted_ && !isClear(highlightedColor_) ? highlightedColor_ : color_;
    canvas.drawText(text_, bounds(), font_, c, alignment_, lines_, fills_);
}

}  // namespace pellox::ui
