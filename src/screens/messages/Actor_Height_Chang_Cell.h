// One row of the feedback chat: a time line or a message bubble, with the check mark of
// edit mode and, under a failed own message, the resend link. Its height follows its content.
#pragma once

#include <memory>

#include "platform/ui/table/TableViewCell.h"

class Actor_Height_Chang_Cell;

class Actor_Height_Chang_Cell_Delegate {
  public:
    virtual ~Actor_Height_Chang_Cell_Delegate() = default;
    virtual void showMenu(Actor_Height_Chang_Cell& cell) = 0;
};

class Actor_Height_Chang_Cell : public pellox::ui::TableViewCell {
  public:
    static constexpr int kTagBubble = 2;
    static constexpr int kTagContent = 10;
    static constexpr int kTagCheck = 20;
    static constexpr int kTagResend = 21;
    static constexpr double kEditShift = 30;
    static constexpr double kTimeRowHeight = 18;
    static constexpr double kMinRowHeight = 25;

    Actor_Height_Chang_Cell();

    // Sizes the row to its content (the bubble, or the 18-point time line).
    void getRect_heightChange(int row, bool isMessage);
    void setEditState_animated(bool editing, bool animated);
    void setSelectedStateImage(bool selected);
    bool getImageState() const { return m_imageCheck; }
    void setImageState(bool selected) { m_imageCheck = selected; }
    void setEditStateVal(bool editing) { m_bIsEditState = editing; }
    bool isEditState() const { return m_bIsEditState; }
    void handleLongPress();

    void setDelegate(Actor_Height_Chang_Cell_Delegate* delegate) { delegate_ = delegate; }  // not owned
    pellox::ui::View* content() const { return content_.get(); }
    pellox::ui::ImageView* checkMark() const { return check_.get(); }

    void didMoveToSuperview() override;
    void layoutSubviews() override {}
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "Actor_Height_Chang_Cell"; }

  private:
    std::shared_ptr<pellox::ui::View> content_;
    std::shared_ptr<pellox::ui::ImageView> check_;
    bool m_imageCheck = false;
    bool m_bIsEditState = false;
    bool m_bFirstIn = false;
    Actor_Height_Chang_Cell_Delegate* delegate_ = nullptr;
};
