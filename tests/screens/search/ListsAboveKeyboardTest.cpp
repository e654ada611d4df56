// Every list on a search screen with a field, the screen reached from the search menu as a
// user reaches it: with the field tapped and the keyboard up, the wheel over the list
// brings its last row, after any further page, whole above the keyboard, on both heights.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SearchCase.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_BusSearch.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"
#include "screens/search/RoadSrchHistory.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace pellox::test {
namespace {

// The cases go in through the menu: openFromMenu puts it up, taps a named button and waits for the
// screen. Histories and results live in static or singleton stores that outlast a screen, so
// forgetSearches empties them before each round of the table and once more after the case.
class ListsAboveKeyboardTest : public SearchCase {
  protected:
    // Each list asked afresh, and none left cached for the next case.
    static void forgetSearches() {
        // Three histories share one store and are told apart by kind; the road history has a store
        // of its own, cleared separately below.
        for (SrchType kind : {kSrchName, kSrchAroundName, Cell_Src_BusSearch::kRouteHistory})
            SrchServerIF::clearSrchHistoryInputRecords(kind);
        RoadSrchHistory::Instance().clearRoadSrchHistroyRecords();
        RoadSearchManger::Instance()->reset();
        IntersectionSearchManger::Instance()->reset();
    }
    void TearDown() override {
        SearchCase::TearDown();
        forgetSearches();
    }
    void openFromMenu(const char* button) {
        startWith(CellFactory::Instance().makeCell("Cell_Src_Main"));
        ASSERT_TRUE(h->tap(*h->findByName(button)));
        wait();
    }
    // 道路搜索, a road searched, and the crossings of its first row.
    void crossingsOf(const std::string& road) {
        // A fatal assertion ends only the function it stands in. The wrapper ends this one as
        // well, so that no road is typed into a screen that never opened.
        ASSERT_NO_FATAL_FAILURE(openFromMenu("xRouteSrchBtn"));
        search(road);
        settleSearches();
        auto* roads = topAs<Cell_Src_RoadSearchResult>();
        ASSERT_NE(roads, nullptr) << top();
        ASSERT_TRUE(h->tapRow(*roads->m_tableView(), {0, 0}));
        settleSearches();
        ASSERT_EQ(top(), "Cell_Src_InterSectionSearch");
    }
    // The texts differ in their last digit, so none can replace another as a repeat.
    static void keepFive(const std::function<void(const std::string&)>& keep) {
        for (int i = 0; i < 5; ++i) keep("西单北大街" + std::to_string(i));
    }
};

TEST_F(ListsAboveKeyboardTest, TheWheelBringsEachListsLastRowAboveTheKeyboardOfItsField) {
    // Each open seeds its history before it opens the screen, and runs only inside the loop below,
    // after forgetSearches; seeded any earlier, the texts would be wiped again.
    const struct {
        const char* name;
        std::function<void()> open;
        const char* field;
        const char* list;
        const char* lastRow;  // its text, where the row shows one
    } screens[] = {
        {"名称搜索's history",
         [this] {
             keepFive([](const std::string& s) { SrchServerIF::Srch_HistoryInput_Insert_type(s, kSrchName); });
             openFromMenu("nameSrchBtn");
         },
         "m_searchBar", "m_tableView", "清除历史输入"},
        {"道路搜索's history",
         [this] {
             keepFive([](const std::string& s) { RoadSrchHistory::Instance().insertRoadSrchHistroyRecord(s); });
             openFromMenu("xRouteSrchBtn");
         },
         "m_searchBar", "m_tableView", "清除历史输入"},
        {"中轴路上的路口", [this] { crossingsOf("中轴"); }, "m_searchBar", "m_tableView", nullptr},
        {"外环路上的路口, two pages", [this] { crossingsOf("外环路"); }, "m_searchBar",
         "m_tableView", nullptr},
        {"省市区搜索's cities found while typing",
         [this] {
             openFromMenu("areaSrchBtn");
             // The tap leads to another screen, and it is that screen's field and list the loop
             // looks up by the same names. The letter typed gives the list its rows.
             ASSERT_TRUE(h->tap(*h->findByName("m_searchBar")));
             wait();
             ASSERT_EQ(top(), "Cell_Src_CityChange_Histry");
             ASSERT_TRUE(h->type("q"));
         },
         "m_searchBar", "m_tableView", nullptr},
        {"周边搜索's names",
         [this] {
             keepFive([](const std::string& s) { SrchServerIF::Srch_HistoryInput_Insert_type(s, kSrchAroundName); });
             openFromMenu("aroundSrchBtn");
             auto& segments = dynamic_cast<ui::SegmentedControl&>(*h->findByName("m_segmentControl"));
             // The third segment is tapped by position, its centre taken in the control's
             // coordinates and turned into the window's. A segment at x 200, 100 wide and 40 high,
             // gives (250, 20) within the control.
             const ui::Rect r = segments.rectForSegmentAtIndex(2);
             h->tap(segments.convertPoint_toView({r.origin.x + r.size.width / 2, r.size.height / 2}, nullptr));
             wait();
         },
         "m_nameSearchBar", "m_nameSearchTableView", "清除历史输入"},
        {"公交搜索's lines",
         [this] {
             keepFive([](const std::string& s) {
                 SrchServerIF::Srch_HistoryInput_Insert_type(s, Cell_Src_BusSearch::kRouteHistory);
             });
             openFromMenu("busSrchBtn");
         },
         "m_routeSearchBar", "m_routeTableView", "清除历史输入"},
    };
    for (const bool tall : {false, true}) {
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.name) + (tall ? ", 568 high" : ", 480 high"));
            onHeight(tall);
            forgetSearches();
            ASSERT_NO_FATAL_FAILURE(s.open());
            ui::View* field = h->findByName(s.field);
            auto* list = dynamic_cast<ui::TableView*>(h->findByName(s.list));
            ASSERT_NE(nullptr, field);
            ASSERT_NE(nullptr, list);
            ASSERT_TRUE(h->tap(*field));
            // Both animation times are let pass, so that the positions measured below are those at
            // rest.
            h->advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs);
            // The focus may sit in a view inside the bar and not in the bar itself, hence the test
            // for a descendant.
            ASSERT_TRUE(h->window().firstResponder() && h->window().firstResponder()->isDescendantOfView(field));
            ASSERT_TRUE(ui::Keyboard::isVisible(h->window()));
            const double keyboardTop = ui::Keyboard::frameInWindow(h->window()).minY();
            const ui::Rect listShown = list->convertRect_toView(list->bounds(), nullptr);
            // The wheel turns 10 below the list's top, so that point must not lie under the
            // keyboard.
            ASSERT_LT(listShown.minY() + 10, keyboardTop) << "some of the list above the keyboard";

            // Notch by notch over what shows of the list, until it moves no more.
            for (int notch = 0; notch < 60; ++notch) {
                // Settling after each notch lets a further page arrive before the offset is
                // compared. Offsets of 0, 40, 80 and 80 end the loop at the third notch; 60 is
                // only a bound against a list that never rests.
                const double before = list->contentOffset().y;
                h->wheel({listShown.minX() + listShown.size.width / 2, listShown.minY() + 10}, -1);
                settleSearches();
                if (list->contentOffset().y == before) break;
            }
            ASSERT_TRUE(ui::Keyboard::isVisible(h->window())) << "the wheel keeps the keyboard up";
            const int rows = list->numberOfRowsInSection(0);
            // An empty or very short list would pass the checks below without any scrolling.
            ASSERT_GT(rows, 3);
            // The words "two pages" in the name switch this check on, so renaming that entry would
            // silently drop it.
            if (std::string(s.name).find("two pages") != std::string::npos) EXPECT_EQ(38, rows) << "the second page too";
            const ui::IndexPath last{0, rows - 1};
            // Converted to the window, the row's place takes the scrolling into account and
            // compares directly with the keyboard. With the keyboard's top at 264, a row from 220
            // to 264 passes and one from 230 to 274 fails.
            const ui::Rect row = list->convertRect_toView(list->rectForRowAtIndexPath(last), nullptr);
            EXPECT_GE(row.minY(), listShown.minY()) << "the last row under the list's top";
            EXPECT_LE(row.maxY(), keyboardTop) << "the last row under the keyboard";
            if (s.lastRow) {
                ui::TableViewCell* cell = list->cellForRowAtIndexPath(last);
                ASSERT_NE(nullptr, cell);
                EXPECT_EQ(s.lastRow, cell->text());
            }
        }
    }
}

}  // namespace
}  // namespace pellox::test
