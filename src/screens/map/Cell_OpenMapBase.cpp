#include "screens/map/Cell_OpenMapBase.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/MapUnreadBar.h"

using namespace pellox::ui;

namespace {

const Rect kBarFrame(60, 100, 200, 28);

}  // namespace

UnreadBarViews UnreadBarViews::make(View& parent, std::function<void()> action) {
    UnreadBarViews views;
    auto bar = std::make_shared<Button>(kBarFrame);
    bar->setName("m_sysMessageView");
    bar->setTag(Cell_OpenMapBase::kUnreadBarTag);
    bar->setBackgroundColor(Color::rgb(0x333333));
    bar->setHidden(true);
    bar->addTarget(ControlEvent::TouchUpInside, std::move(action));
    views.label = std::make_shared<Label>(Rect(0, 0, kBarFrame.size.width, kBarFrame.size.height));
    views.label->setName("m_sysMessageLable");
    views.label->setTextColor(Color::rgb(0xFFFFFF));
    views.label->setUserInteractionEnabled(false);
    bar->addSubview(views.label);
    views.bar = bar;
    parent.addSubview(bar);
    return views;
}

bool UnreadBarViews::apply(int count) const {
    if (!bar || !label) return true;
    return MapUnreadBar::dealPushSysMessage(*bar, *label, count);
}

void UnreadBarViews::release() {
    if (bar) bar->removeFromSuperview();
    bar.reset();
    label.reset();
}

void Cell_OpenMapBase::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    m_unreadBar = UnreadBarViews::make(*view(), [this] { dealSysMessage(); });
}

void Cell_OpenMapBase::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    m_unreadBar.apply(MapUnreadBar::readUnreadCount());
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

int Cell_OpenMapBase::dealPushSysMessage(int count) { return m_unreadBar.apply(count) ? 1 : 0; }
