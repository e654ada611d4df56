#include "screens/map/Cell_OpenMapBase.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/MapUnreadBar.h"

using namespace pellox::ui;

void Cell_OpenMapBase::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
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
