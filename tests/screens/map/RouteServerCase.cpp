#include "RouteServerCase.h"

#include "ScreenMapPanel.h"

#include "engine/settings/EDBManger.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/RouteOverviewScreens.h"
#include "screens/widgets/UIToast.h"
#include "userdata/store/DBManger.h"

namespace screenserver {

void RouteServerCase::SetUp() {
    ASSERT_TRUE(server().clear());
    UIToast::Instance();  // the notifier is the oldest listener
    registerRouteOverviewScreens();
    registerScreens();
    DBManger::Instance().useDataFolder(folder_.slash());
    UILib_UIDef::setAllStateNone();
    UILib_UIDef::setMainMapInfo(MainMapInfo());
    h.emplace();
    control_ = pellox::test::attachScreenMap(false);
}

void RouteServerCase::TearDown() {
    RGServer::changeDSState(1);
    RGServer::stopGuide();
    EXPECT_TRUE(h->waitUntil([] { return !RGCalcRouteControl::Instance().isCalculating(); }, 30000));
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    h.reset();
    navi_.reset();
    pellox::test::detachScreenMap(control_, false);
    DBManger::Instance().useDataFolder("");
    RGServer::clearDriveAllRouteInfo();
}

void RouteServerCase::askDriveRoute(const GeoLocation& start, const GeoLocation& dest, int type) {
    UICalcMethod& calc = UICalcMethod::Instance();
    calc.setStartOff_strName(start, "起点");
    calc.setDestination_strName(dest, "西单");
    calc.setRGCaclType(type);
    calc.setIsAllRoute(false);
    calc.getPostionInfo();
    ASSERT_TRUE(calc.startCalc_calcModel_isUseMyPosition(nullptr, UICalcMethod::kModelDrive, true));
}

void RouteServerCase::planDriveBetween(const GeoLocation& start, const GeoLocation& dest, int type) {
    ASSERT_NO_FATAL_FAILURE(askDriveRoute(start, dest, type));
    ASSERT_TRUE(h->waitUntil([] { return !RGCalcRouteControl::Instance().isCalculating(); }, 30000));
    ASSERT_TRUE(RGServer::IsDriveRouteCalcSuccess());
    EDBManger::Instance().edb_db_set_single_val_type(type, kSlotCarRouteType);
}

std::shared_ptr<Cell_Map_AllRouteView> RouteServerCase::openOverview() {
    bottom_ = bottomClass_.empty()
                  ? CellBase::create<Cell_MapBase>()
                  : std::dynamic_pointer_cast<Cell_MapBase>(CellFactory::Instance().makeCell(bottomClass_));
    navi_ = std::make_shared<UINavi>(bottom_);
    h->start(navi_);
    if (!bottomClass_.empty()) {
        // The app's main map makes the notifier at its first showing: it hears guidance first.
        RGDelegate::Instance().deallocRGDelegate(&UIToast::Instance());
        RGDelegate::Instance().setRGDelegate(&UIToast::Instance());
    }
    auto overview =
        std::dynamic_pointer_cast<Cell_Map_AllRouteView>(CellFactory::Instance().makeCell("Cell_Map_AllRouteView"));
    push(overview);
    return overview;
}

void RouteServerCase::push(std::shared_ptr<pellox::ui::ViewController> screen) {
    navi_->pushViewController_animated(std::move(screen), false);
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
}

void RouteServerCase::pop() {
    navi_->popViewControllerAnimated(false);
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
}

std::string RouteServerCase::toastText() {
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

}  // namespace screenserver
