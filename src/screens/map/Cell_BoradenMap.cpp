/*
 * Shows the enlarged junction picture over the whole screen and leaves it when guidance closes the
 * junction or reports arrival, when the user taps, or when the app goes to the background. Between
 * initSetDelegate and deallocDelegate it receives guidance calls through RGDelegate. A draw call
 * only marks the picture view for repainting, while close and arrival both go through
 * returnAnimated.
 */
#include "screens/map/Cell_BoradenMap.h"

#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/DriveScreenAwake.h"

using pellox::ui::Rect;

Cell_BoradenMap::~Cell_BoradenMap() = default;

void Cell_BoradenMap::initSetDelegate() {
    Cell::initSetDelegate();
    RGDelegate::Instance().setRGDelegate(this);
    registered_ = true;
}

void Cell_BoradenMap::deallocDelegate() {
    // The flag makes a repeated call harmless to the registration: RGDelegate is told to drop this
    // screen only if initSetDelegate has registered it since the last time.
    if (registered_) RGDelegate::Instance().deallocRGDelegate(this);
    registered_ = false;
    Cell::deallocDelegate();
}

void Cell_BoradenMap::viewDidLoad() {
    Cell::viewDidLoad();
    const Rect bounds = view()->bounds();
    m_BoradenMapView_ = std::make_shared<BoradenMapView>(Rect(0, 0, bounds.size.width, bounds.size.height));
    m_BoradenMapView_->setName("m_BoradenMapView_");
    m_BoradenMapView_->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    view()->addSubview(m_BoradenMapView_);

    // At a width of 320 the button starts at x 276 and ends 4 points from the right edge; the
    // flexible left margin keeps that gap when the width changes.
    auto close = std::make_shared<pellox::ui::Button>(Rect(bounds.size.width - 44, 4, 40, 40));
    close->setName("hideGuideMapCancle");
    close->setTitle_forState("×", pellox::ui::kControlStateNormal);
    close->setAutoresizingMask(pellox::ui::kFlexibleLeftMargin);
    close->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { hideGuideMapCancle(); });
    view()->addSubview(close);
    // The whole picture closes it too.
    auto cover = std::make_shared<pellox::ui::Button>(Rect(0, 48, bounds.size.width, bounds.size.height - 48));
    // The cover is added last and so lies above its siblings. It begins at y 48, below the close
    // button's lower edge at 4 + 40 = 44, so that button still gets its own taps.
    cover->setName("removeGuideMap");
    cover->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    cover->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { removeGuideMap(); });
    view()->addSubview(cover);
}

void Cell_BoradenMap::viewWillAppear(bool animated) {
    DriveScreenAwake::keepAwake();
    Cell::viewWillAppear(animated);
}

void Cell_BoradenMap::viewDidAppear(bool animated) {
    // Guidance may have closed the junction while the screen was coming in; an index of -1 then
    // sends it straight back, before the base's viewDidAppear runs.
    if (RGServer::getGuideBoradenMapGuideIndex() == -1) {
        returnLastCell(false);
        return;
    }
    Cell::viewDidAppear(animated);
}

void Cell_BoradenMap::viewWillDisappear(bool animated) {
    // Counterpart of keepAwake in viewWillAppear, so the two calls must stay paired.
    DriveScreenAwake::afterLeaving();
    Cell::viewWillDisappear(animated);
}

void Cell_BoradenMap::viewDidUnload() {
    m_BoradenMapView_.reset();
    Cell::viewDidUnload();
}

void Cell_BoradenMap::bindME() {
    Cell::bindME();
    pellox::foundation::NotificationCenter::defaultCenter().addObserver(
        this, pellox::ui::kApplicationDidEnterBackgroundNotification,
        [this](const pellox::foundation::Notification&) { returnFU(); });
}

int Cell_BoradenMap::supportedUIRotate() {
    // Only a screen opened from guidance may turn to landscape; otherwise it stays upright.
    return _isFromGuide ? pellox::ui::kOrientationMaskAllButUpsideDown : pellox::ui::kOrientationMaskPortrait;
}

void Cell_BoradenMap::returnAnimated(bool animated) {
    // Keeps the screen alive to the end of the method, since returnLastCell may release its last
    // owner.
    auto keep = shared_from_this();
    // Closed while it still turns in: a turn back would begin from the half-turned picture,
    // the junction as a narrow column between black bars. The turn ends and it leaves at once.
    pellox::ui::NavigationController* nav = navigationController();
    if (nav && nav->view()->hasAnimations()) {
        nav->view()->removeAllAnimations();
    } else {
        setAnimation_subType(kFlipOut, 0);
    }
    returnLastCell(animated);
}

int Cell_BoradenMap::dealBroadenClose() {
    returnAnimated(false);
    return 1;
}

int Cell_BoradenMap::dealBroadenDraw() {
    // The task may run after viewDidUnload has dropped the view. A weak pointer then locks to null
    // and nothing is drawn, and the task does not prolong the view's life.
    std::weak_ptr<pellox::ui::View> picture = m_BoradenMapView_;
    pellox::foundation::performOnMainThread([picture] {
        if (auto v = picture.lock()) v->setNeedsDisplay();
    });
    return 0;
}

int Cell_BoradenMap::dealGuideArrive() {
    returnAnimated(false);
    return 1;
}
