// The results on the map: stepping with its pages, the buttons by the result's place and the
// scale, the bubble's buttons, and the list shown again at the result last open.
#include <gtest/gtest.h>

#include <algorithm>

#include "ResultMapCase.h"
#include "ServerEnv.h"
#include "guide/server/RGServer.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/UISrchMethod.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/table/TableView.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/PointDetailScreens.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

// Makes a bubble by hand, so a case can call the map's click handler directly instead of hitting a
// drawn bubble. It stands at kStation, which is why later checks of the route destination compare
// with that constant. Callers pass get() of the returned pointer straight into the call, so the
// bubble lives until that full expression ends.
std::shared_ptr<BMKSrcOverlay> bubbleOf(const std::string& title, uint32_t classCode, int index) {
    auto bubble = std::make_shared<BMKSrcOverlay>();
    bubble->setStrTitle(title);
    bubble->setCoor(kStation);
    bubble->setUlClassCode(classCode);
    bubble->setDataIndex(index);
    return bubble;
}

// The helpers share one order: send the search, let it settle, then start the screen. The screens
// are given an index and a search type but no results, so the results have to be in SrchServerIF
// before the screen is made.
class ResultMapTest : public ResultMapCase {
  protected:
    // The first page of a name search, then its map with result `index` open.
    Cell_OpenMap_Srch& mapOf(const std::string& keyword, int index) {
        UISrchMethod::Instance().sreachName_name(110000, keyword);
        settleSearches();
        startWith(Cell_OpenMap_Srch::init_MapType_ExternType(index, kSrchName, -1));
        auto* map = topAs<Cell_OpenMap_Srch>();
        EXPECT_NE(map, nullptr);
        return *map;
    }
    // The stations named so near the first bus station found, then their map with the
    // second one open.
    Cell_OpenMap_BusSrh* stationsMapOf(const std::string& name) {
        UISrchMethod::Instance().sreachName_name(110000, "公交站");
        settleSearches();
        // The location is copied out of the result list, so the station search that follows can't
        // change the point it is asked around.
        const SrchLocation near = SrchServerIF::getPOISearchResult(kSrchName)->front().location;
        const GeoLocation at(near.iLongitude, near.iLatitude);
        UISrchMethod::Instance().searchBusByGeom_page_srchType_srchName(at, 1, kSrchBusStation, name);
        settleSearches();
        // The map opens at index 1, the second station. At least three are needed for a step in
        // both directions from there: 1 to 2, and 1 to 0.
        EXPECT_GT(SrchServerIF::getBusSearchResultTotalCount(kSrchBusStationsFound), 2);
        startWith(Cell_OpenMap_BusSrh::init_Geom_cicyCode_maptype_ExternType_stationName(
            1, at, 0, kSrchBusStationsFound, -1, name));
        return topAs<Cell_OpenMap_BusSrh>();
    }
    // The result list of a name search, then the map its row opens.
    Cell_OpenMap_Srch* mapFromList(const std::string& keyword, int row) {
        UISrchMethod::Instance().sreachName_name(110000, keyword);
        settleSearches();
        startWith(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(keyword, true, kSrchName));
        auto* list = topAs<Cell_Src_SearchResult>();
        // ASSERT_NE needs a function returning void. This helper records the failure and returns
        // null instead, and the calling case asserts on the pointer.
        EXPECT_NE(list, nullptr);
        if (!list || !h->tapRow(*list->m_tableView(), {0, row})) return nullptr;
        wait();
        return topAs<Cell_OpenMap_Srch>();
    }
    // Reads as (last, next), so {false, true} is the state on the first of several results.
    static std::pair<bool, bool> enabled(const Cell_OpenMap_SrchBase& map) {
        return {map.LastButtoon()->isEnabled(), map.NextButton()->isEnabled()};
    }
};

// The first page holds 32 results with indexes 0 to 31. The map opens on 31, the last one loaded
// but not the last one found, so the next button is still on and its tap needs the server.
TEST_F(ResultMapTest, NextPastTheLoadedResultsAsksTheNextPageAndOpensItsFirstResult) {
    Cell_OpenMap_Srch& map = mapOf("便民药房", 31);
    ASSERT_EQ(SrchServerIF::getPOISearchResult(kSrchName)->size(), 32u);
    EXPECT_EQ(enabled(map), std::make_pair(true, true));
    expectNoConflicts();

    // The search that opened the map has already been counted, so the check below is on the
    // difference.
    const size_t before = nameRequests().size();
    // With the answer held back, the state between request and reply stays in place long enough to
    // be checked: the dialog is up and the index has not moved. Releasing it lets settleSearches
    // finish the step.
    ASSERT_TRUE(screenserver::server().hold(true));
    ASSERT_TRUE(h->tap(*map.NextButton()));
    EXPECT_TRUE(map.isVisable()) << "the waiting dialog";
    EXPECT_EQ(map.dialogId(), Cell_OpenMap_SrchBase::kDialogPage);
    EXPECT_EQ(map.m_iCurIndex, 31) << "the index waits for the page";
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    const auto sent = nameRequests();
    // One tap sends one request, for page 2. Its first result gets index 32, right after 0 to 31,
    // and the open bubble in SrchServerIF has to move along with the map's own index.
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(std::stoi(screenserver::field(sent.back(), "pageinfo")), 2);
    EXPECT_FALSE(map.isVisable());
    EXPECT_EQ(map.m_iCurIndex, 32);
    EXPECT_EQ(SrchServerIF::getPaoPaoNowPistion(kSrchName), 32);
    EXPECT_EQ(enabled(map), std::make_pair(true, true));

    ASSERT_TRUE(h->tap(*map.LastButtoon()));
    EXPECT_EQ(map.m_iCurIndex, 31);
}

TEST_F(ResultMapTest, TheButtonsFollowTheResultsPlace) {
    Cell_OpenMap_Srch& only = mapOf("便民药房1号店", 0);
    EXPECT_EQ(enabled(only), std::make_pair(false, false)) << "one result";

    Cell_OpenMap_Srch& map = mapOf("书香阁", 0);
    EXPECT_EQ(enabled(map), std::make_pair(false, true)) << "the first of 32";
    struct Case {
        int place;
        bool zoomedOut;
        std::pair<bool, bool> expected;
    };
    // The order of the rows matters. The last row passes a place the map does not know and expects
    // the buttons as they were, which is both off because the zoomed-out row before it left them
    // so.
    const Case cases[] = {
        {kResultInner, false, {true, true}}, {kResultFirst, false, {false, true}},
        {kResultLast, false, {true, false}}, {kResultOnly, false, {false, false}},
        {kResultInner, true, {false, false}}, {99, false, {false, false}},  // unknown: unchanged
    };
    for (const Case& c : cases) {
        // The flag is set by hand here, without a change of scale, so that updataButtonState is
        // tested on its own. While it is set, even a result in the middle gets both buttons off.
        map.m_isNotShowGiudPaoPao = c.zoomedOut;
        map.updataButtonState(c.place);
        EXPECT_EQ(enabled(map), c.expected) << c.place << " " << c.zoomedOut;
    }
    // The table leaves both buttons off. The flag and the first place are put back so that the
    // taps below start from index 0 with the next button on.
    map.m_isNotShowGiudPaoPao = false;
    map.updataButtonState(kResultFirst);

    // Stepping to the end and back by the buttons.
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(h->tap(*map.NextButton()));
    EXPECT_EQ(map.m_iCurIndex, 31);
    EXPECT_EQ(enabled(map), std::make_pair(true, false)) << "the last of all";
    // The two requests are the two searches that opened the maps. The 31 steps from 0 to 31 stay
    // within the 32 loaded results, and at the end the button is off, so no further page is asked.
    EXPECT_EQ(nameRequests().size(), 2u) << "no page beyond the total";
}

// The list's rows open the map of results; its 地图 goes back to the main map.
TEST_F(ResultMapTest, TheListsRowOpensItsResultOnTheMapAndItsMapButtonTheMainMap) {
    auto* map = mapFromList("书香阁", 2);
    ASSERT_NE(map, nullptr) << top();
    EXPECT_EQ(map->m_iCurIndex, 2);
    EXPECT_EQ(SrchServerIF::getPaoPaoNowPistion(kSrchName), 2) << "the tapped result's bubble open";

    // Going back is tested in two stages: returnBtn leaves the map for the list, then maxReturnBtn
    // on the list drops the whole stack down to its root.
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    ASSERT_EQ(top(), "Cell_Src_SearchResult");
    ASSERT_TRUE(h->tap(*h->findByName("maxReturnBtn")));
    wait();
    EXPECT_EQ(stack(), std::vector<std::string>{"PlainCell<1>"}) << "the main map alone";
}

// The darkest pixel of the view as it shows on screen, by its mean of the channels.
float darkestInk(UiHarness& h, const ui::View& view) {
    // The view's rectangle is in points and the screenshot has two pixels to a point, so a view
    // from x 10 to 20 is read at pixels 20 to 39. The search starts from 1, which is white, and an
    // empty rectangle therefore gives 1. A pixel of 0.9, 0.3, 0.3 counts as 0.5.
    const ui::Image shot = h.screenshot();
    const ui::Rect r = view.convertRect_toView(view.bounds(), nullptr);
    float darkest = 1;
    for (int y = int(r.origin.y * 2); y < int(r.maxY() * 2); ++y) {
        for (int x = int(r.origin.x * 2); x < int(r.maxX() * 2); ++x) {
            const ui::Color c = ui::colorAt(shot, x, y);
            darkest = std::min(darkest, (c.r + c.g + c.b) / 3);
        }
    }
    return darkest;
}

// On the first result of the list, 上一个 is disabled and looks it beside 下一个; a tap on
// it does nothing.
TEST_F(ResultMapTest, OnTheFirstResultLastIsDisabledAndDrawnSo) {
    auto* map = mapFromList("博物馆", 0);
    ASSERT_NE(map, nullptr) << top();
    // With a single result the next button would be off too, and there would be no enabled button
    // to compare the faint one with.
    ASSERT_GT(SrchServerIF::getPOISearchResult(kSrchName)->size(), 1u);
    EXPECT_EQ(enabled(*map), std::make_pair(false, true));
    h->settle();
    // The darkest pixel stands for the lettering, where an average would mostly measure the
    // background. The gap between 0.15 and 0.45 keeps two buttons drawn alike from passing both
    // checks.
    EXPECT_LT(darkestInk(*h, *map->NextButton()), 0.15f) << "下一个 reads black";
    EXPECT_GT(darkestInk(*h, *map->LastButtoon()), 0.45f) << "上一个 is faint";
    // The result of the tap is left unchecked, since what counts is that the index and the screen
    // stay the same.
    h->tap(*map->LastButtoon());
    EXPECT_EQ(map->m_iCurIndex, 0);
    EXPECT_EQ(top(), "Cell_OpenMap_Srch");
}

TEST_F(ResultMapTest, TheBubbleBodyOpensTheDetailOfItsKind) {
    Cell_OpenMap_Srch& map = mapOf("书香阁", 0);
    const std::string third = SrchServerIF::getPOISearchResult(kSrchName)->at(2).poiName;
    // The bubble carries index 2 while the map is on 0. The click has to move the map to the
    // bubble's result as well as open the detail.
    map.srchNameClickPaoPao_position(bubbleOf(third, 0x2100, 2).get(), Cell_MapBase::kPlaceMiddle);
    wait();
    EXPECT_EQ(top(), "Cell_Src_POI_SrcResult_ParticularInfo");
    EXPECT_EQ(map.m_iCurIndex, 2);
    auto* detail = topAs<Cell_Src_POI_SrcResult_ParticularInfo>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->m_actorParticular()->particularInfo().labelInfoName, third);
    // The detail is popped first, so the second click is made with the map on top again.
    navi_->popViewControllerAnimated(false);
    wait();

    // The code 0x0C174300 ends in 4300, the value the right-button case below passes on its own
    // with a station title. The digits above it must not stop the bubble from being taken for a
    // station.
    map.srchNameClickPaoPao_position(bubbleOf("西门站(1路,4路)", 0x0C174300, 4).get(), Cell_MapBase::kPlaceMiddle);
    wait();
    EXPECT_EQ(top(), "Cell_Src_BusStation_ParticualrInfo") << "a station by the low bits of its class";
}

TEST_F(ResultMapTest, AFoundStationOpensWithTheLinesItsTitleCarries) {
    Cell_OpenMap_Srch& map = mapOf("公交站", 0);
    const SearchRslt station = SrchServerIF::getPOISearchResult(kSrchName)->front();
    // Checks the server's first result before the click, so that a result of another kind fails
    // here and not as a wrong detail screen.
    ASSERT_TRUE(Cell_MapBase::isBusStationClass(station.ulClassCode)) << station.ulClassCode;
    // The name ends at the last opening bracket: 西门站(1路,4路) would give 西门站. The bracket is a
    // single ASCII byte, which can't occur inside a multi-byte UTF-8 character, so the cut falls
    // between characters.
    const size_t open = station.poiName.rfind('(');
    ASSERT_NE(open, std::string::npos) << station.poiName;
    const auto bubble = bubbleOf(station.poiName, station.ulClassCode, 0);
    map.srchNameClickPaoPao_position(bubble.get(), Cell_MapBase::kPlaceMiddle);
    wait();
    auto* detail = topAs<Cell_Src_BusStation_ParticualrInfo>();
    ASSERT_NE(detail, nullptr) << top();
    const Actor_ParticularInfo_New& v = *detail->m_actorParticular();
    EXPECT_EQ(v.particularInfo().labelInfoBusStop, station.poiName.substr(0, open));
    EXPECT_FALSE(v.m_arrStationBtn().empty());
    // Each line taken from the title needs its own button, hence the two equal counts after the
    // check that there are some.
    EXPECT_EQ(v.m_arrStationBtn().size(), v.m_arrBusStation().size());
}

// The walk goes 1, 2, 1, 0. It starts between two neighbours with both buttons on and ends on the
// first station, where only the next one is left.
TEST_F(ResultMapTest, TheStationsMapStepsThroughTheStationsFound) {
    auto* map = stationsMapOf("路口");
    ASSERT_NE(map, nullptr);
    expectNoConflicts();
    EXPECT_EQ(enabled(*map), std::make_pair(true, true));
    ASSERT_TRUE(h->tap(*map->NextButton()));
    EXPECT_EQ(map->m_iCurIndex, 2);
    ASSERT_TRUE(h->tap(*map->LastButtoon()));
    ASSERT_TRUE(h->tap(*map->LastButtoon()));
    EXPECT_EQ(map->m_iCurIndex, 0);
    EXPECT_EQ(enabled(*map), std::make_pair(false, true)) << "the first station";
}

TEST_F(ResultMapTest, BackFromTheMapTheListShowsTheResultLastOpenAtItsTop) {
    UISrchMethod::Instance().sreachName_name(110000, "便民药房");
    settleSearches();
    startWith(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType("便民药房", true, kSrchName));
    auto* list = topAs<Cell_Src_SearchResult>();
    ASSERT_NE(list, nullptr);
    ui::TableView& table = *list->m_tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 32);
    // Row 30 lies far down the list and the tap goes to a place on the screen, so the row is
    // scrolled into view and the table left to settle first.
    table.scrollToRowAtIndexPath_atScrollPosition_animated({0, 30}, ui::TableViewScrollPosition::None, false);
    h->settle();
    ASSERT_TRUE(h->tapRow(table, {0, 30}));
    wait();
    auto* map = topAs<Cell_OpenMap_Srch>();
    ASSERT_NE(map, nullptr) << top();
    // Two steps on: the second asks the next page, which the list then shows too.
    ASSERT_TRUE(h->tap(*map->NextButton()));
    // Starting at 30, the first tap reaches 31, the last loaded result. The second one passes it
    // and brings in page 2, which makes 32 the open result and 64 the row count.
    ASSERT_TRUE(h->tap(*map->NextButton()));
    settleSearches();
    EXPECT_EQ(map->m_iCurIndex, 32);
    map->dealRetrunButter();
    wait();
    // The same list object has to be on top again. The table reference taken before the map was
    // opened belongs to it.
    ASSERT_EQ(list, topAs<Cell_Src_SearchResult>());
    EXPECT_EQ(table.numberOfRowsInSection(0), 64);
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 32);
    // The first visible row could still be partly scrolled off. Comparing the offset with the
    // row's origin proves that row 32 starts exactly at the top edge.
    EXPECT_EQ(table.contentOffset().y, table.rectForRowAtIndexPath({0, 32}).origin.y);
}

TEST_F(ResultMapTest, TheStationsMapStopsSteppingWhileZoomedOutBeyondFiveHundred) {
    auto* map = stationsMapOf("路口");
    ASSERT_NE(map, nullptr);
    // The map's scale as its drawing reaches it (this control draws nothing), and the change
    // told as the map panel tells it.
    const auto zoomTo = [&](int32_t scale) {
        // The control gets the new scale before the map is told of the change, so both agree when
        // the buttons are worked out. The return value tells whether MapInterface reports that
        // scale, which separates a failed setup from wrong buttons.
        control_->setIMapScale(scale);
        int32_t now = 0;
        MapInterface::getScaleLevel_scaleLevel(3, &now);
        map->sdkMapScalChange(scale);
        return now == scale;
    };
    struct Case {
        int32_t scale;
        std::pair<bool, bool> buttons;
    };
    // 500 itself still allows stepping and 1000 does not. The 200 comes last to show that the
    // buttons switched off at 1000 come back, both of them, as index 1 has neighbours on either
    // side.
    const Case cases[] = {{500, {true, true}}, {1000, {false, false}}, {200, {true, true}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(zoomTo(c.scale)) << c.scale;
        EXPECT_EQ(map->m_isNotShowGiudPaoPao, c.scale > 500) << c.scale;
        EXPECT_EQ(enabled(*map), c.buttons) << c.scale;
    }
    // Zoomed out, the buttons stay off however the result's place changes.
    ASSERT_TRUE(zoomTo(1000));
    // At a closer scale this place would turn both buttons on.
    map->updataButtonState(kResultInner);
    EXPECT_EQ(enabled(*map), std::make_pair(false, false));
    // Zoomed in again on the first station, only the next step is offered.
    map->m_iCurIndex = 0;
    // Writing the index does not touch the buttons. The change of scale works them out again from
    // index 0, giving the first station's state and not the pair that was on before zooming out.
    ASSERT_TRUE(zoomTo(200));
    EXPECT_EQ(enabled(*map), std::make_pair(false, true));
}

class RightButtonTest : public ResultMapTest {
  protected:
    // The guidance state is static in UILib_UIDef and outlives the fixture, so it is cleared here
    // before the next case can see it.
    void TearDown() override {
        UILib_UIDef::setAllStateNone();
        ResultMapTest::TearDown();
    }
    // The route editor is represented by PlainCell<30>, which the base fixture registers under the
    // editor's name.
    bool editorOnTop() const { return topAs<PlainCell<30>>() != nullptr; }
    void tapRight(Cell_OpenMap_Srch& map, const std::string& title, uint32_t classCode) {
        map.srchNameClickPaoPao_position(bubbleOf(title, classCode, 0).get(), Cell_MapBase::kPlaceRight);
        h->settle();
    }
};

TEST_F(RightButtonTest, WithAStartTheRouteEditorOpensWithTheDestination) {
    UICalcMethod::Instance().setStartOff_strName(GeoLocation(1072000000, 367777468), "起点");
    Cell_OpenMap_Srch& map = mapOf("书香阁", 0);
    // The title has two pairs of brackets. Cutting at the last one gives 中关村(南)站, while cutting at
    // the first would leave just 中关村.
    tapRight(map, "中关村(南)站(1路,2路)", 0x4300);
    wait();
    EXPECT_TRUE(editorOnTop()) << top();
    ASSERT_TRUE(UICalcMethod::Instance().getHasEndInfo());
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "中关村(南)站") << "the name before the last bracket";
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), kStation);
}

TEST_F(RightButtonTest, DuringGuidanceTheQuestionComesFirstAndYesStopsIt) {
    UICalcMethod::Instance().setStartOff_strName(GeoLocation(1072000000, 367777468), "起点");
    Cell_OpenMap_Srch& map = mapOf("书香阁", 0);
    // Guidance has to be on before the tap, since it is what makes the map ask first. Both the
    // screen and the guidance state are checked again after the answer.
    UILib_UIDef::setIsStartGuideState(1);
    tapRight(map, "书香阁1号店", 0x2100);
    EXPECT_EQ(map.dialogId(), kDialogIdReplaceDestination);
    EXPECT_EQ(top(), "Cell_OpenMap_Srch") << "nothing before the answer";
    ASSERT_TRUE(h->answer(0));  // "是"
    // The editor comes in through a screen transition, so time is advanced until that has ended
    // before the top screen is read.
    ASSERT_TRUE(h->advanceUntil([&] { return !navi_->isInTransition(); }));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_TRUE(editorOnTop()) << top();
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "书香阁1号店");
}

TEST_F(RightButtonTest, WithoutAStartThePointWaitsOnTheMapWithItsFlag) {
    Cell_OpenMap_Srch& map = mapOf("书香阁", 0);
    // The flag is switched off beforehand, so finding it on at the end shows that the tap turned
    // it on.
    RGServer::setRouteDispState_state(19, false);
    // No start point is set, as the fixture cleared both ends. The blank title also tests the
    // fallback name: the destination becomes 地图上的位置 and not a single space.
    tapRight(map, " ", 0x2100);
    EXPECT_EQ(toastText(), "未定位，请设置起点");
    EXPECT_EQ(top(), "Cell_OpenMap_Srch");
    EXPECT_EQ(RGServer::getRouteDestPoint(), kStation);
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "地图上的位置");
    EXPECT_TRUE(RGGraphicDataControl::Instance().getRouteDispState(19)) << "the flag is shown at the new point";
}

}  // namespace
}  // namespace pellox::test
