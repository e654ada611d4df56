// The around search with its three pages and the sub-category screen, against the
// reference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "engine/events/EventIds.h"
#include "map/control/BMKMapControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_AroundSearch.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/Cell_Src_SearchResult_OtherCategory.h"
#include "screens/search/ResultRow.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/codetables/UITpyeCode.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

// Picks the around search's requests out of what the server received: the tests count them, wait
// for the next one and read fields of the latest by this string.
constexpr const char* kAround = "10030001";

// Fixture for the around search. A case starts with an empty around history, and the category
// table's state, which lives in a singleton and so outlasts a case, is set back to 0 at the end.
class AroundSearchTest : public SearchCase {
  protected:
    void SetUp() override {
        SearchCase::SetUp();
        SrchServerIF::clearSrchHistoryInputRecords(kSrchAroundName);
    }
    void TearDown() override {
        // A case that stops at a failed ASSERT_ after setting the state to 1 would otherwise leave
        // the table busy for the cases that follow.
        UITpyeCode::Instance()->dealChangeTYPState(0);
        SearchCase::TearDown();
    }
    Cell_Src_AroundSearch& openAround() {
        startWith(CellFactory::Instance().makeCell("Cell_Src_AroundSearch"));
        auto* screen = topAs<Cell_Src_AroundSearch>();
        // EXPECT_ and not ASSERT_, because ASSERT_ returns without a value and cannot stand in a
        // function that has a result. top() tells which screen came instead.
        EXPECT_NE(screen, nullptr) << top();
        return *screen;
    }
    void showPage(Cell_Src_AroundSearch& screen, int index) {
        ui::SegmentedControl& segments = *screen.m_segmentControl();
        const ui::Rect r = segments.rectForSegmentAtIndex(index);
        // Taps the middle of the segment: one that starts at x 100 and is 80 wide is hit at x 140
        // of the control, which is then converted out of the control's own coordinates.
        h->tap(segments.convertPoint_toView({r.origin.x + r.size.width / 2, r.size.height / 2}, nullptr));
        wait();
    }
    // Needs at least one around request received before, since back() on an empty list is
    // undefined. The value comes as it was sent, so typed names are still percent-encoded.
    static std::string lastWhat() { return screenserver::field(screenserver::received(kAround).back(), "what"); }
    // The keyword the first row of the result list marks red.
    std::string firstRowKeyword() {
        // A missing list, an empty list and a missing name label give marker texts instead of "",
        // because "" is what the searches by code expect: a failed search must not pass as a row
        // without red characters.
        auto* list = topAs<Cell_Src_SearchResult>();
        if (!list || list->m_iCurPoiCnt() == 0) return "<no rows>";
        ui::TableViewCell* cell = list->m_tableView()->cellForRowAtIndexPath({0, 0});
        auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagName));
        return name ? name->keyWord() : "<no name>";
    }
};

TEST_F(AroundSearchTest, EveryButtonSearchesItsCodeAndTitlesTheListWithItsName) {
    Cell_Src_AroundSearch& screen = openAround();
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_NE(h->findByText("只列出了常用活动，如果没有列出您想要的信息，您可以通过“分类”或者“名称”进行搜索。"), nullptr);
    struct Page {
        int index;
        const std::vector<Cell_Src_AroundSearch::Choice>& choices;
        const char* what;
    };
    // The request names its kind before the code: a choice with code 12 must arrive as
    // "activity:12" from page 0 and as "mintype:12" from page 1.
    const Page pages[] = {{0, Cell_Src_AroundSearch::activities(), "activity:"},
                          {1, Cell_Src_AroundSearch::categories(), "mintype:"}};
    for (const Page& page : pages) {
        for (const auto& choice : page.choices) {
            // The page is chosen anew for each choice, so finding the button does not depend on
            // which page shows after the way back from the result list.
            showPage(screen, page.index);
            EXPECT_TRUE(controlsClear(*h)) << choice.name;
            if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"); dir && choice.code == page.choices.front().code)
                h->saveScreenshot(std::string(dir) + "/around-search-" + std::to_string(page.index) + ".png");
            ui::View* button = h->findByName(choice.field);
            ASSERT_NE(button, nullptr) << choice.field;
            // Held: a quick answer would close the wait dialog within the tap.
            ASSERT_TRUE(screenserver::server().hold(true));
            // Counted before the tap, so that requests of earlier rounds do not end the wait:
            // after three searches asked is 3 and the wait is for a fourth message.
            const size_t asked = screenserver::received(kAround).size();
            ASSERT_TRUE(h->tap(*button)) << choice.field;
            ASSERT_TRUE(screenserver::server().waitFor("rrp", "messages", static_cast<int>(asked) + 1, 5000, kAround));
            h->settle();
            EXPECT_NE(h->topPanel(), nullptr) << choice.name;
            // The answers must be let go before the searches are settled, as the search just sent
            // cannot finish while they are held.
            ASSERT_TRUE(screenserver::server().hold(false));
            settleSearches();
            EXPECT_EQ(lastWhat(), page.what + std::to_string(choice.code)) << choice.name;
            // Stops the case here if the list did not open, because the call of returnBtn() below
            // goes through a pointer that would be null.
            ASSERT_EQ(top(), "Cell_Src_SearchResult") << choice.name << " " << toastText();
            EXPECT_NE(h->findByText(std::string("周边搜索结果:") + choice.name), nullptr) << choice.name;
            // A search by code has no typed characters to mark, so the first row must be there
            // with an empty keyword.
            EXPECT_EQ(firstRowKeyword(), "") << choice.name;
            topAs<Cell_Src_SearchResult>()->returnBtn();
            wait();
            ASSERT_EQ(top(), "Cell_Src_AroundSearch");
        }
    }
}

// The bus stations around a point, found by a typed name: each station's name with its
// lines, the typed characters in red, takes the row's width up to the distance, so that the
// one there shows whole, on both heights; also one whose name fits by fewer points than the
// dots would take.
TEST_F(AroundSearchTest, StationNamesUseTheRowsFreeWidthOnBothHeights) {
    // The centre decides the distance a row shows, and with it the width left for the name. The
    // narrow case therefore depends on the centre as much as on the name and must be measured
    // again when either changes.
    const struct {
        GeoLocation centre;
        const char* station;
        bool narrow;  // fits by fewer points than the dots take
        const char* picture;
    } cases[] = {
        {GeoLocation(1072001864, 367830472), "正义烤鸭店公交站(4路)", false, "around-stations"},
        // 160 m north of the station (1071563506, 367778492).
        {GeoLocation(1071563506, 367778492 + 13250), "迎宾大街长乐路口公交站(1路)", true, "around-station-fits"},
    };
    // Puts the map's centre back when the case ends, also when an ASSERT_ returns early. The map
    // control is shared, so a moved centre would reach later cases. The old centre is read here,
    // before the loop changes it.
    struct CentreBack {
        GeoLocation at;
        ~CentreBack() { BMKMapControl::Instance().setMapCenterPoint(at); }
    } back{BMKMapControl::Instance().getMapCenterPoint()};
    for (const auto& c : cases) {
        BMKMapControl::Instance().setMapCenterPoint(c.centre);
        for (const bool tall : {false, true}) {
            SCOPED_TRACE(std::string(c.station) + (tall ? ", tall" : ", 480 points"));
            // The screens go before the harness they are shown in, and then a new harness is made
            // at the wanted height.
            navi_.reset();
            h.reset();
            h.emplace(UiHarness::Options{.tall = tall});
            showPage(openAround(), 2);
            search("公交站");
            settleSearches();
            auto* list = topAs<Cell_Src_SearchResult>();
            ASSERT_NE(list, nullptr) << top() << " " << toastText();
            ASSERT_GT(list->m_iCurPoiCnt(), 0);
            EXPECT_TRUE(controlsClear(*h));
            // drewEllipsis() and drawnCharacters() below tell about a drawing, so the rows have to
            // be painted before they are asked.
            h->screenshot();  // the names drawn
            bool station = false;
            for (ui::TableViewCell* cell : list->m_tableView()->visibleCells()) {
                auto* name =
                    dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagName));
                auto* distance = dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagDistance));
                ASSERT_TRUE(name && distance);
                SCOPED_TRACE(name->textValue());
                EXPECT_EQ(name->keyWord(), "公交站");
                // The distance stands at the right edge of its label, so its text starts at that
                // edge less its width: a label ending at 310 with a text 40 wide starts at 270,
                // and the name has to end kNameGap before that.
                const double distanceText =
                    distance->frame().maxX() - distance->font().sizeOfText(distance->textValue()).width;
                EXPECT_LE(nameEnd(*name), distanceText - resultrow::kNameGap) << "over the distance";
                // The checks above hold for the rows of other stations too; being shown whole is
                // asked of the named station.
                if (name->textValue() != c.station) continue;
                station = true;
                if (c.narrow) {
                    // What is left over when the name is drawn whole. With the distance at 270, a
                    // gap of 4, and a name that starts at 10 and is 250 wide, 6 points are spare.
                    // If the dots take 9, a layout that reserves room for them would cut a name
                    // that fits. The two checks make sure the case still measures this.
                    const double spare = distanceText - resultrow::kNameGap - name->frame().minX() -
                                         name->font().sizeOfText(c.station).width;
                    ASSERT_GT(spare, 0) << "the name fits";
                    ASSERT_LT(spare, name->font().sizeOfText("...").width) << "by fewer points than the dots take";
                }
                EXPECT_FALSE(name->drewEllipsis()) << "cut";
                // Counted in characters, not bytes: the first station's name has 12 characters in
                // 30 bytes of UTF-8.
                EXPECT_EQ(name->drawnCharacters(), static_cast<int>(ui::utf8Characters(c.station).size()));
            }
            // Without this a list that lacks the station would pass, since the checks for it would
            // have been skipped.
            EXPECT_TRUE(station) << "the station's row in sight";
            if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
                std::filesystem::create_directories(dir);
                h->saveScreenshot(std::string(dir) + "/" + c.picture + (tall ? "-tall" : "") + ".png");
            }
        }
    }
}

TEST_F(AroundSearchTest, ATypedNameIsHighlightedAndKeptOnceInTheHistory) {
    Cell_Src_AroundSearch& screen = openAround();
    showPage(screen, 2);
    EXPECT_TRUE(screen.m_nameSearchBar()->isFirstResponder());
    // This input is refused with a toast and must leave the history empty, so that the entry found
    // at the end comes from the two rounds below.
    search(" \xE3\x80\x80");
    EXPECT_EQ(toastText(), "请输入关键字或首字母");
    EXPECT_TRUE(screen.m_arrUserDataHistory().empty());
    for (int round = 0; round < 2; ++round) {
        // Typing adds to what the bar holds, so it is emptied first; in the first round it still
        // has the refused input.
        screen.m_nameSearchBar()->setText("");
        search("咖啡");
        settleSearches();
        // The name travels as percent-encoded UTF-8, three bytes for each of the two characters.
        EXPECT_EQ(lastWhat(), "name:%E5%92%96%E5%95%A1");
        ASSERT_EQ(top(), "Cell_Src_SearchResult");
        EXPECT_NE(h->findByText("周边搜索结果:咖啡"), nullptr);
        EXPECT_EQ(firstRowKeyword(), "咖啡");
        topAs<Cell_Src_SearchResult>()->returnBtn();
        wait();
        h->tap(*screen.m_nameSearchBar());
    }
    // Two searches for the same name leave one entry.
    EXPECT_EQ(screen.m_arrUserDataHistory(), std::vector<std::string>{"咖啡"});
    // The table has one row more than the history: one entry, two rows.
    EXPECT_EQ(screen.m_nameSearchTableView()->numberOfRowsInSection(0), 2);
}

TEST_F(AroundSearchTest, InitialsTypedForANameListWhatItsCharactersList) {
    struct Case {
        const char* characters;
        const char* initials;
        bool one;  // the initials stand for one name only
    };
    // The first initials must find exactly one name. The second must find several, so that the
    // comparison is also made on a list where order and number matter.
    const Case cases[] = {{"明德美食广场", "mdmsgc", true}, {"烤鸭店", "kyd", false}};
    Cell_Src_AroundSearch& screen = openAround();
    showPage(screen, 2);
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> lists;
        for (const char* name : {c.characters, c.initials}) {
            screen.m_nameSearchBar()->setText("");
            search(name);
            settleSearches();
            ASSERT_EQ(top(), "Cell_Src_SearchResult") << name << ": " << toastText();
            EXPECT_NE(h->findByText(std::string("周边搜索结果:") + name), nullptr) << name;
            auto& list = *topAs<Cell_Src_SearchResult>();
            std::vector<std::string> names;
            for (int row = 0; row < list.m_iCurPoiCnt(); ++row) {
                // The rows are asked from the screen itself and not from the table, so rows out of
                // sight are read as well.
                auto cell = list.tableView_cellForRowAtIndexPath(*list.m_tableView(), {0, row});
                ASSERT_NE(cell, nullptr) << name << " " << row;
                // The texts are copied, because the list is left before the two results are
                // compared.
                names.push_back(dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagName))->textValue());
            }
            lists.push_back(names);
            list.returnBtn();
            wait();
            h->tap(*screen.m_nameSearchBar());
        }
        // Compares the order of the rows too, not just which names are there.
        EXPECT_EQ(lists[0], lists[1]) << c.initials;
        if (c.one)
            EXPECT_EQ(lists[1], std::vector<std::string>{c.characters});
        else
            EXPECT_GT(lists[1].size(), 1u) << c.initials;
    }
}

// The button is tapped while the category table is marked busy, so the screen has to wait with a
// dialog and go on when the update is reported.
TEST_F(AroundSearchTest, OthersWaitForTheBusyCategoryTableAndListEveryGroup) {
    Cell_Src_AroundSearch& screen = openAround();
    showPage(screen, 1);
    UITpyeCode::Instance()->dealChangeTYPState(1);
    ASSERT_TRUE(h->tap(*h->findByName("otherClassSrch")));
    wait();
    EXPECT_EQ(top(), "Cell_Src_AroundSearch");
    EXPECT_TRUE(screen.m_bOtherDialogShow());
    ASSERT_NE(h->topPanel(), nullptr);
    // The wait ends in two steps, first the state back to 0 and then the event. The sub-category
    // screen that opens sets the state to 1 again itself, as the check below shows.
    UITpyeCode::Instance()->dealChangeTYPState(0);
    Cell::fireEvent(EVENT_ID_TYPE_CODE_UPDATED);
    h->settle();
    wait();
    ASSERT_EQ(top(), "Cell_Src_SearchResult_OtherCategory");
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(UITpyeCode::Instance()->checkTypeCodeState(), 1) << "held while the screen lives";
    EXPECT_TRUE(controlsClear(*h));

    auto& other = *topAs<Cell_Src_SearchResult_OtherCategory>();
    ui::TableView& table = other.m_expandTableView()->tableView();
    ASSERT_GT(table.numberOfRowsInSection(0), 1);
    // Tapping the group in row 0 opens it, so row 1 is then its first child and no longer the next
    // group.
    ASSERT_TRUE(h->tapRow(table, {0, 0}));
    wait();
    // The first child reads "all sub-categories" whatever name the table stores for it.
    ui::TableViewCell* first = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(first, nullptr);
    auto* name = dynamic_cast<ui::Label*>(first->viewWithTag(Cell_Src_SearchResult_OtherCategory::kTagName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textValue(), "全部子分类");
    ASSERT_TRUE(h->tapRow(table, {0, 1}));
    settleSearches();
    // The first 8 characters are the kind of the search; the code after them comes from the
    // category table and is left open.
    EXPECT_EQ(lastWhat().substr(0, 8), "mintype:");
    ASSERT_EQ(top(), "Cell_Src_SearchResult") << toastText();
    EXPECT_EQ(firstRowKeyword(), "");

    // Taking the screens off the stack ends the sub-category screen, which must give the table's
    // state back.
    navi_->popToRootViewControllerAnimated(false);
    wait();
    EXPECT_EQ(UITpyeCode::Instance()->checkTypeCodeState(), 0) << "freed with the screen";
}

}  // namespace
}  // namespace pellox::test
