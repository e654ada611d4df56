// The small toolbar over a picker: previous, next and finish, each handed to the delegate.
// The toolbar does not keep its delegate alive: once the delegate is gone, a tap does
// nothing.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace pellox::ui {
class Button;
}

class Actor_PopView;

// Every answer is optional: the defaults stand for a delegate that does not answer.
class ActorPopviewDelegate {
  public:
    virtual ~ActorPopviewDelegate() = default;
    virtual void goLastItem(Actor_PopView& /*popView*/) {}
    virtual void goNextItem(Actor_PopView& /*popView*/) {}
    virtual void operationFinish(Actor_PopView& /*popView*/) {}
};

class Actor_PopView : public pellox::ui::View {
  public:
    static constexpr double kHeight = 40;

    explicit Actor_PopView(const pellox::ui::Rect& frame);

    void setDelegate(std::weak_ptr<ActorPopviewDelegate> delegate) { m_delegate = std::move(delegate); }

    void clickLastBtn();
    void clickNextBtn();
    void clickFinishBtn();

    pellox::ui::Button* lastBtn() const { return m_lastBtn.get(); }
    pellox::ui::Button* nextBtn() const { return m_nextBtn.get(); }
    pellox::ui::Button* finishBtn() const { return m_finishBtn.get(); }
    std::string className() const override { return "Actor_PopView"; }

  private:
    std::weak_ptr<ActorPopviewDelegate> m_delegate;
    std::shared_ptr<pellox::ui::Button> m_lastBtn, m_nextBtn, m_finishBtn;
};
