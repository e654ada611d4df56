/*
 * Carries the shared work of the bus and walk screen tests: it prepares the process-wide state,
 * plans routes against the test server and puts screens on a navigation stack. A plan starts in
 * the route wrapper, and its outcome comes back through the dealCalcRoute callbacks, whose
 * counters end the wait in plan(). A test plans first, then starts its screens, since those show
 * the planned route.
 */
#include "BusWalkCase.h"

#include <nlohmann/json.hpp>

#include "ScreenMapPanel.h"
#include "ServerEnv.h"
#include "VehicleFixes.h"
#include "engine/geo/SysFlags.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/BusWalkScreens.h"
#include "screens/widgets/UIToast.h"
#include "support/wait/WaitFor.h"
#include "userdata/store/DBManger.h"

namespace pellox::test {

void BusWalkCase::SetUp() {
    ASSERT_TRUE(screenserver::server().clear());
    UIToast::Instance();  // the failure toasts, below every screen
    registerBusWalkScreens();
    // startWith() makes its bottom screen by this name, so the plain cell must be registered
    // first; it appears in stack() as "PlainCell<1>".
    cells_.add<PlainCell<1>>("Cell_Map_FU_Normal");
    DBManger::Instance().useDataFolder(folder_.slash());
    UILib_UIDef::setAllStateNone();
    UILib_UIDef::setMainMapInfo(MainMapInfo());
    h.emplace();
    control_ = attachScreenMap(true);
    // From here on route outcomes reach the counters of this fixture.
    RGDelegate::Instance().setRGDelegate(this);
}

void BusWalkCase::TearDown() {
    // A calculation still under way could report to a fixture that is being taken down, so it ends
    // and the main queue drains before the delegate is removed.
    EXPECT_TRUE(waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); }, std::chrono::seconds(30)));
    foundation::settleMainQueue();
    RGDelegate::Instance().deallocRGDelegate(this);
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    h.reset();
    navi_.reset();
    UILib_UIDef::setAllStateNone();
    UICalcMethod::Instance().releaseStartPointInfo();
    UICalcMethod::Instance().releaseEndPointInfo();
    detachScreenMap(control_, true);
    DBManger::Instance().useDataFolder("");
    screenserver::server().clear();
}

GeoLocation BusWalkCase::vehicle() {
    // Only the first call drives. Tests call this before a re-route for that effect and ignore the
    // result.
    static const GeoLocation at = driveEast(kFixLon, kFixLat, 3);
    return at;
}

bool BusWalkCase::plan(int calcModel, const GeoLocation& from, const GeoLocation& to) {
    UICalcMethod& calc = UICalcMethod::Instance();
    calc.setRGCaclType(1);
    calc.setStartOff_strName(from, "起点");
    calc.setDestination_strName(to, "终点");
    calc.getPostionInfo();
    // The counters run on through a test, so they are noted before the start. With one finish so
    // far, a failure raises the sum from 1 to 2 and ends the wait, while finished_ stays 1 and the
    // result is false.
    const int outcomes = finished_ + failed_;
    const int before = finished_;
    if (!calc.startCalc_calcModel_isUseMyPosition(nullptr, calcModel, true)) {
        ADD_FAILURE() << "the wrapper refused the points";
        return false;
    }
    EXPECT_TRUE(foundation::waitOnMainUntil([&] { return finished_ + failed_ > outcomes; }, 30000));
    // The planner keeps the travel mode of the route it shows.
    RGServer::setGuideRouteModle(calcModel);
    return finished_ > before;
}

// A null top leaves the bottom screen alone.
void BusWalkCase::startWith(std::shared_ptr<ui::ViewController> top) {
    auto bottom = CellFactory::Instance().makeCell("Cell_Map_FU_Normal");
    navi_ = std::make_shared<UINavi>(bottom);
    h->start(navi_);
    if (top) {
        navi_->pushViewController_animated(std::move(top), false);
        wait();
    }
}

void BusWalkCase::onBothHeights(const std::function<void(bool tall)>& check) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        // The old stack and harness go before the size flag changes, so no screen lives through
        // the switch.
        navi_.reset();
        h.reset();
        Sys_SetIPhone5(tall);
        h.emplace(UiHarness::Options{.tall = tall});
        check(tall);
    }
    Sys_SetIPhone5(false);
}

// Runs 50 ms past the transition, so the stack is at rest when it is read.
void BusWalkCase::wait() { h->advance(ui::kNavigationTransitionMs + 50); }

std::string BusWalkCase::top() const { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

std::vector<std::string> BusWalkCase::stack() const {
    std::vector<std::string> names;
    for (const auto& screen : navi_->viewControllers()) names.push_back(CellFactory::classNameOf(*screen));
    return names;
}

std::string BusWalkCase::toastText() {
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

// Callers give only the fault itself; the command and the request code are filled in here. A reply
// without "ok" counts as failure.
bool BusWalkCase::fault(const std::string& json) {
    nlohmann::json options = nlohmann::json::parse(json);
    options["cmd"] = "service";
    options["code"] = "10040002";
    return screenserver::server().command(options).value("ok", false);
}

int BusWalkCase::dealCalcRouteFinish() {
    ++finished_;
    return 1;
}
int BusWalkCase::dealCalcRouteFail() {
    ++failed_;
    return 1;
}
// Counted with the other failures, so plan() stops waiting on a lost connection too.
int BusWalkCase::dealCalcRouteNetFail() {
    ++failed_;
    return 1;
}

}  // namespace pellox::test
