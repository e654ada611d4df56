// The favourites' edits: mark groups added up to ten, deletes logged out and in, and the
// open mark group after a group is deleted.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "FavoritesCase.h"
#include "screens/account/FormAboveKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::test {
namespace {

using FavoritesEditingTest = FavoritesCase;

// Every name goes through the dialog and is judged by its toast. The steps depend on one another:
// the refusals at the end are asked when ten groups are already stored.
TEST_F(FavoritesEditingTest, GroupsStopAtTenAndNamesAreChecked) {
    Cell_Favorite_All& s = openPage(1);
    s.editStaeSet();
    wait();
    ASSERT_FALSE(h->findByName("insertButton")->isHidden());
    picture("favorites-marks-editing");
    EXPECT_TRUE(controlsClear(*h));
    struct Step {
        std::string name;
        const char* toast;
    };
    std::vector<Step> steps;
    // 家 and 公司 are there from the start, so the eight names from 分组3 to 分组10 bring the count to
    // exactly ten.
    for (int i = 3; i <= 10; ++i) steps.push_back({"分组" + std::to_string(i), "添加成功"});
    steps.push_back({"公司", "分组名称已经存在，请使用其他名称"});  // before the count
    steps.push_back({"分组11", "标记点分组已满，添加前请先删除其他分组"});
    // Blank text also gets its own message with ten groups stored, so the empty check comes before
    // the limit too.
    steps.push_back({"  ", "输入的内容不能为空"});
    for (const Step& step : steps) {
        ASSERT_TRUE(h->tap(*h->findByName("insertButton")));
        answerText(step.name);
        EXPECT_EQ(toastText(), step.toast) << step.name;
        // Added or refused, each answer must clear the pending question before the next tap on the
        // insert button.
        EXPECT_EQ(s.alertType(), FavoriteAlert::None);
        wait();
    }
    EXPECT_EQ(s.markGroups().size(), 10u);

    // The first group is never deleted: refused before any question.
    s.fristEditResponse_cellFristIndexPath(*s.tableOfPage(1), 0);
    EXPECT_EQ(toastText(), "默认分组不允许删除或编辑");
    EXPECT_EQ(s.alertType(), FavoriteAlert::None);
    EXPECT_EQ(h->topPanel(), nullptr);
}

// The same delete is run in both login states. Logged out, the record leaves the store at once;
// logged in, it stays, marked Deleted and counted as not yet sent.
TEST_F(FavoritesEditingTest, DeletingADestinationGroupRemovesOrQueuesByLogin) {
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "logged out");
        LoginUserInfo::Instance().setUserLogined(loggedIn ? UserLoginState::NotRenewed : UserLoginState::Nobody);
        UserDataHistoryDestInfo d = destination(loggedIn ? "王府井" : "西单", userstore::nowSeconds(), loggedIn ? 2 : 1);
        ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d));
        const auto stored = UserDataHistoryDestIF::GetUserData();
        // Exactly one record in the second pass as well, because the logged-out pass before it
        // really removed its own. With the passes swapped, the queued record could still be in the
        // store here.
        ASSERT_TRUE(stored && stored->size() == 1u);
        const std::string id = stored->front().infoID;
        Cell_Favorite_All& s = open();
        s.editStaeSet();
        wait();
        // Group 0 is 今天, where a destination dated now falls. The table's callback is called
        // directly instead of tapping the row's button.
        s.fristEditResponse_cellFristIndexPath(*s.tableOfPage(0), 0);
        ASSERT_NE(h->topPanel(), nullptr);
        ASSERT_TRUE(h->answer(0));
        h->settle();
        EXPECT_EQ(toastText(), "删除成功");
        // The date group's row stays after its records are deleted, with a count of zero.
        EXPECT_EQ(groupTexts(0)[0], "今天(0)");
        if (loggedIn) {
            EXPECT_EQ(UserDataHistoryDestManger::Instance().getUserDataState(id), UserDataSyncState::Deleted);
            EXPECT_EQ(UserDataHistoryDestIF::getNoSendHistoryDestDataCnt(), 1);
        } else {
            EXPECT_FALSE(UserDataHistoryDestIF::getUserDataWithInfoID(id).has_value());
        }
        navi_->popViewControllerAnimated(false);
        wait();
    }
}

// A group deleted above the open one shifts the indexes below it. The screen has to follow the
// open group itself, not its old number.
TEST_F(FavoritesEditingTest, DeletedGroupLeavesTheOpenAndLoadedGroupsAgreeing) {
    for (const char* name : {"朋友", "饭馆"}) {
        UserDataGroup g;
        g.GroupName = name;
        ASSERT_EQ(UserDataMarkIF::InsertGroupData(g), 0);
    }
    Cell_Favorite_All& s = openPage(1);
    // The groups are 家 0, 公司 1, 朋友 2 and 饭馆 3.
    tapGroup(1, 3);  // 饭馆
    EXPECT_EQ(s.markGroupNum(), 3);
    s.editStaeSet();
    wait();
    s.fristEditResponse_cellFristIndexPath(*s.tableOfPage(1), 2);  // 朋友, before the open one
    ASSERT_TRUE(h->answer(0));
    h->settle();
    EXPECT_EQ(toastText(), "删除成功");
    // With 朋友 gone from index 2, 饭馆 moves from 3 to 2, and the number kept for the open group
    // moves with it.
    EXPECT_EQ(s.markGroupNum(), 2);
    ASSERT_TRUE(s.loadedMarkGroup().has_value());
    EXPECT_EQ(s.loadedMarkGroup()->name, "饭馆");
    // The section is closed by the delete, although the loaded group is still 饭馆.
    EXPECT_EQ(s.tableOfPage(1)->openedSection(), -1) << "no row names another group than the loaded one";
    EXPECT_EQ(groupTexts(1), (std::vector<std::string>{"家(默认0)", "公司(0)", "饭馆(0)"}));
}

// A whole group deleted while another group of the page is open: the open group keeps its
// rows, and a tap on one opens its record.
TEST_F(FavoritesEditingTest, DeletingAGroupKeepsTheOpenGroupOfThePage) {
    const double now = userstore::nowSeconds();
    // Sixty days back, 5,184,000 seconds, is older than last week on whatever weekday the case
    // runs, so these records fall in 更早, group 3.
    const double longAgo = now - 60 * 86400.0;
    for (const auto& [name, time, n] : {std::tuple{"西单", now, 1}, std::tuple{"旧宫", longAgo, 2}}) {
        UserDataHistoryDestInfo d = destination(name, time, n);
        ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d));
    }
    // The codes split the two cameras between groups 0 and 1, so one group can be deleted while
    // the other stays open.
    for (const auto& [name, code, n] : {std::tuple{"自家门口", 0, 1}, std::tuple{"路口红灯", 1, 2}}) {
        userEeyeInfo eye;
        eye.name = name;
        eye.code = code;
        eye.category = "eeye";
        eye.stPos = GeoLocation(1060000000 + n * 10000, 360000000);
        eye.time = userstore::secondsText(now);
        eye.state = UserDataSyncState::New;
        ASSERT_TRUE(UserDataEeyeIF::InsertUserData(eye));
    }
    for (const auto& [name, time, n] : {std::tuple{"今天的路", now, 1}, std::tuple{"去年的路", longAgo, 2}}) {
        userTrackInfo track;
        track.name = name;
        track.category = "track";
        track.start_time = userstore::secondsText(time);
        track.distince = 2300;
        track.points = std::to_string(1060000000 + n * 10000) + " 360000000";
        track.state = UserDataSyncState::New;
        ASSERT_TRUE(UserDataTrackIF::InsertUserData(track));
    }
    struct Case {
        int page;
        int deleted;  // group 0 stays open
        const char* openRecord;
        bool opensTrack;  // a tap on the record opens the track's map, else the record's
    };
    // Pages 0 and 3 are grouped by date and lose 更早, group 3; page 2 loses its group 1. The group
    // left open comes before the deleted one in each case, so its index must not change.
    const Case cases[] = {
        {0, 3, "西单", false},
        {2, 1, "自家门口", false},
        {3, 3, "今天的路", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Cell_Favorite_All& s = openPage(c.page);
        tapGroup(c.page, 0);
        ASSERT_EQ(recordNames(c.page), (std::vector<std::string>{c.openRecord}));
        s.editStaeSet();
        wait();
        s.fristEditResponse_cellFristIndexPath(*s.tableOfPage(c.page), c.deleted);
        ASSERT_TRUE(h->answer(0));
        h->settle();
        EXPECT_EQ(toastText(), "删除成功");
        // Called a second time to leave editing, so that the open group and its rows are checked
        // in the normal state and the record can be opened.
        s.editStaeSet();
        wait();
        EXPECT_EQ(s.tableOfPage(c.page)->openedSection(), 0);
        EXPECT_EQ(recordNames(c.page), (std::vector<std::string>{c.openRecord}));
        // Row 0 of group 0 must still lead to a record after the delete: the open group's loaded
        // data is used here, not just its label.
        ASSERT_TRUE(s.secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(*s.tableOfPage(c.page), 0, 0));
        wait();
        ui::ViewController* top = navi_->viewControllers().back().get();
        EXPECT_TRUE(c.opensTrack ? dynamic_cast<Cell_OpenMap_UserTrack*>(top) != nullptr
                                 : dynamic_cast<Cell_OpenMap_UserData*>(top) != nullptr);
        // Back to the bottom screen before the next page's case opens the favourites anew.
        navi_->popToRootViewControllerAnimated(false);
        wait();
    }
}

// The rename goes through the row's own button and the text dialog, then is checked both in the
// list and in the store.
TEST_F(FavoritesEditingTest, TrackRenamedFromItsRowButton) {
    const userTrackInfo track = storedTrack("轨迹1", 2300);
    Cell_Favorite_All& s = openPage(3);
    EXPECT_EQ(groupTexts(3)[0], "今天(1)");
    tapGroup(3, 0);
    ASSERT_EQ(recordNames(3), (std::vector<std::string>{"轨迹1"}));
    ui::View* rename = h->findByName("trackEditButton");
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(controlsClear(*h));
    ASSERT_TRUE(h->tap(*rename));
    EXPECT_EQ(s.alertType(), FavoriteAlert::RenameTrack);
    // The blanks around the name are typed on purpose: the list must show it without them.
    answerText(" 回家路 ");
    EXPECT_EQ(toastText(), "修改成功");
    wait();
    EXPECT_EQ(recordNames(3), (std::vector<std::string>{"回家路"}));
    const auto stored = UserDataTrackIF::GetUserData();
    ASSERT_TRUE(stored && stored->size() == 1u);
    // Editing a record the server has never received must not turn it into a changed one; it still
    // has to be sent as new.
    EXPECT_EQ(stored->front().state, UserDataSyncState::New) << "a track never sent stays new";
}

// A track row's detail reads whole, its length too: on a second line where one line beside
// the edit button does not hold it.
TEST_F(FavoritesEditingTest, ATrackRowShowsItsLengthWholeBesideItsEditButton) {
    // 12300 metres reads as 12km in the detail, so the length is shown in whole kilometres.
    const userTrackInfo track = storedTrack("轨迹1", 12300);
    openPage(3);
    tapGroup(3, 0);
    // Built with the function for track details from the stored time and length, so the label can
    // be found by its exact text.
    const std::string detail = favoriterows::trackDetail(track.start_time, track.distince);
    ASSERT_NE(detail.find(" 长度:12km"), std::string::npos) << detail;
    auto* label = dynamic_cast<ui::Label*>(h->findByText(detail));
    ASSERT_NE(label, nullptr);
    const std::vector<std::string> lines = label->lines();
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(label->font().sizeOfText(line).width, label->bounds().size.width) << line;
        joined += line;
    }
    EXPECT_EQ(joined.find("…"), std::string::npos) << joined;
    // Searched without the leading space used above, since a line break may fall at that space and
    // drop it from the joined lines.
    EXPECT_NE(joined.find("长度:12km"), std::string::npos) << joined;
    // Half a unit is allowed for rounding: two lines of 15 need a label at least 29.5 high.
    EXPECT_LE(label->font().lineHeight() * static_cast<double>(lines.size()), label->bounds().size.height + 0.5)
        << "every line inside the label";
    ui::View* edit = h->findByName("trackEditButton");
    ASSERT_NE(edit, nullptr);
    // Both rectangles are taken in window coordinates, so they can be compared whatever views the
    // label and the button lie in.
    const ui::Rect shown = label->convertRect_toView(label->bounds(), nullptr);
    EXPECT_LE(shown.maxX(), edit->convertRect_toView(edit->bounds(), nullptr).minX()) << "clear of the edit button";
    ui::View* row = label->superview();
    ASSERT_NE(row, nullptr);
    // The frame is already in the coordinates of the row, its superview, and needs no conversion.
    EXPECT_LE(label->frame().maxY(), row->bounds().maxY()) << "inside its row";
    EXPECT_TRUE(controlsClear(*h));
}

TEST_F(FavoritesEditingTest, LeavingAPageEndsItsEditState) {
    // A record gives page 0 something to edit; page 2 is left empty, which is why the button ends
    // up disabled there.
    UserDataHistoryDestInfo d = destination("西单", userstore::nowSeconds(), 1);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d));
    Cell_Favorite_All& s = open();
    ASSERT_TRUE(s.editButton()->isEnabled());
    s.editStaeSet();
    EXPECT_EQ(s.editButton()->titleForState(ui::kControlStateNormal), "完成");
    EXPECT_TRUE(s.tableOfPage(0)->isEditState());
    s.scrollViewDidEndDecelerating_endIndex(*s.mainView(), 0);  // the page already shown
    EXPECT_TRUE(s.tableOfPage(0)->isEditState());
    // Arriving at another page is what ends the editing, on the page that was left as well as on
    // the button.
    s.scrollViewDidEndDecelerating_endIndex(*s.mainView(), 2);
    EXPECT_EQ(s.editButton()->titleForState(ui::kControlStateNormal), "编辑");
    EXPECT_FALSE(s.tableOfPage(0)->isEditState());
    // No cameras: nothing to edit on that page.
    EXPECT_FALSE(s.editButton()->isEnabled());
}

// The group-name dialog, asked for by a rename and by a new group, its field tapped again
// after Done put the keyboard away: the field, 确定 and 取消 whole above the keyboard and
// under the status bar, the screen's bar unmoved, the dialog back in the middle after; on
// both heights, and in landscape, where the favourites open over the turned guidance.
TEST_F(FavoritesEditingTest, TheGroupNameDialogsFieldAndButtonsStayAboveTheKeyboard) {
    for (const FormScreen& on : kFormScreens) {
        SCOPED_TRACE(on.screen);
        useScreen(on.tall);
        Cell_Favorite_All& s = openAsTheAppDoes(1, on.orientation);
        const struct {
            const char* how;
            // Group 1 is used because the default group, 0, offers no rename. An ASSERT inside a
            // lambda leaves only the lambda, so the loop runs it under ASSERT_NO_FATAL_FAILURE.
            std::function<void()> ask;
        } asks[] = {
            {"rename", [&] { ASSERT_TRUE(h->tap(*s.tableOfPage(1)->showingCellAt(1, -1)->rightAessButton())); }},
            {"new group",
             [&] {
                 // The insert button belongs to the edit state, so editing is started first. This
                 // is the second of the two questions, so the rename is asked before editing
                 // begins.
                 ASSERT_TRUE(h->tap(*s.editButton()));
                 wait();
                 ASSERT_TRUE(h->tap(*h->findByName("insertButton")));
             }},
        };
        for (const auto& a : asks) {
            SCOPED_TRACE(a.how);
            ASSERT_NO_FATAL_FAILURE(a.ask());
            h->settle();
            Actor_TextField_Dialog* dialog = s.textDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            ASSERT_TRUE(dialog->textField()->isFirstResponder());
            // Return only puts the keyboard away: the dialog has to stay up, or there would be no
            // field left to tap again.
            ASSERT_TRUE(h->pressReturn());
            h->settle();
            ASSERT_TRUE(dialog->isVisible());
            const std::vector<ui::Button*> buttons = dialog->buttons();
            ASSERT_EQ(buttons.size(), 2u);
            // The views in order: those that must not move, the field, the buttons to keep whole
            // above the keyboard, and the height of the status bar they must stay under.
            const FormViews views{{h->findByName("m_titleBar"), s.editButton()},
                                  dialog->textField(),
                                  {buttons.begin(), buttons.end()},
                                  ui::kStatusBarHeight};
            ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(
                *h, views, std::string("favorites-group-dialog-keyboard") + on.picture));
            // Cancelling changes no name, so the next question and the next screen start from the
            // same groups.
            ASSERT_TRUE(h->answer(1));  // 取消
            h->settle();
        }
    }
}

// A name of nothing but blanks, typed or given by the input method (its full-width
// spaces), is an empty one: a mark group added or renamed and a track renamed are refused
// with "输入的内容不能为空" and nothing changes, on either screen's height.
TEST_F(FavoritesEditingTest, BlankNamesAreRefusedAsEmptyOnes) {
    // Stored once, before the loop: useScreen leaves the stores alone, so both screen heights work
    // on this same track.
    const userTrackInfo track = storedTrack("轨迹1", 2300);
    // Plain spaces, two full-width ones, and a mix with a tab, since a trim that knows only ASCII
    // blanks would let the second through.
    const std::vector<std::string> blanks = {"   ", "\u3000\u3000", " \u3000\t"};
    // Opens the dialog anew for each blank through ask. Three kinds of edit with three blanks on
    // two heights make 18 refusals. It reads screen_ because no screen is open yet where the
    // lambda is made.
    const auto refused = [&](const std::function<void()>& ask, int kind) {
        for (const std::string& blank : blanks) {
            SCOPED_TRACE("\"" + blank + "\"");
            ASSERT_NO_FATAL_FAILURE(ask());
            // Checked before typing, so a refusal cannot be credited to the wrong dialog.
            ASSERT_EQ(screen_->alertType(), kind);
            ASSERT_NO_FATAL_FAILURE(answerText(blank));
            EXPECT_EQ(toastText(), "输入的内容不能为空");
            EXPECT_EQ(screen_->alertType(), FavoriteAlert::None);
            // Each refusal shows the same text, so a toast left from one blank would look like the
            // answer to the next; time is let pass between them.
            wait();
        }
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        useScreen(tall);
        Cell_Favorite_All& s = openAsTheAppDoes(1);
        const std::vector<std::string> groups = {"家(默认0)", "公司(0)"};
        ASSERT_EQ(groupTexts(1), groups);
        refused([&] {
            ui::Button* rename = s.tableOfPage(1)->showingCellAt(1, -1)->rightAessButton();
            ASSERT_NE(rename, nullptr);
            ASSERT_TRUE(h->tap(*rename));
        }, FavoriteAlert::RenameGroup);
        ASSERT_TRUE(h->tap(*s.editButton()));
        wait();
        refused([&] { ASSERT_TRUE(h->tap(*h->findByName("insertButton"))); }, FavoriteAlert::AddGroup);
        EXPECT_EQ(groupTexts(1), groups) << "no group added or renamed";
        // A failed read counts as no groups and so fails the check instead of being dereferenced.
        EXPECT_EQ(UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}).size(), 2u);

        tapSegment(3);
        // The track started now, so it is under group 0; its edit button is only there once the
        // group is open.
        tapGroup(3, 0);
        refused([&] { ASSERT_TRUE(h->tap(*h->findByName("trackEditButton"))); }, FavoriteAlert::RenameTrack);
        const auto stored = UserDataTrackIF::GetUserData();
        ASSERT_TRUE(stored && stored->size() == 1u);
        EXPECT_EQ(stored->front().name, "轨迹1");
        EXPECT_EQ(recordNames(3), (std::vector<std::string>{"轨迹1"}));
    }
}

// A group's long name is cut where its row is short and ends in "…", its count after it
// whole and clear of the row's button: in the favourites and in the collection, on either
// screen's height. The name, however it reads, is stored as typed.
TEST_F(FavoritesEditingTest, ALongGroupNameIsCutBeforeItsCountWhichStaysWhole) {
    // The quote and the SQL words must come back from the store as plain text. In UTF-8 the first
    // four characters take 12 bytes and the next 19 are ASCII, so a copy of 31 bytes ends after
    // the blank before "Office", between two characters.
    const std::string longName = "工作单位'; DROP TABLE x;-- Office超长分组名称测试一二三四五";
    // Looked up while the group still has its first name. The type stays the same through the
    // rename, so the mark and the later check of the stored name both hold on to it.
    const int32_t office = UserDataMarkIF::GetGroupTypeByName("公司");
    ASSERT_GT(office, 0);
    UserDataCollectInf mark;
    mark.name = "北辰大厦";
    // One mark in the group makes its count 1, which is the "(1)" expected at the end of the cut
    // text.
    mark.iType = office;
    mark.stPos = GeoLocation(1060000000, 360000000);
    mark.time = userstore::secondsText(userstore::nowSeconds());
    ASSERT_TRUE(UserDataMarkIF::InsertUserData(mark));

    // The row's label shows one line: a run of the name, "…", then the count; the label
    // ends before the row's button.
    const auto expectCut = [&longName](ui::Label& label, const ui::View* button) {
        const std::vector<std::string> lines = label.lines();
        ASSERT_EQ(lines.size(), 1u) << label.textValue();
        const std::string end = "…(1)";
        // Longer than the ending alone, so some of the name is shown and the subtraction below
        // cannot wrap round.
        ASSERT_GT(lines[0].size(), end.size());
        EXPECT_EQ(lines[0].substr(lines[0].size() - end.size()), end) << lines[0];
        const std::string kept = lines[0].substr(0, lines[0].size() - end.size());
        // What is kept must be an unbroken start of the name. This holds for the collection too,
        // whose shorter copy begins with the same bytes.
        EXPECT_EQ(kept, longName.substr(0, kept.size())) << lines[0];
        EXPECT_LE(label.font().sizeOfText(lines[0]).width, label.bounds().size.width) << lines[0];
        ASSERT_NE(button, nullptr);
        const ui::Rect text = label.convertRect_toView(label.bounds(), nullptr);
        const ui::Rect own = button->convertRect_toView(button->bounds(), nullptr);
        EXPECT_LE(text.maxX(), own.minX()) << "the count clear of the rename button";
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        useScreen(tall);
        Cell_Favorite_All& s = openAsTheAppDoes(1);
        // Renamed only in the first pass; the second, on the tall screen, finds the long name
        // already in the store.
        if (!tall) {
            ASSERT_TRUE(h->tap(*s.tableOfPage(1)->showingCellAt(1, -1)->rightAessButton()));
            ASSERT_NO_FATAL_FAILURE(answerText(longName));
            EXPECT_EQ(toastText(), "修改成功");
            wait();
        }
        ASSERT_EQ(UserDataMarkIF::GetGroupNameByType(office), longName) << "stored as typed";
        SectionTableCell* row = s.tableOfPage(1)->showingCellAt(1, -1);
        ASSERT_NE(row, nullptr);
        auto* label = dynamic_cast<ui::Label*>(row->viewWithTag(5));
        ASSERT_NE(label, nullptr);
        // The label's value is the full text with the count. The cut shows only in its drawn
        // lines, which expectCut reads.
        EXPECT_EQ(label->textValue(), longName + "(1)");
        expectCut(*label, row->rightAessButton());
        picture(tall ? "favorites-long-group-name-568" : "favorites-long-group-name-480");

        // The collection's marks page: its loaded record holds the name's first 31 bytes.
        ASSERT_TRUE(h->tap(*h->findByName("collectionButton")));
        wait();
        auto* collection = dynamic_cast<Cell_Set_Collection_All*>(navi_->topViewController());
        ASSERT_NE(collection, nullptr);
        // The collection is on top now, so this taps its own segment and not that of the
        // favourites below it.
        tapSegment(1);
        ui::TableViewCell* groupRow =
            collection->tableOfPage(1)->tableView().cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(1, 0));
        ASSERT_NE(groupRow, nullptr);
        // Here the row's button is its accessory view, and the count must end before it just as in
        // the favourites.
        expectCut(*groupRow->textLabel(), groupRow->accessoryView());
        picture(tall ? "collection-long-group-name-568" : "collection-long-group-name-480");
    }
}

}  // namespace
}  // namespace pellox::test
