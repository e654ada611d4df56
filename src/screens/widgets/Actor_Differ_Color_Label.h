// A label that paints the characters of its text that occur in a key in a second colour,
// cut with a black "..." where the text does not fit (a width kept free at the right).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"

class Actor_Differ_Color_Label : public pellox::ui::Label {
  public:
    using Label::Label;

    void setKeyWord(const std::string& key) { m_keyWord = key; }
    const std::string& keyWord() const { return m_keyWord; }
    void setkeyColor(const pellox::ui::Color& color) { m_keyColor = color; }
    void setNormalColor(const pellox::ui::Color& color) { m_normalColor = color; }
    // One colour per character of the text: the key colour where the character occurs
    // anywhere in the key, else the normal colour; empty when either text is empty.
    void getString_keyText(const std::string& text, const std::string& key);
    const std::vector<pellox::ui::Color>& colorArray() const { return m_colorArray; }
    int subNum() const { return m_subNum; }
    // The text's width as the drawing measures it to decide a cut (its font's whole size):
    // the text is cut when this passes the width less the margin, in whole points.
    double cutMeasure() const;

    // What the last drawing painted: characters in colour, and whether it ended with "...".
    int drawnCharacters() const { return drawnCharacters_; }
    bool drewEllipsis() const { return drewEllipsis_; }

    void didMoveToSuperview() override;
    void layoutSubviews() override;
    std::string className() const override { return "Actor_Differ_Color_Label"; }

  protected:
    void drawContent(pellox::ui::Canvas& canvas) override;

  private:
    std::vector<pellox::ui::Color> m_colorArray;
    std::string m_keyWord;
    std::optional<pellox::ui::Color> m_keyColor;
    std::optional<pellox::ui::Color> m_normalColor;
    int m_subNum = 50;
    int drawnCharacters_ = 0;
    bool drewEllipsis_ = false;
};
