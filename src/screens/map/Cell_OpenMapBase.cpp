/*
 * Gives map screens that step through things their unread-message bar and their buttons. The bar
 * is built when the view loads, filled from the stored count at each appearance and by pushes in
 * between, and released on unload. The button builders add to the loaded view, so a subclass calls
 * them after this class's viewDidLoad.
 */
#include "screens/map/Cell_OpenMapBase.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/map/MapTitledButton.h"
#include "screens/map/MapUnreadBar.h"

using namespace pellox::ui;

void Cell_OpenMapBase::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    // Kept below the top row, which the buttons of addTopButtons fill from y 4 to 40.
    m_unreadBar = MapUnreadBarView::make(*view(), [this] { dealSysMessage(); }, MapUnreadBarView::kBelowTopRow);
}

void Cell_OpenMapBase::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    m_unreadBar.show(MapUnreadBar::readUnreadCount());
}

void Cell_OpenMapBase::viewDidUnload() {
    Cell_MapBase::viewDidUnload();
    m_unreadBar.release();
}

void Cell_OpenMapBase::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    PushServerMessageManger::Instance().setPushServerMessageDelegate(this);
}

void Cell_OpenMapBase::deallocDelegate() {
    PushServerMessageManger::Instance().deallocPushServerMessageDelegate(this);
    Cell_MapBase::deallocDelegate();
}

int Cell_OpenMapBase::dealPushSysMessage(int count) { return m_unreadBar.show(count) ? 1 : 0; }

void Cell_OpenMapBase::addTopButtons(std::function<void()> back, std::function<void()> home) {
    View& root = *view();
    addTitledButton(root, "returnBtn", Rect(4, 4, 50, 36), "返回", std::move(back));
    auto map = addTitledButton(root, "mapBtn", Rect(266, 4, 50, 36), "地图", std::move(home));
    // Only the left margin gives way, so on a wider view the button stays 4 points from the right
    // edge: 266 + 50 + 4 = 320.
    map->setAutoresizingMask(kFlexibleLeftMargin);
}

Cell_OpenMapBase::StepButtons Cell_OpenMapBase::addStepButtons(std::function<void()> last, std::function<void()> next,
                                                              const char* lastName, const char* nextName) {
    View& root = *view();
    StepButtons buttons;
    // The pair is centred on a width of 320: 40 + 110 + 20 + 110 + 40.
    buttons.last = addTitledButton(root, lastName, Rect(40, 414, 110, 36), "上一个", std::move(last));
    buttons.next = addTitledButton(root, nextName, Rect(170, 414, 110, 36), "下一个", std::move(next));
    keepAtFoot(*buttons.last, root);
    keepAtFoot(*buttons.next, root);
    m_bDrawLeftAndRight = false;
    return buttons;
}
