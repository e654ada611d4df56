// A screen's controller: loads its view on first use and hears of appearing,
// disappearing and rotating in the phone platform's order, and may cover itself with
// another screen presented modally.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace pellox::ui {

class NavigationController;
class NavigationItem;

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use (loadView, then viewDidLoad).
    View* view();
    std::shared_ptr<View> viewShared();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the view (normally from loadView).
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    // By default drops the view when it is not in a window (it is loaded again on use).
    virtual void didReceiveMemoryWarning();
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Rotation: the window rotates when shouldAutorotate is true and the orientation's
    // bit is in supportedInterfaceOrientations.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    virtual bool shouldAutorotate() { return true; }
    virtual int supportedInterfaceOrientations() { return (1 << 1) | (1 << 3) | (1 << 4); }
    virtual void willRotateToInterfaceOrientation_duration(int /*orientation*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(int /*fromOrientation*/) {}

    // Touches that reach the controller's view unhandled come here, then go to the
    // view's superview.
    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);

    // The title, also shown by the navigation item.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // What a navigation bar shows for this screen; made on first use with the title.
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> navigationItemShared();

    // Modal presentation. The screen that presents is the outermost container of this one
    // (a stack presents for its screens); the presented view covers it, sliding up from
    // the bottom when animated, and the appearance hooks run as for a stack change. One
    // presented screen per presenter (the presented one may present another); false
    // (nothing changes) for a null screen, one already shown elsewhere, a presenter not in
    // a window or one already presenting. A modal transition under way ends at once
    // first. The completion runs once the presented screen is in place.
    bool presentViewController_animated_completion(std::shared_ptr<ViewController> controller, bool animated,
                                                   std::function<void()> completion = {});
    // Takes away the screen this one presents, or, called on the presented screen, itself,
    // with whatever it presents in turn. False when there is nothing to dismiss.
    bool dismissViewControllerAnimated_completion(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;

    NavigationController* navigationController() const { return navigation_; }
    ViewController* parentViewController() const { return parent_; }
    // Whether the view is on screen: between will-appear and did-disappear.
    bool isAppearing() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }

    // Internal to the layer: appearance and rotation as containers pass them down.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    void forwardWillRotate(int orientation, double duration);
    void forwardDidRotate(int fromOrientation);
    virtual ViewController* visibleChild() const { return nullptr; }
    static void receiveMemoryWarningAll();

protected:
    friend class NavigationController;
    void setParent(ViewController* parent, NavigationController* navigation) {
        parent_ = parent;
        navigation_ = navigation;
    }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    ViewController* outermost();
    const ViewController* outermost() const;

    ViewController* parent_ = nullptr;
    NavigationController* navigation_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    // The end of a presentation or dismissal under way (of presented_).
    std::function<void()> modalDone_;
    uint64_t modalSerial_ = 0;
    void moveModally(View& view, bool animated, const Rect& to, std::function<void()> done);
    void finishModalMove();
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};

}  // namespace pellox::ui
