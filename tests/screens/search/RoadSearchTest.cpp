// The road search, its input history, the road list and the two intersection lists,
// driven through the harness against the reference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "edbfixture/TempFolder.h"
#include "engine/db/DataBaseTemplate.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_InterSectionSearch.h"
#include "screens/search/Cell_Src_InterSectionSearchResult.h"
#include "screens/search/Cell_Src_RoadSearch.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"
#include "screens/search/ResultRow.h"
#include "screens/search/CitySrchHistory.h"
#include "screens/search/RoadSrchHistory.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "screens/framework/UILibrary.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableViewCell.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/IntersectionSearchManger.h"

namespace pellox::test {
namespace {

// The service codes by which the cases pick requests out of the server's record, one for roads and
// one for intersections. The second also tells failNext which request to spoil.
constexpr const char* kRoadCode = "10030005";
constexpr const char* kCrossingCode = "10030004";

// (id, text) rows of a history table, by id.
std::vector<std::pair<int, std::string>> historyRows(DataBaseTemplate& db, const std::string& table) {
    std::vector<std::pair<int, std::string>> rows;
    // A table name can't be a bound SQL parameter, so it is joined into the text. A failed read
    // gives no rows, which can't pass for success because each case expects at least three.
    const auto read = db.getDataBySql(("select id, context from " + table + " order by id;").c_str());
    if (!read) return rows;
    for (const DBRow& row : *read) rows.emplace_back(row[0].data.toInt64(), row[1].data.toText());
    return rows;
}

// The road search's typed texts and the area choice's keep the same rules.
TEST(RoadSrchHistoryTest, KeepsTheFiveNewestTextsAsValuesAndUndoesAFailedStore) {
    using Rows = std::vector<std::pair<int, std::string>>;
    // Each part would change a statement if the text were joined into it: the quote ends the
    // literal, the semicolon ends the statement, and the dashes comment out the rest. The percent
    // sign is the wildcard of LIKE. Stored as a value, it comes back character for character.
    const std::string odd = "x' or '1'='1; drop table RoadSrchHistroy; --%";
    // The rows in after are oldest first, with ids counting from 0 without gaps. After a to e at 0
    // to 4, storing f deletes a, moves b to e down to 0 to 3 and puts f at 4. Storing a again
    // after a, b, c gives b 0, c 1, a 2.
    struct Case {
        const char* what;
        std::vector<std::string> before;  // stored first, each must succeed
        // SQLite's raise(abort) takes back the failing statement but keeps earlier ones of the
        // same transaction. The insert made before it would stay unless the store rolls back
        // itself, which is what these cases check. The condition new.id < old.id picks out the
        // renumbering, where ids move down.
        const char* trigger;              // on TABLE: makes one step of the last store fail
        std::string last;
        int result;
        Rows after;
    };
    // The row with a% guards the lookup of an existing text. Compared by LIKE, a% would match the
    // stored a and be taken for a repeat. Compared by value, both stay, as ids 0 and 1.
    const Case cases[] = {
        {"the sixth text drops the oldest", {"a", "b", "c", "d", "e"}, nullptr, "f", 1,
         {{0, "b"}, {1, "c"}, {2, "d"}, {3, "e"}, {4, "f"}}},
        {"an older text moves to the top", {"a", "b", "c"}, nullptr, "a", 1, {{0, "b"}, {1, "c"}, {2, "a"}}},
        {"quotes, percent and semicolons are a value", {"a", "a%", "b"}, nullptr, odd, 1,
         {{0, "a"}, {1, "a%"}, {2, "b"}, {3, odd}}},
        {"the odd text is found again as itself", {"a", odd, "b"}, nullptr, odd, 1, {{0, "a"}, {1, "b"}, {2, odd}}},
        {"a failing trim undoes the insert", {"a", "b", "c", "d", "e"},
         "create trigger boom before delete on TABLE begin select raise(abort, 'boom'); end;", "f", 0,
         {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}},
        {"a failing renumber after the trim undoes the insert", {"a", "b", "c", "d", "e"},
         "create trigger boom before update on TABLE when new.id < old.id begin select raise(abort, 'boom'); end;",
         "f", 0, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}},
        {"a failing renumber undoes the move", {"a", "b", "c"},
         "create trigger boom before update on TABLE when new.id < old.id "
         "begin select raise(abort, 'boom'); end;",
         "a", 0, {{0, "a"}, {1, "b"}, {2, "c"}}},
    };
    for (const char* table : {"RoadSrchHistroy", "CitySrchHistroy"}) {
        const bool area = std::string(table) == "CitySrchHistroy";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.what);
            // Each case gets a new database, so ids start from 0 and no trigger is left from the
            // case before. The folder is declared first and so destroyed last, after the database
            // and the two histories that point to it.
            edbfixture::TempFolder folder;
            DataBaseTemplate db;
            ASSERT_EQ(db.open_DB((folder.path() / "SrchDB").c_str()), 0);
            RoadSrchHistory road(&db);
            CitySrchHistory city(&db);
            // The area history answers with a bool and the road history with an int. Both are
            // brought to 1 and 0, so one table of cases serves the two.
            const auto insert = [&](const std::string& text) {
                return area ? (city.insertSrchHistroyRecord(text) ? 1 : 0) : road.insertRoadSrchHistroyRecord(text);
            };
            // The starting rows go in before the trigger exists, so the failure can hit nothing
            // but the last store.
            for (const std::string& text : c.before) ASSERT_EQ(insert(text), 1);
            if (c.trigger) {
                std::string trigger = c.trigger;
                // The 5 is the length of the placeholder TABLE. Each trigger text has it once, so
                // replacing the first match is enough.
                trigger.replace(trigger.find("TABLE"), 5, table);
                ASSERT_EQ(db.execSql(trigger.c_str()), 0);
            }
            EXPECT_EQ(insert(c.last), c.result);
            // The table is read directly here, ids included, and through the history's own method
            // below. That method returns the texts newest first, so the expected rows are turned
            // round for it.
            EXPECT_EQ(historyRows(db, table), c.after);
            std::vector<std::string> newestFirst;
            for (auto it = c.after.rbegin(); it != c.after.rend(); ++it) newestFirst.push_back(it->second);
            EXPECT_EQ(area ? city.getSrchHistroyRecords() : road.getRoadSrchHistroyRecords(), newestFirst);
        }
    }
}

// The cases drive real screens, and each starts from its own first screen. The helpers follow the
// user's path: roadsOf goes from the menu to the road list, and crossingsOfRow goes on from there
// to the intersections of one road.
class RoadSearchTest : public SearchCase {
  protected:
    void SetUp() override {
        SearchCase::SetUp();
        // The bubbles, the typed history and the kept intersections live in singletons that
        // outlast a case. Bubbles left behind could satisfy a later lookup by index, and old texts
        // would show up in the history list.
        BMKOverlayMng::Instance().removeAllAnnotations();
        RoadSrchHistory::Instance().clearRoadSrchHistroyRecords();
        // Each case asks its intersections afresh rather than from an earlier case's answer.
        IntersectionSearchManger::Instance()->reset();
    }
    // Does nothing unless the environment variable names a folder, so an ordinary run writes no
    // pictures.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            std::filesystem::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/" + name + ".png");
        }
    }
    void noConflicts() {
        const auto conflicts = h->tapConflicts();
        // The message after the check is evaluated on failure alone, so front() is not reached
        // when the list of conflicts is empty.
        EXPECT_TRUE(conflicts.empty()) << top() << ": " << conflicts.front();
    }
    // The menu over the map, the road search from it, and a road searched.
    Cell_Src_RoadSearchResult& roadsOf(const std::string& road) {
        startWith(CellFactory::Instance().makeCell("Cell_Src_Main"));
        EXPECT_TRUE(h->tap(*h->findByName("xRouteSrchBtn")));
        wait();
        EXPECT_EQ(top(), "Cell_Src_RoadSearch");
        noConflicts();
        // The search is typed on the road search screen just reached, not sent to the server
        // directly, so that screen is the one that takes the answer and opens the list.
        search(road);
        settleSearches();
        auto* list = topAs<Cell_Src_RoadSearchResult>();
        EXPECT_NE(list, nullptr) << top() << " toast " << toastText();
        return *list;
    }
    // The intersections on the road of a row of the road list.
    Cell_Src_InterSectionSearch& crossingsOfRow(Cell_Src_RoadSearchResult& roads, int row) {
        EXPECT_TRUE(h->tapRow(*roads.m_tableView(), {0, row}));
        settleSearches();
        auto* list = topAs<Cell_Src_InterSectionSearch>();
        EXPECT_NE(list, nullptr) << top();
        return *list;
    }
    // The list scrolled to rest at its end.
    void restAtEnd(ui::TableView& table) {
        // The largest offset is the content height less the visible height: 1000 less 400 gives
        // 600. Content shorter than the view would give a negative number, so it is held at 0.
        // Settling afterwards matters, because the lists ask for their next page when they come to
        // rest.
        const double end = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset({0, end});
        h->settle();
    }
    int firstVisibleRow(ui::TableView& table) { return table.indexPathsForVisibleRows().front().row; }
    bool visible(ui::TableView& table, int row) {
        for (const ui::IndexPath& path : table.indexPathsForVisibleRows())
            if (path.row == row) return true;
        return false;
    }
    bool failNext(const char* code) {
        // Asks the server to spoil one message of this service, so it has to be called before the
        // request is made. A reply without an ok field counts as false and fails the caller's
        // assertion.
        return screenserver::server().command({{"cmd", "service"}, {"code", code}, {"fault", "message"}, {"message", 1}}).value("ok", false);
    }
};

// One case walks the whole path, since each screen works on what the one before it left: the road
// list, the intersections of its first road, the map of one of them, then the second road typed
// into the intersection list and a map again.
TEST_F(RoadSearchTest, ARoadLeadsToItsIntersectionsAndASecondRoadToWhereTheyCross) {
    Cell_Src_RoadSearchResult& roads = roadsOf("外环路");
    EXPECT_NE(h->findByText("道路搜索结果:外环路"), nullptr);
    EXPECT_EQ(roads.m_tableView()->numberOfRowsInSection(0), 4);  // one row a district
    EXPECT_EQ(screenserver::field(screenserver::received(kRoadCode).back(), "citycode"), "110000");
    noConflicts();
    // Rows of one name tell their districts apart, beside the name, by the reply's codes.
    std::set<std::string> districts;
    for (int row = 0; row < 4; ++row) {
        ui::TableViewCell* cell = roads.m_tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        // Row n of the table shows result n of the stored list, so the expected district is looked
        // up from that result's own city code. A lookup that returns 0 has found its record.
        const RoadSearchResult& road = SrchServerIF::getRoadSearchResultList().at(static_cast<size_t>(row));
        CityCodeRecord region;
        ASSERT_EQ(UICityCode::Instance()->getDataByCityCode_OutData(static_cast<uint32_t>(road.m_iCityCode), &region), 0)
            << road.m_iCityCode;
        auto* area = dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_RoadSearchResult::kTagRoadArea));
        auto* name = cell->viewWithTag(Cell_Src_RoadSearchResult::kTagRoadName);
        ASSERT_NE(area, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(area->textValue(), region.name);
        // A label narrower than its text would be cut short. Together with the next check this
        // shows the district whole and the name ending before it begins.
        EXPECT_GE(area->frame().size.width, area->font().sizeOfText(area->textValue()).width) << "shown whole";
        EXPECT_LE(name->frame().maxX(), area->frame().minX()) << "beside the name";
        districts.insert(area->textValue());
    }
    // A set drops repeats, so four entries from four rows mean that no two rows show the same
    // district.
    EXPECT_EQ(districts.size(), 4u);
    shot("road-list");

    Cell_Src_InterSectionSearch& one = crossingsOfRow(roads, 0);
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_NE(h->findByText("外环路上的路口"), nullptr);
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_Src_Main", "Cell_Src_RoadSearch",
                                                 "Cell_Src_RoadSearchResult", "Cell_Src_InterSectionSearch"}));
    EXPECT_EQ(one.m_tableView()->numberOfRowsInSection(0), 32);
    noConflicts();
    // Each row: the crossing road in red, its distance, the road it crosses, the mark turned.
    for (int row = 0; row < 6; ++row) {
        ui::TableViewCell* cell = one.m_tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        const IntersecionSearchResult& r = SrchServerIF::getIntersectionSrchResultList(kSrchIntersectionOneRoad)->at(row);
        auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(resultrow::kTagName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->textValue(), r.m_strSecondRdName);
        // The keyword is the part of the text that is coloured. When it equals the whole text, the
        // entire name stands out.
        EXPECT_EQ(name->keyWord(), r.m_strSecondRdName);
        EXPECT_EQ(dynamic_cast<ui::Label*>(cell->viewWithTag(resultrow::kTagDetail))->textValue(), "与外环路的交叉路口");
        EXPECT_EQ(dynamic_cast<ui::Label*>(cell->viewWithTag(resultrow::kTagDistance))->textValue(),
                  UILibrary::Instance().FormatDist(r.m_iDistance));
        // The angle is a floating-point value, so it is compared within a small tolerance.
        EXPECT_NEAR(cell->viewWithTag(resultrow::kTagDirection)->rotation(),
                    resultrow::directionRadians(r.m_iDirection), 1e-9);
    }
    shot("road-intersections-one");

    // A row opens the one-road map there; back again, that row is at the top.
    one.m_tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({0, 20}, ui::TableViewScrollPosition::Bottom,
                                                                       false);
    h->settle();
    ASSERT_TRUE(h->tapRow(*one.m_tableView(), {0, 20}));
    wait();
    ASSERT_EQ(stack().back(), "Cell_OpenMap_Srch") << "the map of the results";
    EXPECT_EQ(SrchServerIF::getPaoPaoNowPistion(kSrchIntersectionOneRoad), 20);
    // One-road and two-road results share this overlay type, and the index is the row tapped. The
    // bubble's iType is then what tells which of the two searches it came from.
    auto bubble = std::dynamic_pointer_cast<BMKSrcOverlay>(
        BMKOverlayMng::Instance().getOnePOIOverlay_index(kOverlayIntersectionSearch, 20));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->iType(), kSrchIntersectionOneRoad);
    // The list is scrolled to the top while the map covers it. Row 20 can then be first after the
    // return only if the list itself brings it there, not because it was left at that place.
    one.m_tableView()->setContentOffset({0, 0});
    navi_->popViewControllerAnimated(false);
    wait();
    EXPECT_EQ(firstVisibleRow(*one.m_tableView()), 20);

    ASSERT_TRUE(h->tap(*one.searchBar()));
    search("黄庄大街");
    settleSearches();
    auto* two = topAs<Cell_Src_InterSectionSearchResult>();
    ASSERT_NE(two, nullptr) << top();
    EXPECT_NE(h->findByText("黄庄大街与外环路的交叉路口"), nullptr);
    // The request names the list's road first and the typed road second, while the heading above
    // has them the other way round. Each Chinese character becomes three escaped UTF-8 bytes, 外
    // being %E5%A4%96, and the comma between the names stays as it is.
    EXPECT_EQ(screenserver::field(screenserver::received(kCrossingCode).back(), "name"),
              "%E5%A4%96%E7%8E%AF%E8%B7%AF,%E9%BB%84%E5%BA%84%E5%A4%A7%E8%A1%97");  // 外环路,黄庄大街
    ASSERT_EQ(two->m_tableView()->numberOfRowsInSection(0), 2);
    noConflicts();
    shot("road-intersections-two");
    BMKOverlayMng::Instance().removeAllAnnotations();  // the map screen clears its bubbles when left
    ASSERT_TRUE(h->tapRow(*two->m_tableView(), {0, 1}));
    wait();
    ASSERT_EQ(stack().back(), "Cell_OpenMap_Srch") << "the map of the results";
    // The two-road search keeps its open bubble under its own search type, apart from the 20
    // checked earlier for one road.
    EXPECT_EQ(SrchServerIF::getPaoPaoNowPistion(kSrchIntersectionTwoRoads), 1);
    bubble = std::dynamic_pointer_cast<BMKSrcOverlay>(
        BMKOverlayMng::Instance().getOnePOIOverlay_index(kOverlayIntersectionSearch, 1));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->iType(), kSrchIntersectionTwoRoads);
}

TEST_F(RoadSearchTest, BlankRoadNamesAreRefusedAndTypedRoadsAreKeptOnce) {
    startWith(CellFactory::Instance().makeCell("Cell_Src_RoadSearch"));
    auto& screen = *topAs<Cell_Src_RoadSearch>();
    EXPECT_EQ(screen.m_btnCityName()->titleForState(ui::kControlStateNormal), "北京市");
    // The bytes E3 80 80 are the full-width space U+3000 in UTF-8, followed by an ordinary space.
    // Trimming ASCII spaces alone would leave text behind and let the search go out.
    search("\xE3\x80\x80 ");
    EXPECT_EQ(toastText(), "请输入第一条道路名称或首字母");
    EXPECT_EQ(h->topPanel(), nullptr);
    // A refused name has to stop before the request, so the server has received nothing and no
    // waiting dialog is up.
    EXPECT_TRUE(screenserver::received(kRoadCode).empty());
    // Each search opens the road list, which is popped again so that the next road is typed on the
    // same screen. Its history then holds both, the later one first.
    for (const char* road : {"外环路", "内环路"}) {
        screen.m_searchBar()->setText("");
        search(road);
        settleSearches();
        navi_->popViewControllerAnimated(false);
        wait();
    }
    EXPECT_EQ(screen.m_arrHistroyRecords(), (std::vector<std::string>{"内环路", "外环路"}));
    // Tapping a history row copies its text into the field and stops there, leaving the user to
    // change it or start the search.
    ASSERT_TRUE(tapRowReading(*screen.m_tableView(), "外环路"));
    EXPECT_EQ(screen.m_searchBar()->textValue(), "外环路");
    EXPECT_EQ(top(), "Cell_Src_RoadSearch") << "a history row searches nothing";
}

TEST_F(RoadSearchTest, InitialsTypedInTheFieldListTheRoadsTheyStandFor) {
    struct Case {
        const char* initials;
        std::set<std::string> names;
        int rows;  // one row a road and district
    };
    // Each letter is the first of a syllable: dldj fits dong li da jie. Several names can share
    // their initials, and a name has one row for each district it occurs in, so hyl gives four
    // names but six rows.
    const Case cases[] = {
        {"dldj", {"东篱大街"}, 2},
        {"hyl", {"花园路", "怀远里", "花园里", "宏业里"}, 6},
    };
    for (const Case& c : cases) {
        Cell_Src_RoadSearchResult& roads = roadsOf(c.initials);
        ASSERT_EQ(top(), "Cell_Src_RoadSearchResult") << c.initials << ": " << toastText();
        EXPECT_NE(h->findByText(std::string("道路搜索结果:") + c.initials), nullptr);
        ASSERT_EQ(roads.m_tableView()->numberOfRowsInSection(0), c.rows) << c.initials;
        std::set<std::string> shown;
        for (int row = 0; row < c.rows; ++row) {
            // The cell is asked from the list's own method and not from the table, so the check
            // does not depend on which rows are on the screen.
            auto cell = roads.tableView_cellForRowAtIndexPath(*roads.m_tableView(), {0, row});
            ASSERT_NE(cell, nullptr);
            auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(Cell_Src_RoadSearchResult::kTagRoadName));
            ASSERT_NE(name, nullptr);
            shown.insert(name->textValue());
        }
        // Names repeated in several districts fall together in the set, so this compares the names
        // found while the row count above covers the repeats.
        EXPECT_EQ(shown, c.names) << c.initials;
    }
}

TEST_F(RoadSearchTest, ListsAskTheirNextPageOnceWhenTheyRestAtTheEnd) {
    Cell_Src_RoadSearchResult& roads = roadsOf("路");
    ASSERT_EQ(roads.m_iCurRdCnts(), 32);
    // Holding the answer keeps the first page request open while the list comes to rest at its end
    // a second time, which must not send another.
    ASSERT_TRUE(screenserver::server().hold(true));
    restAtEnd(*roads.m_tableView());
    restAtEnd(*roads.m_tableView());  // the dialog is up: nothing more
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    const auto asked = screenserver::received(kRoadCode);
    // Two requests in all: the search itself and one for the next page. The pageinfo 2,32 is page
    // 2 at 32 a page, and its 2 roads bring the count to 34.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(screenserver::field(asked.back(), "pageinfo"), "2,32");
    EXPECT_EQ(roads.m_iCurRdCnts(), 34);
    EXPECT_TRUE(visible(*roads.m_tableView(), 32)) << "the first new row is brought into view";
    // With 34 roads read there is nothing left to ask, so resting at the end once more leaves the
    // number of requests at two.
    restAtEnd(*roads.m_tableView());
    settleSearches();
    EXPECT_EQ(screenserver::received(kRoadCode).size(), 2u) << "all roads are read";

    Cell_Src_RoadSearchResult& ring = roadsOf("外环路");
    Cell_Src_InterSectionSearch& one = crossingsOfRow(ring, 0);
    restAtEnd(*one.m_tableView());
    settleSearches();
    EXPECT_EQ(screenserver::field(screenserver::received(kCrossingCode).back(), "pageinfo"), "2,32");
    // The intersection list follows the same rule as the road list: 32 from the first page and 6
    // from the second.
    EXPECT_EQ(one.m_iCurIntersectionCnts(), 38);
    EXPECT_FALSE(one.m_bIsSrchIng());
}

TEST_F(RoadSearchTest, LeavingAListWhileItsRequestRunsCancelsItQuietly) {
    Cell_Src_RoadSearchResult& ring = roadsOf("外环路");
    Cell_Src_InterSectionSearch& one = crossingsOfRow(ring, 0);
    ASSERT_TRUE(screenserver::server().hold(true));
    // Resting at the end sends the request for page 2, and the dialog checked next shows that it
    // is under way when the list is left.
    restAtEnd(*one.m_tableView());
    ASSERT_NE(h->topPanel(), nullptr);
    // Keeps hold of the list after it is taken off the stack, because its count is read through
    // the reference further down.
    const auto kept = navi_->viewControllers().back();
    // The dialog holds the screen: only the system leaves it now (the home key, a call).
    one.returnBtn();
    wait();
    // The answer is let go after the screen has been left, so it arrives late. It must not add
    // rows, open a screen or show a message.
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_EQ(top(), "Cell_Src_RoadSearchResult");
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(one.m_iCurIntersectionCnts(), 32) << "the cancelled page was not taken";

    // Tapping a road while the answer is held, then leaving: nothing is pushed.
    IntersectionSearchManger::Instance()->reset();  // asked afresh, not kept
    ASSERT_TRUE(screenserver::server().hold(true));
    // Here the request comes from the road list, whose answer would normally open the
    // intersections. Leaving first has to stop that push as well.
    ASSERT_TRUE(h->tapRow(*ring.m_tableView(), {0, 1}));
    ASSERT_NE(h->topPanel(), nullptr);
    ring.returnBtn();
    wait();
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_EQ(top(), "Cell_Src_RoadSearch");
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(toastText(), "");
}

TEST_F(RoadSearchTest, AfterAFailedRequestLeavingCancelsNothingElse) {
    Cell_Src_RoadSearchResult& roads = roadsOf("外环路");
    // Set after the road search has finished, so the fault falls on the intersections asked by the
    // next tap.
    ASSERT_TRUE(failNext(kCrossingCode));
    ASSERT_TRUE(h->tapRow(*roads.m_tableView(), {0, 0}));
    settleSearches();
    EXPECT_EQ(top(), "Cell_Src_RoadSearchResult");
    EXPECT_EQ(h->topPanel(), nullptr);
    // The list has to stop counting itself as searching when a request fails. Otherwise leaving it
    // could cancel a request that isn't its own, which the rest of the case tests.
    EXPECT_FALSE(roads.m_bIsSrchIng());
    // Another search queued meanwhile is not cancelled when the list is left.
    ASSERT_TRUE(screenserver::server().hold(true));
    // Sent directly and not by the list, then held, so it is still open while the list is being
    // left.
    UISrchMethod::Instance().srchRoadName_city_startPage("内环路", 110000, 1);
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    // The answer arrives after all, and the road search screen, now on top, takes it and opens a
    // new road list. The first road stored is from the new search, not the 外环路 of the old one.
    EXPECT_EQ(SrchServerIF::getRoadSearchResultList().front().m_strRdName, "内环路");
    EXPECT_EQ(top(), "Cell_Src_RoadSearchResult") << "the road search shows the roads found";
}

TEST_F(RoadSearchTest, AnswersOfAnotherKindOrStateOnlyCloseTheWaitingDialog) {
    Cell_Src_RoadSearchResult& roads = roadsOf("外环路");
    Cell_Src_InterSectionSearch& one = crossingsOfRow(roads, 0);
    const auto before = stack();
    struct Case {
        const char* what;
        std::function<void()> answer;
    };
    // The answers are handed straight to the screens, without a request, since these combinations
    // of kind and state have to be forced. Each passes a search type or a first argument that the
    // screen isn't waiting for.
    const Case cases[] = {
        {"road list: two roads found", [&] { roads.srchIntersectionSucessProtocol_srchType(0, kSrchIntersectionTwoRoads); }},
        {"road list: a page of one road", [&] { roads.srchIntersectionSucessProtocol_srchType(7, kSrchIntersectionOneRoad); }},
        {"one-road list: two roads, a page", [&] { one.srchIntersectionSucessProtocol_srchType(7, kSrchIntersectionTwoRoads); }},
        {"one-road list: one road, first page", [&] { one.srchIntersectionSucessProtocol_srchType(0, kSrchIntersectionOneRoad); }},
    };
    for (const Case& c : cases) {
        // The dialog is put up by hand before each answer, so there is something to close. The
        // unchanged stack and the count of 32 show that the answer was otherwise ignored.
        one.creatDialog_message_title_type(Cell_Src_InterSectionSearch::kDialogTwoRoads, "", "数据正在获取中...",
                                           kDialogWaitCancel);
        h->settle();
        c.answer();
        wait();
        EXPECT_EQ(stack(), before) << c.what;
        EXPECT_EQ(one.m_iCurIntersectionCnts(), 32) << c.what;
    }
    EXPECT_FALSE(one.isVisable());
}

TEST_F(RoadSearchTest, WithoutTheHighlightTheCrossingRoadsStayBlack) {
    Cell_Src_RoadSearchResult& roads = roadsOf("外环路");
    // Visiting the list once fills the stored intersections of this road. The second list, made
    // below without the highlight, shows those same results.
    crossingsOfRow(roads, 0);
    auto plain = Cell_Src_InterSectionSearch::initWithIntersectionRdName_hasKeyName_cityCode("外环路", false, 110000);
    navi_->pushViewController_animated(plain, false);
    wait();
    ui::TableViewCell* cell = plain->m_tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(resultrow::kTagName));
    ASSERT_NE(name, nullptr);
    // An empty keyword would also be found on an empty row, so the name is checked to be there
    // first.
    EXPECT_FALSE(name->textValue().empty());
    EXPECT_EQ(name->keyWord(), "");
}

}  // namespace
}  // namespace pellox::test
