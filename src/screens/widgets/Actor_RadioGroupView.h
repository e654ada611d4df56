// A group of radio buttons of which one is checked. The group tracks the touches itself:
// the button a finger went down on lights up while pressed, lifting inside it checks it,
// and the owner hears when the checked button changes. Buttons are identified by tag.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pellox::ui {
class Button;
class Label;
}

class Actor_RadioGroupView;

class Actor_RadioGroup_Delegate {
  public:
    virtual ~Actor_RadioGroup_Delegate() = default;
    virtual void onCheckedChanged_checkedTag(Actor_RadioGroupView& group, int tag) = 0;
};

// Run on the owner when a touch ends outside every button, and when a touch is cancelled.
struct tagRadioGroupCallBack_t {
    std::function<void()> noneSelected;
};

class Actor_RadioBtn : public pellox::ui::View {
  public:
    explicit Actor_RadioBtn(const pellox::ui::Rect& frame = {});

    void setRadioBtnChecked(bool checked);
    void setRadioBtnHighlighted(bool highlighted);
    bool isChecked() const;
    bool isHighlighted() const;
    pellox::ui::Button& radioButton() { return *m_radioBtn; }
    pellox::ui::Label& radioLabel() { return *m_radioLabel; }

    void RadiotouchesBegan_withEvent_spondTag(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event,
                                              int tag);
    void RadiotouchesMoved_withEvent_spondTag(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event,
                                              int tag);
    void RadiotouchesEnded_withEvent_spondTag(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event,
                                              int tag);
    std::string className() const override { return "Actor_RadioBtn"; }

  private:
    std::shared_ptr<pellox::ui::Button> m_radioBtn;
    std::shared_ptr<pellox::ui::Label> m_radioLabel;
};

class Actor_RadioGroupView : public pellox::ui::View {
  public:
    explicit Actor_RadioGroupView(const pellox::ui::Rect& frame = {}) : View(frame) {}

    void setCheckedRadio(int tag);
    int checkedRadio() const { return m_checkedPosition; }
    void setCell(Actor_RadioGroup_Delegate* owner) { m_cellDelegate = owner; }  // not owned
    void setCallBack(const tagRadioGroupCallBack_t& callBack) { m_callBack = callBack; }
    void upDataFace();
    // Inside a button's frame less a one-point margin; the point in the button's coordinates.
    static bool isPointInFrame_point(const pellox::ui::Rect& frame, const pellox::ui::Point& point);

    void didMoveToSuperview() override { m_bHaveSelected = false; }
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesMoved(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    void touchesCancelled(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    std::string className() const override { return "Actor_RadioGroupView"; }

  private:
    template <typename Visit>
    void forEachRadio(const pellox::ui::TouchSet& touches, Visit visit);
    void noneSelected();

    int m_checkedPosition = 0;
    int m_tempCheckedPosition = 0;
    Actor_RadioGroup_Delegate* m_cellDelegate = nullptr;
    bool m_bIsTouchOther = false;
    bool m_bISTouchChecked = false;
    tagRadioGroupCallBack_t m_callBack;
    bool m_bHaveSelected = false;
};
