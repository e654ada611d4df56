/*
 * Runs the tutorial screen through a UI harness: a manager decides from a picture list and a data
 * folder whether a tutorial is due, and a push puts it on the navigation stack together with its
 * screen. The tests then compare pages, button frames and screen pixels with the pictures
 * themselves. The manager has to load its list before a push asks it, and a transition has to end
 * before the stack is examined. Each test gets fresh folders, so a tutorial recorded as shown in
 * one cannot be missing in the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/scroll/PageControl.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/framework/RecordingCell.h"
#include "screens/framework/StudyFolders.h"
#include "screens/framework/UINavi.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UseAndStudyManger.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// Two pictures give a tutorial that pages, one gives a tutorial with nowhere to turn. The names
// after the semicolon are looked up again through UILib_Common for the colour checks, so they must
// be pictures it can load.
const foundation::StringDictionary kStudyScreenList{
    {"Cell_Load", "1,0,;study_load_1.png,study_load_2.png"},
    {"Cell_Set_User_Study", "1,0,;study_user_1.png"},
};

class StudyScreenTest : public ::testing::Test {
  protected:
    // The list is loaded in the body, once folders_ has written the shipped file and manager_ has
    // its paths.
    StudyScreenTest() : manager_(folders_.data.slash(), folders_.shipped()) { manager_.dealUpDataUseAndStudy(false); }

    // What the screen stack's push does: the new screen and its due tutorial in one change.
    void pushWithStudy(UINavi& nav, std::shared_ptr<ui::ViewController> screen, const std::string& key,
                       UseAndStudyManger& manager) {
        // Works on a copy of the stack, so screen and tutorial arrive in a single change with a
        // single transition.
        auto stack = nav.viewControllers();
        stack.push_back(std::move(screen));
        // A null result means no tutorial is due, and then only the screen is added.
        if (auto study = Cell_Spectaular_Study::studyCellDueFor(manager, key)) stack.push_back(study);
        // A failing ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(nav.setViewControllers_animated(stack, true));
        h.advanceUntil([&] { return !nav.isInTransition(); });
    }
    std::shared_ptr<UINavi> startStack(int mask = 2) {
        auto nav = std::make_shared<UINavi>(CellBase::create<RecordingCell>("Root", nullptr, mask));
        nav->setNavigationBarHidden(true);
        h.start(nav);
        return nav;
    }
    // Null when another screen is on top, so callers also use it to see that the tutorial has
    // gone.
    Cell_Spectaular_Study* studyOnTop(UINavi& nav) {
        return dynamic_cast<Cell_Spectaular_Study*>(nav.topViewController());
    }
    bool closeStudy(UINavi& nav) {
        auto* close = h.findByName("closeButton");
        if (!close || !h.tap(*close)) return false;
        // Both conditions are needed: "not in transition" also holds before the closing has begun.
        return h.advanceUntil([&] { return !nav.isInTransition() && !studyOnTop(nav); });
    }
    // The colour the picture has where the window point falls on the page that shows it.
    ui::Color pictureColour(const std::string& name, const ui::Point& windowPoint) {
        const ui::View* page = h.findByName(name);
        if (!page) return {};
        // A null view stands for the window, so the point is converted from window to page
        // coordinates.
        return colourAt(name, page->convertPoint_fromView(windowPoint, nullptr));
    }
    // The colour of the picture at its point.
    static ui::Color colourAt(const std::string& name, const ui::Point& p) {
        const ui::Image image = UILib_Common::Instance().getUIImageObject(name);
        // Image pixels are points times the picture's scale: at scale 2 the point (100, 200) reads
        // pixel (200, 400).
        return ui::colorAt(image, static_cast<int>(p.x * image.scale()), static_cast<int>(p.y * image.scale()));
    }

    // Must stay declared before manager_, whose constructor takes its paths from here.
    StudyFolders folders_{kStudyScreenList};
    UseAndStudyManger manager_;
    UiHarness h;
};

TEST_F(StudyScreenTest, TheTutorialShowsOnceAboveItsScreenAcrossRuns) {
    auto nav = startStack();
    auto x = CellBase::create<RecordingCell>("X", nullptr);
    pushWithStudy(*nav, x, "Cell_Load", manager_);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->viewControllers()[1], x) << "the tutorial sits above the new screen";
    auto* study = studyOnTop(*nav);
    ASSERT_NE(study, nullptr);
    EXPECT_FALSE(study->pageView()->pageControlHide());
    EXPECT_TRUE(h.near(h.pixel({100, 200}), pictureColour("study_load_1.png", {100, 200})));

    // The close button is on the last page only.
    auto* close = h.findByName("closeButton");
    // Found before any swipe, so the second page is already built while the first one shows.
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->superview()->name(), "study_load_2.png");
    h.swipe({280, 240}, {40, 240});
    ASSERT_TRUE(h.advanceUntil([&] { return !study->pageView()->scrollView().isDecelerating(); }));
    EXPECT_EQ(study->pageView()->getCurrentPageIndex(), 1);
    ASSERT_TRUE(closeStudy(*nav));
    EXPECT_EQ(nav->topViewController(), x.get()) << "closing reveals the screen";

    // Back to the root alone, so that a push without a tutorial gives exactly 1 + 1 = 2 screens.
    nav->popViewControllerAnimated(false);
    h.settle();
    pushWithStudy(*nav, CellBase::create<RecordingCell>("X", nullptr), "Cell_Load", manager_);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "shown once";

    // A new run over the same data folder.
    nav->popViewControllerAnimated(false);
    h.settle();
    // Shares only the folders with manager_, so the knowledge that the tutorial was shown must
    // come from disk.
    UseAndStudyManger nextRun(folders_.data.slash(), folders_.shipped());
    ASSERT_TRUE(nextRun.dealUpDataUseAndStudy(false));
    pushWithStudy(*nav, CellBase::create<RecordingCell>("X", nullptr), "Cell_Load", nextRun);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(studyOnTop(*nav), nullptr);
}

TEST_F(StudyScreenTest, OnePictureHasNoPageControlAndTheCloseButton) {
    auto nav = startStack();
    pushWithStudy(*nav, CellBase::create<RecordingCell>("Below", nullptr), "Cell_Set_User_Study", manager_);
    auto* study = studyOnTop(*nav);
    ASSERT_NE(study, nullptr);
    EXPECT_TRUE(study->pageView()->pageControlHide());
    EXPECT_TRUE(study->pageView()->pageControl().isHidden());
    auto* close = h.findByName("closeButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->frame(), (ui::Rect{280, 12, 24, 24}));
    EXPECT_EQ(close->superview()->name(), "study_user_1.png");
    EXPECT_TRUE(h.near(h.pixel({100, 200}), pictureColour("study_user_1.png", {100, 200})));

    // The same swipe that turns the two-page tutorial. The wait is not asserted, since the page
    // index below is what counts.
    h.swipe({280, 240}, {40, 240});
    h.advanceUntil([&] { return !study->pageView()->scrollView().isDecelerating(); });
    EXPECT_EQ(study->pageView()->getCurrentPageIndex(), 0) << "one page never turns";
    ASSERT_TRUE(closeStudy(*nav));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(StudyScreenTest, LandscapeShowsTheLandscapePictures) {
    auto nav = startStack(26);
    // Turned before the push, so the tutorial comes up in landscape from the start.
    ASSERT_TRUE(h.rotateDevice(3));
    pushWithStudy(*nav, CellBase::create<RecordingCell>("Below", nullptr, 26), "Cell_Set_User_Study", manager_);
    auto* study = studyOnTop(*nav);
    ASSERT_NE(study, nullptr);
    auto* page = h.findByName("study_user_1_land.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frame().size, (ui::Size{480, 300}));
    auto* close = h.findByName("closeButton");
    ASSERT_NE(close, nullptr);
    // 440 + 24 leaves 16 points to the right edge of the 480-point page.
    EXPECT_EQ(close->frame(), (ui::Rect{440, 9, 24, 24}));
    const ui::Color land = pictureColour("study_user_1_land.png", {100, 100});
    const ui::Point onPage = page->convertPoint_fromView({100, 100}, nullptr);
    // Without this check the pixel comparison could pass with the portrait picture showing.
    ASSERT_FALSE(h.near(land, colourAt("study_user_1.png", onPage))) << "the two pictures must differ there";
    EXPECT_TRUE(h.near(h.pixel({100, 100}), land));
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h.saveScreenshot(std::string(dir) + "/study-landscape.png");
    ASSERT_TRUE(closeStudy(*nav));
}

TEST_F(StudyScreenTest, PagesOutsideThePicturesAreNone) {
    auto study = Cell_Spectaular_Study::initCellWithPngs({});
    EXPECT_EQ(study->getViewAtPageIndex_orientation(0, 1), nullptr);
    auto two = Cell_Spectaular_Study::initCellWithPngs({"study_load_1.png", "study_load_2.png"});
    // The view is loaded first, then the call for orientation 1 builds the portrait pages that the
    // lookups below find.
    two->view();
    two->portraitActorPostion(1);
    EXPECT_NE(two->getViewAtPageIndex_orientation(1, 1), nullptr);
    EXPECT_EQ(two->getViewAtPageIndex_orientation(2, 1), nullptr);
    EXPECT_EQ(two->getViewAtPageIndex_orientation(-1, 1), nullptr);
    EXPECT_EQ(two->getViewAtPageIndex_orientation(0, 3), nullptr) << "no landscape views built";
}

TEST_F(StudyScreenTest, TheShippedListNamesPicturesOfTheBundle) {
    edbfixture::TempFolder data;
    // Given no list path, this manager reads the bundle's own list instead of the fixture's.
    UseAndStudyManger shipped(data.slash());
    ASSERT_TRUE(shipped.dealUpDataUseAndStudy(true));
    EXPECT_EQ(shipped.getPiture("Cell_Load").size(), 2u);
    EXPECT_EQ(shipped.getPiture("Cell_Set_User_Study").size(), 1u);
    EXPECT_FALSE(shipped.isShowPictr("Cell_Set_Compass")) << "an entry without pictures";
    for (const std::string& name : shipped.getAllPicture()) {
        EXPECT_FALSE(UILib_Common::Instance().getUIImageObject(name).isNull()) << name;
        // The landscape name is cut at the first dot: "study_load_1.png" becomes
        // "study_load_1_land.png".
        const std::string land = name.substr(0, name.find('.')) + "_land.png";
        EXPECT_FALSE(UILib_Common::Instance().getUIImageObject(land).isNull()) << land;
    }
    for (const char* button : {"spec_study_delete.png", "spec_study_delet_push.png"})
        EXPECT_FALSE(UILib_Common::Instance().getUIImageObject(button).isNull()) << button;
}

}  // namespace
}  // namespace pellox::test
