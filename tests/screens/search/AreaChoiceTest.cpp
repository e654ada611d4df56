// The area screen over each caller kind, its keyword screen and the typed-text store,
// and the name search waiting for a busy region table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/search/Actor_Three_Leve_TableView.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_CityChange_Histry.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/Cell_Src_NameSearch.h"
#include "screens/search/SearchEntryCell.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/search/CitySrchHistory.h"
#include "search/codetables/UICityCode.h"
#include "search/history/SrchHistory.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

// Walks the region tree the way a user does, tapping rows by their text, and checks which shared
// record receives the name and code of the choice. openAreaScreen() puts the area screen above a
// name search, so a finished choice has a screen to return to. The records, the recent areas and
// the typed texts are global and outlive a screen, so tests that depend on them clear them first.
// The last tests go past the tree: one calls keepChoice() directly, the other writes names into
// the records and measures the bar.
class AreaChoiceTest : public SearchCase {
  protected:
    Cell_Src_City_Change& openAreaScreen(int kind) {
        startWith(CellFactory::Instance().makeCell("Cell_Src_NameSearch"));
        topCell()->pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(kind, 0),
                                                 false);
        wait();
        auto* screen = topAs<Cell_Src_City_Change>();
        // A fatal assertion needs a void function, and this one returns a reference, so the
        // failure is only recorded, together with the screen that was found on top.
        EXPECT_NE(screen, nullptr) << top();
        return *screen;
    }
    ui::TableView& tree(Cell_Src_City_Change& screen) { return *screen.actor_threeLeveTable()->m_tableView(); }
    std::vector<std::string> headers(Cell_Src_City_Change& screen) {
        ui::TableView& t = tree(screen);
        std::vector<std::string> titles;
        for (int s = 0; s < t.numberOfSections(); ++s)
            titles.push_back(t.dataSource()->tableView_titleForHeaderInSection(t, s));
        return titles;
    }
    // The length is bounded, so a name without a closing zero is not read past 256 bytes.
    static std::string nameOf(const UICityInfo& record) { return std::string(record.name, strnlen(record.name, 256)); }
};

TEST_F(AreaChoiceTest, EachCallerKindOffersItsRowsAndKeepsTheChoiceWhereItReadsIt) {
    struct Case {
        int kind;
        const char* title;
        std::vector<std::string> headers;
        std::vector<std::string> taps;
        std::function<UICityInfo*()> record;  // null for the area search
        const char* name;
        int code;
    };
    // The row for the whole of a region ends the walk early and keeps the parent: 燕山省 then 全部城市
    // gives 130000, while going down to 长安区 gives 130102. Kinds 2 and 3 write to the same record.
    // Kind 6 joins the levels with hyphens and has a single untitled section, where the other
    // kinds here put the parents in brackets.
    const Case cases[] = {
        {1, "城市选择", {"定位到的城市", "全部城市"}, {"燕山省", "清河市", "长安区"}, &UILib_UIDef::changeCity,
         "长安区（燕山省清河市）", 130102},
        {1, "城市选择", {"定位到的城市", "全部城市"}, {"燕山省", "全部城市"}, &UILib_UIDef::changeCity, "燕山省", 130000},
        {2, "城市选择", {"定位到的城市", "全部城市"}, {"津海市"}, &UILib_UIDef::changePublicCarCity, "津海市", 120000},
        {3, "城市选择", {"定位到的城市", "全部城市"}, {"燕山省", "永安市"}, &UILib_UIDef::changePublicCarCity,
         "永安市（燕山省）", 130200},
        {5, "城市选择", {"定位到的城市", "全部城市"}, {"中原省", "洛川市"}, &UILib_UIDef::changeIntersectionCity,
         "洛川市（中原省）", 410300},
        {6, "城市选择", {""}, {"燕山省", "清河市", "长安区"}, &UILib_UIDef::changeUserEditCity,
         "燕山省-清河市-长安区", 130102},
        {6, "城市选择", {""}, {"北平市", "全部区县"}, &UILib_UIDef::changeUserEditCity, "北平市", 110000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " " + c.name);
        // A recent choice adds a section of its own to the tree. Without this clearing, the second
        // case of kind 1 would find three headers instead of two.
        for (SrchType type : {kSrchName, kSrchBusRoutesFound, kSrchIntersectionOneRoad})
            SrchHistory::cityOf(type)->clearRecords();
        Cell_Src_City_Change& screen = openAreaScreen(c.kind);
        EXPECT_NE(h->findByText(c.title), nullptr);
        EXPECT_EQ(headers(screen), c.headers);
        // The state is 1 for as long as the area screen lives and falls back to 0 when the choice
        // closes it, which is checked after the taps.
        EXPECT_EQ(UICityCode::Instance()->checkAdrCodeState(), 1) << "the region table is held";
        for (const std::string& tap : c.taps) ASSERT_TRUE(tapRowReading(tree(screen), tap)) << tap;
        EXPECT_EQ(top(), "Cell_Src_NameSearch");
        EXPECT_EQ(UICityCode::Instance()->checkAdrCodeState(), 0) << "released with the screen";
        // The record is fetched through the case's function only now, after the taps have filled
        // it.
        EXPECT_EQ(nameOf(*c.record()), c.name);
        EXPECT_EQ(c.record()->code, c.code);
        // A new harness for each case keeps the screens of one kind from reaching the next.
        h.reset();
        h.emplace();
    }
}

TEST_F(AreaChoiceTest, TheAreaSearchFitsTheMapToTheRegion) {
    CityCodeRecord city;
    // The expected bounds come from the region table itself, so the test holds no coordinates that
    // would go stale with the data. 130100 is 清河市, the city whose 全部区县 row is tapped below.
    ASSERT_EQ(0, UICityCode::Instance()->getDataByCityCode_OutData(130100, &city));
    Cell_Src_City_Change& screen = openAreaScreen(4);
    EXPECT_NE(h->findByText("省市区搜索"), nullptr);
    EXPECT_EQ(headers(screen), std::vector<std::string>{""});
    for (const char* tap : {"燕山省", "清河市", "全部区县"}) ASSERT_TRUE(tapRowReading(tree(screen), tap)) << tap;
    // Both the area screen and the name search under it must be gone, unlike the other kinds,
    // which return to the name search.
    EXPECT_EQ(stack().size(), 1u) << "back on the map";
    const SrchAreaRect& area = *UILib_UIDef::getSrchAreaRect();
    EXPECT_EQ(area.isSet, 1);
    EXPECT_EQ(area.minLongitude, city.bounds[0].x);
    EXPECT_EQ(area.minLatitude, city.bounds[0].y);
    EXPECT_EQ(area.maxLongitude, city.bounds[1].x);
    EXPECT_EQ(area.maxLatitude, city.bounds[1].y);
    // The area search hands over a rectangle only; the name search's record stays empty.
    EXPECT_EQ(nameOf(*UILib_UIDef::changeCity()), "");
}

TEST_F(AreaChoiceTest, ADistrictChosenForTheNameSearchIsShownSearchedAndRecent) {
    // Makes sure that the recent area checked further down can only come from the choice made in
    // this test.
    SrchHistory::cityOf(kSrchName)->clearRecords();
    startWith(CellFactory::Instance().makeCell("Cell_Src_NameSearch"));
    auto& names = *topAs<Cell_Src_NameSearch>();
    ASSERT_TRUE(h->tap(*names.m_btnCityName()));
    wait();
    ASSERT_EQ(top(), "Cell_Src_City_Change");
    for (const char* tap : {"燕山省", "清河市", "桥西区"})
        ASSERT_TRUE(tapRowReading(tree(*topAs<Cell_Src_City_Change>()), tap)) << tap;
    ASSERT_EQ(top(), "Cell_Src_NameSearch");
    // The choice is followed to three places: the button's title, the screen's city code and the
    // range sent to the server.
    EXPECT_EQ(names.m_btnCityName()->titleForState(ui::kControlStateNormal), "桥西区（燕山省清河市）");
    EXPECT_EQ(names.m_iCityCode(), 130104);
    search("温泉山庄");
    settleSearches();
    EXPECT_EQ(screenserver::field(nameRequests().back(), "range"), "city:130104");

    names.dealChangeCity();
    wait();
    auto& again = *topAs<Cell_Src_City_Change>();
    // The recent section now stands between the located city and the full list, so it is section 1
    // and the district just chosen is its row 0.
    EXPECT_EQ(headers(again), (std::vector<std::string>{"定位到的城市", "最近使用的城市", "全部城市"}));
    EXPECT_EQ(tree(again).cellForRowAtIndexPath({1, 0})->text(), "桥西区（燕山省清河市）");
    ASSERT_TRUE(tapRowReading(tree(again), "燕山省"));
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
        std::filesystem::create_directories(dir);
        h->saveScreenshot(std::string(dir) + "/search-area-tree.png");
    }
}

TEST_F(AreaChoiceTest, ABusyRegionTableOpensTheChoiceOnlyWhenItsRewriteEnds) {
    startWith(CellFactory::Instance().makeCell("Cell_Src_NameSearch"));
    auto& names = *topAs<Cell_Src_NameSearch>();
    // Sets the busy state by hand in place of a running rewrite, so the moment it ends is under
    // the test's control.
    UICityCode::Instance()->dealChangeAdrState(1);
    ASSERT_TRUE(h->tap(*names.m_btnCityName()));
    wait();
    EXPECT_EQ(top(), "Cell_Src_NameSearch");
    ASSERT_NE(h->topPanel(), nullptr);
    EXPECT_EQ(h->topPanel()->title(), "数据正在获取中...");
    // Without buttons the panel cannot be answered, so it stays until the table is ready.
    EXPECT_EQ(h->topPanel()->numberOfButtons(), 0);
    // The state has to return to 0 before the event is fired: the waiting screen reacts to the
    // event and must find the table free by then.
    UICityCode::Instance()->dealChangeAdrState(0);
    Cell::fireEvent(EVENT_ID_CITY_CODE_UPDATED);
    h->settle();
    wait();
    EXPECT_EQ(top(), "Cell_Src_City_Change");
    EXPECT_EQ(h->topPanel(), nullptr);
}

TEST_F(AreaChoiceTest, TheKeywordScreenFindsAreasAndKeepsFiveTypedTextsNewestFirst) {
    // The typed texts are kept in a store that outlasts the screen, so older ones would push into
    // the five counted here.
    ASSERT_TRUE(CitySrchHistory::Instance().clearSrchHistroyRecords());
    Cell_Src_City_Change& area = openAreaScreen(1);
    ASSERT_TRUE(h->tap(*area.m_searchBar()));
    wait();
    ASSERT_EQ(top(), "Cell_Src_CityChange_Histry");
    auto& keyword = *topAs<Cell_Src_CityChange_Histry>();
    // A quote, a percent sign and a semicolon all have a meaning in SQL or in format strings; the
    // text must come back unchanged.
    const std::string odd = "O'Neil 100%; drop";
    for (const std::string& text : std::vector<std::string>{"a1", "a2", "a3", "a4", odd, "a6", "a3", "a3"}) {
        keyword.m_searchBar()->setText(text);
        keyword.searchBarSearchButtonClicked(*keyword.m_searchBar());
    }
    // After a6 the list is a6, odd, a4, a3, a2, as a1 fell off as the sixth. Typing a3 again moves
    // it to the front instead of adding it twice, and the second a3 in a row changes nothing.
    EXPECT_EQ(keyword.m_arrHistoryData(), (std::vector<std::string>{"a3", "a6", odd, "a4", "a2"}));
    EXPECT_EQ(CitySrchHistory::Instance().getSrchHistroyRecords(), keyword.m_arrHistoryData());

    // Initial letters find the areas; a found district is chosen for the name search.
    keyword.m_searchBar()->setText("");
    // The tap gives the search bar the focus, so the letters typed next go into it.
    h->tap(*keyword.m_searchBar());
    ASSERT_TRUE(h->type("qxq"));
    EXPECT_TRUE(keyword.m_bIsSrch());
    ASSERT_TRUE(tapRowReading(*keyword.m_tableView(), "桥西区（燕山省清河市）"));
    EXPECT_EQ(top(), "Cell_Src_NameSearch");
    EXPECT_EQ(nameOf(*UILib_UIDef::changeCity()), "桥西区（燕山省清河市）");
    // Picking a found area stores the letters that were typed, not the name of the area.
    EXPECT_EQ(CitySrchHistory::Instance().getSrchHistroyRecords()->front(), "qxq");
}

TEST(AreaChoiceNameTest, ANameLongerThanTheRecordIsCutBetweenCharacters) {
    std::string longName;
    while (longName.size() < 300) longName += "长";  // three bytes each: 255 falls inside none
    longName = "x" + longName;                       // ... now it falls inside one
    // With the leading x, each character starts at 1 + 3k. The 84th ends at byte 253 and the 85th
    // would end at 256, past the 255 that fit, so it is dropped whole and 253 bytes remain.
    areachoice::keepChoice(areachoice::kKindProfile, longName, 460000);
    const UICityInfo& record = *UILib_UIDef::changeUserEditCity();
    const std::string kept(record.name, strnlen(record.name, sizeof record.name));
    EXPECT_EQ(kept.size(), 253u);
    EXPECT_EQ(kept, longName.substr(0, 253));
    EXPECT_EQ(record.code, 460000);
}

// Every area name of the region table, the longest too, stands in the bar right of the
// screen's title and clear of it, cut with "…" where its room ends, on both heights, in
// the name and the road search alike.
TEST_F(AreaChoiceTest, TheAreaInTheBarKeepsClearOfTheTitleForEveryNameOfTheRegionTable) {
    UICityCode& table = *UICityCode::Instance();
    std::vector<CityCodeRecord> rows(4096);
    int count = 0;
    ASSERT_EQ(table.getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt("", -1, static_cast<int>(rows.size()),
                                                                       rows.data(), &count),
              0);
    // Guards against an empty or nearly empty table, with which the loops below would pass without
    // testing much.
    ASSERT_GT(count, 10);
    std::string longest;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(table.getCityNameInfo(rows[static_cast<size_t>(i)]));
        // Length is counted in bytes here; whether the name is really too wide is measured with
        // the button's font further down.
        if (names.back().size() > longest.size()) longest = names.back();
    }
    const ui::Font font = ui::Font::systemFont(15);
    // Each search screen shows the name from its own record, so every screen is paired with the
    // record it reads.
    const struct {
        const char* screen;
        const char* title;
        UICityInfo* record;
    } screens[] = {{"Cell_Src_NameSearch", "名称搜索", UILib_UIDef::changeCity()},
                   {"Cell_Src_RoadSearch", "道路搜索", UILib_UIDef::changeIntersectionCity()}};
    for (const bool tall : {false, true}) {
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.screen) + (tall ? ", tall" : ", 480 points"));
            // The screens go before the harness they were shown in, and a new one is built for
            // each height and screen.
            navi_.reset();
            h.reset();
            h.emplace(UiHarness::Options{.tall = tall});
            startWith(CellFactory::Instance().makeCell(s.screen));
            auto* entry = topAs<SearchEntryCell>();
            ASSERT_NE(entry, nullptr);
            ui::Button& city = *entry->m_btnCityName();
            const double width = h->window().bounds().size.width;
            const ui::Rect title = searchui::titleBarTitleFrame(width, s.title);
            // Measures the title independently, so the frame that the next check relies on is
            // known to be as wide as the text.
            EXPECT_EQ(ui::Font::boldSystemFont(20).sizeOfText(s.title).width, title.size.width);
            EXPECT_GT(city.frame().minX(), title.maxX() + 2) << "clear of the title";
            EXPECT_LE(city.frame().maxX(), width - 5) << "inside the bar";
            EXPECT_GE(city.frame().size.width, 100) << "room for a city's name";
            for (const std::string& name : names) {
                // Writes the name straight into the record, without walking the tree, and
                // cityNameSet() then brings it to the button. The code can stay the same for all
                // names because only the title is looked at. The record is global and is therefore
                // emptied once its screen is done.
                std::snprintf(s.record->name, sizeof s.record->name, "%s", name.c_str());
                s.record->code = 130104;
                entry->cityNameSet();
                // The button keeps the full name as its title even where it is too long; the cut
                // happens only in drawing.
                ASSERT_EQ(city.titleForState(ui::kControlStateNormal), name);
                EXPECT_TRUE(controlsClear(*h)) << name;
            }
            // The loop ended on whichever name came last, so the longest is put back for the width
            // check and the picture.
            std::snprintf(s.record->name, sizeof s.record->name, "%s", longest.c_str());
            entry->cityNameSet();
            // Shows that the cut really occurs: if every name fitted, the checks above would say
            // nothing about a name that is too wide.
            EXPECT_GT(city.titleFont().sizeOfText(longest).width, city.frame().size.width) << longest << " is cut";
            if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
                std::filesystem::create_directories(dir);
                h->saveScreenshot(std::string(dir) + "/area-in-bar-" + s.screen + (tall ? "-tall" : "") + ".png");
            }
            *s.record = UICityInfo();
        }
    }
}

}  // namespace
}  // namespace pellox::test
