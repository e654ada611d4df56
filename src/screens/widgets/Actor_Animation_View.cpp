/*
 * Moves a panel between a collapsed and a full frame and keeps its toggle on the moving edge. The
 * frame's size is the real open state: getOpen and the animation both read it, and m_bOpen only
 * follows. Placement goes through setViewFrameAtOrientation, which fetches the origins and runs
 * again on layout, on the orientation event and before an animation. A recognizer on the current
 * window reports touches, and one outside an open panel fires an event; closing is left to whoever
 * handles it.
 */
#include "screens/widgets/Actor_Animation_View.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "screens/framework/UIEventSendAndBind.h"

using namespace pellox::ui;

namespace {

// Shared by all panels. It is used on the orientation event and before an animation, while layout
// and setOpen go by the status bar's value.
int g_orientation = 0;

AnimationCurve curveOf(int timingCurve) {
    switch (timingCurve) {
        case 2: return AnimationCurve::EaseIn;
        case 3: return AnimationCurve::EaseOut;
        case 4: return AnimationCurve::Linear;
        default: return AnimationCurve::EaseInOut;
    }
}

// Guards both placement and animation: for another type, placement still refreshes the origins but
// moves no frame.
bool animates(int type) { return type >= 1 && type <= 4; }

}  // namespace

// Sees every touch that begins anywhere in the window and never claims one, so that the
// panel hears of each touch once, however often hit testing asks it.
class Actor_Animation_View::OutsideTouchWatcher : public GestureRecognizer {
  public:
    // Holds the panel weakly, so that a recognizer kept by the window does not keep the panel
    // alive.
    explicit OutsideTouchWatcher(std::weak_ptr<View> panel) : panel_(std::move(panel)) { setCancelsTouchesInView(false); }

  protected:
    void touchesBegan(const TouchSet& touches) override {
        // One lock for the whole loop keeps the panel alive while it handles the touches.
        auto panel = std::static_pointer_cast<Actor_Animation_View>(panel_.lock());
        for (const Touch& t : touches) {
            if (panel && t.phase == TouchPhase::Began) panel->windowTouchBegan(t.windowLocation, t.view);
        }
        // Failing at once leaves the touch to other recognizers; the report has already been made.
        setState(GestureState::Failed);
    }
    void touchesMoved(const TouchSet&) override {}
    void touchesEnded(const TouchSet&) override {}

  private:
    std::weak_ptr<View> panel_;
};

// Leaves the open size to setFrameSize, which must come before the first opening.
Actor_Animation_View::Actor_Animation_View() { initDefaultValue(); }

// The view begins at its full frame, so with a nonzero size getOpen is true until the panel is
// closed.
Actor_Animation_View::Actor_Animation_View(const Rect& frame) : View(frame), m_frameSize(frame.size) {
    initDefaultValue();
}

// Both are ties from outside: the window has the watcher, and the event subscription has a closure
// with a bare this.
Actor_Animation_View::~Actor_Animation_View() {
    stopWatching();
    pellox::foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void Actor_Animation_View::setAnimationViewOrientation(int orientation) { g_orientation = orientation; }
int Actor_Animation_View::animationViewOrientation() { return g_orientation; }

void Actor_Animation_View::initDefaultValue() {
    m_iAnimatinoType = 1;
    m_fAnimationDuration = 0.2;
    m_iTimingCurve = 1;
    setClipsToBounds(true);
    setBackgroundColor(clearColor());
    UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const auto&) { orientationChangeNotification(); },
                                                        EVENT_ID_ORIENTATION_WILL_CHANGE, this);
}

void Actor_Animation_View::setContentView(std::shared_ptr<View> view) {
    if (m_contentView) m_contentView->removeFromSuperview();
    m_contentView = std::move(view);
    if (m_contentView) addSubview(m_contentView);
}

// Needs a panel already owned by a shared_ptr, because shared_from_this goes to the host. A null
// delegate or a null host leaves the panel in its present parent.
void Actor_Animation_View::setDelegate(Actor_Animation_View_Delegate* delegate) {
    m_delegate = delegate;
    View* host = delegate ? delegate->viewForActorAnimationViewAnimate(*this) : nullptr;
    if (!host) return;
    host->addSubview(shared_from_this());
    m_superView = host;
    m_superViewWidth = host->frame().size.width;
    m_superViewHeight = host->frame().size.height;
}

void Actor_Animation_View::setOpen(bool open) {
    m_bOpen = open;
    const Size size = open ? m_frameSize : Size{0, 0};
    setFrame(Rect(0, 0, size.width, size.height));
    setViewFrameAtOrientation(Application::shared().statusBarOrientation());
}

bool Actor_Animation_View::getOpen() {
    const Size size = frame().size;
    // An animation changes the frame without touching m_bOpen, so the flag is worked out anew from
    // the size.
    m_bOpen = size.width > 0 && size.height > 0;
    return m_bOpen;
}

void Actor_Animation_View::executeActorViewAnimationWithAccessoryView(std::shared_ptr<View> accessory) {
    if (animates(m_iAnimatinoType)) executeActorUIViewAnimation(std::move(accessory));
}

// Places the panel and its toggle for the panel's current size, without animating. An orientation
// that is neither portrait nor landscape keeps the last origins.
void Actor_Animation_View::setViewFrameAtOrientation(int orientation) {
    if (!m_delegate) {
        m_animationOrginPoint = {0, 0};
        m_accessoryViewOriginPoint = {0, 0};
    } else if (orientation == kOrientationPortrait || orientation == kOrientationPortraitUpsideDown) {
        m_animationOrginPoint = m_delegate->animationViewOriginPointAtPortraitOrientation(*this);
        m_accessoryViewOriginPoint = m_delegate->accessoryViewOrigionPointAtPortraitOrientation(*this);
    } else if (isLandscape(orientation)) {
        m_animationOrginPoint = m_delegate->animationViewOriginPointAtLandscapeOrientation(*this);
        m_accessoryViewOriginPoint = m_delegate->accessoryViewOrigionPointAtLandscapeOrientation(*this);
    }
    if (!animates(m_iAnimatinoType)) return;
    const Size size = frame().size;
    const double w = size.width, h = size.height;
    const Point o = m_animationOrginPoint, a = m_accessoryViewOriginPoint;
    Rect panel(o.x, o.y, w, h);
    Point accessory = a;
    switch (m_iAnimatinoType) {
        case 1: accessory = {a.x + w, a.y}; break;
        // The right edge stays on the origin: with o.x 300 and w 120 the panel starts at 180. A
        // closed panel has w 0, so it and the toggle sit at their own origins.
        case 2: panel.origin.x = o.x - w; accessory = {a.x - w, a.y}; break;
        case 3: accessory = {a.x, a.y + h}; break;
        case 4: panel.origin.y = o.y - h; accessory = {a.x, a.y - h}; break;
    }
    setFrame(panel);
    if (m_accessoryView) {
        const Size own = m_accessoryView->frame().size;
        m_accessoryView->setFrame(Rect(accessory.x, accessory.y, own.width, own.height));
    }
}

void Actor_Animation_View::orientationChangeNotification() { setViewFrameAtOrientation(g_orientation); }

void Actor_Animation_View::layoutSubviews() {
    View::layoutSubviews();
    setViewFrameAtOrientation(Application::shared().statusBarOrientation());
}

void Actor_Animation_View::executeActorUIViewAnimation(std::shared_ptr<View> accessory) {
    // Refreshes the origins before they are read below. The size is kept, so the test for opening
    // still holds.
    orientationChangeNotification();
    m_accessoryView = std::move(accessory);
    const Size now = frame().size;
    const bool opening = now.width <= 0 || now.height <= 0;
    const double W = m_frameSize.width, H = m_frameSize.height;
    const Point o = m_animationOrginPoint, a = m_accessoryViewOriginPoint;
    const bool sideways = m_iAnimatinoType == 1 || m_iAnimatinoType == 2;
    // Collapsed only along the direction of travel, so the panel grows out of a line and not out
    // of a corner.
    const Rect closed = sideways ? Rect(o.x, o.y, 0, H) : Rect(o.x, o.y, W, 0);
    Rect panelTarget = closed;
    Point accessoryTarget = a;
    if (opening) {
        // Gives the animation its start: type 2 with o (300, 40), W 120 and H 200 goes from (300,
        // 40, 0, 200) to (180, 40, 120, 200), the right edge staying at 300.
        setFrame(closed);
        switch (m_iAnimatinoType) {
            case 1: panelTarget = Rect(o.x, o.y, W, H); accessoryTarget = {a.x + W, a.y}; break;
            case 2: panelTarget = Rect(o.x - W, o.y, W, H); accessoryTarget = {a.x - W, a.y}; break;
            case 3: panelTarget = Rect(o.x, o.y, W, H); accessoryTarget = {a.x, a.y + H}; break;
            case 4: panelTarget = Rect(o.x, o.y - H, W, H); accessoryTarget = {a.x, a.y - H}; break;
        }
    }
    m_viewCurOriginPoint = panelTarget.origin;
    // Keeps touches from toggling again during the move; animationStoped turns both views on
    // again.
    setUserInteractionEnabled(false);
    if (m_accessoryView) m_accessoryView->setUserInteractionEnabled(false);
    // Weak for the completion, which may come after the panel is gone.
    std::weak_ptr<View> self = weak_from_this();
    std::shared_ptr<View> moving = m_accessoryView;
    AnimationOptions options;
    options.curve = curveOf(m_iTimingCurve);
    View::animateWithDuration(
        m_fAnimationDuration,
        [this, moving, panelTarget, accessoryTarget] {
            if (moving) {
                const Size own = moving->frame().size;
                moving->setFrame(Rect(accessoryTarget.x, accessoryTarget.y, own.width, own.height));
            }
            setFrame(panelTarget);
        },
        [self](bool) {
            if (auto panel = self.lock()) static_cast<Actor_Animation_View&>(*panel).animationStoped();
        },
        options);
}

void Actor_Animation_View::animationStoped() {
    const Size size = frame().size;
    // A panel just closed still has its full height or width; here both become 0, at the point
    // where the animation ended.
    if (size.width <= 0 || size.height <= 0) setFrame(Rect(m_viewCurOriginPoint.x, m_viewCurOriginPoint.y, 0, 0));
    setUserInteractionEnabled(true);
    if (m_accessoryView) m_accessoryView->setUserInteractionEnabled(true);
}

void Actor_Animation_View::windowTouchBegan(const Point& windowPoint, const View* touched) {
    if (!window() || isHidden() || !getOpen()) return;
    // The toggle closes the panel by its own action, and is left alone while it moves.
    if (m_accessoryView) {
        if (touched && (touched == m_accessoryView.get() || touched->isDescendantOfView(m_accessoryView.get()))) return;
        // The hit view may be missing or lie elsewhere, so the toggle is also tested by place: its
        // set frame, and the frame shown while it moves.
        if (View* host = m_accessoryView->superview()) {
            const Point p = host->convertPoint_fromView(windowPoint, nullptr);
            if (rectContainsPoint(m_accessoryView->frame(), p) ||
                rectContainsPoint(m_accessoryView->presentationFrame(), p))
                return;
        }
    }
    if (pointInside(convertPoint_fromView(windowPoint, nullptr))) return;
    // The panel stays as it is here; until a handler closes it, another outside touch fires again.
    UIEventSendAndBind::fireEvent(EVENT_ID_ANIMATION_VIEW_CLOSE);
}

void Actor_Animation_View::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // A move within the same window keeps the watcher; leaving or changing windows takes it off
    // the old one first.
    if (newWindow != watchedWindow_.lock().get()) stopWatching();
}

void Actor_Animation_View::didMoveToWindow() {
    View::didMoveToWindow();
    Window* w = window();
    // A second watcher on the same window would fire the event twice for one touch.
    if (!w || w == watchedWindow_.lock().get()) return;
    watcher_ = std::make_shared<OutsideTouchWatcher>(weak_from_this());
    w->addGestureRecognizer(watcher_);
    watchedWindow_ = w->weak_from_this();
}

void Actor_Animation_View::stopWatching() {
    // Does nothing harmful when no window is watched or the window has gone, so the destructor can
    // call it in either state.
    if (auto w = watchedWindow_.lock(); w && watcher_) w->removeGestureRecognizer(watcher_.get());
    watchedWindow_.reset();
    watcher_.reset();
}
