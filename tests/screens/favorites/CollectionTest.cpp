// The collection screen: its calendar-week date rule, the groups opened at load, swipe
// to delete, the default mark group kept, and its entry from the favourites.
#include <gtest/gtest.h>

#include "FavoritesCase.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/framework/CellFactory.h"
#include "screens/favorites/FavoritesScreens.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::test {
namespace {

using Texts = std::vector<std::string>;
using ui::IndexPath;

// Checks the collection screen against records put in the store beforehand, since the groups'
// counts and the group opened are settled when the screen loads. openCollection puts a new screen
// on a new navigation stack and keeps it in collection_, through which table() and rows() read it;
// a case that comes in by the favourites' button must fill collection_ itself before using them.
// Pages count from 0: destinations, marks, cameras, tracks, in the order of the segments. Cases
// that expect a record in a given date group fix the clock before inserting it.
class CollectionTest : public FavoritesCase {
  protected:
    // Can be called again within a case: the second call replaces both the stack and the screen,
    // so a reference returned earlier must not be used after it.
    Cell_Set_Collection_All& openCollection() {
        navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
        h->start(navi_);
        collection_ = std::make_shared<Cell_Set_Collection_All>();
        navi_->pushViewController_animated(collection_, false);
        wait();
        return *collection_;
    }
    void TearDown() override {
        // The fixture's own hold on the screen goes first, or the screen could outlive what the
        // base class takes down.
        collection_.reset();
        FavoritesCase::TearDown();
    }
    ui::TableView& table(int page) { return collection_->tableOfPage(page)->tableView(); }
    // The texts of every row of a page's list, groups and the open group's records.
    Texts rows(int page) {
        Texts texts;
        ui::TableView& t = table(page);
        for (int r = 0; r < t.numberOfRowsInSection(0); ++r) {
            ui::TableViewCell* cell = t.cellForRowAtIndexPath(IndexPath::indexPathForRow_inSection(r, 0));
            // A row without a cell still takes a place as "?", so the later texts keep their row
            // numbers and the mismatch shows in the comparison.
            texts.push_back(cell ? cell->textLabel()->textValue() : "?");
        }
        return texts;
    }
    // Store is named by the caller and Record deduced. Taking the record by value lets a case pass
    // a temporary, while the store is handed a named object.
    template <typename Store, typename Record>
    static bool insert(Record record) {
        return Store::InsertUserData(record);
    }
    // n sets cameras apart: it shifts the position by n times 10000 and puts the time n seconds
    // back, so a camera with n of 1 is newer than one with n of 2.
    static userEeyeInfo camera(const std::string& name, int32_t code, int n) {
        userEeyeInfo e;
        e.name = name;
        e.code = code;
        e.category = "eeye";
        e.stPos = GeoLocation(1060000000 + n * 10000, 360000000);
        e.time = userstore::secondsText(userstore::nowSeconds() - n);
        e.state = UserDataSyncState::New;
        return e;
    }

    std::shared_ptr<Cell_Set_Collection_All> collection_;
};

TEST_F(CollectionTest, DateRuleCountsCalendarWeeksWithinTheYear) {
    // Day and week borders are local, so without a fixed zone the results would hang on the
    // machine's setting.
    useTimeZone("Asia/Shanghai");
    // Now: Saturday 2 January 2027, in the week that began on Monday 28 December.
    const double now = localTime(2027, 1, 2, 12);
    struct Case {
        const char* what;
        double time;
        int mark;
    };
    // The marks are 0 for today, 1 for this week, 2 for last week and 3 for earlier. A time later
    // than now counts as today. 31 December lies in the same Monday week as now, yet gets 3
    // because its year differs.
    const Case cases[] = {
        {"later than now", now + 3600, 0},
        {"this morning", localTime(2027, 1, 2, 8), 0},
        {"yesterday, same week", localTime(2027, 1, 1, 9), 1},
        {"last day of last year, same Monday week", localTime(2026, 12, 31, 20), 3},
        {"a month ago", localTime(2026, 12, 2, 9), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Cell_Set_Collection_All::getIntervalMarkByDate(c.time, now), c.mark) << c.what;
    // Wednesday 20 January 2027: week 4 of the year.
    const double later = localTime(2027, 1, 20, 12);
    // Both borders of last week are tried: Monday the 18th opens this week, Sunday the 17th at
    // 22:00 still belongs to last week, Monday the 11th at 0:00 is its first moment, and one hour
    // earlier, on the 10th, it is already 3.
    EXPECT_EQ(Cell_Set_Collection_All::getIntervalMarkByDate(localTime(2027, 1, 18, 9), later), 1);
    EXPECT_EQ(Cell_Set_Collection_All::getIntervalMarkByDate(localTime(2027, 1, 17, 22), later), 2);
    EXPECT_EQ(Cell_Set_Collection_All::getIntervalMarkByDate(localTime(2027, 1, 11, 0), later), 2);
    EXPECT_EQ(Cell_Set_Collection_All::getIntervalMarkByDate(localTime(2027, 1, 10, 23), later), 3);

    // The screen has to sort by the same now as the table above, or the two records would fall
    // into other groups.
    fixClock(now);
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("除夕前", localTime(2026, 12, 31, 20), 1)));
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("元旦", localTime(2027, 1, 1, 9), 2)));
    openCollection();
    // The first group holding records opens at load.
    EXPECT_EQ(rows(0), (Texts{"今天(0)", "本周(1)", "元旦", "上周(0)", "更早(1)"}));
    // Row 4 is the last group here because the open group's record takes row 2. Opening it closes
    // the other, so its header moves up to row 3 and its record becomes row 4.
    ASSERT_TRUE(h->tap(*table(0).cellForRowAtIndexPath(IndexPath::indexPathForRow_inSection(4, 0))));
    wait();
    EXPECT_EQ(rows(0), (Texts{"今天(0)", "本周(1)", "上周(0)", "更早(1)", "除夕前"}));
    EXPECT_TRUE(controlsClear(*h));
}

TEST_F(CollectionTest, CameraPageOpensTheFirstKindHoldingCameras) {
    // The speed-limit camera goes in first and is the newer one, yet the group of code 2 opens:
    // the order of the groups decides, not that of the records.
    ASSERT_TRUE(insert<UserDataEeyeIF>(camera("东单限速", 4, 1)));
    ASSERT_TRUE(insert<UserDataEeyeIF>(camera("自建", 2, 2)));
    openCollection();
    EXPECT_EQ(rows(2), (Texts{"用户添加电子眼(1)", "自建", "闯红灯(0)", "限速(1)", "流动测速(0)", "违规拍照(0)"}));

    // Only cameras of code 4: the speed-limit kind is the one open.
    navi_->popViewControllerAnimated(false);
    wait();
    const auto all = UserDataEeyeIF::GetUserData(kAllEeyeCodes);
    ASSERT_TRUE(all);
    for (const userEeyeInfo& e : *all)
        if (e.code == 2) {
            ASSERT_TRUE(UserDataEeyeIF::DeleteUserData_deleteForever(e, true));
        }
    // A new screen is needed, as the group to open is chosen at load. With code 2 gone, the first
    // two groups are empty and the third, holding code 4, opens.
    openCollection();
    EXPECT_EQ(rows(2), (Texts{"用户添加电子眼(0)", "闯红灯(0)", "限速(1)", "东单限速", "流动测速(0)", "违规拍照(0)"}));
}

TEST_F(CollectionTest, SwipeToDeleteRemovesTheRecordFromTheStore) {
    // Noon, so that both records fall in today's group at whatever hour the case runs.
    const double now = localTime(2026, 12, 16, 12);
    fixClock(now);
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("西单", now - 60, 1)));
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("王府井", now - 120, 2)));
    Cell_Set_Collection_All& s = openCollection();
    ASSERT_EQ(rows(0)[0], "今天(2)");
    // Row 0 is the group and the records follow newest first, so row 2 is the one from two minutes
    // ago, 王府井.
    const IndexPath second = IndexPath::indexPathForRow_inSection(2, 0);
    ASSERT_TRUE(h->swipeRow(table(0), second));
    ui::TableViewCell* cell = table(0).cellForRowAtIndexPath(second);
    ASSERT_TRUE(cell && cell->showingDeleteConfirmation());
    EXPECT_EQ(s.editButton()->titleForState(ui::kControlStateNormal), "完成");
    EXPECT_TRUE(controlsClear(*h));
    picture("collection-swipe");
    ASSERT_TRUE(h->tap(*cell->deleteConfirmationButton()));
    // The tap on the row's button removes nothing yet: the screen notes the record in
    // pendingDelete and waits for the dialog. The answer below carries the deletion out and brings
    // clickType back to None.
    EXPECT_EQ(s.clickType(), CollectionClick::Delete);
    EXPECT_EQ(s.pendingDelete().iType, CollectionDelete::Destination);
    ASSERT_TRUE(h->answer(0));
    h->settle();
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_EQ(s.clickType(), CollectionClick::None);
    // Read from the store itself, since a list that merely dropped the row would look the same on
    // the screen.
    const auto left = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(left && left->size() == 1u);
    EXPECT_EQ(left->front().name, "西单");
    EXPECT_EQ(rows(0), (Texts{"今天(1)", "西单", "本周(0)", "上周(0)", "更早(0)"}));
    EXPECT_EQ(s.editButton()->titleForState(ui::kControlStateNormal), "编辑");
}

// A track row's detail reads whole, its length on a second line where one does not hold it.
TEST_F(CollectionTest, ATrackRowShowsItsLengthWhole) {
    const userTrackInfo track = storedTrack("轨迹1", 12300);
    openCollection();
    auto* segment = dynamic_cast<ui::SegmentedControl*>(h->findByName("m_segmentControl"));
    ASSERT_NE(segment, nullptr);
    // Converted to the window's coordinates, which the tap takes; the segment has no view of its
    // own to tap here, so its middle is aimed at.
    const ui::Rect tracks = segment->convertRect_toView(segment->rectForSegmentAtIndex(3), nullptr);
    h->tap(ui::Point{tracks.origin.x + tracks.size.width / 2, tracks.origin.y + tracks.size.height / 2});
    wait();
    // The track is on row 1 only while the first group is open. If that group is closed, a tap on
    // its header opens it.
    if (rows(3)[1] != "轨迹1") {
        ASSERT_TRUE(h->tapRow(table(3), IndexPath::indexPathForRow_inSection(0, 0)));
        wait();
    }
    ASSERT_EQ(rows(3)[1], "轨迹1");
    ui::TableViewCell* cell = table(3).cellForRowAtIndexPath(IndexPath::indexPathForRow_inSection(1, 0));
    ASSERT_NE(cell, nullptr);
    // The label's lines and frame are measured below, so the layout must be done first.
    cell->layoutIfNeeded();
    const ui::Label& detail = *cell->detailTextLabel();
    EXPECT_EQ(detail.textValue(), favoriterows::trackDetail(track.start_time, track.distince));
    std::string joined;
    // The lines are joined before the search because a break may fall inside the length. 12300
    // must read as 12km, and an ellipsis would mean that the text was cut.
    for (const std::string& line : detail.lines()) {
        EXPECT_LE(detail.font().sizeOfText(line).width, detail.bounds().size.width) << line;
        joined += line;
    }
    EXPECT_NE(joined.find("长度:12km"), std::string::npos) << joined;
    EXPECT_EQ(joined.find("…"), std::string::npos) << joined;
    EXPECT_LE(detail.frame().maxY(), cell->contentView()->bounds().maxY()) << "inside its row";
    EXPECT_TRUE(controlsClear(*h));
    picture("collection-track-row");
}

// A record's accessory opens its editor on that very record, and coming back reads the
// page again.
TEST_F(CollectionTest, ARecordsAccessoryOpensItsEditorOnIt) {
    // Noon, so that both records fall in today's group at whatever hour the case runs.
    const double now = localTime(2026, 12, 16, 12);
    fixClock(now);
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("西单", now - 60, 1)));
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("王府井", now - 120, 2)));
    ASSERT_TRUE(insert<UserDataEeyeIF>(camera("限速电子眼（60）", 4, 1)));
    Cell_Set_Collection_All& s = openCollection();
    // The handler takes the group's row and then the record's index within that group, both from
    // 0. So child(0) with child(1) is today's second record, 王府井, not row 1 of the list.
    const auto child = [](int row) { return IndexPath::indexPathForRow_inSection(row, 0); };
    s.spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
        *s.tableOfPage(0), table(0), child(0), child(1));
    wait();
    // From here on this local hides the destination() helper, as camera does further down, so
    // records have to be inserted above.
    auto* destination = dynamic_cast<Cell_Set_EditDestination*>(navi_->topViewController());
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->m_info().name, "王府井");
    destination->returnLastCell(false);
    wait();
    // The group's place is worked out from camera code 4 and not written as a number; its only
    // record is index 0.
    s.spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
        *s.tableOfPage(2), table(2), child(Cell_Set_Collection_All::getEeyeMarkByDate(4)), child(0));
    wait();
    auto* camera = dynamic_cast<Cell_Set_CollectionEye*>(navi_->topViewController());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->eyenameTextField(), nullptr);
    EXPECT_EQ(camera->eyenameTextField()->textValue(), "限速电子眼（60）");
}

TEST_F(CollectionTest, DefaultMarkGroupIsKeptAndLongNamesAreCutOnCharacters) {
    UserDataGroup friends;
    // Ten characters of 3 bytes make 30, and the 31st byte would be only the first of 甲, so the
    // name must end after 十.
    friends.GroupName = "一二三四五六七八九十甲乙";  // 36 bytes: the 31-byte limit falls inside 甲
    ASSERT_EQ(UserDataMarkIF::InsertGroupData(friends), 0);
    Cell_Set_Collection_All& s = openCollection();
    const auto& groups = s.markGroups();
    ASSERT_GE(groups.size(), 2u);
    bool cut = false;
    for (const FavoriteMarkGroup& g : groups) cut = cut || g.name == "一二三四五六七八九十";
    EXPECT_TRUE(cut);
    int defaultGroup = -1;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].isDefault) defaultGroup = static_cast<int>(g);
    ASSERT_GE(defaultGroup, 0);
    auto& list = *s.tableOfPage(1);
    // A group's index serves as its row only while no group above it is open.
    const IndexPath path = IndexPath::indexPathForRow_inSection(defaultGroup, 0);
    EXPECT_FALSE(s.canEditRowGroup_canEditRowAtIndexPath(list, path));
    ui::TableViewCell* row = table(1).cellForRowAtIndexPath(path);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessoryView(), nullptr) << "no rename button";
    // Kept as a number, to be compared with the list as it stands after the attempt.
    const size_t before = groups.size();
    // Called directly, past the canEditRow check that already says no, to show that the deletion
    // itself also refuses the default group once the dialog is answered.
    s.commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(
        list, table(1), ui::TableViewCellEditingStyle::Delete, path);
    ASSERT_TRUE(h->answer(0));
    h->settle();
    EXPECT_EQ(toastText(), "默认组别不可删除");
    EXPECT_EQ(s.markGroups().size(), before);

    // The edit state of the marks page makes room for adding a group.
    auto* segment = dynamic_cast<ui::SegmentedControl*>(h->findByName("m_segmentControl"));
    ASSERT_NE(segment, nullptr);
    const ui::Rect marks = segment->convertRect_toView(segment->rectForSegmentAtIndex(1), nullptr);
    h->tap(ui::Point{marks.origin.x + marks.size.width / 2, marks.origin.y + marks.size.height / 2});
    wait();
    ASSERT_TRUE(h->tap(*s.editButton()));
    wait();
    EXPECT_FALSE(h->findByName("insertButton")->isHidden());
    // The list starts 50 down, which leaves the strip above it for the insert button.
    EXPECT_EQ(s.tableOfPage(1)->frame().origin.y, 50);
    EXPECT_TRUE(controlsClear(*h));
    picture("collection-marks-editing");
}

TEST_F(CollectionTest, FavouritesOpenTheCollection) {
    registerFavoritesScreens();
    open();
    ASSERT_TRUE(h->tap(*h->findByName("collectionButton")));
    wait();
    EXPECT_NE(dynamic_cast<Cell_Set_Collection_All*>(navi_->topViewController()), nullptr);
    EXPECT_TRUE(controlsClear(*h));
}

// In the edit state a group row still opens and closes its group, so that records of
// another group can be reached and deleted; a record's own delete control still works and a
// tap on the record opens nothing.
TEST_F(CollectionTest, GroupsOpenAndCloseInTheEditState) {
    const double now = localTime(2026, 12, 16, 12);
    fixClock(now);
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("西单", now - 60, 1)));
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("王府井", now - 120, 2)));
    ASSERT_TRUE(insert<UserDataHistoryDestIF>(destination("前门", localTime(2026, 10, 1, 12), 3)));
    openAsTheAppDoes(0);
    ASSERT_TRUE(h->tap(*h->findByName("collectionButton")));
    wait();
    // Taken from the navigation stack, as the button and not openCollection made this screen;
    // rows() and table() would otherwise go through an empty pointer.
    collection_ = std::dynamic_pointer_cast<Cell_Set_Collection_All>(navi_->viewControllers().back());
    ASSERT_NE(collection_, nullptr);
    ASSERT_EQ(rows(0), (Texts{"今天(2)", "西单", "王府井", "本周(0)", "上周(0)", "更早(1)"}));
    ASSERT_TRUE(h->tap(*collection_->editButton()));
    wait();
    ASSERT_TRUE(table(0).isEditing());

    // The taps build on one another, so their order matters: each row number is that of the list
    // the tap before left. The last group sits on row 5 at first and on row 3 once today's two
    // records are folded away.
    const struct {
        const char* what;
        int row;
        Texts after;
    } taps[] = {
        {"the open group closes", 0, {"今天(2)", "本周(0)", "上周(0)", "更早(1)"}},
        {"a closed group opens", 3, {"今天(2)", "本周(0)", "上周(0)", "更早(1)", "前门"}},
        {"another group opens instead", 0, {"今天(2)", "西单", "王府井", "本周(0)", "上周(0)", "更早(1)"}},
    };
    for (const auto& t : taps) {
        ASSERT_TRUE(h->tapRow(table(0), IndexPath::indexPathForRow_inSection(t.row, 0))) << t.what;
        wait();
        EXPECT_EQ(rows(0), t.after) << t.what;
        EXPECT_TRUE(table(0).isEditing()) << t.what;
    }

    picture("collection-editing-groups");
    // The last tap left today's group open, so row 2 is again 王府井.
    const IndexPath record = IndexPath::indexPathForRow_inSection(2, 0);
    ASSERT_TRUE(h->tapRow(table(0), record));
    wait();
    EXPECT_EQ(navi_->topViewController(), collection_.get()) << "a record tapped in the edit state opened a screen";
    ui::TableViewCell* cell = table(0).cellForRowAtIndexPath(record);
    ASSERT_TRUE(cell && cell->editingControl());
    // Deleting here takes three steps: the row's editing control uncovers the delete button, that
    // button notes the record in pendingDelete, and the dialog's answer removes it.
    ASSERT_TRUE(h->tap(*cell->editingControl()));
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    ASSERT_TRUE(h->tap(*cell->deleteConfirmationButton()));
    EXPECT_EQ(collection_->pendingDelete().iType, CollectionDelete::Destination);
    ASSERT_TRUE(h->answer(0));
    h->settle();
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_TRUE(controlsClear(*h));
}

}  // namespace
}  // namespace pellox::test
