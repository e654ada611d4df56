// The map screen base on the screen stack: screens of the other groups made by class name
// (plain screens registered under those names), the bubble's point handed over, the
// route-change confirmation and the destination sheet's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/userdata/BMKUserDataOverlay.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// The start and the place differ in both coordinates, so a start stored as the destination would
// show in the comparison with kPlace.
const GeoLocation kStart(1072000000, 367777468);
const GeoLocation kPlace(1072050000, 367790000);

// A detail screen that keeps what the map handed it.
template <int N>
class TargetCell : public Cell, public MapBubbleTargetCell {
  public:
    // Only the title is copied, so the checks on it stay valid after the overlay passed in is
    // gone.
    void setBubblePoint(const BMKOverlayBase& point) override { title = point.strTitle(); }
    void setUserDataInfo(const std::string& id, int type) override {
        infoID = id;
        dataType = type;
    }
    std::string title;
    std::string infoID;
    int dataType = 0;
};

class StackTest : public MapScreenCase {
  protected:
    // The number in each template argument makes a type of its own for each registered name. A
    // test can then tell which name was asked for from the type that landed on the stack. The
    // points are cleared first, because they live in process-wide objects that an earlier test may
    // have filled.
    void SetUp() override {
        MapScreenCase::SetUp();
        clearPoints();
        cells.add<PlainCell<1>>("Cell_Src_Route_Calc_Edit")
            .add<PlainCell<2>>("Cell_Src_Main")
            .add<PlainCell<3>>("Cell_Src_AroundSearch")
            .add<TargetCell<1>>("Cell_Src_UserData_ParticularInfo")
            .add<TargetCell<2>>("Cell_Src_Map_Pickup_ParticularInfo")
            .add<TargetCell<3>>("Cell_Src_BusStation_ParticualrInfo");
    }
    void TearDown() override {
        clearPoints();
        UILib_UIDef::setAllStateNone();
        MapScreenCase::TearDown();
    }
    // Start and end are held in two places, the UICalcMethod instance and the UILib_UIDef statics,
    // and both must be emptied. A start left in either could change what the right button does in
    // the next test.
    static void clearPoints() {
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        UILib_UIDef::changeStartPostion()->clear();
        UILib_UIDef::changeEndPostion()->clear();
    }
    // Gives the C++ type's name, not the name it was registered under: the cell made as
    // "Cell_Src_Main" answers "PlainCell<2>".
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }
    size_t depth() { return navi_->viewControllers().size(); }
    void wait() { h->advance(ui::kNavigationTransitionMs + 50); }
    // With the default class code 0 the point is not a bus station. The coordinate is kPlace
    // whatever the title.
    static std::shared_ptr<BMKOverlayBase> pointOf(const std::string& title, uint32_t classCode = 0) {
        auto point = std::make_shared<BMKOverlayBase>();
        point->setStrTitle(title);
        point->setCoor(kPlace);
        point->setUlClassCode(classCode);
        return point;
    }

    RegisteredCells cells;
};

TEST_F(StackTest, TheRightButtonWithAStartPutsTheRoutePlannerOnTheStack) {
    auto screen = startMapScreen();
    UICalcMethod::Instance().setStartOff_strName(kStart, "起点");
    // The title carries the suffix "(公交站)", and the checks below expect the route's end to be
    // stored as "城北站" without it.
    screen->doClickPaoPao_type_position(pointOf("城北站(公交站)", Cell_MapBase::kBusStationClass).get(),
                                        Cell_MapBase::kKindPoi, Cell_MapBase::kPlaceRight);
    wait();
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(top(), "PlainCell<1>") << "the planner";
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "城北站");
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), kPlace);
    EXPECT_EQ(toastText(), "");
}

TEST_F(StackTest, WhileARouteIsGuidedANewDestinationAsksFirst) {
    auto screen = startMapScreen();
    UICalcMethod::Instance().setStartOff_strName(kStart, "起点");
    // Apart from this flag and the plain title the set-up is that of the planner test, so it is
    // the running guidance that puts the question before the planner.
    UILib_UIDef::setIsStartGuideState(1);
    screen->doClickPaoPao_type_position(pointOf("公园").get(), Cell_MapBase::kKindPoi, Cell_MapBase::kPlaceRight);
    h->settle();
    EXPECT_EQ(screen->dialogId(), kDialogIdReplaceDestination);
    EXPECT_EQ(screen->setDistHasRoutState(), 1);
    EXPECT_EQ(depth(), 1u) << "nothing opens before the answer";
    EXPECT_EQ(screen->cancelAlert()->title(), "该操作将会停止当前导航，确定继续?");
}

TEST_F(StackTest, TheMiddleButtonOfAUserDataBubbleOpensItsDetailWithTheDataType) {
    struct Case {
        uint32_t iconKind;
        int dataType;
    };
    // The last case is an icon kind without a detail screen; its 0 marks that nothing may open.
    const Case cases[] = {{0xC0100008, 1}, {0xC0100009, 2}, {0xC010000A, 3}, {0xC0100000, 0}};
    auto screen = startMapScreen();
    for (const Case& c : cases) {
        auto data = std::make_shared<BMKUserDataOverlay>();
        data->setUlIconKind(c.iconKind);
        data->setInfoID("mark-" + std::to_string(c.dataType));
        screen->userDataClickPaoPao_position(data.get(), Cell_MapBase::kPlaceMiddle);
        wait();
        if (c.dataType == 0) {
            EXPECT_EQ(depth(), 1u) << "another icon kind opens nothing";
            // Nothing was pushed in this case, so there is no detail to inspect or pop.
            continue;
        }
        ASSERT_EQ(depth(), 2u) << c.dataType;
        auto* detail = dynamic_cast<TargetCell<1>*>(navi_->viewControllers().back().get());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->dataType, c.dataType);
        EXPECT_EQ(detail->infoID, data->infoID());
        // Back to depth 1, which the next case's depth check counts from.
        navi_->popToRootViewControllerAnimated(false);
        wait();
    }
}

TEST_F(StackTest, TheLeftButtonOpensTheAroundSearchOnceAndTheMiddleButtonTheDetail) {
    auto screen = startMapScreen();
    screen->doClickPaoPao_type_position(pointOf("公园").get(), Cell_MapBase::kKindPoi, Cell_MapBase::kPlaceLeft);
    wait();
    auto around = navi_->viewControllers().back();
    // Another kind of point, a long press, leads to the same around search, so the depth must stay
    // at 2.
    screen->doClickPaoPao_type_position(pointOf("公园").get(), Cell_MapBase::kKindLongPress, Cell_MapBase::kPlaceLeft);
    wait();
    EXPECT_EQ(depth(), 2u) << "an around search on the stack is popped to, not pushed again";

    // For the own position the title handed over is "我的位置", whatever the point was called; "任意"
    // must not come through.
    screen->clickBubbleMiddle_type(pointOf("任意").get(), Cell_MapBase::kKindOwnPosition);
    wait();
    auto* mine = dynamic_cast<TargetCell<2>*>(navi_->viewControllers().back().get());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->title, "我的位置");
}

TEST_F(StackTest, ASecondBusStationDetailReplacesTheFirstWithAllAboveIt) {
    auto screen = startMapScreen();
    auto station = pointOf("城北站(公交站)", Cell_MapBase::kBusStationClass);
    screen->clickBubbleMiddle_type(station.get(), Cell_MapBase::kKindPoi);
    wait();
    ASSERT_EQ(depth(), 2u);
    // Holding the first detail keeps it alive after it leaves the stack. The second one therefore
    // cannot be given the same address, and the inequality below is reliable.
    auto first = navi_->viewControllers().back();
    // The stack is now map, first detail, plain screen. The next click must remove the upper two
    // and push a new detail, which gives depth 2 again.
    navi_->pushViewController_animated(CellBase::create<PlainCell<9>>(), false);
    wait();
    ASSERT_EQ(depth(), 3u);
    // The kind differs from the first click, yet the point's bus station class still selects the
    // station detail.
    screen->clickBubbleMiddle_type(station.get(), Cell_MapBase::kKindDestination);
    wait();
    EXPECT_EQ(depth(), 2u);
    EXPECT_NE(navi_->viewControllers().back(), first);
    auto* detail = dynamic_cast<TargetCell<3>*>(navi_->viewControllers().back().get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title, "城北站(公交站)");
}

TEST_F(StackTest, TheDestinationSheetsSearchPutsOneSearchScreenOnTheStack) {
    auto screen = startMapScreen();
    screen->dealToolBar2();
    h->settle();
    ASSERT_TRUE(h->answer(0));
    wait();
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(top(), "PlainCell<2>");
}

TEST_F(StackTest, CancellingTheSheetThatFollowedARouteReplacementReturnsToTheBottomScreen) {
    startMapScreen();
    // A second map screen above the first makes the depth 2, so that a return to the bottom shows
    // as a change to 1.
    auto upper = pushMapScreen();
    // This entry marks the sheet as following a route replacement. dealToolBar2 below opens the
    // sheet without that mark, and the same answer 3 then leaves the stack alone.
    upper->dealMapToolSetDist();
    h->settle();
    ASSERT_TRUE(h->answer(3));
    wait();
    EXPECT_EQ(depth(), 1u);

    auto again = pushMapScreen();
    again->dealToolBar2();
    h->settle();
    ASSERT_TRUE(h->answer(3));
    wait();
    EXPECT_EQ(depth(), 2u) << "cancelled otherwise, nothing changes";
}

// The sheet that followed a route replacement, answered on a map screen above the main map
// that only the stack holds: each answer takes that screen off the stack while the answer
// is still being handled, and the screen ends whole once it is done.
TEST_F(StackTest, ASheetAnswerThatTakesItsScreenOffTheStackEndsTheScreenSafely) {
    // Answer 2 opens the favourites by class name, which the fixture does not register.
    cells.add<PlainCell<4>>("Cell_Favorite_All");
    // Answers 0 and 2 put their screen in the place of the upper map, so the depth stays 2. Answer
    // 3 opens nothing and leaves the main map alone at depth 1.
    const struct {
        int answer;
        size_t depth;
        const char* top;
    } cases[] = {{0, 2u, "PlainCell<2>"}, {2, 2u, "PlainCell<4>"}, {3, 1u, "Cell_MapBase"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        startMapScreen();
        auto upper = pushMapScreen();
        const std::weak_ptr<Cell_MapBase> ended = upper;
        upper->dealMapToolSetDist();
        // Must come before the answer: with this pointer still held, the screen would outlive its
        // removal and the expiry check would fail.
        upper.reset();
        h->settle();
        ASSERT_TRUE(h->answer(c.answer));
        wait();
        EXPECT_TRUE(ended.expired());
        EXPECT_EQ(depth(), c.depth);
        EXPECT_EQ(top(), c.top);
    }
}

}  // namespace
}  // namespace pellox::test
