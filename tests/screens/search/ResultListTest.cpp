// The result list: its rows, and its pages asked when it rests at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/ResultRow.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

// The tests share the inherited harness h, and count what was asked through nameRequests(). The
// two helpers go together: listOf opens the screen on a finished first page, and restAtEnd then
// brings that screen to the place where the next page is asked.
class ResultListTest : public SearchCase {
  protected:
    // The first page of a name search, then the list over the map.
    Cell_Src_SearchResult& listOf(const std::string& keyword) {
        // The search is sent and settled before the screen is made, so the list starts with the
        // first page already answered. Callers take a new reference from here whenever they
        // replace h.
        UISrchMethod::Instance().sreachName_name(110000, keyword);
        settleSearches();
        startWith(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(keyword, true, kSrchName));
        auto* list = topAs<Cell_Src_SearchResult>();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // The list scrolled to rest at its end.
    void restAtEnd(Cell_Src_SearchResult& list) {
        ui::TableView& table = *list.m_tableView();
        // The end offset is the content height less the visible height. The floor of 0 keeps a
        // list shorter than its table at the top: 300 points of rows in a 400 point table would
        // otherwise give -100.
        const double end = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset({0, end});
        // Settling here lets the list notice that it has come to rest before the caller goes on.
        h->settle();
    }
};

// Each round rests at the end and records the page number asked, until a round sends nothing. The
// list must then hold the whole total, in its own count and in its table rows alike.
TEST_F(ResultListTest, PagesAreAskedAtTheRestingEndUntilTheCappedTotal) {
    struct Case {
        const char* keyword;
        int total;
        std::vector<int> pages;  // pages asked on the way, in order
    };
    // With 32 rows to a page, 32 is full at once and asks nothing. 100 comes as 32 + 32 + 32 + 4,
    // so pages 2 to 4 are asked. 128 is four full pages, which checks that a full last page does
    // not lead to a fifth request.
    const Case cases[] = {
        {"书香阁", 32, {}},
        {"便民药房", 100, {2, 3, 4}},
        {"乐客快餐", 128, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        Cell_Src_SearchResult& list = listOf(c.keyword);
        EXPECT_EQ(list.m_iTotalPoiCnt(), c.total) << c.keyword;
        EXPECT_EQ(list.m_tableView()->numberOfRowsInSection(0), 32) << c.keyword;
        std::vector<int> asked;
        // Six rounds are more than the three pages the longest case needs plus the round that asks
        // nothing. A list that went on asking would leave extra numbers in asked and fail the
        // comparison below.
        for (int round = 0; round < 6; ++round) {
            // Counting anew in each round makes the check independent of requests sent by earlier
            // rounds or keywords.
            const size_t before = nameRequests().size();
            // While the waiting dialog shows, a second rest asks nothing.
            ASSERT_TRUE(screenserver::server().hold(true));
            // The answer is held back through both rests, so the second one falls while the first
            // request is still open. The size check after the release would see a second request
            // as before + 2.
            restAtEnd(list);
            restAtEnd(list);
            ASSERT_TRUE(screenserver::server().hold(false));
            settleSearches();
            const auto sent = nameRequests();
            ASSERT_LE(sent.size(), before + 1) << c.keyword;
            if (sent.size() == before) break;
            // The page number stands first in the field and stoi stops at the comma, so "2,32"
            // gives 2.
            asked.push_back(std::stoi(screenserver::field(sent.back(), "pageinfo")));
            EXPECT_FALSE(list.m_bIsSrchIng()) << c.keyword;
        }
        EXPECT_EQ(asked, c.pages) << c.keyword;
        EXPECT_EQ(list.m_iCurPoiCnt(), c.total) << c.keyword;
        EXPECT_EQ(list.m_tableView()->numberOfRowsInSection(0), c.total) << c.keyword;
        // The old harness goes before the next is built, so each keyword starts on a new one. The
        // list reference must not be used past this point.
        h.reset();
        h.emplace();
    }
}

// Here the end is reached by finger gestures instead of a set offset, so the glide and the bounce
// back are part of what leads to the request.
TEST_F(ResultListTest, FlicksThatComeToRestAtTheEndAskTheNextPage) {
    Cell_Src_SearchResult& list = listOf("便民药房");
    ui::TableView& table = *list.m_tableView();
    const size_t before = nameRequests().size();
    const ui::Point centre = h->centerOf(table);
    // Held: a quick answer would close the dialog before the loop sees it.
    ASSERT_TRUE(screenserver::server().hold(true));
    // The loop ends as soon as the waiting dialog shows. The limit of ten flicks keeps a list that
    // never asks from looping forever; the check after the loop then reports it.
    for (int flick = 0; flick < 10 && !list.isVisable(); ++flick) {
        // The finger moves up 300 points, from 150 below the centre to 150 above it, which carries
        // the rows towards the end.
        h->swipe({centre.x, centre.y + 150}, {centre.x, centre.y - 150}, 100);
        h->advance(4000);  // the glide and the bounce end
    }
    // The comparison is exact: after the bounce the table must lie at its end, neither short of it
    // nor past it.
    EXPECT_EQ(table.contentOffset().y, table.contentSize().height - table.bounds().size.height);
    EXPECT_TRUE(list.isVisable()) << "no page asked at the end";
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    ASSERT_EQ(nameRequests().size(), before + 1);
    EXPECT_EQ(screenserver::field(nameRequests().back(), "pageinfo"), "2,32");
    EXPECT_EQ(list.m_iCurPoiCnt(), 64);
    // The first new row is brought to the top.
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 32);
}

// Every row is compared with the search result of the same index. The two sets gather which
// directions and distance ranges turned up, so that the test also proves its data covers them.
TEST_F(ResultListTest, RowsShowNameDistanceAddressAndTurnedDirectionMark) {
    Cell_Src_SearchResult& list = listOf("环城驿站");
    ui::TableView& table = *list.m_tableView();
    std::set<int> directions;
    std::set<std::string> bands;
    for (int row = 0; row < list.m_iCurPoiCnt(); ++row) {
        // The row is brought on screen and settled before its cell is asked for. The jump is not
        // animated, so no scrolling is left to wait for.
        table.scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, ui::TableViewScrollPosition::None, false);
        h->settle();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr) << row;
        const SearchRslt& r = SrchServerIF::getPOISearchResult(kSrchName)->at(row);
        auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->textValue(), r.poiName);
        EXPECT_EQ(name->keyWord(), "环城驿站");
        const std::string dist =
            dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagDistance))->textValue();
        EXPECT_EQ(dist, UILibrary::Instance().FormatDist(static_cast<int32_t>(r.dist)));
        // Each bound is exclusive and the first match wins: 150 goes to "<200", and exactly 10
        // goes to "<100".
        bands.insert(r.dist < 10 ? "<10" : r.dist < 100 ? "<100" : r.dist < 200 ? "<200" : r.dist < 1000 ? "<1000"
                                           : r.dist < 10000 ? "<10000" : "beyond");
        EXPECT_EQ(dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagAddress))->textValue(),
                  r.addrName);
        auto* mark = cell->viewWithTag(Cell_Src_SearchResult::kTagDirection);
        EXPECT_NEAR(mark->rotation(), Cell_Src_SearchResult::directionRadians(r.distPlayDir), 1e-9);
        directions.insert(r.distPlayDir);
    }
    // Without these two counts the row checks could pass on results that all lie in one direction
    // or one distance range.
    EXPECT_EQ(directions.size(), 8u);
    EXPECT_EQ(bands.size(), 6u);
    // The loop leaves the table at its last row, so it goes back to the top for the picture, which
    // is saved only when the environment variable is set.
    table.setContentOffset({0, 0});
    h->settle();
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
        std::filesystem::create_directories(dir);
        h->saveScreenshot(std::string(dir) + "/search-result-list.png");
    }
}

// One cell is filled with longer and longer addresses. The address font starts at 15, shrinks to
// fit, and stops at 12, while the distance keeps 15 in every case.
TEST(ResultRowTest, TheGreyTextsShrinkToTheirWidthButNotBelowTwelvePoints) {
    UiHarness h;  // the pinned font
    struct Case {
        const char* what;
        std::string address;
        int32_t distance;
        // The address size is given as a range because the middle case depends on measured text;
        // equal bounds, as in 12 and 12, demand that exact size.
        double address_min, address_max;  // font size
        double distance_size;
    };
    const Case cases[] = {
        {"short", "长安街1号", 20, 15, 15, 15},
        {"a little long", "海淀区中关村大街二十七号院一号楼东门", 1234, 12.5, 14.5, 15},
        {"far too long", "北京市海淀区中关村大街二十七号院一号楼东门往北一百米路西", 12345, 12, 12, 15},
    };
    auto cell = resultrow::make("row", 28);
    auto* address = dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagAddress));
    auto* distance = dynamic_cast<ui::Label*>(cell->viewWithTag(Cell_Src_SearchResult::kTagDistance));
    ASSERT_TRUE(address && distance);
    for (const Case& c : cases) {
        resultrow::fill(*cell, {"书店", "", c.distance, c.address, 0});
        EXPECT_GE(address->font().size, c.address_min) << c.what;
        EXPECT_LE(address->font().size, c.address_max) << c.what;
        // At the floor of 12 the text may still be wider than its label, so the fit is required
        // only above it.
        if (address->font().size > 12) {
            EXPECT_LE(address->font().sizeOfText(c.address).width, address->bounds().size.width) << c.what;
        }
        EXPECT_EQ(distance->font().size, c.distance_size) << c.what;
    }
}

// The name takes the width the distance leaves free: one that fits only there shows whole,
// one longer than the row ends in dots before the distance's text; highlighted or plain,
// on both heights.
TEST(ResultRowTest, TheNameTakesTheWidthTheDistanceLeavesFree) {
    // An empty key stands for a plain name, any other for a highlighted one. Both kinds are tried
    // with a name that fits and with one that does not.
    const struct {
        const char* name;
        const char* key;
        bool whole;
    } cases[] = {
        {"正义烤鸭店公交站(4路,特8路)", "", true},
        {"正义烤鸭店公交站(4路)", "正义", true},
        {"正义烤鸭店公交站(4路,特8路,52路,107路,夜3路)", "", false},
        {"正义烤鸭店公交站(4路,特8路,52路,107路,夜3路)", "正义", false},
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        UiHarness h(UiHarness::Options{.tall = tall});
        ui::View& root = h.startPlainScreen();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + c.key);
            auto cell = resultrow::make("row", 28);
            // The row gets the width of the screen before anything is measured, since the room for
            // the name depends on it.
            cell->setFrame(ui::Rect(0, 0, root.bounds().size.width, resultrow::kHeight));
            root.addSubview(cell);
            auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(resultrow::kTagName));
            auto* distance = dynamic_cast<ui::Label*>(cell->viewWithTag(resultrow::kTagDistance));
            ASSERT_TRUE(name && distance);
            // What the row's own layout would show of the name.
            const double made = name->bounds().size.width - (*c.key ? name->subNum() : 0);
            resultrow::fill(*cell, {c.name, c.key, 450, "清源区中轴路51号", 0});
            h.settle();
            h.screenshot();
            const double width = name->font().sizeOfText(c.name).width;
            if (c.whole) {
                // This guards the case itself: a name that already fitted the row as made would
                // not show that fill widens it.
                ASSERT_GT(width, made) << "the row as it was made cuts the name";
                EXPECT_LE(width, name->bounds().size.width - (*c.key ? name->subNum() : 0));
                if (*c.key) {
                    EXPECT_FALSE(name->drewEllipsis());
                    // The count is in characters, not bytes, as a Chinese character here takes
                    // three bytes in UTF-8.
                    EXPECT_EQ(name->drawnCharacters(), static_cast<int>(ui::utf8Characters(c.name).size()));
                }
            } else {
                EXPECT_GT(width, name->bounds().size.width) << "cut";
                if (*c.key) EXPECT_TRUE(name->drewEllipsis());
            }
            // The distance text ends at the right edge of its label, so it starts at that edge
            // less its own width: an edge at 300 and a text of 40 give 260. A cut name must then
            // end between 230 and 260.
            const double distanceText =
                distance->frame().maxX() - distance->font().sizeOfText(distance->textValue()).width;
            EXPECT_LT(nameEnd(*name), distanceText) << "clear of the distance";
            if (!c.whole) EXPECT_GT(nameEnd(*name), distanceText - 30) << "up to the distance";
            // The row is taken away so that the next case is drawn alone in the same place.
            cell->removeFromSuperview();
        }
    }
}

// A name that fits the room the distance leaves it by a few points, fewer than the dots
// take, shows whole, highlighted or plain, upright and turned, on both heights; beside a
// distance a few points wider the same name is cut, its dots before the distance's text.
TEST(ResultRowTest, ANameThatFitsByAFewPointsShowsWhole) {
    const char* const kName = "迎宾大街长乐路口公交站(1路)";
    const struct {
        int32_t distance;
        // The two distances differ only in how much room their text takes; the longer one for 1500
        // leaves too little for the same name.
        bool whole;
    } distances[] = {{150, true}, {1500, false}};
    for (const bool tall : {false, true}) {
        for (const int orientation : {ui::kOrientationPortrait, ui::kOrientationLandscapeRight}) {
            SCOPED_TRACE(std::string(tall ? "tall" : "480 points") +
                         (orientation == ui::kOrientationPortrait ? ", upright" : ", turned"));
            UiHarness h(UiHarness::Options{.tall = tall});
            ui::View& root = h.startPlainScreen();
            // The screen is turned before any row is made, so the row width read from root below
            // is the turned one.
            if (orientation != ui::kOrientationPortrait) ASSERT_TRUE(h.rotateDevice(orientation));
            for (const char* key : {"公交站", ""}) {
                for (const auto& d : distances) {
                    SCOPED_TRACE(std::string(key) + " / " + std::to_string(d.distance) + " m");
                    auto cell = resultrow::make("row", 28);
                    cell->setFrame(ui::Rect(0, 0, root.bounds().size.width, resultrow::kHeight));
                    root.addSubview(cell);
                    auto* name =
                        dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(resultrow::kTagName));
                    auto* distance = dynamic_cast<ui::Label*>(cell->viewWithTag(resultrow::kTagDistance));
                    ASSERT_TRUE(name && distance);
                    resultrow::fill(*cell, {kName, key, d.distance, "永宁区迎宾大街178号", 0});
                    h.settle();
                    h.screenshot();
                    const double width = name->font().sizeOfText(kName).width;
                    const double dots = name->font().sizeOfText("...").width;
                    const double distanceText =
                        distance->frame().maxX() - distance->font().sizeOfText(distance->textValue()).width;
                    // What the row leaves the name past its end, short of the gap before the distance.
                    const double spare = distanceText - resultrow::kNameGap - name->frame().minX() - width;
                    const double drawn = name->bounds().size.width - (*key ? name->subNum() : 0);
                    if (d.whole) {
                        ASSERT_GT(spare, 0) << "the name fits";
                        // The spare room must be smaller than the dots, or the case would miss a
                        // layout that cuts a name because it keeps room for dots that are not
                        // needed.
                        ASSERT_LT(spare, dots) << "by fewer points than the dots take";
                        EXPECT_GE(drawn, width) << "room for the whole name";
                        if (*key) {
                            EXPECT_FALSE(name->drewEllipsis());
                            EXPECT_EQ(name->drawnCharacters(),
                                      static_cast<int>(ui::utf8Characters(kName).size()));
                        }
                    } else {
                        ASSERT_LT(spare, 0) << "the name does not fit";
                        EXPECT_LT(drawn, width) << "cut";
                        if (*key) {
                            EXPECT_TRUE(name->drewEllipsis());
                            // The lower bound keeps the cut from coming too early: the name must
                            // end within one font size of the gap.
                            EXPECT_GT(nameEnd(*name), distanceText - resultrow::kNameGap - name->font().size)
                                << "up to the distance, less than a character short";
                        }
                    }
                    EXPECT_LE(nameEnd(*name), distanceText - resultrow::kNameGap) << "clear of the distance";
                    cell->removeFromSuperview();
                }
            }
        }
    }
}

// Sectors go clockwise in steps of 45 degrees. Past the half turn the angle is given as negative,
// so sector 5 is -135 rather than 225, while sector 4 stays at +180. Both 8 and -1 lie outside 0
// to 7 and give 0.
TEST(ResultDirectionTest, EachSectorTurnsTheMarkClockwiseAndOthersLeaveItUpright) {
    const struct {
        int sector;
        double degrees;
    } cases[] = {{0, 0}, {1, 45}, {2, 90}, {3, 135}, {4, 180}, {5, -135}, {6, -90}, {7, -45}, {8, 0}, {-1, 0}};
    // The table is in degrees and the function answers in radians, so 90 is compared as about
    // 1.5708.
    for (const auto& c : cases)
        EXPECT_NEAR(Cell_Src_SearchResult::directionRadians(c.sector), c.degrees * M_PI / 180, 1e-9) << c.sector;
}

}  // namespace
}  // namespace pellox::test
