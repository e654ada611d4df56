// The route planner without a server: the route-type panels and their settings slots, the
// stack it trims when it loads, the point sheets and where their entries lead, the checks
// that refuse a calculation before any request, and the map point pick opened from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapPanelClear.h"
#include "MapScreenCase.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_Map_Route_View_Select.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "screens/map/MapScreens.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// Longitude comes first, then latitude. kPlanFar lies 300000 units of longitude and 200000 of
// latitude from kPlanStart, against the 80 units of latitude that the refused walk uses.
const GeoLocation kPlanStart(1072000000, 367777468);
const GeoLocation kPlanFar(1072300000, 367977468);

// Drives a real planner in the UI harness, over plain screens registered for the places it leads
// to. The points, settings slots and screen registry are shared state that outlives a test, so
// SetUp puts the points and slots in a known state and TearDown empties the points again. Tests
// that need named points set them before they open the planner.
class PlannerTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        clearPoints();
        registerMapScreens();
        // Slots 4 (car) and 5 (bus) hold the lasting choice, 17 and 18 the copy for the
        // calculation. Zero counts as empty, so a fresh planner falls back to its defaults.
        for (int slot : {4, 5, 17, 18}) setIntSlot(slot, 0);
        // The number makes each plain screen a type of its own, so a stack can be checked by class
        // name: PlainCell<14> in an expectation is what was made as Cell_D_FUDS.
        cells.add<PlainCell<11>>("Cell_Src_Main")
            .add<PlainCell<12>>("Cell_Favorite_All")
            .add<PlainCell<13>>("Cell_Src_Search_Result")
            .add<PlainCell<14>>("Cell_D_FUDS")
            .add<PlainCell<15>>("Cell_Map_AllRouteView")
            .add<PlainCell<16>>("Cell_OpenMap_Srch")
            .add<PlainCell<17>>("Cell_Src_POI_SrcResult_ParticularInfo");
    }
    void TearDown() override {
        clearPoints();
        UILib_UIDef::setAllStateNone();
        MapScreenCase::TearDown();
        // The two real screens are not added through cells, so they are taken out of the registry
        // by name.
        CellFactory::Instance().remove("Cell_Src_Route_Calc_Edit");
        CellFactory::Instance().remove("Cell_Map_Route_View_Select");
    }
    // A point is held in two places, the calculation's own info and the position kept by
    // UILib_UIDef. Emptying one alone would let a name or position from an earlier test show up in
    // the next.
    static void clearPoints() {
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        UILib_UIDef::changeStartPostion()->clear();
        UILib_UIDef::changeEndPostion()->clear();
    }
    // The harness clock moves only when told to. The extra 300 ms goes past the end of the
    // transition, so the stack is read after the change and not during it.
    void wait() { h->advance(ui::kNavigationTransitionMs + 300); }
    // Needs at least one screen on the stack; back() of an empty one is undefined.
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }
    // Names run from the bottom screen to the top one.
    std::vector<std::string> stackNames() {
        std::vector<std::string> names;
        for (const auto& screen : navi_->viewControllers()) names.push_back(CellFactory::classNameOf(*screen));
        return names;
    }
    // The bottom map screen, then a planner pushed over it.
    std::shared_ptr<Cell_Src_Route_Calc_Edit> openPlanner() {
        startMapScreen();
        return openPlannerOver();
    }
    // A planner pushed over the screens there are.
    std::shared_ptr<Cell_Src_Route_Calc_Edit> openPlannerOver() {
        // The member is set before the push, so the row helpers below work on the newest planner.
        planner = CellBase::create<Cell_Src_Route_Calc_Edit>();
        // The push goes through the top screen's own method. The cast to a reference throws if the
        // top screen is not a Cell, so a wrong stack ends the test at once.
        dynamic_cast<Cell&>(*navi_->viewControllers().back()).pushToViewController_animated(planner, false);
        wait();
        return planner;
    }
    // The row's text is the label tagged 2 in the cell. A missing cell or label comes back as a
    // marker text, so a comparison fails with a readable message and no null is followed.
    std::string rowText(int row) {
        auto* cell = planner->rowsTable()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0));
        if (!cell) return "<none>";
        auto* label = dynamic_cast<ui::Label*>(cell->contentView()->viewWithTag(2));
        return label ? label->textValue() : "<no label>";
    }
    // Tag 999 is the car panel's table and 1000 the bus panel's. A failed ASSERT leaves this
    // helper but not the test that called it. The 400 ms let the panel's closing run.
    void tapPanelRow(int tableTag, int row) {
        auto* table = dynamic_cast<ui::TableView*>(h->findByTag(tableTag));
        ASSERT_NE(table, nullptr) << tableTag;
        ASSERT_TRUE(h->tapRow(*table, ui::IndexPath::indexPathForRow_inSection(row, 0)));
        h->advance(400);
    }
    // Gives an empty list when no panel is up or the top one is not an action sheet. The cancel
    // button is counted too, so a sheet of three entries gives four titles.
    std::vector<std::string> sheetButtons() {
        std::vector<std::string> titles;
        if (auto* sheet = dynamic_cast<ui::ActionSheet*>(h->topPanel()))
            for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
        return titles;
    }
    void tapRow(int row) {
        ASSERT_TRUE(h->tapRow(*planner->rowsTable(), ui::IndexPath::indexPathForRow_inSection(row, 0)));
        h->settle();
    }

    RegisteredCells cells;
    // Shared ownership keeps the planner usable after it is covered or popped, so a test can still
    // call it then.
    std::shared_ptr<Cell_Src_Route_Calc_Edit> planner;
};

TEST_F(PlannerTest, EmptySlotsGiveTheDefaultTypesWrittenBackAndCopiedForTheCalculation) {
    // SetUp left the four slots at zero, so the titles come from the defaults: 1 for the car and 2
    // for the bus.
    openPlanner();
    EXPECT_EQ(planner->carTypeButton()->currentTitle(), "推荐路线");
    EXPECT_EQ(planner->busTypeButton()->currentTitle(), "最少步行");
    EXPECT_EQ(intSlot(4), 1);
    EXPECT_EQ(intSlot(5), 2);
    EXPECT_EQ(intSlot(17), 1);
    EXPECT_EQ(intSlot(18), 2);
}

TEST_F(PlannerTest, PanelRowsStoreTheirTypesAndTheChoiceIsKeptOnReopening) {
    struct Case {
        int tableTag;
        int row;
        int type;
        const char* title;
    };
    // Row and type are not the same number. A car row stores its row plus one, but bus row 0
    // stores 2 and row 1 stores 1. Type 3 comes last in both groups, which leaves 3 in each
    // lasting slot for the reopening below.
    const Case cases[] = {{1000, 0, 2, "最少步行"}, {1000, 1, 1, "最少换乘"}, {1000, 2, 3, "最省时间"},
                          {999, 0, 1, "推荐路线"},  {999, 1, 2, "距离优先"},  {999, 2, 3, "少走高速"}};
    openPlanner();
    for (const Case& c : cases) {
        const bool car = c.tableTag == 999;
        if (car) planner->clickCarRouteTypeBtn();
        else planner->clickBusRouteTypeBtn();
        // The frame is compared at rest, so the opening has to finish first.
        h->advance(400);
        Actor_Animation_View* panel = car ? planner->carPanel() : planner->busPanel();
        ASSERT_TRUE(panel->getOpen()) << c.title;
        EXPECT_EQ(panel->frame().origin, car ? ui::Point(5, 174) : ui::Point(110, 174));
        EXPECT_EQ(panel->frame().size, ui::Size(206, 134));
        tapPanelRow(c.tableTag, c.row);
        EXPECT_FALSE(panel->getOpen()) << "a choice closes the panel";
        EXPECT_EQ(intSlot(car ? 4 : 5), c.type) << c.title;
        EXPECT_EQ(intSlot(car ? 17 : 18), c.type) << c.title;
        EXPECT_EQ((car ? planner->carTypeButton() : planner->busTypeButton())->currentTitle(), c.title);
    }
    // Reopened: the lasting choice (bus 3, car 3) is shown and copied again.
    setIntSlot(17, 0);
    // Taps left 3 in both copies. Zeroed here, they can show that the reopened planner writes them
    // anew from the lasting slots.
    setIntSlot(18, 0);
    popScreen();
    // Held apart from the member, which still points to the popped planner.
    auto again = CellBase::create<Cell_Src_Route_Calc_Edit>();
    navi_->pushViewController_animated(again, false);
    wait();
    EXPECT_EQ(again->carTypeButton()->currentTitle(), "少走高速");
    EXPECT_EQ(again->busTypeButton()->currentTitle(), "最省时间");
    EXPECT_EQ(intSlot(17), 3);
    EXPECT_EQ(intSlot(18), 3);
}

// The panels drop open over the map and its controls: the map's compass and distance box
// stay where they stood.
TEST_F(PlannerTest, OpeningOnePanelClosesTheOther) {
    openPlanner();
    // The places are taken as one text before a panel opens, so any control that moves shows up as
    // a difference in the later comparisons.
    const std::string controls = mapPanelControlPlaces(*planner);
    planner->clickCarRouteTypeBtn();
    h->advance(400);
    EXPECT_EQ(controls, mapPanelControlPlaces(*planner)) << "the car's panel open";
    planner->clickBusRouteTypeBtn();
    h->advance(400);
    EXPECT_FALSE(planner->carPanel()->getOpen());
    EXPECT_TRUE(planner->busPanel()->getOpen());
    EXPECT_EQ(controls, mapPanelControlPlaces(*planner)) << "the bus's panel open";
    planner->closeAnimationView();
    // No time passes between the close and this check: the open flag drops at once and does not
    // wait for the animation.
    EXPECT_FALSE(planner->busPanel()->getOpen());
}

TEST_F(PlannerTest, LoadingTrimsSearchAndDetailScreensButKeepsGuidanceScreens) {
    auto map = startMapScreen();
    // A copy of the stack is extended and then installed whole, which gives a planner more than
    // one kind of screen to trim beneath it.
    Cell::Stack stack = navi_->viewControllers();
    stack.push_back(CellFactory::Instance().makeCell("Cell_Src_Main"));
    stack.push_back(CellFactory::Instance().makeCell("Cell_D_FUDS"));
    stack.push_back(CellFactory::Instance().makeCell("Cell_Src_Search_Result"));
    map->modifyControllerArray(stack);
    wait();
    planner = CellBase::create<Cell_Src_Route_Calc_Edit>();
    navi_->pushViewController_animated(planner, false);
    wait();
    // Of the three screens added, PlainCell<11> (search) and PlainCell<13> (results) are gone
    // while PlainCell<14> stays in its place above the map.
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Cell_MapBase", "PlainCell<14>", "Cell_Src_Route_Calc_Edit"}));
    popScreen();
    EXPECT_EQ(top(), "PlainCell<14>") << "back from the planner reaches the guidance screen";
}

TEST_F(PlannerTest, APlaceTakenFromTheResultsOnTheMapIsWhereBackLeads) {
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "起点");
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    auto map = startMapScreen();
    Cell::Stack stack = navi_->viewControllers();
    // The search and result screens that the planner drops in the test before this one must stay
    // here, where the results on the map lie above them. An older planner is put in the middle to
    // see that it goes.
    for (const char* name : {"Cell_Src_Main", "Cell_Src_Route_Calc_Edit", "Cell_Src_Main", "Cell_Src_Search_Result",
                              "Cell_OpenMap_Srch", "Cell_Src_POI_SrcResult_ParticularInfo"})
        stack.push_back(CellFactory::Instance().makeCell(name));
    map->modifyControllerArray(stack);
    wait();
    openPlannerOver();
    // Eight screens stood here with the new planner on top. Two are dropped, the older planner and
    // the details, which leaves six with the order of the rest unchanged.
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Cell_MapBase", "PlainCell<11>", "PlainCell<11>", "PlainCell<13>",
                                                      "PlainCell<16>", "Cell_Src_Route_Calc_Edit"}))
        << "the results and the screens under them stay; the details and the other planner go";
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    EXPECT_EQ(top(), "PlainCell<16>") << "back on the results on the map";
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo()) << "the points are let go as before";
}

TEST_F(PlannerTest, TheSheetHasThreeEntriesForMyPositionAndFourForANamedPoint) {
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "我的位置");
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    openPlanner();
    EXPECT_EQ(rowText(0), "我的位置");
    EXPECT_EQ(rowText(1), "公园");

    // Row 0 already holds "我的位置", so its sheet leaves that entry out and the other answers move up
    // by one: 1 is the map pick here but the search in the sheet of row 1.
    tapRow(0);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"搜索", "图上选择", "我的收藏", "取消"}));
    EXPECT_TRUE(planner->sheetIsOpen());
    ASSERT_TRUE(h->answer(1));  // "图上选择"
    wait();
    EXPECT_FALSE(planner->sheetIsOpen());
    auto* pick = dynamic_cast<Cell_Map_Route_View_Select*>(navi_->viewControllers().back().get());
    ASSERT_NE(pick, nullptr);
    // The pick was opened from row 0, so it has to set the start and not the destination.
    EXPECT_TRUE(pick->isStart());
    // Leaving without a confirmation keeps the planner and its points for the next sheet.
    popScreen();

    tapRow(1);
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"我的位置", "搜索", "图上选择", "我的收藏", "取消"}));
    ASSERT_TRUE(h->answer(1));  // "搜索"
    wait();
    EXPECT_EQ(top(), "PlainCell<11>");
    popScreen();

    tapRow(1);
    ASSERT_TRUE(h->answer(3));  // "我的收藏"
    wait();
    EXPECT_EQ(top(), "PlainCell<12>");
    popScreen();

    tapRow(1);
    ASSERT_TRUE(h->answer(0));  // "我的位置"
    // This answer changes the row in place and opens no screen, so settling is enough and no
    // transition is waited for.
    h->settle();
    EXPECT_EQ(rowText(1), "我的位置");
    EXPECT_EQ(UICalcMethod::Instance().getEndPointInfo()->strName(), "我的位置");
}

TEST_F(PlannerTest, ExchangeSwapsTheRows) {
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "起点");
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    openPlanner();
    // Both rows are read back, so a one-way copy that left the same name in both would fail.
    planner->exchangeStartDestPosition();
    EXPECT_EQ(rowText(0), "公园");
    EXPECT_EQ(rowText(1), "起点");
}

TEST_F(PlannerTest, AWalkOfNineMetresIsRefusedBeforeAnyRequest) {
    // Same longitude, 80 units further in latitude. The assertion below makes sure the library
    // itself measures this as under 10, so the refusal is tested on a distance that really is too
    // short.
    const GeoLocation near(kPlanStart.longitude, kPlanStart.latitude + 80);
    ASSERT_LT(UILib_Library_If::Instance().Lib_calcDistancePointToPoint_geoLocationB(kPlanStart, near), 10u);
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "起点");
    UICalcMethod::Instance().setDestination_strName(near, "门口");
    openPlanner();
    ASSERT_TRUE(h->tap(*h->findByName("calcWalkBtn")));
    h->settle();
    EXPECT_EQ(toastText(), "距离太近");
    EXPECT_FALSE(planner->isVisable()) << "no waiting dialog";
    EXPECT_FALSE(planner->isCalculating()) << "the buttons work again";
}

TEST_F(PlannerTest, ARefusalWhileASheetIsOpenShowsTheToastByTheSheet) {
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "我的位置");
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    openPlanner();
    tapRow(0);  // three entries: centre
    // showToast is called directly, and the open sheet's entry count decides the gravity: three
    // entries give 1000003, four give 1000001, and with no sheet it is the bottom.
    planner->showToast("请设置起点");
    EXPECT_EQ(toastText(), "请设置起点");
    EXPECT_EQ(Toast::getToastObject()->theSettings().gravity, 1000003);
    ASSERT_TRUE(h->answer(3));  // "取消"
    // The flag must drop on cancel too, or later toasts would still be placed for a sheet that has
    // gone.
    EXPECT_FALSE(planner->sheetIsOpen());

    tapRow(1);  // four entries: top
    planner->showToast("请设置终点");
    EXPECT_EQ(Toast::getToastObject()->theSettings().gravity, 1000001);
    ASSERT_TRUE(h->answer(4));  // "取消"

    planner->showToast("距离太远");
    EXPECT_EQ(Toast::getToastObject()->theSettings().gravity, ToastGravityBottom) << "no sheet: the bottom";
}

TEST_F(PlannerTest, ReturnClearsBothPointsAndGoesToTheBottomMap) {
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "起点");
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    openPlanner();
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    // With no results on the map in the stack, return leaves the bottom map alone, unlike the case
    // above where it goes back one screen.
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
    // The null check comes first because the end point may be gone altogether. An end point that
    // is still there passes too, so long as it no longer lies at kPlanFar.
    EXPECT_FALSE(UICalcMethod::Instance().getEndPointInfo() &&
                 UICalcMethod::Instance().getEndPointInfo()->stLocation() == kPlanFar);
}

TEST_F(PlannerTest, AFinishWhileThePlannerIsNotOnTopOpensNothing) {
    openPlanner();
    // The planner stays alive beneath another screen, so a finish can still reach it there. It
    // must answer 0 and push nothing over the screen the user is on.
    navi_->pushViewController_animated(CellFactory::Instance().makeCell("Cell_Src_Main"), false);
    wait();
    EXPECT_EQ(planner->dealCalcRouteFinish(), 0);
    // A push made by mistake would need this time to show up in the stack.
    wait();
    EXPECT_EQ(top(), "PlainCell<11>");
}

// --- the map point pick ------------------------------------------------------------------

TEST_F(PlannerTest, ThePickFromThePlannerSetsTheStartAndReturnsToThatPlanner) {
    UICalcMethod::Instance().setDestination_strName(kPlanFar, "公园");
    openPlanner();
    tapRow(0);
    ASSERT_TRUE(h->answer(1));  // "图上选择"
    wait();
    ASSERT_EQ(top(), "Cell_Map_Route_View_Select");
    ASSERT_TRUE(h->tap(*h->findByName("confirmBtn")));
    wait();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Cell_MapBase", "Cell_Src_Route_Calc_Edit"}));
    // rowText reads the planner opened at the start of the test, so the new name in row 0 shows
    // that the pick returned to that same screen and not to a new one.
    EXPECT_EQ(rowText(0), "地图上的位置");
}

TEST_F(PlannerTest, ThePickForADestinationWithoutAPositionWarnsAndGoesBack) {
    auto map = startMapScreen();
    auto pick = CellBase::create<Cell_Map_Route_View_Select>();
    // The two false values make this a pick of the destination, opened from the map and not from a
    // planner.
    pick->initWithCell_Rout_View_Select_isFromCacl(false, false);
    map->pushToViewController_animated(pick, false);
    wait();
    ASSERT_TRUE(h->tap(*h->findByName("confirmBtn")));
    wait();
    EXPECT_EQ(toastText(), "未定位，请设置起点");
    // The pick closes and no planner follows, as there is no start to plan from. The destination
    // chosen is still kept.
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "地图上的位置") << "the destination is set";
}

TEST_F(PlannerTest, ThePickWithAStartOpensOnePlannerAndTheMapGesturesComeBack) {
    // The one difference from the test above is this start: with it, confirming leads on to a
    // planner.
    UICalcMethod::Instance().setStartOff_strName(kPlanStart, "起点");
    auto map = startMapScreen();
    auto pick = CellBase::create<Cell_Map_Route_View_Select>();
    pick->initWithCell_Rout_View_Select_isFromCacl(false, false);
    map->pushToViewController_animated(pick, false);
    wait();
    // The gesture states are static in the map facade and outlive the pick. It turns both off
    // while it is on top, and they must be back once it is gone, or the map would keep ignoring
    // taps and long presses.
    EXPECT_EQ(MapInterface::getTapGestureState(), 0);
    EXPECT_EQ(MapInterface::getLongPressGestureState(), 0);
    ASSERT_TRUE(h->tap(*h->findByName("confirmBtn")));
    wait();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Cell_MapBase", "Cell_Src_Route_Calc_Edit"}))
        << "the planner drops the pick when it loads";
    EXPECT_EQ(MapInterface::getTapGestureState(), 1);
    EXPECT_EQ(MapInterface::getLongPressGestureState(), 16);
}

}  // namespace
}  // namespace pellox::test
