// The base of every view: a rectangle in its superview, painted by the window with its
// subviews above it, receiving touches through hit testing like the phone's.
// Views are shared (a superview and the screen that keeps a field both hold them) and
// made with std::make_shared; they live on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace pellox::ui {

class GestureRecognizer;
class ViewController;
class Window;

enum AutoresizingMask : unsigned {
    kAutoresizingNone = 0,
    kFlexibleLeftMargin = 1,
    kFlexibleWidth = 2,
    kFlexibleRightMargin = 4,
    kFlexibleTopMargin = 8,
    kFlexibleHeight = 16,
    kFlexibleBottomMargin = 32,
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is the layout rectangle in the superview; the bounds' origin
    // shifts the subviews (a scrolled content offset).
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(const Point& center);
    // Turns and scales the view's drawing about its centre (not its layout or hit area).
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    double scale() const { return scale_; }
    void setScale(double scale);

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The view itself or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    // The field name under which a screen keeps this view (tests and view dumps).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // Hierarchy.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const { return window_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview_atIndex(std::shared_ptr<View> view, int index);
    void insertSubview_belowSubview(std::shared_ptr<View> view, const View* sibling);
    void insertSubview_aboveSubview(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;

    // Hooks.
    virtual void layoutSubviews() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    // A view of the same superview changed its frame or scale, was shown or hidden, came or went:
    // what keeps clear of its siblings places itself again here, whoever changed them.
    virtual void siblingDidChange(const View& /*sibling*/) {}

    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsDisplay();
    // Custom drawing in bounds coordinates, above the background colour and below the
    // subviews.
    virtual void drawRect(Canvas& /*canvas*/, const Rect& /*rect*/) {}
    virtual Size sizeThatFits(const Size& size) const { return bounds_.size.width > 0 ? bounds_.size : size; }
    void sizeToFit();

    // Touches: the deepest visible, interactive view under the point wins; a view that
    // does not handle a touch passes it on to its controller or superview. Points are in
    // the view's bounds coordinates (a scrolled view's include its content offset).
    virtual View* hitTest(const Point& point);
    virtual bool pointInside(const Point& point) const;
    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);
    // The desktop's mouse wheel over the view (a point in its bounds coordinates): whole
    // notches, positive turned away from the user. True when the view used them; the
    // window offers them to the superviews in turn until one does.
    virtual bool scrollWheel(const Point& /*location*/, int /*notches*/) { return false; }

    Point convertPoint_toView(const Point& point, const View* view) const;  // null: the window
    Point convertPoint_fromView(const Point& point, const View* view) const;
    Rect convertRect_toView(const Rect& rect, const View* view) const;
    Rect convertRect_fromView(const Rect& rect, const View* view) const;

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Keyboard input: a view that can become first responder gets the keyboard and the
    // typed text.
    // A view that holds an inner field (a search bar) passes these on to it.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    // A first responder may refuse to give the keyboard up (false); the keyboard stays.
    virtual bool canResignFirstResponder() const { return true; }
    virtual void insertText(const std::string& /*text*/) {}
    virtual void deleteBackward() {}
    // Makes the first responder inside this view (or the view itself) resign; with force
    // it resigns even when it would refuse. True when none is left inside.
    bool endEditing(bool force);

    // Animations. Changes of frame, centre, alpha, rotation and scale made inside
    // `animations` take effect at once and are shown moving over the duration; the
    // completion gets true when every one of them ran to its end.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = {}, const AnimationOptions& options = {});
    // Shows the scale passing through the values at equal steps, then drops the animation
    // (the model scale is unchanged).
    void addScaleKeyframeAnimation(double duration, std::vector<double> values,
                                   AnimationCurve curve = AnimationCurve::EaseInOut,
                                   std::function<void(bool)> completion = {});
    // Captures what the view shows now and lets it give way to its next content.
    void addTransition(const ViewTransition& transition, std::function<void(bool)> completion = {});
    void removeAllAnimations();
    bool hasAnimations() const;
    Rect presentationFrame() const;
    double presentationAlpha() const;
    double presentationRotation() const;
    double presentationScale() const;

    // Tests and dumps.
    virtual std::string className() const { return "View"; }
    virtual std::string text() const { return {}; }  // the text the view shows
    ViewController* viewController() const { return controller_; }

    struct AnimState;

protected:
    // Paints the view's own content (after the background) in bounds coordinates.
    virtual void drawContent(Canvas& canvas);
    // Paints above the subviews, in bounds coordinates (scroll indicators).
    virtual void drawOverlay(Canvas& /*canvas*/) {}
    // The window made this view the first responder, or took that from it.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    friend class ViewController;
    friend class Window;
    friend struct Animator;
    friend struct Painter;

    void setWindowRecursive(Window* window);
    void removeSubviewAt(size_t index);
    void attachSubview(std::shared_ptr<View> view, size_t index);
    void resizeSubviews(const Size& oldSize);
    void layoutTree();
    // Tells the other subviews of `parent` that this one changed.
    void tellSiblings(View* parent);

    Rect bounds_;
    Point center_;
    double rotation_ = 0.0;
    double scale_ = 1.0;
    bool hidden_ = false;
    double alpha_ = 1.0;
    Color background_ = clearColor();
    bool clips_ = false;
    bool interaction_ = true;
    int tag_ = 0;
    std::string name_;
    unsigned autoresizing_ = kAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;

    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewController* controller_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::unique_ptr<AnimState> anim_;
};

}  // namespace pellox::ui
