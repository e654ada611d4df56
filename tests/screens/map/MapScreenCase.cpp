/*
 * Prepares and clears the process-wide state that map screens depend on, and drives a navigation
 * stack of them in the UI harness. Settings, map state and the data folder are singletons that
 * outlive a case, so they are reset before the harness is made. A case starts one screen first,
 * then pushes, pops and moves the vehicle.
 */
#include "MapScreenCase.h"

#include "ScreenMapPanel.h"

#include "engine/geo/SysFlags.h"
#include "engine/settings/EDBManger.h"
#include "matching/records/LocationInt.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/DBManger.h"
#include "userdata/track/TrackNodeControl.h"

namespace pellox::test {

void MapScreenCase::SetUp() {
    DBManger::Instance().useDataFolder(folder_.slash());
    for (int slot : {0, 1, 20}) setIntSlot(slot, 0);
    MapInterface::setMapDrawMode(0);
    UILib_UIDef::setAnimationOpenState(0);
    UILib_UIDef::setDriveFooterRemember(0);
    UILib_UIDef::setAllStateNone();
    UILib_UIDef::setMainMapInfo(MainMapInfo());
    h.emplace();
    control_ = attachScreenMap(true);
}

// A running track is saved while the case's own data folder is still in use, and the harness goes
// before the navigation stack and the map control.
void MapScreenCase::TearDown() {
    if (TrackNodeControl::Instance().isRecording()) TrackNodeControl::Instance().SaveTrackNodeList();
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    h.reset();
    navi_.reset();
    Sys_SetIPhone5(false);
    detachScreenMap(control_, true);
    DBManger::Instance().useDataFolder("");
}

void MapScreenCase::useTallScreen() {
    navi_.reset();
    h.reset();
    // The tall flag is set between the old harness and the new one, so the new window is built
    // with it already on.
    Sys_SetIPhone5(true);
    h.emplace(UiHarness::Options{.tall = true});
}

std::shared_ptr<Cell_MapBase> MapScreenCase::startMapScreen() {
    auto screen = CellBase::create<Cell_MapBase>();
    navi_ = std::make_shared<UINavi>(screen);
    h->start(navi_);
    return screen;
}

std::shared_ptr<Cell_MapBase> MapScreenCase::pushMapScreen() {
    auto screen = CellBase::create<Cell_MapBase>();
    // Needs the stack that startMapScreen makes; navi_ is empty before that.
    navi_->pushViewController_animated(screen, false);
    h->advance(ui::kNavigationTransitionMs + 50);
    return screen;
}

void MapScreenCase::popScreen() {
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
}

void MapScreenCase::setOwnPosition(const GeoLocation& at) {
    LocationOut matched;
    matched.longitude = at.longitude;
    matched.latitude = at.latitude;
    matched.onRoad = 1;
    UserLocation::Instance().onLocationChanged(matched);
    h->settle();
    UserLocation::Instance().updateUFO();
}

int MapScreenCase::intSlot(int slot) { return EDBManger::Instance().edb_db_get_single_val(slot); }
// The store takes the value first and the slot second, the reverse of this helper.
void MapScreenCase::setIntSlot(int slot, int value) { EDBManger::Instance().edb_db_set_single_val_type(value, slot); }

std::string MapScreenCase::toastText() {
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

}  // namespace pellox::test
