/*
 * Drives the favourites screen through a test window as a user would, by taps, typed text and
 * advanced time, and reads back what its tables and toasts show. SetUp prepares the stores, login
 * state and harness; open or openAsTheAppDoes then fills navi_ and screen_, which the tapping and
 * reading helpers use, so one of them has to run first. Group and record rows are reached through
 * shownCell, so the texts returned are those of rows showing in the table.
 */
#include "FavoritesCase.h"

#include <cstdlib>
#include <filesystem>

#include "engine/geo/SysFlags.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "screens/favorites/FavoritesScreens.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "screens/widgets/UIToast.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::test {

// The base set-up comes first because folder_, used right after it, belongs to the base case. The
// harness is made last, once the login state, the toast and the bottom cell are in place.
void FavoritesCase::SetUp() {
    UserStoreCase::SetUp();
    UserQJEDBManger::Instance().useDataFolder(folder_.slash());
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    UIToast::Instance();
    cells_.add<PlainCell<1>>("Cell_Map_FU_Normal");
    h.emplace();
}

void FavoritesCase::TearDown() {
    // A toast is held outside the case and would otherwise stay up into the next one.
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    screen_.reset();
    h.reset();
    navi_.reset();
    // useScreen may have set this flag, which outlives the harness, so the short screen is
    // restored for the next case.
    Sys_SetIPhone5(false);
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    UserQJEDBManger::Instance().useDataFolder("");
    UserStoreCase::TearDown();
}

Cell_Favorite_All& FavoritesCase::open() {
    navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
    h->start(navi_);
    screen_ = std::make_shared<Cell_Favorite_All>();
    navi_->pushViewController_animated(screen_, false);
    wait();
    return *screen_;
}

Cell_Favorite_All& FavoritesCase::openPage(int page) {
    Cell_Favorite_All& s = open();
    tapSegment(page);
    return s;
}

void FavoritesCase::useScreen(bool tall) {
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    // Screen, harness and stack are all dropped before the flag changes, so nothing laid out for
    // the old height is kept. The stores are left alone: records inserted before this call are
    // still there after it.
    screen_.reset();
    h.reset();
    navi_.reset();
    Sys_SetIPhone5(tall);
    h.emplace(UiHarness::Options{.tall = tall});
}

Cell_Favorite_All& FavoritesCase::openAsTheAppDoes(int page, int orientation) {
    registerFavoritesScreens();
    // The device is turned after the stack starts and before the favourites are pushed, so they
    // are opened in landscape rather than rotated into it.
    const bool turned = orientation != ui::kOrientationPortrait;
    navi_ = std::make_shared<UINavi>(turned ? CellBase::create<TurningPlainCell>()
                                            : CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
    h->start(navi_);
    if (turned) EXPECT_TRUE(h->rotateDevice(orientation));
    screen_ = std::dynamic_pointer_cast<Cell_Favorite_All>(CellFactory::Instance().makeCell("Cell_Favorite_All"));
    // EXPECT, not ASSERT, because the method returns a value and a fatal assertion can only leave
    // a void function.
    EXPECT_NE(screen_, nullptr);
    navi_->pushViewController_animated(screen_, false);
    wait();
    tapSegment(page);
    return *screen_;
}

void FavoritesCase::tapSegment(int page) {
    // The topmost chooser: the collection has one of its own.
    ui::View* top = navi_->topViewController()->view();
    auto* segment = dynamic_cast<ui::SegmentedControl*>(
        ui::UiDriver::findShown(*top, [](ui::View& v) { return v.name() == "m_segmentControl"; }));
    EXPECT_NE(segment, nullptr);
    if (segment) {
        // The middle of the segment in window coordinates: one 80 wide that starts at x 160 is
        // tapped at x 200.
        const ui::Rect r = segment->convertRect_toView(segment->rectForSegmentAtIndex(page), nullptr);
        h->tap(ui::Point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
    wait();
}

std::string FavoritesCase::toastText() {
    Toast* toast = Toast::getToastObject();
    // A toast that is gone or off the screen reads as empty, so a comparison with an expected text
    // fails.
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

// Row -1 stands for the group's own row, rows from 0 for its records. Null when the page has no
// table.
SectionTableCell* FavoritesCase::shownCell(int page, int section, int row) {
    SectionTableView* table = screen_->tableOfPage(page);
    return table ? table->showingCellAt(section, row) : nullptr;
}

std::vector<std::string> FavoritesCase::groupTexts(int page) {
    std::vector<std::string> texts;
    ui::TableView& table = *screen_->tableOfPage(page)->table();
    for (int s = 0; s < table.numberOfSections(); ++s) {
        SectionTableCell* cell = shownCell(page, s, -1);
        auto* label = cell ? dynamic_cast<ui::Label*>(cell->viewWithTag(5)) : nullptr;
        // A missing row or label still adds an entry, "?", so an index in the result is always the
        // group's number.
        texts.push_back(label ? label->textValue() : "?");
    }
    return texts;
}

std::vector<std::string> FavoritesCase::recordNames(int page) {
    std::vector<std::string> names;
    SectionTableView& list = *screen_->tableOfPage(page);
    const int open = list.openedSection();
    // With no group open the section is negative and the list is empty.
    if (open < 0) return names;
    for (int r = 0; r < list.table()->numberOfRowsInSection(open); ++r) {
        SectionTableCell* cell = shownCell(page, open, r);
        auto* label = cell ? dynamic_cast<ui::Label*>(cell->viewWithTag(3)) : nullptr;
        names.push_back(label ? label->textValue() : "?");
    }
    return names;
}

void FavoritesCase::tapGroup(int page, int group) {
    SectionTableCell* cell = shownCell(page, group, -1);
    ASSERT_NE(cell, nullptr) << "group " << group;
    ASSERT_TRUE(h->tap(*cell->backButton()));
    wait();
}

void FavoritesCase::answerText(const std::string& text, int button) {
    Actor_TextField_Dialog* dialog = screen_->textDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // An empty text types nothing and leaves the field as the dialog filled it.
    if (!text.empty()) {
        ASSERT_TRUE(h->type(text));
    }
    ASSERT_TRUE(h->answer(button));
    // Callers read the toast straight after this, so the screen is only settled, without the
    // longer wait().
    h->settle();
}

void FavoritesCase::picture(const std::string& name) {
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
        std::filesystem::create_directories(dir);
        h->saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
}

UserDataHistoryDestInfo FavoritesCase::destination(const std::string& name, double time, int n) {
    UserDataHistoryDestInfo d;
    d.name = name;
    // A different n gives a different place: n = 1 is 1060010000, n = 2 is 1060020000.
    d.stPos = GeoLocation(1060000000 + n * 10000, 360000000);
    d.time = userstore::secondsText(time);
    d.state = UserDataSyncState::New;
    return d;
}

userTrackInfo FavoritesCase::storedTrack(const std::string& name, uint32_t metres) {
    userTrackInfo track;
    track.name = name;
    track.category = "track";
    // Starting now puts the track in the first date group, 今天, which the cases open as group 0.
    track.start_time = userstore::secondsText(userstore::nowSeconds());
    track.distince = metres;
    track.points = "1060000000 360000000";
    track.state = UserDataSyncState::New;
    EXPECT_TRUE(UserDataTrackIF::InsertUserData(track));
    return track;
}

}  // namespace pellox::test
