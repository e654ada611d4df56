// A label that grows to the height of its text wrapped at the chat's text width.
#pragma once

#include "platform/ui/Label.h"

class Actor_Height_Chang_Lable : public pellox::ui::Label {
  public:
    static constexpr double kPortraitWrap = 192;
    static constexpr double kLandscapeWrap = 288;

    using Label::Label;
    void setText(const std::string& text);
    void setLandscape(bool landscape) { landscape_ = landscape; }
    std::string className() const override { return "Actor_Height_Chang_Lable"; }

  private:
    bool landscape_ = false;
};
