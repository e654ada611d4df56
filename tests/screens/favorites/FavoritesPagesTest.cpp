// The favourites' pages: destinations in Monday weeks of the local calendar, the group
// rows of the marks, the synchronisation hint, and the group picker.
#include <gtest/gtest.h>

#include "FavoritesCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/Label.h"
#include "screens/favorites/Cell_CollectionGroupSelect.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::test {
namespace {

using Texts = std::vector<std::string>;

// The parameter is a time zone name; each zone in the list below runs the whole test once.
class DateGroupsTest : public FavoritesCase, public ::testing::WithParamInterface<const char*> {};

TEST_P(DateGroupsTest, DestinationsFallInMondayWeeks) {
    // The zone is set before any localTime call and the clock before the screen opens, because
    // both the records' dates and their grouping depend on them.
    useTimeZone(GetParam());
    // Now: Wednesday 16 December 2026, noon.
    const double now = localTime(2026, 12, 16, 12);
    fixClock(now);
    struct Row {
        const char* name;
        double time;
    };
    // The week began on Monday 14 December, so the 7th to the 13th is last week and Sunday the 6th
    // is earlier. 20:00 on Sunday the 13th in New York is already 01:00 on Monday in UTC, so weeks
    // counted in UTC would misplace it. Tomorrow's record counts under 今天.
    const Row rows[] = {
        {"明天的会", now + 86400},
        {"今早", localTime(2026, 12, 16, 8)},
        {"周一", localTime(2026, 12, 14, 9)},
        {"上周日", localTime(2026, 12, 13, 20)},
        {"上周一", localTime(2026, 12, 7, 9)},
        {"上上周日", localTime(2026, 12, 6, 20)},
    };
    int n = 0;
    for (const Row& r : rows) {
        UserDataHistoryDestInfo d = destination(r.name, r.time, ++n);
        ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d)) << r.name;
    }
    open();
    EXPECT_EQ(groupTexts(0), (Texts{"今天(2)", "本周(1)", "上周(2)", "更早(1)"}));
    tapGroup(0, 0);
    // Newest first, so the later date leads although it is still to come.
    EXPECT_EQ(recordNames(0), (Texts{"明天的会", "今早"}));
    tapGroup(0, 2);
    EXPECT_EQ(recordNames(0), (Texts{"上周日", "上周一"}));
    picture("favorites-destinations");
    tapGroup(0, 3);
    EXPECT_EQ(recordNames(0), (Texts{"上上周日"}));
    EXPECT_TRUE(controlsClear(*h));
}

// One zone ahead of UTC and one behind it, so a shift in either direction shows.
INSTANTIATE_TEST_SUITE_P(Zones, DateGroupsTest, ::testing::Values("Asia/Shanghai", "America/New_York"));

using FavoritesPagesTest = FavoritesCase;

TEST_F(FavoritesPagesTest, HintShowsPendingRecordsOnlyWhileLoggedOut) {
    UserDataHistoryDestInfo d = destination("西单", userstore::nowSeconds(), 1);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d));
    Cell_Favorite_All& s = open();
    EXPECT_FALSE(s.sendDataButton()->isHidden());
    EXPECT_EQ(s.sendDataButton()->titleForState(ui::kControlStateNormal), "有1条本地数据未同步到云端，建议立即同步！");
    // The hint takes 44 from the pages: 327 high with it, 371 once it is hidden, the top staying
    // at 89.
    EXPECT_EQ(s.mainView()->frame(), ui::Rect(0, 89, 320, 327));
    EXPECT_TRUE(controlsClear(*h));

    LoginUserInfo::Instance().setUserLogined(UserLoginState::NotRenewed);
    // The login state was changed directly, so the screen is asked to work out its hint again.
    s.resetSendDataButton();
    EXPECT_TRUE(s.sendDataButton()->isHidden());
    EXPECT_EQ(s.mainView()->frame(), ui::Rect(0, 89, 320, 371));
}

TEST_F(FavoritesPagesTest, MarksPageShowsTheDefaultGroupWithoutRename) {
    UserDataCollectInf mark;
    mark.name = "家门口";
    mark.iType = MarkGroupType::Home;
    mark.stPos = GeoLocation(1060000000, 360000000);
    mark.time = userstore::secondsText(userstore::nowSeconds());
    ASSERT_TRUE(UserDataMarkIF::InsertUserData(mark));
    Cell_Favorite_All& s = openPage(1);
    EXPECT_EQ(s.pageNum(), 1);
    // The default group carries its count inside the 默认 note, the others in plain brackets.
    EXPECT_EQ(groupTexts(1), (Texts{"家(默认1)", "公司(0)"}));
    SectionTableView& marks = *s.tableOfPage(1);
    ui::Button* none = marks.showingCellAt(0, -1)->rightAessButton();
    // Either no button or a hidden one will do.
    EXPECT_TRUE(!none || none->isHidden()) << "the default group is not renamed";
    ui::Button* rename = marks.showingCellAt(1, -1)->rightAessButton();
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(h->tap(*rename));
    EXPECT_EQ(s.alertType(), FavoriteAlert::RenameGroup);
    answerText("单位");
    EXPECT_EQ(toastText(), "修改成功");
    EXPECT_EQ(s.markGroups()[1].GroupName, "单位");
    EXPECT_TRUE(controlsClear(*h));
}

TEST_F(FavoritesPagesTest, PickerListsGroupsAndWritesTheChoice) {
    // Shared with the picker, so the choice it writes can be read here without asking the picker
    // for it.
    auto mark = std::make_shared<UserDataCollectInf>();
    mark->iType = MarkGroupType::Home;
    open();
    auto picker = std::make_shared<Cell_CollectionGroupSelect>();
    picker->initwithData(mark);
    navi_->pushViewController_animated(picker, false);
    wait();
    ui::TableView& table = *picker->table();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->textValue(), "家（默认）");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->textLabel()->textValue(), "公司");
    ASSERT_TRUE(h->tapRow(table, {0, 1}));
    wait();
    // Type and name have to change together, or the mark would name one group and belong to
    // another.
    EXPECT_EQ(mark->iType, MarkGroupType::Office);
    EXPECT_EQ(mark->groupName, "公司");
    // Choosing a row also closes the picker, leaving the favourites on top again.
    EXPECT_EQ(navi_->viewControllers().back().get(), screen_.get());
}

}  // namespace
}  // namespace pellox::test
