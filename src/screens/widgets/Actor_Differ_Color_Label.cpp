/*
 * Gives each character a colour and draws the text one character at a time, ending in dots where
 * it does not fit. With an empty key or text the plain label drawing is used instead. The colours
 * are worked out again on each coloured drawing, so they match the current text and key. Layout
 * sets the margin that the drawing takes off the width.
 */
#include "screens/widgets/Actor_Differ_Color_Label.h"

#include "platform/ui/Application.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/UILib_Common.h"

using namespace pellox::ui;

void Actor_Differ_Color_Label::didMoveToSuperview() {
    Label::didMoveToSuperview();
    // Fixes the text colour of this moment for a colour not set; a later change of the text colour
    // does not reach it.
    if (!m_keyColor) m_keyColor = textColor();
    if (!m_normalColor) m_normalColor = textColor();
}

void Actor_Differ_Color_Label::layoutSubviews() {
    Label::layoutSubviews();
    const int orientation = Application::shared().statusBarOrientation();
    m_subNum = (orientation == kOrientationPortrait || orientation == kOrientationPortraitUpsideDown) ? 50 : 60;
}

void Actor_Differ_Color_Label::getString_keyText(const std::string& text, const std::string& key) {
    m_colorArray.clear();
    if (text.empty() || key.empty()) return;
    const Color keyColor = m_keyColor.value_or(textColor());
    const Color normalColor = m_normalColor.value_or(textColor());
    const std::vector<std::string> textChars = utf8Characters(text);
    // The first pass fills the array and later ones only raise matches to the key colour: "abca"
    // with key "ba" has b marked after the first pass, and a, b and the last a after the second.
    for (const std::string& k : utf8Characters(key)) {
        for (size_t j = 0; j < textChars.size(); ++j) {
            if (textChars[j] == k) {
                if (j < m_colorArray.size()) m_colorArray[j] = keyColor;
                else m_colorArray.push_back(keyColor);
            } else if (j >= m_colorArray.size()) {
                m_colorArray.push_back(normalColor);
            }
        }
    }
}

void Actor_Differ_Color_Label::drawContent(Canvas& canvas) {
    drawnCharacters_ = 0;
    drewEllipsis_ = false;
    const std::string& text = textValue();
    if (m_keyWord.empty() || text.empty()) {
        Label::drawContent(canvas);
        return;
    }
    getString_keyText(text, m_keyWord);
    const Rect b = bounds();
    const double width = b.size.width - m_subNum;
    const int size = static_cast<int>(font().size);
    const int fits = UILib_Common::Instance().breakText_FontSize_width(text, size, static_cast<int>(width));
    // The count takes the first character that passes the width: a cut text shows the
    // characters before it whole, then the dots.
    const bool cut = cutMeasure() > static_cast<int>(width);
    // With 8 characters counted on a cut text, 7 are drawn; a count of 0 or 1 leaves just the
    // dots.
    const int shown = cut ? fits - 1 : fits;
    const double textHeight = font().sizeOfText(text).height;
    const double y = (b.size.height - textHeight) / 2;
    const std::vector<std::string> chars = utf8Characters(text);
    double x = 0;
    int i = 0;
    bool everyCharacter = false;
    for (; i < shown && i < static_cast<int>(chars.size()); ++i) {
        const double w = font().sizeOfText(chars[i]).width;
        canvas.drawText(chars[i], Rect(x, y, w + 1, textHeight), font(), m_colorArray[i]);
        x += w;
        ++drawnCharacters_;
        if (i + 1 >= static_cast<int>(m_colorArray.size())) {
            everyCharacter = true;
            break;
        }
    }
    // Dots follow only when characters remain undrawn.
    if (!everyCharacter && i < static_cast<int>(chars.size())) {
        canvas.drawText("...", Rect(x, y, font().sizeOfText("...").width + 1, textHeight), font(), blackColor());
        drewEllipsis_ = true;
    }
}

double Actor_Differ_Color_Label::cutMeasure() const {
    // A font size of 15.5 is measured as 15, the same whole size that the character count uses.
    return Font::systemFont(static_cast<int>(font().size)).sizeOfText(textValue()).width;
}
