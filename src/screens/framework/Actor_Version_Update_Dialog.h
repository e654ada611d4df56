// An alert with a scrolling text area between its title and its buttons, for texts too
// long for an alert's message: release notes of a new version, the description of a
// recommended application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace pellox::ui {
class Label;
class ScrollView;
}  // namespace pellox::ui

class Actor_Version_Update_Dialog : public pellox::ui::AlertView {
  public:
    static constexpr double kTextWidth = 262;
    static constexpr double kFontSize = 16;
    static constexpr int32_t kMaxAreaHeight = 100;
    static constexpr int32_t kAreaSpacing = 16;

    Actor_Version_Update_Dialog(const std::string& title, pellox::ui::AlertViewDelegate* delegate,
                                const std::string& cancelButtonTitle = {},
                                const std::vector<std::string>& otherButtonTitles = {});
    ~Actor_Version_Update_Dialog() override;

    // Measures the text, builds the text area, shows the dialog, then fills the area.
    void show(const std::string& text);
    void prepare();
    void layoutSubviews() override;

    pellox::ui::ScrollView* scrollView() const { return m_srcollView.get(); }
    void setScrollView(std::shared_ptr<pellox::ui::ScrollView> view);
    pellox::ui::Label* label() const { return m_label.get(); }
    void setLabel(std::shared_ptr<pellox::ui::Label> label);

    pellox::ui::Size textSize() const { return m_textSize; }
    int32_t scrollViewHeight() const { return m_scrollViewHeight; }
    int32_t scrollViewExtHeight() const { return m_scrollViewExtHeight; }
    std::string className() const override { return "Actor_Version_Update_Dialog"; }

  private:
    pellox::ui::Size m_textSize;
    int32_t m_scrollViewHeight = 0;
    int32_t m_scrollViewExtHeight = 0;
    std::shared_ptr<pellox::ui::ScrollView> m_srcollView;
    std::shared_ptr<pellox::ui::Label> m_label;
    std::shared_ptr<pellox::ui::View> m_area;  // the alert's content: the text area and its spacing
};
