// The feature-introduction pages, the three-container pager and the tutorials' pages on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/scroll/PageControl.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "screens/framework/UseAndStudyManger.h"
#include "screens/settings/Cell_Set_UseGuide.h"
#include "screens/settings/Cell_Spectaular_Recipe.h"
#include "screens/widgets/Actor_Expand_PageView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// Puts the screen under test on a fresh navigation stack over a plain root cell, so a page that
// closes shows as the stack falling back to one controller. Tests that need a stack build `navi_`
// through show() or by hand. The landscape test leaves it null and asks the screen for its pages
// directly.
class IntroductionTest : public ::testing::Test {
  protected:
    // Each call replaces `navi_` and starts the harness on the new stack, so a second call in one
    // test looks at the new screen alone. Although the push is not animated, the clock is still
    // moved past the transition time, and callers get a screen that is in place.
    std::shared_ptr<Cell_Spectaular_Recipe> show(const std::vector<std::string>& pngs) {
        navi_ = std::make_shared<UINavi>(CellBase::create<PlainCell<1>>());
        navi_->setNavigationBarHidden(true);
        h.start(navi_);
        auto screen = Cell_Spectaular_Recipe::initCellWithPngs(pngs);
        navi_->pushViewController_animated(screen, false);
        h.advance(ui::kNavigationTransitionMs + 50);
        return screen;
    }
    // Pictures are written only when the variable names a folder. An ordinary run leaves no files.
    void picture(const std::string& name) {
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h.saveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    UiHarness h;
    std::shared_ptr<UINavi> navi_;
};

TEST_F(IntroductionTest, OnePictureIsOnePageThatCloses) {
    auto screen = show({"spec_introduction_3.png"});
    EXPECT_EQ(screen->numberOfPagesInPageScrollView(*screen->pageView()), 1);
    ui::View* close = h.findByName("closeButton");
    ASSERT_NE(close, nullptr);
    // The centre is (41.5 + 118.5, 333.5 + 16.5) = (160, 350), the middle of a 320-point width.
    // The half points come from the odd width and height.
    EXPECT_EQ(close->frame(), (ui::Rect{41.5, 333.5, 237, 33}));
    // The button belongs to the page and not to the screen around it, so it moves with that page.
    // The pointer comparison also needs the screen to hand back the very view that is showing, not
    // a new one for each request.
    EXPECT_EQ(close->superview(), screen->getViewAtPageIndex_orientation(0, ui::kOrientationPortrait).get());
    EXPECT_TRUE(controlsClear(h));
    picture("introduction");
    ASSERT_TRUE(h.tap(*close));
    // The pop is animated, so the stack is counted only after the transition has ended.
    ASSERT_TRUE(h.advanceUntil([&] { return !navi_->isInTransition(); }));
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
}

TEST_F(IntroductionTest, TheLastOfSeveralPagesClosesAndNoneWithoutPictures) {
    auto three = show(Cell_Spectaular_Recipe::introductionPngs());
    EXPECT_EQ(three->numberOfPagesInPageScrollView(*three->pageView()), 3);
    for (int page = 0; page < 3; ++page) {
        auto view = three->getViewAtPageIndex_orientation(page, ui::kOrientationPortrait);
        ASSERT_NE(view, nullptr);
        bool closes = false;
        // Looks at the page's direct subviews only. Of the indices 0, 1 and 2, just the last may
        // carry the button.
        for (const auto& sub : view->subviews()) closes = closes || sub->name() == "closeButton";
        EXPECT_EQ(closes, page == 2) << page;
    }
    EXPECT_FALSE(three->shouldAutorotateToInterfaceOrientation(ui::kOrientationLandscapeLeft));

    // An empty list has no page even at index 0, and with no last page there is nothing to carry a
    // close button.
    auto none = show({});
    EXPECT_EQ(none->getViewAtPageIndex_orientation(0, ui::kOrientationPortrait), nullptr);
    EXPECT_EQ(h.findByName("closeButton"), nullptr);
}

TEST_F(IntroductionTest, LandscapePicturesTakeTheNameBeforeTheFirstDot) {
    // One name has no dot and is taken whole: "intro" gives "intro_land.png". The other is cut at
    // its dot before the suffix goes on: "spec_introduction_1.png" gives
    // "spec_introduction_1_land.png".
    auto screen = Cell_Spectaular_Recipe::initCellWithPngs({"intro", "spec_introduction_1.png"});
    // The result is dropped. The call is there to have the view loaded before the orientation is
    // set, since this screen is never pushed.
    screen->view();
    screen->orientationActorPostion(ui::kOrientationLandscapeLeft);
    auto first = screen->getViewAtPageIndex_orientation(0, ui::kOrientationLandscapeLeft);
    auto second = screen->getViewAtPageIndex_orientation(1, ui::kOrientationLandscapeLeft);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "intro_land.png");
    EXPECT_EQ(second->name(), "spec_introduction_1_land.png");
    // The index is valid, yet the page is null: after the switch the screen answers for the
    // landscape pages alone.
    EXPECT_EQ(screen->getViewAtPageIndex_orientation(0, ui::kOrientationPortrait), nullptr) << "only one orientation";
}

TEST_F(IntroductionTest, TheTutorialsPagesArePagedThroughAgain) {
    edbfixture::TempFolder data;
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    ASSERT_NE(bundle, nullptr);
    UseAndStudyManger tutorials(data.slash(), std::string(bundle) + "/UseAndStudyList.plist");
    // The tutorial data has to be read before the manager is handed to the cells, because the
    // guide takes its pictures from it.
    ASSERT_TRUE(tutorials.dealUpDataUseAndStudy(false));
    Cell::setStudyManager(&tutorials);
    navi_ = std::make_shared<UINavi>(CellBase::create<PlainCell<1>>());
    navi_->setNavigationBarHidden(true);
    h.start(navi_);
    auto guide = CellBase::create<Cell_Set_UseGuide>();
    navi_->pushViewController_animated(guide, false);
    h.advance(ui::kNavigationTransitionMs + 50);

    const std::vector<std::string> pictures = tutorials.getAllPicture();
    ASSERT_EQ(pictures.size(), 3u) << "the shipped tutorials' pictures";
    EXPECT_EQ(guide->pictures(), pictures);
    Actor_Expand_PageView& pager = *guide->pageView();
    ASSERT_NE(pager.pageControl(), nullptr);
    EXPECT_EQ(pager.pageControl()->numberOfPages(), 3);
    EXPECT_TRUE(controlsClear(h));
    // Gives the tag of the picture showing, or 0 when the current page is missing or is no image
    // view. Tags count from one, so page 0 answers 1 and page 2 answers 3.
    const auto shown = [&] {
        auto* page = dynamic_cast<ui::ImageView*>(pager.currentSubView());
        return page ? page->tag() : 0;
    };
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(dynamic_cast<ui::ImageView*>(pager.currentSubView())->image().isNull());
    // Leftwards to the last page, which stays.
    for (int swipe = 0; swipe < 3; ++swipe) {
        // Three swipes over three pages go 0 to 1, 1 to 2, and then find no further page. The
        // second after each lets the paging come to rest before the next.
        h.swipe({260, 240}, {60, 240}, 200, 10);
        h.advance(1000);
    }
    EXPECT_EQ(pager.currentPage(), 2);
    EXPECT_EQ(pager.pageControl()->currentPage(), 2);
    EXPECT_EQ(shown(), 3);
    // The dots stand straight on the picture's light foot: beside them, inside the
    // control, the picture shows as it does at the same height outside it.
    ui::PageControl& dots = *pager.pageControl();
    // Converting to a null view gives window coordinates, the ones the pixel samples below are
    // taken in.
    const ui::Rect at = dots.convertRect_toView(dots.bounds(), nullptr);
    const double y = (at.minY() + at.maxY()) / 2;
    // The samples lie 3 points either side of the control's left edge at one height, so a
    // background painted by the control would show as a difference between them.
    const ui::Color inside = h.pixel({at.minX() + 3, y}), outside = h.pixel({at.minX() - 3, y});
    EXPECT_NEAR(inside.r, outside.r, 0.02f);
    EXPECT_NEAR(inside.g, outside.g, 0.02f);
    EXPECT_NEAR(inside.b, outside.b, 0.02f);
    // The current dot reads darker than that ground.
    const ui::Color ground = outside;
    bool darkDot = false;
    // The dots' positions are not worked out, so the whole width is scanned in one-point steps. A
    // pixel counts as dark when its three channels together lie more than 0.6 below the ground: a
    // ground of 2.7 needs one under 2.1.
    for (double x = at.minX(); x < at.maxX(); x += 1) {
        const ui::Color c = h.pixel({x, y});
        darkDot = darkDot || c.r + c.g + c.b < ground.r + ground.g + ground.b - 0.6f;
    }
    EXPECT_TRUE(darkDot) << "dots that show on the light picture";
    picture("use-guide");
    ASSERT_TRUE(h.tap(*h.findByName("returnBtn")));
    ASSERT_TRUE(h.advanceUntil([&] { return !navi_->isInTransition(); }));
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
    // Takes the address of the local manager out of the cells' shared setting while the manager
    // still exists.
    Cell::setStudyManager(nullptr);
}

// Pages named "page N"; records the page changes and drags it is told of.
class Pages : public Actor_Expand_PageViewDataSource {
  public:
    // std::nullopt stands for a source that cannot give a count, which the pager meets differently
    // from a number.
    explicit Pages(std::optional<int> count) : count_(count) {}
    std::optional<int> numberOfPageInCustomPage(Actor_Expand_PageView&) override { return count_; }
    // Builds a new view on each request, so tests tell pages apart by name and not by pointer. The
    // request is logged first, which lets a test prove that no page outside the count was wanted.
    std::shared_ptr<ui::View> customPage_viewAtPage(Actor_Expand_PageView&, int page) override {
        asked.push_back(page);
        auto view = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
        view->setName("page " + std::to_string(page));
        return view;
    }
    void changePageState(int page) override { changes.push_back(page); }
    void customPageWillDrag() override { ++drags; }

    // Tests change this directly to make the source grow or shrink under a pager already built.
    std::optional<int> count_;
    std::vector<int> asked;
    std::vector<int> changes;
    int drags = 0;
};

class ExpandPageViewTest : public ::testing::Test {
  protected:
    // The source is set before the pager joins the screen, because joining is when it asks for its
    // count and first pages. The source is a local of the test, passed by address and not owned by
    // the pager.
    Actor_Expand_PageView& place(Pages& pages) {
        view_ = std::make_shared<Actor_Expand_PageView>(ui::Rect{0, 20, 320, 400});
        view_->dataSource = &pages;
        h.startPlainScreen().addSubview(view_);
        h.settle();
        return *view_;
    }
    // A sideways swipe across the pager: leftwards shows the next page.
    void swipe(bool leftwards) {
        const ui::Point right{260, 200}, left{60, 200};
        h.swipe(leftwards ? right : left, leftwards ? left : right, 200, 10);
        h.advance(1000);
    }
    // A missing view reads "-", so a lost neighbour fails a comparison with a readable value
    // instead of a null dereference.
    static std::string name(ui::View* v) { return v ? v->name() : "-"; }

    UiHarness h;
    std::shared_ptr<Actor_Expand_PageView> view_;
};

TEST_F(ExpandPageViewTest, SwipesWalkThePagesKeepingTheNeighbours) {
    Pages pages(5);
    Actor_Expand_PageView& v = place(pages);
    ASSERT_NE(v.pageControl(), nullptr);
    EXPECT_EQ(v.pageControl()->numberOfPages(), 5);
    EXPECT_EQ(name(v.currentSubView()), "page 0");
    EXPECT_EQ(name(v.rightSubView()), "page 1");
    EXPECT_EQ(v.leftSubView(), nullptr);
    swipe(true);
    swipe(true);
    EXPECT_EQ(v.currentPage(), 2);
    EXPECT_EQ(name(v.leftSubView()), "page 1");
    EXPECT_EQ(name(v.currentSubView()), "page 2");
    EXPECT_EQ(name(v.rightSubView()), "page 3");
    EXPECT_EQ(v.pageControl()->currentPage(), 2);
    // From page 2 these reach 3 and 4. The third has no page to go to.
    swipe(true);
    swipe(true);
    swipe(true);
    EXPECT_EQ(v.currentPage(), 4) << "the last page stays";
    EXPECT_EQ(v.rightSubView(), nullptr);
    swipe(false);
    EXPECT_EQ(v.currentPage(), 3);
    // Page 0 is reported once on loading, the swipe refused at the end adds no entry, and the
    // swipe back adds the final 3.
    EXPECT_EQ(pages.changes, (std::vector<int>{0, 1, 2, 3, 4, 3}));
    // Six swipes were made, and the refused one counts as a drag too. More reports than swipes are
    // accepted.
    EXPECT_GE(pages.drags, 6);
}

TEST_F(ExpandPageViewTest, TwoPagesShowTwoDotsAndReachPageOneOnly) {
    Pages pages(2);
    Actor_Expand_PageView& v = place(pages);
    // Two pages are a case of their own in the pager. The checks below hold it to two dots, no
    // right neighbour on page 1 and no request for a page beyond the count.
    EXPECT_TRUE(v.twoPage());
    EXPECT_EQ(v.pageControl()->numberOfPages(), 2);
    swipe(true);
    EXPECT_EQ(v.currentPage(), 1);
    EXPECT_EQ(name(v.leftSubView()), "page 0");
    EXPECT_EQ(v.rightSubView(), nullptr);
    swipe(true);
    EXPECT_EQ(v.currentPage(), 1);
    for (int page : pages.asked) EXPECT_LT(page, 2) << "asked for a page it does not have";
}

TEST_F(ExpandPageViewTest, WithoutACountItStaysEmptyUntilReloaded) {
    Pages pages(std::nullopt);
    Actor_Expand_PageView& v = place(pages);
    // Without a count the pager reads as zero pages, makes no page control and asks for no page.
    EXPECT_EQ(v.numberOfPage(), 0);
    EXPECT_EQ(v.pageControl(), nullptr);
    EXPECT_TRUE(pages.asked.empty());
    // A count after a reload shows the page; one shorter than the current page shows the
    // last one it still has.
    pages.count_ = 3;
    // Taking the same pager off and adding it to a new screen makes it ask for the count again,
    // without a call to reload().
    view_->removeFromSuperview();
    h.startPlainScreen().addSubview(view_);
    h.settle();
    EXPECT_EQ(v.numberOfPage(), 3);
    swipe(true);
    swipe(true);
    EXPECT_EQ(v.currentPage(), 2);
    // The current page is 2 and the new count is 1, so the reload falls back to page 0.
    pages.count_ = 1;
    v.reload();
    EXPECT_EQ(v.currentPage(), 0);
    EXPECT_EQ(name(v.currentSubView()), "page 0");
}

}  // namespace
}  // namespace pellox::test
