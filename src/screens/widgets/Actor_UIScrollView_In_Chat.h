// A scroll view that shows the first touch of each gesture to an optional delegate before
// handling it itself; without one it is a plain scroll view.
#pragma once

#include <memory>

#include "platform/ui/scroll/ScrollView.h"

class Actor_UIScrollView_In_Chat_Delegate {
  public:
    virtual ~Actor_UIScrollView_In_Chat_Delegate() = default;
    virtual void onChatTouchEvent_withEvent(const pellox::ui::TouchSet& /*touches*/,
                                            const pellox::ui::TouchEvent& /*event*/) {}
};

class Actor_UIScrollView_In_Chat : public pellox::ui::ScrollView {
  public:
    using ScrollView::ScrollView;

    // Held by the view and released with it.
    const std::shared_ptr<Actor_UIScrollView_In_Chat_Delegate>& delegateCell() const { return delegateCell_; }
    void setDelegateCell(std::shared_ptr<Actor_UIScrollView_In_Chat_Delegate> delegate) {
        delegateCell_ = std::move(delegate);
    }

    static bool isPointInFrame_point(const pellox::ui::Rect& frame, const pellox::ui::Point& point);

    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "Actor_UIScrollView_In_Chat"; }

  private:
    std::shared_ptr<Actor_UIScrollView_In_Chat_Delegate> delegateCell_;
};
