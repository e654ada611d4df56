// A label: text in one font and colour, centred vertically in its bounds.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pellox::ui {

class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& textValue() const { return text_; }
    void setText(const std::string& text);
    // The text head + end, whose end stays whole on one line: when it does not fit, head is
    // cut before "…" and end follows (a name and its count). textValue() is the whole text.
    void setText_keepingEnd(const std::string& head, const std::string& end);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return color_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // The colour while highlighted (a selected table row), when set.
    Color highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(const Color& color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // 1: one line cut with an ellipsis; 0: as many lines as needed; n: at most n.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    // A centred label of several lines breaks them even (a title); a filled one lets each
    // line take what fits, as a sentence reads.
    bool fillsLines() const { return fills_; }
    void setFillsLines(bool fills);

    // The lines as the label draws them in its bounds.
    std::vector<std::string> lines() const;

    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "Label"; }
    std::string text() const override { return text_; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    // The text as drawn in the bounds: with a kept end, already cut to them.
    const std::string& shownText() const;

    std::string text_;
    size_t keptEnd_ = 0;  // bytes at the end of text_ that a cut one-line text keeps
    mutable std::string fitted_;  // shownText() for fittedWidth_, while the text and font stay
    mutable double fittedWidth_ = -1;
    Font font_ = Font::systemFont(17);
    Color color_ = blackColor();
    Color highlightedColor_ = clearColor();
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    bool fills_ = false;
};

}  // namespace pellox::ui
