#include "screens/widgets/Actor_UIScrollView_In_Chat.h"

#include "screens/widgets/PointInFrame.h"

bool Actor_UIScrollView_In_Chat::isPointInFrame_point(const pellox::ui::Rect& frame, const pellox::ui::Point& point) {
    return pointInsideFrame(frame, point);
}

void Actor_UIScrollView_In_Chat::touchesBegan(const pellox::ui::TouchSet& touches,
                                              const pellox::ui::TouchEvent& event) {
    // Held for the call: the delegate may replace itself while it answers.
    if (auto delegate = delegateCell_) delegate->onChatTouchEvent_withEvent(touches, event);
    ScrollView::touchesBegan(touches, event);
}
