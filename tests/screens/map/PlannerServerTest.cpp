// The route planner against the reference server on the sample city: a start, the
// destination picked on the map, a drive calculated behind the waiting dialog and the
// overview opened with the destination kept in the history; a held reply cancelled; two
// quick taps; a route the server refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/settings/EDBManger.h"
#include "map/control/BMKMapControl.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "platform/life/WayOut.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "screens/map/MapScreens.h"
#include "screens/widgets/UIToast.h"
#include "ui/UiHarness.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// Request messages begin with this code, which picks out drive requests among those the server
// received.
constexpr const char* kDriveCode = "10040001";

// The control is made on first use and shared by the environment and every case, so held replies
// and recorded messages carry over unless a case resets them.
RefServerControl& server() {
    static RefServerControl control = RefServerControl::fromEnvironment("PELLOX_SCREENS_REFSERVER_DIR");
    return control;
}

// Sets up once for the whole binary what the planner needs to reach the server. The configuration
// is loaded before the settings store is first touched and before the network starts. The
// temporary folder is a member, so the bundle directory it holds lasts beyond SetUp.
class ServerEnv : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(server().ready()) << "no reference server in $PELLOX_SCREENS_REFSERVER_DIR";
        folder_ = std::make_unique<edbfixture::TempFolder>();
        const std::filesystem::path bundle = folder_->path() / "bundle";
        std::filesystem::create_directories(bundle);
        ASSERT_EQ(0, UPF_Config_Load(server().clientConfig().c_str(), bundle.c_str()));
        EDBManger::Instance();
        Net_Init();
        Net_Enable();
    }
    void TearDown() override { pellox::life::runWayOut(); }

  private:
    std::unique_ptr<edbfixture::TempFolder> folder_;
};

// Registered during static initialisation, before the tests run. Google Test takes ownership of
// the environment and deletes it, so nothing here may.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ServerEnv);

// A start and a destination of the sample city that the server plans between.
bool sampleCityPoints(GeoLocation& start, GeoLocation& dest) {
    // With the variable unset the path becomes "/requests.json". A file that cannot be read or
    // parsed yields a discarded value instead of an exception, and the function returns false with
    // both points untouched.
    const char* routes = std::getenv("PELLOX_ROUTES");
    std::ifstream in(std::string(routes ? routes : "") + "/requests.json");
    const nlohmann::json values = nlohmann::json::parse(in, nullptr, false);
    if (values.is_discarded() || !values.contains("city_fastest")) return false;
    const nlohmann::json& city = values["city_fastest"];
    start = GeoLocation(city["start"][0].get<int32_t>(), city["start"][1].get<int32_t>());
    dest = GeoLocation(city["dest"][0].get<int32_t>(), city["dest"][1].get<int32_t>());
    return true;
}

// Puts a planner with both ends chosen on top of a plain bottom cell, with a map control and an
// empty map view behind the facade. Screens the planner opens are real ones or numbered plain
// cells, and top() tells them apart by class name. Each case works in its own data folder and
// starts with the server's record cleared, so counts of requests and history entries begin at
// zero.
class PlannerServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        ASSERT_TRUE(sampleCityPoints(start_, dest_)) << "no route requests in $PELLOX_ROUTES";
        DBManger::Instance().useDataFolder(folder_.slash());
        UILib_UIDef::setAllStateNone();
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        registerMapScreens();
        // The overview is registered as a plain cell, so a planned drive shows as top() ==
        // "PlainCell<41>" without building the real overview screen.
        cells.add<PlainCell<41>>("Cell_Map_AllRouteView");
        control_ = std::make_unique<BMKMapControl>();
        MapInterface::setMapControl(control_.get());
        SDKMap::setSDKMapViewObject(ViewContainMap::make(std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460))));
        UIToast::Instance();  // the failure texts' older listener
        h.emplace();
        map_ = CellBase::create<PlainCell<40>>();
        navi_ = std::make_shared<UINavi>(map_);
        h->start(navi_);
        // Both ends are set before the planner is made, and the last asked mode is forgotten,
        // since an earlier case may have left one in the shared UICalcMethod.
        UICalcMethod::Instance().setStartOff_strName(start_, "起点");
        UICalcMethod::Instance().setDestination_strName(dest_, "终点");
        UICalcMethod::Instance().forgetAskedModelForTest();
        planner_ = CellBase::create<Cell_Src_Route_Calc_Edit>();
        map_->pushToViewController_animated(planner_, false);
        wait();
    }
    void TearDown() override {
        // Lets replies go again even when a case failed while holding them; otherwise the next
        // case would wait on a server that stays silent.
        server().hold(false);
        if (Toast* toast = Toast::getToastObject()) toast->removeToast();
        h.reset();
        planner_.reset();
        navi_.reset();
        map_.reset();
        // The facade's pointers are cleared before the control they refer to is destroyed.
        SDKMap::setSDKMapViewObject(nullptr);
        MapInterface::setMapControl(nullptr);
        control_.reset();
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        DBManger::Instance().useDataFolder("");
    }
    // Moves the harness clock past a navigation transition, with 300 ms to spare.
    void wait() { h->advance(ui::kNavigationTransitionMs + 300); }
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }
    static size_t driveRequests() {
        size_t n = 0;
        // rfind with position 0 can match only at the start, so this is a prefix test: a message
        // that has the code further in is not counted. A reply without "messages" counts as none.
        for (const auto& m : server().received("rrp").value("messages", nlohmann::json::array()))
            if (m.get<std::string>().rfind(kDriveCode, 0) == 0) ++n;
        return n;
    }
    void tapDrive() {
        ASSERT_TRUE(h->tap(*h->findByName("calcDriveBtn")));
        h->settle();
    }
    std::string toastText() {
        Toast* toast = Toast::getToastObject();
        return toast && toast->isOnScreen() ? toast->text() : std::string();
    }

    edbfixture::TempFolder folder_;
    GeoLocation start_, dest_;
    RegisteredCells cells;
    std::optional<UiHarness> h;
    std::unique_ptr<BMKMapControl> control_;
    std::shared_ptr<Cell> map_;
    std::shared_ptr<UINavi> navi_;
    std::shared_ptr<Cell_Src_Route_Calc_Edit> planner_;
};

// Walks the whole way from picking the destination to the finished drive. The reply is held so
// that the waiting dialog can be looked at, then released so that the overview opens.
TEST_F(PlannerServerTest, ADestinationPickedOnTheMapIsDrivenToAndKeptInTheHistory) {
    // The destination row's sheet: "图上选择", the map moved onto the destination, confirmed.
    ASSERT_TRUE(h->tapRow(*planner_->rowsTable(), ui::IndexPath::indexPathForRow_inSection(1, 0)));
    h->settle();
    ASSERT_TRUE(h->answer(2));  // "图上选择"
    wait();
    ASSERT_EQ(top(), "Cell_Map_Route_View_Select");
    // The destination is picked by moving the map beneath the selection screen, so the map has to
    // be centred on it before the confirm button is tapped.
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(dest_, 200, 0, false);
    h->settle();
    ASSERT_TRUE(h->tap(*h->findByName("confirmBtn")));
    wait();
    ASSERT_EQ(top(), "Cell_Src_Route_Calc_Edit");
    ASSERT_NE(UICalcMethod::Instance().getEndPointInfo(), nullptr);
    EXPECT_EQ(UICalcMethod::Instance().getEndPointInfo()->strName(), "地图上的位置");

    ASSERT_TRUE(server().hold(true));  // a quick answer would close the dialog within the tap
    tapDrive();
    // Waiting for the request at the server proves that it was sent, so the dialog is checked
    // while an answer is truly outstanding.
    ASSERT_TRUE(server().waitFor("rrp", "messages", 1, 5000, kDriveCode));
    h->settle();
    ASSERT_TRUE(planner_->isVisable()) << "the waiting dialog";
    EXPECT_EQ(planner_->cancelAlert()->title(), "路线计算中...");
    ASSERT_TRUE(server().hold(false));
    ASSERT_TRUE(h->waitUntil([&] { return top() == "PlainCell<41>"; }, 20000)) << "the overview";
    // top() changes as soon as the overview is on the stack; the transition is waited out before
    // the planner's state is read.
    wait();
    EXPECT_FALSE(planner_->isVisable());
    EXPECT_FALSE(planner_->isCalculating());
    EXPECT_EQ(driveRequests(), 1u);
    EXPECT_EQ(UserDataHistoryDestManger::Instance().getUserDataCnt(), 1) << "the destination is kept in the history";
}

// Covers the two ways a calculation can be interrupted by the user. The held reply keeps the first
// request open for as long as the second tap and the cancel need.
TEST_F(PlannerServerTest, AHeldReplyIsCancelledAndTwoQuickTapsSendOneRequest) {
    ASSERT_TRUE(server().hold(true));
    tapDrive();
    // calcDrive is called directly, because the waiting dialog is already up after the settled
    // tap.
    planner_->calcDrive();  // a second tap that beat the dialog
    h->settle();
    ASSERT_TRUE(server().waitFor("rrp", "messages", 1, 5000, kDriveCode));
    EXPECT_EQ(driveRequests(), 1u) << "the second tap is ignored while the first runs";
    ASSERT_TRUE(planner_->isVisable());
    ASSERT_TRUE(h->answer(0));  // "取消"
    EXPECT_FALSE(planner_->isCalculating());
    EXPECT_EQ(top(), "Cell_Src_Route_Calc_Edit");

    ASSERT_TRUE(server().hold(false));
    // Only a planner that has dropped its calculating state takes this tap. One request came
    // before the cancel, so a second must have been sent by the time the overview opens.
    tapDrive();
    ASSERT_TRUE(h->waitUntil([&] { return top() == "PlainCell<41>"; }, 20000)) << "the next tap starts anew";
    EXPECT_GE(driveRequests(), 2u);
}

TEST_F(PlannerServerTest, ARefusedRouteClosesTheDialogAndTellsTheUser) {
    // Tells the server to answer the drive code with no route, so the failure comes through the
    // same network path as a real refusal.
    ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"no_route", true}, {"count", 1}})
                    .value("ok", false));
    tapDrive();
    ASSERT_TRUE(h->waitUntil([&] { return !planner_->isVisable(); }, 20000));
    EXPECT_FALSE(planner_->isCalculating());
    EXPECT_EQ(toastText(), "系统未找到合适路线");
    // The planner stays on top, so the user can change the points and try again.
    EXPECT_EQ(top(), "Cell_Src_Route_Calc_Edit");
}

// Counts the answers to route requests; passes them on to the older listeners.
struct AnswerCount : RGProtocol {
    int answers = 0;
    // The comma counts first and then returns the constant 1, so the return value never depends on
    // the count.
    int dealCalcRouteFinish() override { return ++answers, 1; }
    int dealCalcRouteFail() override { return ++answers, 1; }
    int dealCalcRouteNetFail() override { return ++answers, 1; }
};

// Runs the same course for a refused and a planned route: the request goes out, another screen
// covers the planner, the answer comes in, and the planner is uncovered. A planner that missed the
// answer and still thought itself calculating would ignore the next tap, which the second request
// rules out.
TEST_F(PlannerServerTest, AnAnswerThatCameWhileThePlannerWasCoveredLeavesItsButtonsWorking) {
    AnswerCount count;
    RGDelegate::Instance().setRGDelegate(&count);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "planned");
        if (refused)
            ASSERT_TRUE(server().command({{"cmd", "service"}, {"code", kDriveCode}, {"no_route", true}, {"count", 1}})
                            .value("ok", false));
        ASSERT_TRUE(server().hold(true));
        // Both counters run on through the two passes, so each pass measures from its own start.
        // With sent at 0 it waits for one message and later for two; with sent at 2, for three and
        // then four.
        const size_t sent = driveRequests();
        const int answered = count.answers;
        tapDrive();
        ASSERT_TRUE(server().waitFor("rrp", "messages", static_cast<int>(sent) + 1, 5000, kDriveCode));
        // A screen comes over the planner while it waits (its waiting dialog goes), and the
        // answer arrives meanwhile.
        map_->pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Map_AllRouteView"), false);
        wait();
        ASSERT_TRUE(server().hold(false));
        // The dialog went when the planner was covered, so the listener's count is what shows that
        // the answer arrived.
        ASSERT_TRUE(h->waitUntil([&] { return count.answers > answered; }, 20000));
        navi_->popToViewController_animated(planner_.get(), false);
        wait();
        ASSERT_EQ(top(), "Cell_Src_Route_Calc_Edit");
        // The plan button takes again: a new request with its waiting dialog.
        ASSERT_TRUE(server().hold(true));
        tapDrive();
        EXPECT_TRUE(planner_->isVisable()) << "the waiting dialog";
        EXPECT_TRUE(server().waitFor("rrp", "messages", static_cast<int>(sent) + 2, 5000, kDriveCode));
        ASSERT_TRUE(server().hold(false));
        ASSERT_TRUE(h->waitUntil([&] { return !planner_->isCalculating(); }, 20000));
        // A planned answer to the second request may have opened the overview, so the planner is
        // brought back to the top before the next pass.
        navi_->popToViewController_animated(planner_.get(), false);
        wait();
    }
    // The listener is a local of this test, so it is taken off the shared delegate before it goes
    // out of scope.
    RGDelegate::Instance().deallocRGDelegate(&count);
}

// The calculate button of the mode last asked stands selected, the others not, whichever
// way the planner opens: back from the result, or anew through 到这 of a place's bubble on
// a map screen; before any calculation none is.
TEST_F(PlannerServerTest, TheModeButtonOfTheModeLastAskedStandsSelectedWhicheverWayThePlannerOpens) {
    // Bus and walk results get plain cells with numbers of their own, so top() shows which mode's
    // result was opened.
    cells.add<PlainCell<42>>("Cell_Rout_BusListData");
    cells.add<PlainCell<43>>("Cell_Rout_Walk");
    // Held as a plain view controller, because each pass below replaces it with the planner opened
    // from the map.
    std::shared_ptr<ui::ViewController> planner = CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit");
    ASSERT_NE(planner, nullptr);
    map_->pushToViewController_animated(planner, false);
    wait();
    ASSERT_EQ(navi_->viewControllers().back(), planner);
    const char* const buttons[] = {"calcDriveBtn", "calcWalkBtn", "calcBusBtn"};
    // Gives the names of all selected buttons in the order of the list. Comparing that with a
    // one-name vector checks both that the right button is selected and that the other two are
    // not.
    auto selected = [&] {
        std::vector<std::string> names;
        for (const char* name : buttons) {
            auto* button = dynamic_cast<ui::Button*>(h->findByName(name));
            EXPECT_NE(button, nullptr) << name;
            if (button && button->isSelected()) names.push_back(name);
        }
        return names;
    };
    EXPECT_TRUE(selected().empty());

    const struct {
        const char* button;
        const char* result;
    } modes[] = {{"calcBusBtn", "PlainCell<42>"}, {"calcDriveBtn", "PlainCell<41>"}, {"calcWalkBtn", "PlainCell<43>"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.button);
        ASSERT_TRUE(h->tap(*h->findByName(m.button)));
        ASSERT_TRUE(h->waitUntil([&] { return top() == m.result; }, 20000)) << toastText();
        navi_->popToViewController_animated(planner.get(), false);
        wait();
        EXPECT_EQ(selected(), std::vector<std::string>{m.button}) << "back from the result";
        auto* button = dynamic_cast<ui::Button*>(h->findByName(m.button));
        // exchangeBtn is no mode button, so its background serves as the unselected look to
        // compare with.
        EXPECT_NE(button->backgroundColor(), dynamic_cast<ui::Button*>(h->findByName("exchangeBtn"))->backgroundColor())
            << "the selected button looks apart";
        // Screenshots are written only when an output folder is given; the checks do not depend on
        // them.
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
            h->saveScreenshot(std::string(dir) + "/planner-" + m.button + ".png");

        // A map screen over it, and 到这 of a place's bubble there.
        auto onMap = CellBase::create<Cell_MapBase>();
        navi_->pushViewController_animated(onMap, false);
        wait();
        // The popup callback below goes to the receiver registered at that moment, so the new map
        // screen must have taken that place first.
        ASSERT_EQ(Cell_MapBase::bubbleReceiver(), onMap.get());
        auto place = std::make_shared<BMKOverlayBase>();
        place->setStrTitle("终点");
        place->setCoor(dest_);
        BMKOverlayDelegate::Instance().setType(0);
        // Calls the delegate as a tap on the right side of the bubble would, with no bubble drawn.
        BMKOverlayDelegate::Instance().onPopupOverlayRight(place.get());
        wait();
        ASSERT_EQ(top(), "Cell_Src_Route_Calc_Edit");
        ASSERT_NE(navi_->viewControllers().back(), planner) << "a planner of its own";
        // The next pass continues from this new planner, so a mode asked in one planner is also
        // checked in planners opened after it.
        planner = navi_->viewControllers().back();
        EXPECT_EQ(selected(), std::vector<std::string>{m.button}) << "opened through 到这";
    }
}

}  // namespace
}  // namespace pellox::test
