/*
 * Holds a label's text and style and turns them into what the canvas draws and what lines()
 * reports. Both go through shownText(), which cuts a one-line text with a kept end to the current
 * width and otherwise returns the text as it is. The cut text is cached by width, and setters that
 * change the text, font or line count drop it by setting fittedWidth_ to -1.
 */
#include "platform/ui/Label.h"

#include <QFontMetricsF>

#include <algorithm>

#include "platform/ui/QtBridge.h"
#include "platform/ui/text/LineBreak.h"

namespace pellox::ui {

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    text_ = text;
    keptEnd_ = 0;
    fittedWidth_ = -1;
    setNeedsDisplay();
}
void Label::setText_keepingEnd(const std::string& head, const std::string& end) {
    setText(head + end);
    // Set after setText(), which zeroes it; in the other order the kept end would be lost.
    keptEnd_ = end.size();
}
void Label::setFont(const Font& font) {
    font_ = font;
    fittedWidth_ = -1;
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
    fittedWidth_ = -1;
    setNeedsDisplay();
}

void Label::setFillsLines(bool fills) {
    fills_ = fills;
    setNeedsDisplay();
}

// Measures the whole text, not the cut one. With a limit of 2 lines, a text that wraps to 5
// reports two line heights.
Size Label::sizeThatFits(const Size& size) const {
    if (lines_ == 1 || size.width <= 0) return font_.sizeOfText(text_);
    Size s = font_.sizeOfText(text_, size.width);
    if (lines_ > 1) s.height = std::min(s.height, lines_ * font_.lineHeight());
    return s;
}

const std::string& Label::shownText() const {
    if (keptEnd_ == 0 || lines_ != 1) return text_;
    const double width = bounds().size.width;
    if (width == fittedWidth_) return fitted_;
    gfx::TextLock held;
    const QFontMetricsF m(toQt(font_, held));
    // For head "Inbox " and end "(12)" the text has 10 bytes and the end 4, so the split falls at
    // 6. simplified() drops the head's trailing space, so a gap that must stay belongs in the end.
    const size_t split = text_.size() - std::min(keptEnd_, text_.size());
    fitted_ = elideLineKeepingEnd(QString::fromStdString(text_.substr(0, split)).simplified(),
                                  QString::fromStdString(text_.substr(split)), m, width)
                  .toStdString();
    fittedWidth_ = width;
    return fitted_;
}

std::vector<std::string> Label::lines() const {
    std::vector<std::string> out;
    if (text_.empty()) return out;
    const std::string& shown = shownText();
    // Taken only after shownText() has returned, as that may take a TextLock of its own.
    gfx::TextLock held;
    const bool even = alignment_ == TextAlignment::Center && !fills_;
    for (const QString& line : layOutLines(shown, font_, bounds().size.width, even, lines_, held).lines)
        out.push_back(line.toStdString());
    return out;
}

void Label::drawContent(Canvas& canvas) {
    // A highlighted colour left clear counts as not set, and the normal colour stays.
    const Color c = highlighted_ && !isClear(highlightedColor_) ? highlightedColor_ : color_;
    canvas.drawText(shownText(), bounds(), font_, c, alignment_, lines_, fills_);
}

}  // namespace pellox::ui
