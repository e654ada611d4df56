/*
 * Shows stored destinations, marks, cameras and tracks as four pages behind a chooser, each a
 * two-level list of groups and records. This one screen is the delegate of all four tables, so a
 * table's tag gives the page and the page picks the list. Records are read from the stores and
 * grouped by date, kind or user group, and grouped lists remember each record's place in the whole
 * list for the map. Opening another screen can leave a flag, and viewWillAppear rereads what that
 * flag covers. The edit button's title doubles as the record of the edit state.
 */
#include "screens/favorites/Cell_Set_Collection_All.h"

#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Set_EditDestination.h"

#include <ctime>

#include "engine/geo/SysFlags.h"
#include "engine/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/framework/UILib_Common.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "userdata/content/ContentReplies.h"
#include "userdata/store/StoreCommon.h"

using namespace pellox::ui;

namespace {

// Page order is fixed: 0 destinations, 1 marks, 2 cameras, 3 tracks. The chooser titles, the name
// arrays, the table tags and the switches on a page all depend on it, so a change of order must be
// made in all of them.
constexpr int kCollectionPages = 4;
// A table's tag is this number plus its page, and pageOf subtracts it again: tag 102 is page 2.
constexpr int kFirstTableTag = 100;
// Height kept free above the marks table while editing. The add button starts at 8 and is 34 high,
// so it ends at 42, inside the band.
constexpr double kCollectionMarksBand = 50;
// Counted in bytes, not characters. A common Chinese character takes three bytes in UTF-8, so
// about ten of them fit.
constexpr size_t kGroupNameBytes = 31;

const char* const kCollectionDateGroups[] = {"今天", "本周", "上周", "更早"};

std::string dateGroupTitle(int mark) { return mark >= 0 && mark < 4 ? kCollectionDateGroups[mark] : "无"; }

// Takes the mark from getEeyeMarkByDate, not the stored camera code; code 4, for example, arrives
// here as mark 2. Mark 0, which gathers the codes without a group of their own, gets the default
// title.
std::string cameraKindTitle(int mark) {
    switch (mark) {
        case 1: return "闯红灯";
        case 2: return "限速";
        case 3: return "流动测速";
        case 4: return "违规拍照";
        default: return "用户添加电子眼";
    }
}

// Each record into the group its mark names, keeping its place in the whole list.
template <typename Record, typename Mark>
std::vector<CollectionGroup<Record>> groupAll(const std::optional<std::vector<Record>>& all, int groups, Mark markOf) {
    // One group is made for each mark even if it stays empty, so a group's index in the list
    // equals its mark and can be used directly for its title.
    std::vector<CollectionGroup<Record>> out(groups);
    for (int i = 0; i < groups; ++i) out[i].mark = i;
    // With no list from the store the result is still a full set of empty groups, so the tables
    // show their headings with a count of 0.
    if (!all) return out;
    for (size_t i = 0; i < all->size(); ++i) {
        const int mark = markOf((*all)[i]);
        // A record whose mark is out of range is left out, but the index still moves on, so the
        // places of later records stay right.
        if (mark < 0 || mark >= groups) continue;
        out[mark].records.push_back((*all)[i]);
        // With marks 0, 2, 0 in store order, group 0 gets places 0 and 2, and group 2 gets place
        // 1. The row in a group is therefore not the place in the store's list.
        out[mark].places.push_back(static_cast<int32_t>(i));
    }
    return out;
}

// Text that does not read as a number counts as time 0, the start of the epoch, and so sorts with
// the oldest records.
double seconds(const std::string& text) { return pellox::text::readNumber(text).value_or(0.0); }

struct LocalDay {
    int year = 0;
    int month = 0;
    int day = 0;
    int week = 0;  // Monday weeks, week 1 holding the first of January
};

std::optional<LocalDay> localDay(double value) {
    const time_t t = static_cast<time_t>(value);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    // tm_wday counts from Sunday 0. The shift makes Monday 0 and Sunday 6, so a week ends on
    // Sunday.
    const int weekday = (tm.tm_wday + 6) % 7;  // Monday 0
    // Steps back from this date to the weekday of the first of January. The second remainder is
    // needed because the difference can be negative. Monday 6 January has weekday 0 and tm_yday 5:
    // -5 becomes 2, so the year began on a Wednesday, and (5 + 2) / 7 + 1 puts the day in week 2.
    const int firstWeekday = ((weekday - tm.tm_yday % 7) % 7 + 7) % 7;
    return LocalDay{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, (tm.tm_yday + firstWeekday) / 7 + 1};
}

// Gives 0 for lists not loaded and for a group out of range, so callers need no check of their own
// before asking.
template <typename Groups>
int recordCount(const Groups& groups, int group) {
    if (!groups || group < 0 || group >= static_cast<int>(groups->size())) return 0;
    return static_cast<int>((*groups)[group].records.size());
}

// Returns null when the list, group or row does not exist. The pointer leads into the loaded list
// itself, so it must not be kept past the next reread of that list.
template <typename Groups>
const auto* recordAt(const Groups& groups, int group, int row) {
    using Record = std::decay_t<decltype((*groups)[0].records[0])>;
    if (row < 0 || row >= recordCount(groups, group)) return static_cast<const Record*>(nullptr);
    return &(*groups)[group].records[row];
}

}  // namespace

Cell_Set_Collection_All::Cell_Set_Collection_All() = default;

// The tables and the page view are shared objects that may outlive this screen. Clearing their
// delegates, and those of the alert and the dialog, keeps them from calling into a destroyed
// object.
Cell_Set_Collection_All::~Cell_Set_Collection_All() {
    for (auto& t : m_tables)
        if (t) t->setExpand_Delegate(nullptr);
    if (m_View_main) m_View_main->setDataSourceDelegate(nullptr);
    if (m_deleteAlert) m_deleteAlert->setDelegate(nullptr);
    if (textDig) textDig->setDelegate(nullptr);
}

// ---- the date and camera rules ----

int Cell_Set_Collection_All::getIntervalMarkByDate(double time, double now) {
    // A time later than now, as after the clock was set back, counts as today and never reaches
    // the calendar tests.
    if (time > now) return 0;
    const auto date = localDay(time);
    const auto today = localDay(now);
    if (!date || !today) return 3;
    if (date->year == today->year && date->month == today->month && date->day == today->day) return 0;
    // Week numbers start again each January, so they can be compared only within one year. This
    // test must stay ahead of the two week tests; a date from another year goes to the last group.
    if (date->year != today->year) return 3;
    if (date->week == today->week) return 1;
    // With today in week 10, a date in week 9 gets mark 2 and one in week 8 falls through to 3.
    if (date->week == today->week - 1) return 2;
    return 3;
}

// Despite its name this looks at the camera's code, not a date. Its results 0 to 4 must match the
// titles in cameraKindTitle and the five groups made in updateEeyeDataFromEDB.
int Cell_Set_Collection_All::getEeyeMarkByDate(int32_t code) {
    switch (code) {
        case 1: return 1;
        case 4: return 2;
        case 8: return 3;
        case 11: return 4;
        default: return 0;
    }
}

// ---- reading ----

void Cell_Set_Collection_All::updateDestinationDataFromEDB() {
    // The clock is read once for the whole pass, so all records are judged against the same moment
    // even if midnight passes during the loop.
    const double now = userstore::nowSeconds();
    m_pHistoryDestinationData = groupAll(UserDataHistoryDestIF::GetUserData(), 4, [now](const auto& d) {
        return getIntervalMarkByDate(seconds(d.time), now);
    });
}

// Tracks are grouped by the time they started; the date rules are the same as for destinations.
void Cell_Set_Collection_All::updateTrackDataFromEDB() {
    const double now = userstore::nowSeconds();
    m_pUserTrackData = groupAll(UserDataTrackIF::GetUserData(), 4, [now](const auto& t) {
        return getIntervalMarkByDate(seconds(t.start_time), now);
    });
}

void Cell_Set_Collection_All::updateEeyeDataFromEDB() {
    m_pEeyeData = groupAll(UserDataEeyeIF::GetUserData(kAllEeyeCodes), 5,
                           [](const auto& e) { return getEeyeMarkByDate(e.code); });
}

// Loads the user's groups with their marks and returns 0, or -1 when the store gives no answer. If
// one group's marks cannot be read, the groups already loaded are dropped too, so a partial list
// is not shown as if it were complete.
int Cell_Set_Collection_All::updateUserMarkData() {
    m_UserMark_Info.clear();
    const auto groups = UserDataMarkIF::GetUserGroupData();
    if (!groups) return -1;
    for (const UserDataGroup& g : *groups) {
        FavoriteMarkGroup loaded;
        loaded.type = g.iGroupID;
        auto marks = UserDataMarkIF::GetUserGroupData(g.iGroupID);
        if (!marks) {
            m_UserMark_Info.clear();
            return -1;
        }
        loaded.marks = std::move(*marks);
        // Counted from loaded.marks because the list has just been moved out of marks.
        loaded.count = static_cast<int32_t>(loaded.marks.size());
        loaded.name = pellox::content::cutUtf8(g.GroupName, kGroupNameBytes);
        // Comparing byte lengths tells whether the name was shortened; the group row then adds an
        // ellipsis.
        loaded.nameCut = loaded.name.size() < g.GroupName.size();
        loaded.isDefault = g.iSDefaultGroup == 1;
        m_UserMark_Info.push_back(std::move(loaded));
    }
    return 0;
}

// ---- life cycle ----

void Cell_Set_Collection_All::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    const double width = root.bounds().size.width;
    favoriterows::addTitleBar(root, "收藏总览");
    searchui::addButton(root, "returnBtn", 11, "返回", Rect(5, 7, 50, 30), [this] { dealReturnBtn(); });
    m_button_EDitDelete =
        searchui::addButton(root, "m_button_EDitDelete", 12, "编辑", Rect(width - 55, 7, 50, 30), [this] {
            clickEditButton();
        });
    m_segmentControl = std::make_shared<SegmentedControl>(std::vector<std::string>{"目的地", "标记点", "电子眼", "轨迹"});
    m_segmentControl->setName("m_segmentControl");
    m_segmentControl->setTag(13);
    m_segmentControl->setFrame(Rect(10, kFavoriteBarHeight + 7, width - 20, 31));
    m_segmentControl->addTarget(ControlEvent::ValueChanged, [this] { segmentIndexChanged(); });
    root.addSubview(m_segmentControl);
    // Must exist before buildPage runs, because each page takes its size from these bounds.
    m_View_main = std::make_shared<Actor_Page_ScrollView>(
        Rect(0, kFavoritePageTop, width, root.bounds().size.height - kFavoritePageTop));
    m_View_main->setName("m_View_main");
    m_View_main->setTag(14);
    root.addSubview(m_View_main);
    // The pages are built before the delegate is set and reloadData is called, since
    // scrollView_viewForPageIndex hands out the views made here.
    for (int page = 0; page < kCollectionPages; ++page) buildPage(page);
    m_View_main->setDataSourceDelegate(this);
    m_View_main->setPageControlHide(true);
    // A sideways drag on a row opens its delete; the pages change by the chooser.
    m_View_main->scrollView().setScrollEnabled(false);
    m_View_main->reloadData();
    m_segmentControl->setSelectedSegmentIndex(0);
    m_bHistroyDestComeFromeEditCell = m_bUserMarkComeFromEditCell = false;
    m_bUserMarkComeFromOpenmapCell = m_bTrackComeFromOpenMap = false;
    updateDestinationDataFromEDB();
    updateUserMarkData();
    updateTrackDataFromEDB();
    updateEeyeDataFromEDB();
    // The tables are refreshed only after all four reads, so their row counts come from loaded
    // lists.
    for (int page = 0; page < kCollectionPages; ++page) m_tables[page]->updataTableView();
    m_View_main->resetPageViewWithView_atPageIndex(m_arrPageViews[0], 0);
    // Opens the first date group that has records: with counts 0, 0, 3, 1 that is group 2. If all
    // are empty, none opens.
    for (int g = 0; g < 4; ++g)
        if (recordCount(m_pHistoryDestinationData, g) > 0) {
            m_tables[0]->openGroup(g);
            break;
        }
    // The same for the camera kinds. The limit of 5 must follow the number of groups made in
    // updateEeyeDataFromEDB.
    for (int k = 0; k < 5; ++k)
        if (recordCount(m_pEeyeData, k) > 0) {
            m_tables[2]->openGroup(k);
            break;
        }
    // The callback captures this, so the listener is owned by the screen and must not live longer
    // than it.
    m_storeChanges = std::make_unique<StoreChangeListener>([this] {
        // While an action is pending the change is only noted. Rereading at once would replace the
        // groups and rows under that action, and an index it had kept could then point at another
        // record.
        if (m_clickType != CollectionClick::None) m_storesChanged = true;
        else reloadFromStores();
    });
}

// Clears the note of a waiting change, then brings the four lists and their tables up to date. The
// edit button comes last because it may have to end the edit state if the shown page has become
// empty.
void Cell_Set_Collection_All::reloadFromStores() {
    m_storesChanged = false;
    updateDestinationDataFromEDB();
    updateUserMarkData();
    updateTrackDataFromEDB();
    updateEeyeDataFromEDB();
    for (int page = 0; page < kCollectionPages; ++page) refresh(page);
    setEditBtnState();
}

void Cell_Set_Collection_All::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // Without tables viewDidLoad has not built the pages, and there is nothing to refresh.
    if (!m_tables[0]) return;
    // The flag is set before the editor is pushed, so the list is reread on return whether or not
    // anything was saved.
    if (m_bHistroyDestComeFromeEditCell) {
        updateDestinationDataFromEDB();
        refresh(0);
        m_bHistroyDestComeFromeEditCell = false;
    }
    // Both flags are shared by marks and cameras: the camera rows set them too. That is why the
    // two lists are reread together.
    if (m_bUserMarkComeFromEditCell || m_bUserMarkComeFromOpenmapCell) {
        updateUserMarkData();
        refresh(1);
        updateEeyeDataFromEDB();
        refresh(2);
        m_bUserMarkComeFromEditCell = m_bUserMarkComeFromOpenmapCell = false;
    }
    if (m_bTrackComeFromOpenMap) {
        updateTrackDataFromEDB();
        refresh(3);
        m_bTrackComeFromOpenMap = false;
    }
    setEditBtnState();
    Cell_OpenMap_UserData::clearCurIndex();
    Cell_OpenMap_UserTrack::clearCurIndex();
}

// Resetting the grouped lists marks them as not loaded, which makes segmentIndexChanged read them
// again when their page is next chosen.
void Cell_Set_Collection_All::viewDidUnload() {
    Cell_Set_Base::viewDidUnload();
    m_pHistoryDestinationData.reset();
    m_pEeyeData.reset();
    m_pUserTrackData.reset();
    m_UserMark_Info.clear();
    m_clickType = CollectionClick::None;
}

// Builds one page view with its table and files both under the page number. It relies on
// m_View_main for the size and adds the group button on the marks page alone.
void Cell_Set_Collection_All::buildPage(int page) {
    static const char* const kViews[] = {"m_View_HistoryDestination", "m_View_UserMark", "m_View_Eeye", "m_View_Track"};
    static const char* const kTables[] = {"m_tableView_HistoryDestination", "m_TexpandTable_UserMark",
                                          "m_eyee_tableView", "m_tableView_Track"};
    const Size size = m_View_main->bounds().size;
    auto pageView = std::make_shared<View>(Rect(0, 0, size.width, size.height));
    pageView->setName(kViews[page]);
    pageView->setTag(200 + page);
    pageView->setAutoresizesSubviews(true);
    if (page == 1) {
        m_insertButton = searchui::addButton(*pageView, "insertButton", 210, "添加分组", Rect(90, 8, 140, 34),
                                             [this] { clickInsertButton(); });
        m_insertButton->setBackgroundImage_forState(
            UILib_Common::Instance().getUIImageObject("favorite_add_group.png"), kControlStateNormal);
        m_insertButton->setTitleColor_forState(Color::rgb(0x2F6FB6), kControlStateNormal);
        // Hidden until editing starts; setMarksTableFrame shows it and makes room for it at the
        // same time.
        m_insertButton->setHidden(true);
    }
    auto table = std::make_shared<ActorTwoLevelTableView>(Rect(0, 0, size.width, size.height), TableViewStyle::Plain,
                                                          this);
    table->setName(kTables[page]);
    // pageOf depends on this tag. A table with another tag would be taken for unknown and would
    // show no groups.
    table->setTag(kFirstTableTag + page);
    table->setAutoresizingMask(0x12);  // flexible width and height
    // A group opens and closes in the edit state too, or the records of another group
    // could not be reached for deleting; a record tapped then opens nothing (below).
    table->tableView().setAllowsSelectionDuringEditing(true);
    pageView->addSubview(table);
    m_arrPageViews[page] = pageView;
    m_tables[page] = table;
}

void Cell_Set_Collection_All::portraitActorPostion(int orientation) {
    Cell_Set_Base::portraitActorPostion(orientation);
    if (!m_View_main || Sys_IsIPhone5()) return;
    for (auto& page : m_arrPageViews) page->setFrame(Rect(0, 0, 320, 371));
    const int page = selectedPage();
    // The page's frame has changed, so the chosen page is set into the page view again.
    m_View_main->resetPageViewWithView_atPageIndex(m_arrPageViews[page], page);
}

void Cell_Set_Collection_All::orientationActorPostion(int orientation) {
    Cell_Set_Base::orientationActorPostion(orientation);
    if (!m_View_main || Sys_IsIPhone5()) return;
    for (auto& page : m_arrPageViews) page->setFrame(Rect(0, 0, 480, 211));
    const int page = selectedPage();
    m_View_main->resetPageViewWithView_atPageIndex(m_arrPageViews[page], page);
}

ActorTwoLevelTableView* Cell_Set_Collection_All::tableOfPage(int page) const {
    return page >= 0 && page < kCollectionPages ? m_tables[page].get() : nullptr;
}

// Turns the table in a delegate call back into its page. It gives -1 for a tag outside the four
// pages or a page not yet built, and the callers' switches then end in their default branch.
int Cell_Set_Collection_All::pageOf(const View& list) const {
    const int page = list.tag() - kFirstTableTag;
    if (page < 0 || page >= kCollectionPages) return -1;
    return m_tables[page] ? page : -1;
}

// Falls back to page 0 when there is no chooser or its index is out of range, so the result can be
// used as an array index without a check.
int Cell_Set_Collection_All::selectedPage() const {
    const int page = m_segmentControl ? m_segmentControl->selectedSegmentIndex() : 0;
    return page >= 0 && page < kCollectionPages ? page : 0;
}

// Does nothing for a page whose table has not been made.
void Cell_Set_Collection_All::refresh(int page) {
    if (m_tables[page]) m_tables[page]->updataTableView();
}

// ---- pages ----

int Cell_Set_Collection_All::numberOfPagesInPageScrollView(Actor_Page_ScrollView&) { return kCollectionPages; }

std::shared_ptr<View> Cell_Set_Collection_All::scrollView_viewForPageIndex(Actor_Page_ScrollView&, int index) {
    return index >= 0 && index < kCollectionPages ? m_arrPageViews[index] : nullptr;
}

void Cell_Set_Collection_All::scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView&, int index) {
    if (index < 0 || index >= kCollectionPages) return;
    // Read before the chooser moves on the next line; afterwards selectedPage would name the new
    // page, and the old one would stay in its edit state.
    const int previous = selectedPage();
    m_segmentControl->setSelectedSegmentIndex(index);
    // The title is what tells the edit state: "完成" means a page is being edited, "编辑" means none
    // is. Changing either text means changing each comparison with it.
    if (m_button_EDitDelete->titleForState(kControlStateNormal) == "完成") {
        m_button_EDitDelete->setTitle_forState("编辑", kControlStateNormal);
        leaveEditing(previous, false);
        setMarksTableFrame(false);
    }
    setEditBtnState();
}

void Cell_Set_Collection_All::segmentIndexChanged() {
    // A question still open belongs to the page being left, so it is cancelled before the page
    // changes.
    if (cancelAlert() && cancelAlert()->isVisible()) cancelDialog();
    const int page = selectedPage();
    m_View_main->resetPageViewWithView_atPageIndex(m_arrPageViews[page], page);
    if (m_button_EDitDelete->titleForState(kControlStateNormal) == "完成") {
        m_button_EDitDelete->setTitle_forState("编辑", kControlStateNormal);
        // The chooser has already moved when this runs, so the page just left is not known. Ending
        // the edit state on all the others covers it.
        for (int i = 0; i < kCollectionPages; ++i)
            if (i != page) leaveEditing(i, false);
        if (page != 1) setMarksTableFrame(false);
    }
    switch (page) {
        case 0:
            if (!m_pHistoryDestinationData) updateDestinationDataFromEDB();
            break;
        // Marks are read anew at each visit, while the other three lists are read only if they are
        // not loaded.
        case 1: updateUserMarkData(); break;
        case 2:
            if (!m_pEeyeData) updateEeyeDataFromEDB();
            break;
        default:
            if (!m_pUserTrackData) updateTrackDataFromEDB();
    }
    refresh(page);
    setEditBtnState();
}

// ---- edit state ----

void Cell_Set_Collection_All::leaveEditing(int page, bool animated) {
    if (m_tables[page]) m_tables[page]->setEditing_animated(false, animated);
}

// Makes room for the add button while editing and takes it back afterwards. On a page 371 high the
// table moves to 50 and keeps 321; table and button change together so that they do not overlap.
void Cell_Set_Collection_All::setMarksTableFrame(bool edit) {
    if (!m_tables[1]) return;
    const Size s = m_arrPageViews[1]->bounds().size;
    m_tables[1]->setFrame(edit ? Rect(0, kCollectionMarksBand, s.width, s.height - kCollectionMarksBand) : Rect(0, 0, s.width, s.height));
    m_insertButton->setHidden(!edit);
}

void Cell_Set_Collection_All::clickEditButton() {
    const int page = selectedPage();
    // The title before the tap decides the direction, so it must be read before it is replaced.
    const bool edit = m_button_EDitDelete->titleForState(kControlStateNormal) == "编辑";
    m_button_EDitDelete->setTitle_forState(edit ? "完成" : "编辑", kControlStateNormal);
    m_tables[page]->setEditing_animated(edit, true);
    if (page == 1) setMarksTableFrame(edit);
    // Runs last because it can undo the step above: if the store has nothing for this page, it
    // ends the edit state again and restores the title.
    setEditBtnState();
}

// Asks the stores and not the loaded lists whether there is anything to edit. On the marks page
// the groups are counted, so a group without marks is enough to keep the button enabled.
void Cell_Set_Collection_All::setEditBtnState() {
    if (!m_button_EDitDelete) return;
    bool any = false;
    switch (selectedPage()) {
        // No answer from the store is treated like an empty list, and the button is then disabled.
        case 0: any = !UserDataHistoryDestIF::GetUserData().value_or(std::vector<UserDataHistoryDestInfo>{}).empty(); break;
        case 1: any = !UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}).empty(); break;
        case 2: any = !UserDataEeyeIF::GetUserData(kAllEeyeCodes).value_or(std::vector<userEeyeInfo>{}).empty(); break;
        default: any = !UserDataTrackIF::GetUserData().value_or(std::vector<userTrackInfo>{}).empty();
    }
    m_button_EDitDelete->setEnabled(any);
    if (any) return;
    // Reached when the shown page has nothing left, for example after its last record went during
    // editing. Since the button is now disabled the user could not leave the edit state with it,
    // so that is done here, along with the marks table's frame and the title.
    leaveEditing(selectedPage(), true);
    if (selectedPage() == 1) setMarksTableFrame(false);
    m_button_EDitDelete->setTitle_forState("编辑", kControlStateNormal);
}

void Cell_Set_Collection_All::dealReturnBtn() { returnLastCell(true); }

void Cell_Set_Collection_All::toast(const std::string& text) { showToast_gravity(text, 1000003); }

// ---- rows ----

int Cell_Set_Collection_All::getTheGroupCnt(List& list) {
    // Empty groups are counted as well: the date pages have four rows and the camera page five
    // once loaded, whatever they hold.
    switch (pageOf(list)) {
        case 0: return m_pHistoryDestinationData ? static_cast<int>(m_pHistoryDestinationData->size()) : 0;
        case 1: return static_cast<int>(m_UserMark_Info.size());
        case 2: return m_pEeyeData ? static_cast<int>(m_pEeyeData->size()) : 0;
        case 3: return m_pUserTrackData ? static_cast<int>(m_pUserTrackData->size()) : 0;
        default: return 0;
    }
}

int Cell_Set_Collection_All::getChildCnt_groupIndex(List& list, int group) {
    switch (pageOf(list)) {
        case 0: return recordCount(m_pHistoryDestinationData, group);
        case 1: return group >= 0 && group < static_cast<int>(m_UserMark_Info.size()) ? m_UserMark_Info[group].count : 0;
        case 2: return recordCount(m_pEeyeData, group);
        case 3: return recordCount(m_pUserTrackData, group);
        default: return 0;
    }
}

std::shared_ptr<TableViewCell> Cell_Set_Collection_All::getGroupCell_subTableView_cellGroupIndexPath(
    List& list, TableView& table, const IndexPath& path) {
    const int page = pageOf(list);
    // In the group list the row number is the group's index, which on the date and camera pages is
    // also its mark.
    const int group = path.row;
    // Each page has its own reuse name, so a reused cell comes from the same kind of row.
    static const char* const kReuse[] = {"HistoryDest", "Cell_UserMark_Group", "Eyee", "UserTrack"};
    if (page < 0) return nullptr;
    auto cell = table.dequeueReusableCellWithIdentifier(kReuse[page]);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kReuse[page]);
        cell->setName(std::string(kReuse[page]) + "Row");
        cell->textLabel()->setFont(Font::systemFont(18));
    }
    // A reused cell may still carry the edit button of another group; a default group must not
    // inherit it.
    cell->setAccessoryView(nullptr);
    // The name is cut where the row is short; the count after it stays whole.
    const std::string count = "(" + std::to_string(getChildCnt_groupIndex(list, group)) + ")";
    if (page == 0 || page == 3) {
        cell->textLabel()->setText_keepingEnd(dateGroupTitle(group), count);
    } else if (page == 2) {
        cell->textLabel()->setText_keepingEnd(cameraKindTitle(group), count);
    } else if (group >= 0 && group < static_cast<int>(m_UserMark_Info.size())) {
        const FavoriteMarkGroup& g = m_UserMark_Info[group];
        // A name the loaded record cut short says so.
        const std::string name = g.nameCut ? trimmedBlanks(g.name) + "…" : g.name;
        // A default group with 12 marks ends in "(默认12)", another in "(12)". Only the latter kind
        // gets an edit button.
        cell->textLabel()->setText_keepingEnd(name, (g.isDefault ? "(默认" : "(") + std::to_string(g.count) + ")");
        if (!g.isDefault) {
            // The tag is 100 plus the group's index, and the handler receives it by value: group 2
            // sends 102. The index is valid only until the groups are reread.
            auto button = favoriterows::editButton("groupEditButton", 100 + group);
            button->addTarget(ControlEvent::TouchUpInside, [this, tag = 100 + group] { clickEditUserMarkGroup(tag); });
            cell->setAccessoryView(button);
        }
    }
    return cell;
}

// Fonts, colour and accessory are set once, when a cell is made for a reuse name; the texts are
// set on each call because a reused cell still shows its former record.
std::shared_ptr<TableViewCell> Cell_Set_Collection_All::recordRow(TableView& table, const std::string& reuse,
                                                                  const std::string& name, const std::string& detail) {
    auto cell = table.dequeueReusableCellWithIdentifier(reuse);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, reuse);
        cell->setName(reuse);
        cell->textLabel()->setFont(Font::systemFont(18));
        cell->detailTextLabel()->setFont(Font::systemFont(13));
        cell->detailTextLabel()->setTextColor(grayColor(0.45f));
        cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    }
    cell->textLabel()->setText(name);
    cell->detailTextLabel()->setText(detail);
    return cell;
}

std::shared_ptr<TableViewCell> Cell_Set_Collection_All::getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
    List& list, TableView& table, const IndexPath& groupPath, const IndexPath& childPath) {
    const int group = groupPath.row;
    const int row = childPath.row;
    const auto saved = [](const std::string& time) { return "收藏时间:" + favoriterows::timeText(time); };
    switch (pageOf(list)) {
        case 0:
            if (const auto* d = recordAt(m_pHistoryDestinationData, group, row))
                return recordRow(table, "Collection_User_HistoryDestination", d->name, saved(d->time));
            break;
        case 1:
            if (group >= 0 && group < static_cast<int>(m_UserMark_Info.size()) && row >= 0 &&
                row < static_cast<int>(m_UserMark_Info[group].marks.size())) {
                const auto& mark = m_UserMark_Info[group].marks[row];
                return recordRow(table, "Cell_UserMark_Child", mark.name, saved(mark.time));
            }
            break;
        case 2:
            if (const auto* e = recordAt(m_pEeyeData, group, row))
                return recordRow(table, "Collection_User_Eyee", e->name, saved(e->time));
            break;
        case 3:
            if (const auto* t = recordAt(m_pUserTrackData, group, row)) {
                auto cell = recordRow(table, "User_Track", t->name, favoriterows::trackDetail(t->start_time, t->distince));
                // Set on cells with the track reuse name only, so rows on the other pages keep
                // their own number of lines.
                cell->detailTextLabel()->setNumberOfLines(favoriterows::kTrackDetailLines);
                // Packs group and row into one number: group 2, row 15 gives 2015. It can be split
                // again only while a group has fewer than 1000 rows.
                const int tag = row + 1000 * group;
                auto button = favoriterows::editButton("trackEditButton", tag);
                button->addTarget(ControlEvent::TouchUpInside, [this, tag] { cleckEditTrack(tag); });
                cell->setAccessoryView(button);
                return cell;
            }
            break;
        default: break;
    }
    // Reached when the row no longer matches the loaded list. The table still gets a cell, blank
    // and under its own reuse name.
    return recordRow(table, "Collection_Empty", "", "");
}

// ---- taps ----

void Cell_Set_Collection_All::childrenResponse_subTableView_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
    List& list, TableView& table, const IndexPath& groupPath, const IndexPath& childPath) {
    if (table.isEditing()) return;
    const int group = groupPath.row, row = childPath.row;
    const int mapType = Cell_OpenMap_UserData::kMapTypeUserData;
    auto map = CellBase::create<Cell_OpenMap_UserData>();
    switch (pageOf(list)) {
        case 0: {
            const auto* d = recordAt(m_pHistoryDestinationData, group, row);
            if (!d) return;
            // Passes the place in the whole destination list, not the row in the date group: row 0
            // of a later group may be place 5.
            map->init_MapType_ExternType_Geo((*m_pHistoryDestinationData)[group].places[row], mapType,
                                             Cell_OpenMap_UserData::externType(Cell_OpenMap_UserData::kKindHistoryDest, 0),
                                             d->stPos);
            break;
        }
        case 1: {
            if (group < 0 || group >= static_cast<int>(m_UserMark_Info.size()) || row < 0 ||
                row >= static_cast<int>(m_UserMark_Info[group].marks.size()))
                return;
            const FavoriteMarkGroup& g = m_UserMark_Info[group];
            // Marks are addressed by their row within the group, and the low 16 bits of the
            // group's type tell the map which group is meant.
            map->init_MapType_ExternType_Geo(
                row, mapType, Cell_OpenMap_UserData::externType(Cell_OpenMap_UserData::kKindMark, g.type & 0xFFFF),
                g.marks[row].stPos);
            m_bUserMarkComeFromOpenmapCell = true;
            break;
        }
        case 2: {
            const auto* e = recordAt(m_pEeyeData, group, row);
            if (!e) return;
            // The map lists the cameras of this code in the stores' order.
            const int32_t place = (*m_pEeyeData)[group].places[row];
            // Counts the cameras with the same code that come earlier in the store. With codes 4,
            // 8, 4 the last camera has place 2 and one earlier match, so its index is 1. All
            // groups are searched, but only equal codes count, since group 0 can mix several
            // codes.
            int index = 0;
            for (const auto& kind : *m_pEeyeData)
                for (size_t i = 0; i < kind.records.size(); ++i)
                    if (kind.records[i].code == e->code && kind.places[i] < place) ++index;
            map->init_MapType_ExternType_Geo(
                index, mapType, Cell_OpenMap_UserData::externType(Cell_OpenMap_UserData::kKindEeye, e->code & 0xFFFF),
                e->stPos);
            m_bUserMarkComeFromOpenmapCell = true;
            break;
        }
        case 3: {
            const auto* t = recordAt(m_pUserTrackData, group, row);
            if (!t) return;
            // Tracks open in a screen of their own and are found by infoID, so neither row nor
            // place matters here; the map made above stays unused.
            auto track = CellBase::create<Cell_OpenMap_UserTrack>();
            track->init_MapType_MapMode(t->infoID, Cell_OpenMap_UserTrack::kMapTypeTrack,
                                        Cell_OpenMap_UserTrack::kMapModeTrack);
            m_bTrackComeFromOpenMap = true;
            pushToViewController_animated(track, true);
            return;
        }
        default: return;
    }
    pushToViewController_animated(map, true);
}

// Opens the editor for the tapped record, except while the table is being edited. Tracks have no
// case here because their rows carry an edit button with its own handler.
void Cell_Set_Collection_All::spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
    List& list, TableView& table, const IndexPath& groupPath, const IndexPath& childPath) {
    if (table.isEditing()) return;
    const int group = groupPath.row, row = childPath.row;
    switch (pageOf(list)) {
        case 0:
            if (const auto* d = recordAt(m_pHistoryDestinationData, group, row)) {
                auto editor = CellBase::create<Cell_Set_EditDestination>();
                editor->initwithData(*d);
                m_bHistroyDestComeFromeEditCell = true;
                pushToViewController_animated(editor, true);
            }
            break;
        case 1:
            if (group >= 0 && group < static_cast<int>(m_UserMark_Info.size()) && row >= 0 &&
                row < static_cast<int>(m_UserMark_Info[group].marks.size())) {
                // Works on a copy, so filling in the group name for the editor leaves the loaded
                // list unchanged.
                UserDataCollectInf mark = m_UserMark_Info[group].marks[row];
                if (!mark.groupName) mark.groupName = m_UserMark_Info[group].name;
                auto editor = CellBase::create<Cell_Set_CollectionMarker>();
                editor->initwithData_operate(mark, Cell_Set_CollectionMarker::kEdit);
                m_bUserMarkComeFromEditCell = true;
                pushToViewController_animated(editor, true);
            }
            break;
        case 2:
            if (const auto* e = recordAt(m_pEeyeData, group, row)) {
                auto editor = CellBase::create<Cell_Set_CollectionEye>();
                editor->initwithData_operate(*e, Cell_Set_CollectionEye::kEdit);
                // The marks flag serves cameras as well; viewWillAppear rereads both lists when it
                // is set.
                m_bUserMarkComeFromEditCell = true;
                pushToViewController_animated(editor, true);
            }
            break;
        default: break;
    }
}
