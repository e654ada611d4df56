// The bus search, its line and stop lists and the line detail, typed and tapped through
// the harness against the reference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "engine/events/EventIds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/BusRows.h"
#include "screens/search/Cell_Src_BusRouteDetail.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"
#include "screens/search/Cell_Src_BusSearch.h"
#include "screens/search/Cell_Src_BusStationSrch_Result.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "search/bus/BusSearchManger.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"
#include "wait/WaitFor.h"

namespace pellox::test {
namespace {

// The list of lines and the detail of one line are both asked under this string; the detail's
// request is told apart by "mode=get&lineid=".
constexpr const char* kLines = "10060001";
constexpr const char* kStops = "10060002";

// Fixture for the bus search. Histories and loaded results live outside the screens and would
// carry over from one case to the next, so both are emptied before a case starts.
class BusSearchTest : public SearchCase {
  protected:
    void SetUp() override {
        SearchCase::SetUp();
        // Plain cells stand in for the bus map and the stop detail. A case sees that the map was
        // opened by finding "PlainCell<2>" on top, without the real map being built.
        cells_.add<PlainCell<2>>("Cell_OpenMap_BusSrh");
        cells_.add<PlainCell<3>>("Cell_Src_BusStationDetail");
        // Lines and stops have separate histories, one for each page of the bus search, so both
        // are cleared.
        SrchServerIF::clearSrchHistoryInputRecords(Cell_Src_BusSearch::kRouteHistory);
        SrchServerIF::clearSrchHistoryInputRecords(Cell_Src_BusSearch::kStationHistory);
        BusSearchManger::Instance()->reset();  // each case asks the server afresh
    }
    Cell_Src_BusSearch& openBusSearch() {
        startWith(CellFactory::Instance().makeCell("Cell_Src_BusSearch"));
        auto* screen = topAs<Cell_Src_BusSearch>();
        EXPECT_NE(screen, nullptr) << top();
        return *screen;
    }
    // A search typed on the page shown, answered.
    void searchAndSettle(const std::string& text) {
        // Cases that hold the server's answers call search() alone and settle after the release,
        // because a held search cannot finish.
        search(text);
        settleSearches();
    }
    // Rests the list at its end.
    void restAtEnd(ui::TableView& table) {
        // The furthest offset is the content's height less the visible height: 1408 points of rows
        // in a view of 372 rest at 1036. Rows that do not fill the view would give a negative
        // number, hence the 0. Resting at the end is what makes a list ask for its next page.
        const double end = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset({0, end});
        h->settle();
    }
    static std::string subtitle(ui::TableView& table, int row) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        // The marker lets a case tell a row that the table does not have from a row with an empty
        // subtitle.
        return cell ? cell->detailTextLabel()->textValue() : "<no row>";
    }
};

TEST_F(BusSearchTest, ALineNameOpensTheLineListWhichPagesToItsTotalThenStops) {
    Cell_Src_BusSearch& screen = openBusSearch();
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_EQ(screen.m_routeCityBtn()->titleForState(ui::kControlStateNormal), "北京市");
    EXPECT_EQ(screen.m_iCityCode(), 110000);
    EXPECT_TRUE(screen.m_routeSearchBar()->isFirstResponder());
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/bus-search.png");

    searchAndSettle("通勤");
    ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
    EXPECT_EQ(h->topPanel(), nullptr);
    // The history entry is written by the search itself, before the result list is left.
    EXPECT_EQ(screen.m_arrRouteHistorys(), std::vector<std::string>{"通勤"});
    auto& list = *topAs<Cell_Src_BusRouteSrch_Result>();
    EXPECT_NE(h->findByText("线路搜索结果:通勤"), nullptr);
    EXPECT_TRUE(controlsClear(*h));
    // The total is known from the first page on: 100 lines are announced while 32 are loaded.
    EXPECT_EQ(list.m_iTotalNum(), 100);
    EXPECT_EQ(list.m_tableView()->numberOfRowsInSection(0), 32);

    std::vector<int> pages;
    // Two rounds more than the three pages that are left. The surplus ones rest at the end of a
    // full list and must send nothing.
    for (int round = 0; round < 5; ++round) {
        const size_t before = screenserver::received(kLines).size();
        restAtEnd(*list.m_tableView());
        settleSearches();
        // No new request means that the list asked for no page in this round, so there is no page
        // number to note.
        if (screenserver::received(kLines).size() == before) continue;
        pages.push_back(list.m_iPage());
        EXPECT_EQ(list.m_iSrchType(), kSrchBusRoute);
        EXPECT_EQ(screenserver::field(screenserver::received(kLines).back(), "page"), std::to_string(list.m_iPage()));
    }
    // Pages of 32 bring the rows from 32 to 64, then 96, and the fourth page adds the last 4.
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.m_tableView()->numberOfRowsInSection(0), 100);
    EXPECT_EQ(h->topPanel(), nullptr);
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/bus-line-list.png");
}

// The next page is asked and its answer held: the list lays out its rows again while the
// search waits on the server, and the page reaches the rows only with its delivery.
TEST_F(BusSearchTest, TheLineListReadsItsRowsWhileTheNextPageIsFetched) {
    openBusSearch();
    searchAndSettle("通勤");
    ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
    auto& list = *topAs<Cell_Src_BusRouteSrch_Result>();
    ui::TableView& table = *list.m_tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 32);

    ASSERT_TRUE(screenserver::server().hold(true));
    restAtEnd(table);
    // The page number in the filter keeps the request for page 1, which has been answered, from
    // ending the wait.
    ASSERT_TRUE(screenserver::server().waitFor("rrp", "messages", 1, 5000, "&page=2&"));
    ASSERT_NE(h->topPanel(), nullptr) << "no waiting dialog";
    // Row 31 is the last of the first 32. Its text is taken while the answer is held and is what
    // the later readings are compared with.
    const std::string lastRow = subtitle(table, 31);
    ASSERT_NE(lastRow, "<no row>");
    for (int round = 0; round < 3; ++round) {
        // Makes the table ask for its rows again while the search is still waiting, which must
        // change neither their number nor their text.
        table.reloadData();
        h->settle();
        EXPECT_EQ(table.numberOfRowsInSection(0), 32);
        EXPECT_EQ(subtitle(table, 31), lastRow);
    }
    // Rows read as the layout reads them while the page is parsed, until its outcome is
    // queued for the main thread.
    const int queued = foundation::pendingMainQueue();
    // The count of queued work is taken before this release. Taken afterwards it could already
    // include the page's delivery, and the wait below would not see it grow.
    ASSERT_TRUE(screenserver::server().hold(false));
    bool steady = true;
    // Reads from the screen directly and does not settle, since settling would deliver the page to
    // the list. The result of each reading is gathered in steady, as one wrong count would
    // otherwise be lost in the next round. The cell is asked for the reading alone, so its value
    // is dropped.
    EXPECT_TRUE(waitFor([&] {
        steady = steady && list.tableView_numberOfRowsInSection(table, 0) == 32;
        list.tableView_cellForRowAtIndexPath(table, {0, 31});
        return foundation::pendingMainQueue() > queued;
    }));
    EXPECT_TRUE(steady);
    settleSearches();
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(table.numberOfRowsInSection(0), 64);
    // Row 63 is the last one of the second page and is brought into sight before its cell is read.
    table.scrollToRowAtIndexPath_atScrollPosition_animated({0, 63}, ui::TableViewScrollPosition::None, false);
    h->settle();
    EXPECT_NE(subtitle(table, 63), "<no row>");
}

TEST_F(BusSearchTest, LineRowsSayWhatTheServerDoesNotKnow) {
    struct Case {
        const char* start;
        const char* end;
        int16_t interval;
        const char* subtitle;
    };
    // One unknown time is enough to make the whole span unknown, whichever end it is, and an
    // interval of 0 reads as unknown too. The blanks between the two parts belong to the text and
    // are compared exactly.
    const Case cases[] = {
        {"06:00", "22:30", 6, "首末车时间: 06:00-22:30   车隔: 6分钟"},
        {"--:--", "22:30", 6, "首末车时间: 不详              车隔: 6分钟"},
        {"06:00", "--:--", 0, "首末车时间: 不详              车隔: 不详"},
    };
    for (const Case& c : cases) {
        BusRouteBaseInfo line;
        line.m_strStartTime = c.start;
        line.m_strEndTime = c.end;
        line.m_sIntervalTime = c.interval;
        EXPECT_EQ(Cell_Src_BusRouteSrch_Result::subtitleOf(line), c.subtitle) << c.start << " " << c.end;
    }
}

TEST_F(BusSearchTest, ALineTappedShowsItsDetailAndAStopOpensTheBusMapThere) {
    openBusSearch();
    searchAndSettle("郊游专线");
    ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
    auto& list = *topAs<Cell_Src_BusRouteSrch_Result>();
    // The name finds a single line, so row 0 is certain to be the one whose details are checked
    // below.
    ASSERT_EQ(list.m_tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(subtitle(*list.m_tableView(), 0), "首末车时间: 不详              车隔: 不详");

    ASSERT_TRUE(screenserver::server().hold(true));  // a quick answer would close the dialog within the tap
    ASSERT_TRUE(h->tapRow(*list.m_tableView(), {0, 0}));
    // Waits for the request for the detail; the list's own request does not contain this text.
    ASSERT_TRUE(screenserver::server().waitFor("rrp", "messages", 1, 5000, "mode=get&lineid="));
    h->settle();
    ASSERT_NE(h->topPanel(), nullptr) << "no waiting dialog";
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    // The list notes which kind of search it has under way, and tapping a line changes that from
    // the line search to the detail.
    EXPECT_EQ(list.m_iSrchType(), kSrchBusDetail);
    EXPECT_NE(screenserver::received(kLines).back().find("mode=get&lineid="), std::string::npos);
    ASSERT_EQ(top(), "Cell_Src_BusRouteDetail");
    auto& detail = *topAs<Cell_Src_BusRouteDetail>();
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_EQ(detail.labelRouteName()->textValue(), "郊游专线");
    EXPECT_EQ(detail.labelBusTime()->textValue(), "运营时间: 不详");
    EXPECT_EQ(detail.labelInterval()->textValue(), "间隔时间: 不详");
    EXPECT_EQ(detail.labelPrice()->textValue(), "全程票价: 1.5元");
    EXPECT_EQ(detail.labelDistance()->textValue(), "全程距离: 12.3公里");
    // Rows 0 and 1 are read and row 1 is tapped below. The number of stops is taken from the
    // screen, so the case does not depend on the exact count in the server's data.
    ASSERT_GT(detail.m_iStationCnt(), 2);
    EXPECT_EQ(detail.labelStationCnt()->textValue(), "总站点数: " + std::to_string(detail.m_iStationCnt()) + "站");
    // Fields sit right below the single line of the name, in two columns.
    EXPECT_EQ(detail.labelBusTime()->frame().origin.y, detail.labelRouteName()->frame().origin.y +
                                                           detail.labelRouteName()->frame().size.height);
    EXPECT_EQ(detail.labelInterval()->frame().origin.x, 188);
    // The card field is in the second row of fields, one kFieldHeight under the operating time.
    EXPECT_EQ(detail.labelCardFlag()->frame().origin.y, detail.labelBusTime()->frame().origin.y +
                                                            Cell_Src_BusRouteDetail::kFieldHeight);
    ui::TableView& stops = *detail.m_tableView();
    for (int row : {0, 1}) {
        auto* text = dynamic_cast<ui::Label*>(
            stops.cellForRowAtIndexPath({0, row})->viewWithTag(Cell_Src_BusRouteDetail::kTagStopText));
        ASSERT_NE(text, nullptr);
        // Stops are numbered from 1 while rows count from 0: row 0 begins with "1 " and row 1 with
        // "2 ". Two characters are enough for numbers of one digit.
        EXPECT_EQ(text->textValue().substr(0, 2), std::to_string(row + 1) + " ");
    }
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/bus-line-detail.png");

    ASSERT_TRUE(h->tapRow(stops, {0, 1}));
    wait();
    EXPECT_EQ(top(), "PlainCell<2>");
    // The detail leaves its wishes for the bus map in this shared request. The plain cell in the
    // map's place does not take it, so it can be read here.
    const busrows::BusMapRequest& asked = busrows::pendingBusMap();
    // The index is the row of the tapped stop, counted from 0.
    EXPECT_EQ(asked.index, 1);
    EXPECT_EQ(asked.mapType, 13);
    // From the line detail the city stays 0 and the stop name empty, unlike the stop list, which
    // hands over its city code and the typed name.
    EXPECT_EQ(asked.cityCode, 0);
    EXPECT_EQ(asked.externType, -1);
    EXPECT_EQ(asked.stationName, "");
}

// The sample city's lines cost what a city bus costs: the server's fares are in the
// reply's unit (tenths of a yuan), so the detail reads a few yuan, not tens.
TEST_F(BusSearchTest, ASampleCityLineShowsACityBusFare) {
    openBusSearch();
    searchAndSettle("4路");
    ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
    auto& list = *topAs<Cell_Src_BusRouteSrch_Result>();
    ASSERT_GT(list.m_tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(h->tapRow(*list.m_tableView(), {0, 0}));
    settleSearches();
    ASSERT_EQ(top(), "Cell_Src_BusRouteDetail");
    const std::string fare = topAs<Cell_Src_BusRouteDetail>()->labelPrice()->textValue();
    // Two fares are accepted because the case opens whichever line comes first. A fare of 20
    // tenths reads 2.0.
    EXPECT_TRUE(fare == "全程票价: 2.0元" || fare == "全程票价: 3.0元") << fare;
}

TEST_F(BusSearchTest, DetailFieldsOfUnknownAndEmptyLines) {
    BusRouteBaseInfo empty;
    // A line with nothing filled in. The missing times read as a dash, the interval and the price
    // as unknown, while the distance and the number of stops are printed as plain zeros.
    EXPECT_EQ(Cell_Src_BusRouteDetail::fieldTexts(empty),
              (std::vector<std::string>{"运营时间: -", "间隔时间: 不详", "可否刷卡: 不能刷卡", "全程票价: 不详",
                                        "全程距离: 0.0公里", "总站点数: 0站"}));
    BusRouteBaseInfo known;
    known.m_strStartTime = "05:30";
    known.m_strEndTime = "23:00";
    known.m_sIntervalTime = 8;
    known.m_bCardFlag = true;
    known.m_sFullPrice = 20;
    // 999 metres are 0.999 kilometres and must be rounded to 1.0; cutting off the digits would
    // show 0.9.
    known.m_iRouteLength = 999;
    known.m_iRouteStationCnt = 17;
    EXPECT_EQ(Cell_Src_BusRouteDetail::fieldTexts(known),
              (std::vector<std::string>{"运营时间: 05:30-23:00", "间隔时间: 8分钟", "可否刷卡: 可以刷卡",
                                        "全程票价: 2.0元", "全程距离: 1.0公里", "总站点数: 17站"}));
}

TEST_F(BusSearchTest, AStopTappedOpensTheBusMapAtThatStop) {
    Cell_Src_BusSearch& screen = openBusSearch();
    ui::SegmentedControl& segments = *screen.segmentControl();
    const ui::Rect stopsSegment = segments.rectForSegmentAtIndex(1);
    // Changes the page by a tap in the middle of the second segment, so the control's own way of
    // reporting a change is tested along with it.
    h->tap(segments.convertPoint_toView({stopsSegment.origin.x + stopsSegment.size.width / 2, stopsSegment.size.height / 2}, nullptr));
    wait();
    EXPECT_TRUE(screen.m_stationSearchBar()->isFirstResponder());
    searchAndSettle("路");
    ASSERT_EQ(top(), "Cell_Src_BusStationSrch_Result");
    // The name goes to the history of the stops page.
    EXPECT_EQ(screen.m_arrStationHistorys(), std::vector<std::string>{"路"});
    EXPECT_EQ(screenserver::field(screenserver::received(kStops).back(), "stopname"), "%E8%B7%AF");
    auto& list = *topAs<Cell_Src_BusStationSrch_Result>();
    // This title has a blank after the colon; the title of the line list has none.
    EXPECT_NE(h->findByText("站点搜索结果: 路"), nullptr);
    ASSERT_GT(list.m_tableView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(h->tapRow(*list.m_tableView(), {0, 2}));
    wait();
    EXPECT_EQ(top(), "PlainCell<2>");
    // The row tapped is the index asked for, here 2. The map type 11 tells a request from the stop
    // list from the 13 of the line detail.
    EXPECT_EQ(busrows::pendingBusMap().index, 2);
    EXPECT_EQ(busrows::pendingBusMap().mapType, 11);
    EXPECT_EQ(busrows::pendingBusMap().cityCode, 110000);
    EXPECT_EQ(busrows::pendingBusMap().stationName, "路");
}

TEST_F(BusSearchTest, HistoryKeepsTheNewestOnceAndBlankInputIsRefused) {
    Cell_Src_BusSearch& screen = openBusSearch();
    // Taken before the blank input, to show that it is refused without a request to the server.
    const size_t sent = screenserver::received(kLines).size();
    search("  ");
    EXPECT_EQ(toastText(), "请输入要搜索的公交路线");
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(screenserver::received(kLines).size(), sent);
    EXPECT_TRUE(screen.m_arrRouteHistorys().empty());
    // With an empty history the row for clearing it is the first one and must not react. With one
    // entry it moves down to row 1.
    ui::TableViewCell* clearRow = screen.m_routeTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(clearRow, nullptr);
    EXPECT_FALSE(clearRow->isUserInteractionEnabled());

    // Three searches for two names: the repeated one must be kept once, and the newest stands
    // first although it was typed last.
    for (const char* text : {"通勤", "郊游专线", "郊游专线"}) {
        h->tap(*screen.m_routeSearchBar());
        // The bar still holds the name of the round before, and typing would add to it.
        screen.m_routeSearchBar()->setText("");
        searchAndSettle(text);
        ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result") << text;
        topAs<Cell_Src_BusRouteSrch_Result>()->retrunBtn();
        wait();
    }
    EXPECT_EQ(screen.m_arrRouteHistorys(), (std::vector<std::string>{"郊游专线", "通勤"}));
}

TEST_F(BusSearchTest, ListRowsStayWithinTheServiceListWhenAnotherSearchReplacesIt) {
    // The search runs without a bus screen, so its result waits in the service, and the list made
    // next starts from those 32 rows.
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(110000, 1, kSrchBusRoute, "通勤");
    settleSearches();
    startWith(Cell_Src_BusRouteSrch_Result::initBusRouteCellAtGeom_cicyCode_routeName_fromStop(GeoLocation(), 110000,
                                                                                              "通勤", false));
    auto& list = *topAs<Cell_Src_BusRouteSrch_Result>();
    ASSERT_EQ(list.m_tableView()->numberOfRowsInSection(0), 32);
    // Another screen's search of the same kind leaves a list of one line behind.
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(110000, 1, kSrchBusRoute, "郊游专线");
    settleSearches();
    // The list takes its rows from the result the service holds at the moment, so after the reload
    // it has the one row of the newer search.
    list.m_tableView()->reloadData();
    EXPECT_EQ(list.m_tableView()->numberOfRowsInSection(0), 1);
    // Row 20 was there before the result was replaced. It can no longer be tapped, and no detail
    // search with its waiting dialog may start.
    EXPECT_FALSE(h->tapRow(*list.m_tableView(), {0, 20}));
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
}

TEST_F(BusSearchTest, TheLineDetailKeepsItsStopsWhenAnotherSearchReplacesTheDetail) {
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(110000, 1, kSrchBusRoute, "郊游专线");
    settleSearches();
    // The second element of the result holds the lines. It must have exactly one before front() is
    // read below.
    const BusSearchResultList lines = SrchServerIF::getBusSearchResult(kSrchBusRoutesFound);
    ASSERT_EQ(std::get<1>(lines)->size(), 1u);
    // For a detail search the last argument is the line's m_strGuid and not a typed name.
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(
        110000, 1, kSrchBusDetail, std::get<1>(lines)->front().m_strGuid);
    settleSearches();
    // The screen is made after the detail has arrived, because it takes the line and its stops
    // from the service when it is made.
    startWith(CellFactory::Instance().makeCell("Cell_Src_BusRouteDetail"));
    auto& detail = *topAs<Cell_Src_BusRouteDetail>();
    ui::TableView& stops = *detail.m_tableView();
    ASSERT_GT(detail.m_iStationCnt(), 2);
    const auto stopText = [&](int row) {
        ui::TableViewCell* cell = stops.cellForRowAtIndexPath({0, row});
        auto* text = cell ? dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_BusRouteDetail::kTagStopText))
                          : nullptr;
        return text ? text->textValue() : std::string("<no row>");
    };
    // Kept as text, to be compared after the service has dropped the detail.
    const std::string second = stopText(1);
    ASSERT_EQ(second.substr(0, 2), "2 ");
    // A stop search from a screen above empties the line detail the screen was made from.
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(110000, 1, kSrchBusStation, "路口");
    settleSearches();
    // Proves that the service no longer has the stops. Otherwise the checks below would pass even
    // if the screen read them from there.
    ASSERT_EQ(SrchServerIF::getBusSearchResultTotalCount(kSrchBusRouteStops), 0);
    // Makes the table ask for its rows again, so that cells built earlier cannot hide a loss of
    // the stops.
    stops.reloadData();
    h->settle();
    EXPECT_EQ(stopText(1), second);
    EXPECT_EQ(detail.labelRouteName()->textValue(), "郊游专线");
}

TEST_F(BusSearchTest, APageAlreadyLoadedClosesTheStopListsWaitingDialog) {
    openBusSearch();
    auto& screen = *topAs<Cell_Src_BusSearch>();
    // Setting the index in code is followed by calling the handler by hand, in place of the tap
    // used in other cases.
    screen.segmentControl()->setSelectedSegmentIndex(1);
    screen.segmentIndexChanged();
    searchAndSettle("口");
    auto& list = *topAs<Cell_Src_BusStationSrch_Result>();
    ASSERT_LT(list.m_iCurrentNum(), list.m_iTotalNum()) << "needs more than one page of stops";
    // Holding the answer keeps the waiting dialog open until the list is told by hand, so it can
    // be closed by nothing but that call.
    ASSERT_TRUE(screenserver::server().hold(true));
    restAtEnd(*list.m_tableView());
    ASSERT_NE(h->topPanel(), nullptr);
    // The stop map had loaded that page already: the service answers "found", not "added".
    list.srchBusStationSucessProtocol(kSrchStateFound);
    EXPECT_EQ(h->topPanel(), nullptr);
    // The page asked for above is still under way and is let finish before the case ends.
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
}

TEST_F(BusSearchTest, LinesFoundWhileTheBusSearchIsDeeperReplaceTheScreensAboveIt) {
    Cell_Src_BusSearch& screen = openBusSearch();
    // No name is typed here: the bar is filled directly and the search started through
    // UISrchMethod, as the bus search is no longer the top screen by then.
    screen.m_routeSearchBar()->setText("郊游专线");
    navi_->pushViewController_animated(CellFactory::Instance().makeCell("Cell_Src_BusStationDetail"), false);
    wait();
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(110000, 1, kSrchBusRoute, "郊游专线");
    settleSearches();
    // The stop detail pushed above the bus search is gone from the stack, and the line list stands
    // in its place.
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_Src_BusSearch", "Cell_Src_BusRouteSrch_Result"}));
    // Going back must lead to the bus search and not to the screen that was replaced.
    topAs<Cell_Src_BusRouteSrch_Result>()->retrunBtn();
    wait();
    EXPECT_EQ(top(), "Cell_Src_BusSearch");
}

TEST_F(BusSearchTest, CancellingTheWaitingDialogLeavesTheScreenAsItWas) {
    Cell_Src_BusSearch& screen = openBusSearch();
    ASSERT_TRUE(screenserver::server().hold(true));
    search("通勤");
    ASSERT_NE(h->topPanel(), nullptr);
    ASSERT_TRUE(h->answer(0));  // "取消"
    // The answer comes after the cancel. It must neither open the list nor show a toast.
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_EQ(top(), "Cell_Src_BusSearch");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(h->topPanel(), nullptr);
    // The page's kind of search stays set, so the screen is ready for another line search.
    EXPECT_EQ(screen.m_iBusType(), kSrchBusRoute);
}

// 公交搜索 › 线路 with the keyboard up: the dialog that 清除历史输入 asks and the waiting dialog of
// a search take the keys of the keyboard under them, the search key too; once a dialog goes
// the keyboard types again. On both heights.
TEST_F(BusSearchTest, TheKeyboardUnderTheBusSearchsDialogsTypesAndSearchesNothing) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        // Screens first, then the harness, then a new one of the wanted height. SetUp ran once for
        // both heights, so the history and the loaded results are prepared again in each round.
        navi_.reset();
        h.reset();
        h.emplace(UiHarness::Options{.tall = tall});
        SrchServerIF::clearSrchHistoryInputRecords(Cell_Src_BusSearch::kRouteHistory);
        // With one entry in the history the row that clears it is in place 1 and can be tapped.
        SrchServerIF::Srch_HistoryInput_Insert_type("通勤", Cell_Src_BusSearch::kRouteHistory);
        // Without this the second height could find the lines of the first already loaded and send
        // no request, and the count of one search below would be wrong.
        BusSearchManger::Instance()->reset();
        Cell_Src_BusSearch& screen = openBusSearch();
        ASSERT_EQ(screen.m_arrRouteHistorys(), std::vector<std::string>{"通勤"});
        ui::SearchBar& bar = *screen.m_routeSearchBar();
        ASSERT_TRUE(h->tap(bar));
        // The keyboard takes this long to slide in; its keys are tapped once it stands in place.
        h->advance(ui::kKeyboardAnimationMs);
        // Switches to the digits, types 4 and goes back to the letters, where the keys tapped
        // under the dialog are.
        for (const char* key : {"123", "4", "ABC"}) ASSERT_TRUE(h->tapKeyboardKey(key)) << key;
        ASSERT_EQ(bar.textValue(), "4");
        const size_t sent = screenserver::received(kLines).size();

        ASSERT_TRUE(h->tapRow(*screen.m_routeTableView(), {0, 1}));  // 清除历史输入
        ASSERT_NE(h->topPanel(), nullptr);
        EXPECT_EQ(h->topPanel()->title(), "确认清空历史输入吗？");
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            std::filesystem::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/bus-search-dialog-over-keyboard" + (tall ? "-tall" : "") + ".png");
        }
        // A true result says that the key was there to be tapped. That it had no effect shows in
        // the bar's text and in the number of requests.
        for (const char* key : {"q", "w", "搜索"}) EXPECT_TRUE(h->tapKeyboardKey(key)) << key;
        // Gives a search wrongly started under the dialog the time to reach the server before the
        // requests are counted.
        settleSearches();
        EXPECT_EQ(bar.textValue(), "4");
        ASSERT_TRUE(h->answer(1));  // 否
        EXPECT_EQ(top(), "Cell_Src_BusSearch");
        EXPECT_EQ(screenserver::received(kLines).size(), sent) << "searched behind the dialog";
        EXPECT_EQ(screen.m_arrRouteHistorys(), std::vector<std::string>{"通勤"});

        // With the dialog gone, the keyboard must work again: the composed character is added to
        // the 4 already there, which makes "4路".
        ASSERT_TRUE(h->compose("lu", "路"));
        // The answer is held so that the waiting dialog is still up while the next keys are
        // tapped.
        ASSERT_TRUE(screenserver::server().hold(true));
        ASSERT_TRUE(h->tapKeyboardKey("搜索"));
        ASSERT_NE(h->topPanel(), nullptr) << "no waiting dialog";
        for (const char* key : {"q", "搜索"}) EXPECT_TRUE(h->tapKeyboardKey(key)) << key;
        ASSERT_TRUE(screenserver::server().hold(false));
        settleSearches();
        EXPECT_EQ(bar.textValue(), "4路");
        // The search key tapped under the waiting dialog must not send a second request.
        EXPECT_EQ(screenserver::received(kLines).size(), sent + 1) << "one search";
        ASSERT_EQ(top(), "Cell_Src_BusRouteSrch_Result");
        EXPECT_NE(h->findByText("线路搜索结果:4路"), nullptr);
    }
}

TEST_F(BusSearchTest, TheCityButtonsOpenTheAreaChoiceOfTheirPageAndWaitForABusyRegionTable) {
    struct Case {
        int segment;
        const char* button;
        int kind;
        bool busy;
    };
    // Pairs the two pages with a free and a busy region table. The kind, 2 for lines and 3 for
    // stops, tells the area choice which page it was opened from.
    const Case cases[] = {{0, "m_routeCityBtn", 2, false}, {1, "m_stationCityByn", 3, true}};
    for (const Case& c : cases) {
        Cell_Src_BusSearch& screen = openBusSearch();
        screen.segmentControl()->setSelectedSegmentIndex(c.segment);
        screen.segmentIndexChanged();
        wait();
        // The state is set in both cases, so the first does not depend on what earlier cases left
        // behind.
        UICityCode::Instance()->dealChangeAdrState(c.busy ? 1 : 0);
        ASSERT_TRUE(h->tap(*h->findByName(c.button))) << c.button;
        wait();
        if (c.busy) {
            EXPECT_EQ(top(), "Cell_Src_BusSearch") << c.button;
            // The screen remembers that it waits for the region table and stays where it is behind
            // a dialog.
            EXPECT_TRUE(screen.m_bCityCodeUpdata());
            ASSERT_NE(h->topPanel(), nullptr);
            // The table is freed first and the update reported after that; the screen then opens
            // the area choice without a second tap.
            UICityCode::Instance()->dealChangeAdrState(0);
            Cell::fireEvent(EVENT_ID_CITY_CODE_UPDATED);
            h->settle();
            wait();
        }
        ASSERT_EQ(top(), "Cell_Src_City_Change") << c.button;
        EXPECT_EQ(topAs<Cell_Src_City_Change>()->m_iComeFrom(), c.kind) << c.button;
        // Checked for both pages: the waiting dialog must be gone, and the page that did not have
        // to wait must not have left one either.
        EXPECT_EQ(h->topPanel(), nullptr) << c.button;
    }
}

}  // namespace
}  // namespace pellox::test
