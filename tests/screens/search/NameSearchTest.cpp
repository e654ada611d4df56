// The search menu, the name search and its suggestions, typed and tapped through the
// harness against the reference server.
#include <gtest/gtest.h>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/search/Cell_Src_Main.h"
#include "screens/search/Cell_Src_NameSearch.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/Cell_Src_Suggest.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

// The cases type through search, let settleSearches bring the answers in, and then look at the
// stack, the toast, the dialog on top and the requests the server received. openNameSearch starts
// again from the menu, so a case can call it once per keyword or screen size.
class NameSearchTest : public SearchCase {
  protected:
    // The menu over the map, then the name search from it.
    Cell_Src_NameSearch& openNameSearch() {
        startWith(CellFactory::Instance().makeCell("Cell_Src_Main"));
        EXPECT_TRUE(h->tap(*h->findByName("nameSrchBtn")));
        wait();
        auto* screen = topAs<Cell_Src_NameSearch>();
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_NE(screen, nullptr) << top();
        return *screen;
    }
};

TEST_F(NameSearchTest, AKeywordTypedOnTheNameSearchOpensTheResultListAndIsKept) {
    // The history outlasts a screen. Emptied here, it leaves exactly one row in the list now and
    // exactly one text after the search.
    SrchServerIF::clearSrchHistoryInputRecords(kSrchName);
    Cell_Src_NameSearch& screen = openNameSearch();
    // Nothing chosen and no current area: the default area.
    EXPECT_EQ(screen.m_btnCityName()->titleForState(ui::kControlStateNormal), "北京市");
    EXPECT_EQ(screen.m_iCityCode(), 110000);
    ASSERT_EQ(screen.m_tableView()->numberOfRowsInSection(0), 1);
    ui::TableViewCell* clearRow = screen.m_tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(clearRow, nullptr);
    EXPECT_EQ(clearRow->text(), "清除历史输入");
    // With no text to clear, the row is shown but takes no taps.
    EXPECT_FALSE(clearRow->isUserInteractionEnabled());

    // While the server holds its answers the waiting dialog stays up and can be looked at; an
    // answer that came at once could close it first.
    ASSERT_TRUE(screenserver::server().hold(true));
    search("书香阁");
    ASSERT_NE(h->topPanel(), nullptr) << "no waiting dialog";
    EXPECT_EQ(h->topPanel()->title(), "数据正在获取中...");
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    ASSERT_EQ(top(), "Cell_Src_SearchResult");
    EXPECT_EQ(h->topPanel(), nullptr);
    // The newest request carries the area code the screen showed before the search.
    EXPECT_EQ(screenserver::field(nameRequests().back(), "range"), "city:110000");
    EXPECT_EQ(screen.m_historyInput(), std::vector<std::string>{"书香阁"});
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_Src_Main", "Cell_Src_NameSearch",
                                                 "Cell_Src_SearchResult"}));
}

TEST_F(NameSearchTest, BlankKeywordsAreRefusedWithAToast) {
    Cell_Src_NameSearch& screen = openNameSearch();
    // Requests are counted against what was there before, so those sent earlier do not matter.
    const size_t sent = nameRequests().size();
    const auto before = screen.m_historyInput();
    search("\xE3\x80\x80 ");
    // The refusal shows before anything is settled, so it does not depend on an answer from the
    // server.
    EXPECT_EQ(toastText(), "请输入关键字或首字母");
    EXPECT_EQ(h->topPanel(), nullptr);
    // Settling first gives a request sent by mistake the time to be counted.
    settleSearches();
    EXPECT_EQ(nameRequests().size(), sent);
    EXPECT_EQ(screen.m_historyInput(), before);
}

TEST_F(NameSearchTest, NoHitInTheAreaListsTheOtherAreasAndSearchesThere) {
    openNameSearch();
    search("海景度假村");
    settleSearches();
    ASSERT_EQ(top(), "Cell_Src_Suggest");
    auto& suggest = *topAs<Cell_Src_Suggest>();
    EXPECT_EQ(h->topPanel(), nullptr) << "leaving closes the waiting dialog";
    EXPECT_EQ(suggest.m_suggestLabel()->textValue(), "在北京市没有找到\"海景度假村\"");
    ui::TableView& list = *suggest.m_tableView();
    // The two rows show both forms of an area: a city with its province in brackets, and a
    // province by itself.
    ASSERT_EQ(list.numberOfRowsInSection(0), 2);
    EXPECT_EQ(list.cellForRowAtIndexPath({0, 0})->text(), "清河市(燕山省)");
    EXPECT_EQ(list.cellForRowAtIndexPath({0, 1})->text(), "琼海省");

    ASSERT_TRUE(h->tapRow(list, {0, 1}));
    settleSearches();
    // The keyword is searched again in the area of the row tapped, 460000, and no longer in the
    // default 110000.
    EXPECT_EQ(screenserver::field(nameRequests().back(), "range"), "city:460000");
    // One tap, one result list, though the list registers for answers while the answer
    // that pushed it is still being delivered; back goes back one screen.
    const std::vector<std::string> below{"PlainCell<1>", "Cell_Src_Main", "Cell_Src_NameSearch", "Cell_Src_Suggest"};
    std::vector<std::string> expected = below;
    expected.push_back("Cell_Src_SearchResult");
    // Comparing the whole stack catches a list pushed twice: that would make six screens where
    // five are expected.
    EXPECT_EQ(stack(), expected);
    EXPECT_EQ(topAs<Cell_Src_SearchResult>()->m_iTotalPoiCnt(), 2);
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    EXPECT_EQ(stack(), below);
}

TEST_F(NameSearchTest, InitialsTypedInTheFieldListWhatTheCharactersList) {
    // The names are copied out per keyword, because both searches are of the same kind and are
    // read from the same place.
    std::vector<std::vector<std::string>> lists;
    for (const char* keyword : {"博物馆", "bwg"}) {
        openNameSearch();
        search(keyword);
        settleSearches();
        ASSERT_EQ(top(), "Cell_Src_SearchResult") << keyword << ": " << toastText();
        auto& list = *topAs<Cell_Src_SearchResult>();
        std::vector<std::string> names;
        for (const SearchRslt& r : *SrchServerIF::getPOISearchResult(kSrchName)) names.push_back(r.poiName);
        // The total the list states equals the number of places held, so the comparison below
        // covers every hit and not just a first page.
        EXPECT_EQ(list.m_iTotalPoiCnt(), static_cast<int>(names.size())) << keyword;
        lists.push_back(names);
    }
    // Two empty lists would be equal too, so the first must hold something.
    EXPECT_FALSE(lists[0].empty());
    EXPECT_EQ(lists[0], lists[1]);
}

TEST_F(NameSearchTest, AKeywordThatNamesNothingToastsThatTheSearchFoundNothing) {
    for (const char* keyword : {"无此地名", "qqqq"}) {
        Cell_Src_NameSearch& screen = openNameSearch();
        search(keyword);
        settleSearches();
        EXPECT_EQ(top(), "Cell_Src_NameSearch") << keyword;
        EXPECT_EQ(h->topPanel(), nullptr) << keyword;
        EXPECT_EQ(toastText(), "搜索失败") << keyword;
        // The text is kept, and put first, even though the search found nothing.
        EXPECT_EQ(screen.m_historyInput().front(), keyword);
        // Both keywords expect the same toast, so one left over from the first round would let the
        // second pass wrongly.
        h->advance(5000);  // the toast goes
    }
}

TEST_F(NameSearchTest, CancellingTheWaitingDialogGivesNoCallbackAndNoToast) {
    openNameSearch();
    // Held back, the answer cannot arrive before the dialog is cancelled.
    ASSERT_TRUE(screenserver::server().hold(true));
    search("书香阁");
    ASSERT_NE(h->topPanel(), nullptr);
    ASSERT_TRUE(h->answer(0));  // "取消"
    // The answer is let go only after the cancel, so it comes in late and must open no screen and
    // raise no toast.
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_EQ(top(), "Cell_Src_NameSearch");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(h->topPanel(), nullptr);
}

TEST_F(NameSearchTest, AFailedSearchClosesTheDialogAndToastsTheCause) {
    struct Case {
        const char* what;
        nlohmann::json fault;
        const char* toast;
    };
    // The drop is set for two tries because a single one would be made good by the second try, and
    // no error would show.
    const Case cases[] = {
        {"network (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, "网络错误"},
        {"unreadable reply", {{"fault", "garbage"}}, "搜索失败"},
    };
    // Both faults hit the same screen, so the second round also shows that a failed search leaves
    // it able to search again.
    openNameSearch();
    for (const Case& c : cases) {
        // The fault is set right before the search, so that it meets this request and not an
        // earlier one.
        ASSERT_TRUE(fault(c.fault)) << c.what;
        h->tap(*h->findByName("m_searchBar"));
        search("书香阁");
        settleSearches();
        EXPECT_EQ(top(), "Cell_Src_NameSearch") << c.what;
        EXPECT_EQ(h->topPanel(), nullptr) << c.what;
        EXPECT_EQ(toastText(), c.toast) << c.what;
        h->advance(5000);  // the toast goes
    }
}

TEST_F(NameSearchTest, TheMenuOpensTheAreaSearch) {
    startWith(CellFactory::Instance().makeCell("Cell_Src_Main"));
    // The tap goes from the menu straight to the area search; the name search is not on the way.
    ASSERT_TRUE(h->tap(*h->findByName("areaSrchBtn")));
    wait();
    EXPECT_EQ(top(), "Cell_Src_City_Change");
    EXPECT_NE(h->findByText("省市区搜索"), nullptr);
}

// The keyboard the bar keeps up leaves "清除历史输入", the list's last row, wholly above it,
// and a tap on it asks before the history goes.
TEST_F(NameSearchTest, TheClearHistoryRowStandsAboveTheKeyboardAndAnswersATap) {
    struct Case {
        const char* name;
        bool tall;
        int entries;
    };
    const Case cases[] = {
        {"three texts on the small screen", false, 3},
        {"five texts on the small screen", false, 5},
        {"five texts on the tall screen", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old screens go before the harness that showed them, and the old harness before one
        // of the other height is built.
        navi_.reset();
        h.reset();
        h.emplace(UiHarness::Options{.tall = c.tall});
        SrchServerIF::clearSrchHistoryInputRecords(kSrchName);
        for (int i = 0; i < c.entries; ++i) SrchServerIF::Srch_HistoryInput_Insert_type("地点" + std::to_string(i), kSrchName);
        Cell_Src_NameSearch& screen = openNameSearch();
        ui::TableView& list = *screen.m_tableView();
        // An assertion that fails in here leaves only the lambda; the text in when tells which
        // stage it was.
        const auto clearRowAboveTheKeyboard = [&](const char* when) {
            ASSERT_TRUE(ui::Keyboard::isVisible(h->window())) << when;
            // The row that clears comes right after the texts, so its index is their number, read
            // afresh at each call: row 3 for three texts, row 4 once another is added.
            const ui::IndexPath clear{0, static_cast<int>(screen.m_historyInput().size())};
            // A row without a cell reads as an empty text, so the check fails with a message
            // instead of following a null pointer.
            ASSERT_EQ("清除历史输入", list.cellForRowAtIndexPath(clear) ? list.cellForRowAtIndexPath(clear)->text() : "")
                << when;
            const ui::Rect row = list.convertRect_toView(list.rectForRowAtIndexPath(clear), nullptr);
            // Both edges are measured in the window. The lower one may touch the keyboard's top
            // and the upper one the list's top, so the row is wholly in sight.
            EXPECT_LE(row.maxY(), ui::Keyboard::frameInWindow(h->window()).minY()) << when;
            EXPECT_GE(row.minY(), list.convertRect_toView(list.bounds(), nullptr).minY()) << when;
        };
        // The bar takes the keyboard as the screen appears.
        h->advance(ui::kScrollAnimationMs);
        clearRowAboveTheKeyboard("on appearing");

        // A drag of the list puts the keyboard away and the rows back; a tap into the bar
        // brings it up again.
        const ui::Point middle = h->centerOf(list);
        // The keyboard takes the lower part of the screen, so the drag stays above the list's
        // middle: with the middle at 300 it runs from 240 to 260.
        h->drag({middle.x, middle.y - 60}, {middle.x, middle.y - 40});
        h->advance(ui::kScrollAnimationMs);
        ASSERT_FALSE(ui::Keyboard::isVisible(h->window()));
        // No room is left reserved for the keyboard, and the offset lies within its range. Had the
        // list stayed at 50 with a range of 0 to 20, the clamp would give 20 and the check would
        // fail.
        EXPECT_EQ(0, list.keyboardRoom());
        EXPECT_EQ(list.verticalRange().clamp(list.contentOffset().y), list.contentOffset().y);
        ASSERT_TRUE(h->tap(*screen.m_searchBar()));
        h->advance(ui::kScrollAnimationMs);
        clearRowAboveTheKeyboard("after a tap into the bar");

        // A search adds its text to the list under the keyboard: the row stays above it.
        search("无此地名");
        // This keyword finds nothing, so the name search stays on top and its list can be looked
        // at again.
        settleSearches();
        EXPECT_EQ("无此地名", screen.m_historyInput().front());
        h->advance(ui::kScrollAnimationMs);
        clearRowAboveTheKeyboard("after a search");

        h->advance(5000);  // the search's toast goes
        clearRowAboveTheKeyboard("once the toast went");
        // The index is taken anew, since the search has added its text in the meantime.
        const ui::IndexPath clear{0, static_cast<int>(screen.m_historyInput().size())};
        ASSERT_TRUE(h->tapRow(list, clear));
        ASSERT_NE(nullptr, h->topPanel());
        EXPECT_EQ("确认清空历史输入吗？", h->topPanel()->title());
        // Button 0 confirms, and only then is the history expected to be empty.
        ASSERT_TRUE(h->answer(0));
        EXPECT_TRUE(screen.m_historyInput().empty());
    }
}

}  // namespace
}  // namespace pellox::test
