// A panel that slides open from an origin point in one of four directions and closes back
// to it, carrying a content view and moving an accessory view (its toggle) along its
// edge. Its origins come from its delegate for portrait and landscape, so it follows
// rotations; while it is open a touch beginning outside it (and off its toggle) fires
// EVENT_ID_ANIMATION_VIEW_CLOSE once. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/View.h"

class Actor_Animation_View;

class Actor_Animation_View_Delegate {
  public:
    virtual ~Actor_Animation_View_Delegate() = default;
    virtual pellox::ui::View* viewForActorAnimationViewAnimate(Actor_Animation_View& panel) = 0;
    virtual pellox::ui::Point animationViewOriginPointAtPortraitOrientation(Actor_Animation_View& panel) = 0;
    virtual pellox::ui::Point animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View& panel) = 0;
    virtual pellox::ui::Point accessoryViewOrigionPointAtPortraitOrientation(Actor_Animation_View& panel) = 0;
    virtual pellox::ui::Point accessoryViewOrigionPointAtLandscapeOrientation(Actor_Animation_View& panel) = 0;
};

class Actor_Animation_View : public pellox::ui::View {
  public:
    // Directions: 1 right of the origin, 2 left, 3 down, 4 up; others do not animate.
    // Curves: 1 ease in and out, 2 ease in, 3 ease out, 4 linear; others ease in and out.
    Actor_Animation_View();
    // The frame's size becomes the open size.
    explicit Actor_Animation_View(const pellox::ui::Rect& frame);
    ~Actor_Animation_View() override;

    // The orientation every panel lays out for on EVENT_ID_ORIENTATION_WILL_CHANGE.
    static void setAnimationViewOrientation(int orientation);
    static int animationViewOrientation();

    int type() const { return m_iAnimatinoType; }
    void setType(int type) { m_iAnimatinoType = type; }
    double duration() const { return m_fAnimationDuration; }
    void setDuration(double seconds) { m_fAnimationDuration = seconds; }
    int timingCurve() const { return m_iTimingCurve; }
    void setTimingCurve(int curve) { m_iTimingCurve = curve; }
    pellox::ui::Size frameSize() const { return m_frameSize; }
    void setFrameSize(const pellox::ui::Size& size) { m_frameSize = size; }
    pellox::ui::Point animationOrginPoint() const { return m_animationOrginPoint; }
    pellox::ui::Point accessoryViewOriginPoint() const { return m_accessoryViewOriginPoint; }
    pellox::ui::View* contentView() const { return m_contentView.get(); }
    void setContentView(std::shared_ptr<pellox::ui::View> view);
    pellox::ui::View* accessoryView() const { return m_accessoryView.get(); }
    void setAccessoryView(std::shared_ptr<pellox::ui::View> view) { m_accessoryView = std::move(view); }
    Actor_Animation_View_Delegate* delegate() const { return m_delegate; }
    // Not held; asks for the host view and moves the panel into it.
    void setDelegate(Actor_Animation_View_Delegate* delegate);

    // Open or closed at once.
    void setOpen(bool open);
    bool getOpen();
    // Toggles with animation, the accessory moving along; nothing for other types.
    void executeActorViewAnimationWithAccessoryView(std::shared_ptr<pellox::ui::View> accessory);
    void setViewFrameAtOrientation(int orientation);
    void orientationChangeNotification();

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    std::string className() const override { return "Actor_Animation_View"; }

    // A touch began in the window (the window's watcher reports it).
    void windowTouchBegan(const pellox::ui::Point& windowPoint, const pellox::ui::View* touched);

  private:
    class OutsideTouchWatcher;
    void initDefaultValue();
    void executeActorUIViewAnimation(std::shared_ptr<pellox::ui::View> accessory);
    void animationStoped();
    void stopWatching();

    int m_iAnimatinoType = 1;
    double m_fAnimationDuration = 0.2;
    int m_iTimingCurve = 1;
    pellox::ui::Size m_frameSize;
    pellox::ui::Point m_animationOrginPoint;
    pellox::ui::Point m_accessoryViewOriginPoint;
    pellox::ui::Point m_viewCurOriginPoint;
    std::shared_ptr<pellox::ui::View> m_contentView;
    std::shared_ptr<pellox::ui::View> m_accessoryView;
    pellox::ui::View* m_superView = nullptr;
    double m_superViewHeight = 0;
    double m_superViewWidth = 0;
    bool m_bOpen = false;
    Actor_Animation_View_Delegate* m_delegate = nullptr;
    std::shared_ptr<OutsideTouchWatcher> watcher_;
    std::weak_ptr<pellox::ui::View> watchedWindow_;  // the window the watcher is on
};
