// A view whose content is larger than itself and moves under the finger: content size,
// offset and insets, flicks that slow down and bounce at the edges, paging, indicators,
// and a delegate told of scrolling, dragging and deceleration in the phone's order. All
// motion runs on the interface clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/scroll/ScrollMotion.h"

namespace pellox::ui {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // The finger lifts: velocity in points per second; target is where the content will
    // come to rest, and the delegate may move it.
    virtual void scrollViewWillEndDragging_withVelocity_targetContentOffset(ScrollView& /*scrollView*/,
                                                                            const Point& /*velocity*/,
                                                                            Point* /*target*/) {}
    virtual void scrollViewDidEndDragging_willDecelerate(ScrollView& /*scrollView*/, bool /*decelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    // An offset set with animation has been reached.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
};

// Deceleration per millisecond: the normal rate and the fast one of pickers.
inline constexpr double kScrollDecelerationRateNormal = 0.998;
inline constexpr double kScrollDecelerationRateFast = 0.99;
// Time of a page snap, of an animated offset change, and how long the indicators stay
// after a flash.
inline constexpr int kScrollSnapMs = 300;
inline constexpr int kScrollAnimationMs = 300;
inline constexpr int kScrollIndicatorFlashMs = 500;
// A lift faster than this (points per second) turns the page in its direction.
inline constexpr double kPagingFlickVelocity = 300;
// How far one notch of the mouse wheel scrolls: a table row.
inline constexpr double kScrollWheelNotch = 44;

class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(const Size& size);
    Point contentOffset() const { return bounds().origin; }
    // Sets the offset at once and tells the delegate; a drag or deceleration under way
    // goes on from there, an animated offset change stops.
    void setContentOffset(const Point& offset);
    // Animated: moves there over kScrollAnimationMs, then did-end-scrolling-animation.
    void setContentOffset_animated(const Point& offset, bool animated);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& inset);
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible_animated(const Rect& rect, bool animated);

    // A list that keeps clear of the keyboard: while the keyboard covers part of it, its
    // content gets that much more room below, and an end that was in view stays in view
    // above the keyboard, also when rows are added while the keyboard shows or the list is
    // made shorter for it (and comes back down when the list grows again); rows added
    // under a last row that began in view come up too, the first of them no higher than
    // the top (a chat's answer under a message taller than the room). Unasked, a table
    // keeps clear of a keyboard raised for an input on its own screen, unless it lies in a
    // form, which moves it; asked, a list keeps clear of any keyboard; told not to, of none.
    bool keepsClearOfKeyboard() const { return keepsClearNow(); }
    void setKeepsClearOfKeyboard(bool keeps);
    // A form that keeps clear of the keyboard: the same room below its content, and while
    // the keyboard shows, its focused input and then its action controls (in the order
    // given, as many as fit with the input) are scrolled as little as needed to lie whole
    // above the keyboard, inside the form's own frame; the input wins when not all fit.
    // The offset goes back when the keyboard goes.
    bool isFormArea() const { return form_; }
    void setFormArea(bool form);
    // The controls that act on the form (its buttons, check boxes), not owned.
    void setFormActions(const std::vector<std::shared_ptr<View>>& actions);
    // How much of the view the keyboard covers (0 for a view that does not keep clear of it).
    double keyboardRoom() const { return room_; }
    // The height left in view above the keyboard.
    double visibleHeight() const;
    // Internal to the layer: the keyboard came, moved or went.
    void keyboardChanged(bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    double decelerationRate() const { return rate_; }
    void setDecelerationRate(double rate);
    // Shows the indicators for a moment.
    void flashScrollIndicators();
    // Whether the indicators are drawn now.
    bool indicatorsVisible() const;

    // A finger is down on the content; it moves the content; the content moves on alone.
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // The touch now on the content stopped a moving scroll: content should not act on it
    // (a table does not select the row).
    bool touchStoppedScrolling() const { return stoppedByTouch_; }

    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }  // not owned
    PanGestureRecognizer* panGestureRecognizer() const { return pan_.get(); }

    // The offsets the content may rest at (inset included).
    ScrollRange horizontalRange() const;
    ScrollRange verticalRange() const;

    std::string className() const override { return "ScrollView"; }
    // A content that moves up and down scrolls by the wheel, at once and within its edges;
    // at its edge the wheel goes on to a scroll view around it (a form holding a list).
    bool scrollWheel(const Point& location, int notches) override;

    struct Access;

    void setFrame(const Rect& frame) override;
    void didMoveToWindow() override;

protected:
    void drawOverlay(Canvas& canvas) override;
    // Before a form is fitted to the room above the keyboard (its content may follow its views).
    virtual void willFitForm() {}
    // A list of rows keeps clear of a keyboard raised on its own screen unasked.
    virtual bool keepsClearUnasked() const { return false; }
    // Where the content's last row began as last laid out; a content without rows: its end.
    virtual double lastRowTop() const { return contentSize_.height; }
    // Whether the content can move along an axis.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

private:
    friend struct Access;
    void applyOffset(const Point& offset);  // no motion change; tells the delegate
    void handlePan(PanGestureRecognizer& pan);
    void endDrag(const Point& velocity);
    Point pageTarget(const Point& offset, const Point& velocity) const;
    Point restingOffset(const Point& offset) const;
    void startMotion(int64_t endsAfterMs = -1);
    void tick();
    void finishMotion();
    void stopMotion();
    void fingerDown();
    void fingerUpWithoutDrag();
    bool shouldBeginPan(const Point& translation) const;
    double bottomInset() const { return inset_.bottom + room_; }
    // The offset the content rests at: an animated offset change's end while one runs.
    Point restingPlace() const;
    bool endInView() const;
    // Whether the content keeps clear of the keyboard now: asked to, or unasked for a
    // keyboard of its own screen.
    bool keepsClearNow() const;
    // Into the range; and, when it was in view, the end kept in view, the content at
    // `highest` not scrolled above the top.
    void settleAfterChange(bool endWasInView, bool animated, double highest = -1);
    // The focused input and the action controls into the room above the keyboard.
    void fitForm(bool animated);

    enum class Ending { None, Decelerating, Animation };
    Size contentSize_;
    EdgeInsets inset_;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    double rate_ = kScrollDecelerationRateNormal;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool stoppedByTouch_ = false;
    std::optional<bool> keepsClear_;  // as asked; unasked, as the kind of view does
    bool form_ = false;
    std::vector<std::weak_ptr<View>> formActions_;
    Point formRest_;  // where a form was when the keyboard came
    double room_ = 0;
    Point animationTarget_;
    Point dragRaw_;     // where the finger would put the content without the rubber band
    Point lastTranslation_;
    ScrollViewDelegate* delegate_ = nullptr;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::unique_ptr<GestureRecognizerDelegate> panDelegate_;
    ScrollMotion motion_;
    Ending ending_ = Ending::None;
    foundation::Timer ticker_;
    foundation::Timer endTimer_;  // a glide ends exactly on time, between frames
    int64_t flashUntilMs_ = -1;
    foundation::Timer flashTimer_;
};

}  // namespace pellox::ui
