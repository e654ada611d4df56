/*
 * Lays out three buttons on a dark bar, two held at the left and one at the right, and forwards
 * each tap to the matching delegate call.
 */
#include "screens/widgets/Actor_PopView.h"

#include "platform/ui/Button.h"

using namespace pellox::ui;

namespace {

constexpr double kButtonWidth = 60;
constexpr double kButtonMargin = 5;

}  // namespace

Actor_PopView::Actor_PopView(const Rect& frame) : View(frame) {
    setAutoresizingMask(kFlexibleWidth);
    // Dark like the picker's frame, the button titles light on it.
    setBackgroundColor(Color{0.22f, 0.24f, 0.29f, 1});
    // Builds, names and places one button; the member pointer selects which click method its tap
    // runs.
    const auto make = [this](const char* name, const char* title, void (Actor_PopView::*action)(), double x,
                             int autoresizing) {
        // The height is 40 - 2 * 5 = 30, whatever the frame's height.
        auto button = std::make_shared<Button>(Rect(x, kButtonMargin, kButtonWidth, kHeight - 2 * kButtonMargin));
        button->setName(name);
        button->setTitle_forState(title, kControlStateNormal);
        button->setAutoresizingMask(autoresizing);
        button->addTarget(ControlEvent::TouchUpInside, [this, action] { (this->*action)(); });
        addSubview(button);
        return button;
    };
    m_lastBtn = make("clickLastBtn", "上一项", &Actor_PopView::clickLastBtn, kButtonMargin, kFlexibleRightMargin);
    // 3 * 5 + 60 = 75, which leaves a gap of 10 after the first button's end at 65.
    m_nextBtn = make("clickNextBtn", "下一项", &Actor_PopView::clickNextBtn, 3 * kButtonMargin + kButtonWidth,
                     kFlexibleRightMargin);
    // At a width of 320 this starts at 255; the flexible left margin keeps it at the right edge on
    // resizing.
    m_finishBtn = make("clickFinishBtn", "完成", &Actor_PopView::clickFinishBtn,
                       frame.size.width - kButtonMargin - kButtonWidth, kFlexibleLeftMargin);
}

void Actor_PopView::clickLastBtn() {
    // The locked pointer keeps the delegate alive until the call returns.
    if (auto delegate = m_delegate.lock()) delegate->goLastItem(*this);
}

void Actor_PopView::clickNextBtn() {
    if (auto delegate = m_delegate.lock()) delegate->goNextItem(*this);
}

void Actor_PopView::clickFinishBtn() {
    if (auto delegate = m_delegate.lock()) delegate->operationFinish(*this);
}
