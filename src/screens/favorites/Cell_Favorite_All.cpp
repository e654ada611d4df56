/*
 * Shows the user's saved destinations, marks, cameras and tracks as four pages, each a two-level
 * table of groups and their records. Segment taps and swipes both end in m_PageNum, and the one
 * delegate tells the tables apart through pageOf. For each page the group counts are kept for all
 * groups, but records just for the group opened last, so a row index has meaning only together
 * with that group. Edit mode has no flag of its own: it is read from the title of rightEditButton.
 * Store changes reload everything at once, or are put off while a dialog is open.
 */
#include "screens/favorites/Cell_Favorite_All.h"

#include <cmath>
#include <ctime>

#include "engine/geo/SysFlags.h"
#include "engine/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "screens/favorites/FavoriteRows.h"
#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_TextField_Dialog.h"

using namespace pellox::ui;

namespace {

constexpr double kBarHeight = 44;
// Strip above the marks table in edit mode. The add-group button ends at 8 + 34 = 42, so it fits.
constexpr double kMarksBand = 50;
// Page numbers are shared by the segments, m_pages, m_tables and each switch here: 0 destinations,
// 1 marks, 2 cameras, 3 tracks.
constexpr int kPages = 4;

// The position is the group number passed to the destination and track stores, so the order must
// not change.
const char* const kDateGroups[] = {"今天", "本周", "上周", "更早"};
// The position is the kind passed to GetEyeData, so the order must follow the store's.
const char* const kCameraKinds[] = {"用户添加的电子眼", "闯红灯", "限速", "流动测速", "违规拍照"};

// The tag is how a reused row finds its label again to replace the text. Interaction is off so the
// label does not take touches meant for the row.
std::shared_ptr<Label> rowLabel(View& row, const std::string& name, int tag, const Rect& frame, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setName(name);
    label->setTag(tag);
    label->setFont(Font::systemFont(size));
    label->setUserInteractionEnabled(false);
    row.addSubview(label);
    return label;
}

}  // namespace

Cell_Favorite_All::Cell_Favorite_All() = default;

Cell_Favorite_All::~Cell_Favorite_All() {
    // Tables exist just for pages that were opened, hence the null test. The tables, scroller and
    // dialogs hold this object as delegate and must let go of it before it is gone.
    for (auto& t : m_tables)
        if (t) t->setSectionTableView_Delegate(nullptr);
    if (m_View_Main) m_View_Main->setDataSourceDelegate(nullptr);
    if (m_deleteAlert) m_deleteAlert->setDelegate(nullptr);
    if (textDig) textDig->setDelegate(nullptr);
}

void Cell_Favorite_All::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    const double width = root.bounds().size.width;
    auto bar = std::make_shared<View>(Rect(0, 0, width, kBarHeight));
    bar->setName("m_titleBar");
    bar->setBackgroundColor(Color::rgb(0x2F6FB6));
    root.addSubview(bar);
    auto title = rowLabel(root, "m_titleLabel", 100, Rect(80, 0, width - 160, kBarHeight), 18);
    title->setText("我的收藏");
    title->setTextColor(whiteColor());
    title->setTextAlignment(TextAlignment::Center);
    searchui::addButton(root, "returnBtn", 101, "返回", Rect(5, 7, 50, 30), [this] { dealReturnBtn(); });
    // The title doubles as the edit-mode state: "编辑" means off and "完成" means on. Other methods
    // compare these exact texts, so a change here must be made there too.
    rightEditButton = searchui::addButton(root, "rightEditButton", 102, "编辑", Rect(width - 55, 7, 50, 30), [this] { editStaeSet(); });
    // The whole collection in one list per page.
    searchui::addButton(root, "collectionButton", 106, "总览", Rect(width - 110, 7, 50, 30),
                        [this] { pushCellNamed_animated("Cell_Set_Collection_All", true); });
    m_segmentControl = std::make_shared<SegmentedControl>(std::vector<std::string>{"目的地", "标记点", "电子眼", "轨迹"});
    m_segmentControl->setName("m_segmentControl");
    m_segmentControl->setTag(103);
    m_segmentControl->setFrame(Rect(10, kBarHeight + 7, width - 20, 31));
    m_segmentControl->setSelectedSegmentIndex(0);
    m_segmentControl->addTarget(ControlEvent::ValueChanged, [this] { segmentIndexChanged(); });
    root.addSubview(m_segmentControl);
    const double pageHeight = root.bounds().size.height - kFavoritePageTop;
    m_View_Main = std::make_shared<Actor_Page_ScrollView>(Rect(0, kFavoritePageTop, width, pageHeight));
    m_View_Main->setName("m_View_Main");
    m_View_Main->setTag(104);
    m_View_Main->setDataSourceDelegate(this);
    root.addSubview(m_View_Main);
    // Added after the scroller and placed at the bottom edge, so it lies over the pages. It starts
    // hidden, and resetSendDataButton is called again each time the screen appears.
    m_button_sendData = searchui::addButton(root, "m_button_sendData", 105, "", Rect(0, root.bounds().size.height - kFavoriteHintHeight, width, kFavoriteHintHeight),
                                  [this] { clickSendDataButton(); });
    m_button_sendData->setBackgroundColor(Color::rgb(0xFFF4D6));
    m_button_sendData->setTitleColor_forState(Color::rgb(0xB85C00), kControlStateNormal);
    m_button_sendData->setHidden(true);
    // The first page is built after the scroller exists, because loadPage takes its size from it,
    // and is filled before it is handed over. The other pages are built on first use.
    loadPage(0);
    getData(0);
    m_View_Main->resetPageViewWithView_atPageIndex(m_pages[0], 0);
    m_View_Main->setPageControlHide(true);
    setEditBtnState();
    m_storeChanges = std::make_unique<StoreChangeListener>([this] {
        // A dialog works on a remembered row or group index. Reloading under it could make that
        // index point at another record, so the change is just noted here.
        if (m_alertType != FavoriteAlert::None) m_storesChanged = true;
        else reloadFromStores();
    });
}

void Cell_Favorite_All::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    resetSendDataButton();
}

// Builds the view and table of a page once and returns at once on later calls. It reads no
// records; the callers fill the lists.
void Cell_Favorite_All::loadPage(int page) {
    if (m_pages[page]) return;
    static const char* const kNames[] = {"m_View_HistoryDestination", "m_View_Mark", "m_View_Eye", "m_View_Track"};
    static const char* const kTables[] = {"m_tableView_HistoryDestination", "m_tableView_Mark", "m_tableView_Eye",
                                          "m_tableView_Track"};
    // The fixed size is a fallback for a call made before the scroller exists.
    const Rect frame = m_View_Main ? m_View_Main->bounds() : Rect(0, 0, 320, 371);
    auto pageView = std::make_shared<View>(Rect(0, 0, frame.size.width, frame.size.height));
    pageView->setName(kNames[page]);
    pageView->setTag(200 + page);
    pageView->setAutoresizesSubviews(true);
    // The table is added after this button and covers it at full height. Edit mode moves the table
    // down and shows the button.
    if (page == 1) {
        m_insertButton = searchui::addButton(*pageView, "insertButton", 211, "添加分组", Rect(90, 8, 140, 34),
                                   [this] { clickInsertButton(); });
        m_insertButton->setBackgroundImage_forState(UILib_Common::Instance().getUIImageObject("favorite_add_group.png"),
                                                    kControlStateNormal);
        m_insertButton->setTitleColor_forState(Color::rgb(0x2F6FB6), kControlStateNormal);
        m_insertButton->setHidden(true);
    }
    auto table = std::make_shared<SectionTableView>(Rect(0, 0, frame.size.width, frame.size.height));
    table->setName(kTables[page]);
    table->setTag(210 + page);
    table->setAutoresizingMask(0x12);  // flexible width and height
    table->setSectionTableView_Delegate(this);
    pageView->addSubview(table);
    m_pages[page] = pageView;
    m_tables[page] = table;
}

// Also null for a valid page that has not been built yet.
SectionTableView* Cell_Favorite_All::tableOfPage(int page) const {
    return page >= 0 && page < kPages ? m_tables[page].get() : nullptr;
}

View* Cell_Favorite_All::pageView(int page) const { return page >= 0 && page < kPages ? m_pages[page].get() : nullptr; }

// Finds the page by the table's address. The result is -1 for an unknown table, which the
// callbacks answer with zero, null or no action.
int Cell_Favorite_All::pageOf(const SectionTableView& table) const {
    for (int i = 0; i < kPages; ++i)
        if (m_tables[i].get() == &table) return i;
    return -1;
}

// ---- loading ----

namespace {
// Counts of every group, and the records of one group kept unless it has none.
template <typename Record, typename Counts, typename Records>
void loadGroup(std::vector<int32_t>& counts, size_t groups, Counts readCounts, std::vector<Record>& loaded,
               Records readRecords, int group) {
    // A failed count read becomes one zero for each group, so the table still shows all headers.
    counts = readCounts().value_or(std::vector<int32_t>(groups, 0));
    auto records = readRecords(group);
    // An empty or failed read leaves the earlier group's records in place. For an empty group the
    // count of 0 keeps them from being asked for.
    if (records && !records->empty()) loaded = std::move(*records);
}
}  // namespace

void Cell_Favorite_All::getData(int group) {
    loadGroup(m_HisGroup, 4, UserDataHistoryDestIF::GetHisDesCnt, m_History_Today, UserDataHistoryDestIF::GetHisDesData,
              group);
    // Remembered so that a store change can reload the same group, and so that a row can be turned
    // into a position across all groups.
    m_HisGroupNum = group;
}

void Cell_Favorite_All::GetEyeData(int kind) {
    loadGroup(m_EyeGroup, 5, UserDataEeyeIF::GetEyeCnt, m_EyeData, UserDataEeyeIF::GetEyeData, kind);
    m_EyeGroupNum = kind;
}

void Cell_Favorite_All::GetTrackData(int group) {
    loadGroup(m_TrackGroup, 4, UserDataTrackIF::GetTrackCnt, m_TrackData, UserDataTrackIF::GetTrackData, group);
    m_TrackGroupNum = group;
}

// Refreshes the group list, then loads the marks of the group at this index. The result is 0 in
// either case, so callers must test m_UserMark_Info, which stays empty when the index is out of
// range. m_MarkGroupNum is left to the callers.
int Cell_Favorite_All::getMarkData(int index) {
    m_UserMark_Info.reset();
    m_group = UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{});
    // Kept equal to the size of m_group, since the row methods check against this count before
    // they index the list.
    m_UserMark_GroupCnts = static_cast<int>(m_group.size());
    if (index < 0 || index >= m_UserMark_GroupCnts) return 0;
    const UserDataGroup& g = m_group[index];
    FavoriteMarkGroup loaded;
    loaded.type = g.iGroupID;
    // The overload with an argument takes the group's id, not its position, and gives the marks in
    // it.
    loaded.marks = UserDataMarkIF::GetUserGroupData(g.iGroupID).value_or(std::vector<UserDataCollectInf>{});
    loaded.count = static_cast<int32_t>(loaded.marks.size());
    loaded.name = g.GroupName;
    loaded.isDefault = g.iSDefaultGroup != 0;
    m_UserMark_Info = std::move(loaded);
    return 0;
}

// ---- pages ----

int Cell_Favorite_All::numberOfPagesInPageScrollView(Actor_Page_ScrollView&) { return kPages; }

std::shared_ptr<View> Cell_Favorite_All::scrollView_viewForPageIndex(Actor_Page_ScrollView&, int index) {
    if (index < 0 || index >= kPages) return nullptr;
    // Must be read before loadPage, which fills m_pages[index].
    const bool fresh = !m_pages[index];
    loadPage(index);
    switch (index) {
        // Records of the first page were loaded with the view, so the counts are enough here.
        // Marks and cameras read their open group again, while tracks read records just when the
        // page is new.
        case 0: m_HisGroup = UserDataHistoryDestIF::GetHisDesCnt().value_or(std::vector<int32_t>(4, 0)); break;
        case 1: getMarkData(m_MarkGroupNum); break;
        case 2: GetEyeData(m_EyeGroupNum); break;
        default:
            if (fresh) GetTrackData(0);
            m_TrackGroup = UserDataTrackIF::GetTrackCnt().value_or(std::vector<int32_t>(4, 0));
    }
    m_tables[index]->ViewReloadData();
    return m_pages[index];
}

// Prepares a page chosen by segment. Records already held are kept, so a group opened earlier
// stays loaded. If there are none, the page falls back to group 0.
void Cell_Favorite_All::showPage(int page) {
    loadPage(page);
    switch (page) {
        case 0:
            if (m_History_Today.empty()) getData(0);
            break;
        case 1:
            if (!m_UserMark_Info) getMarkData(0);
            break;
        case 2:
            if (m_EyeData.empty()) GetEyeData(0);
            m_EyeGroup = UserDataEeyeIF::GetEyeCnt().value_or(std::vector<int32_t>(5, 0));
            break;
        default:
            if (m_TrackData.empty()) GetTrackData(0);
            m_TrackGroup = UserDataTrackIF::GetTrackCnt().value_or(std::vector<int32_t>(4, 0));
    }
}

void Cell_Favorite_All::segmentIndexChanged() {
    // An open dialog belongs to the page being left, so it is closed before m_PageNum changes.
    if (cancelAlert() && cancelAlert()->isVisible()) cancelDialog();
    const int page = m_segmentControl->selectedSegmentIndex();
    if (page < 0 || page >= kPages) return;
    showPage(page);
    m_View_Main->resetPageViewWithView_atPageIndex(m_pages[page], page);
    m_PageNum = page;
    m_tables[page]->ViewReloadData();
    if (rightEditButton->titleForState(kControlStateNormal) == "完成") {
        rightEditButton->setTitle_forState("编辑", kControlStateNormal);
        setMarksTableFrame(false);
        // m_PageNum already names the new page, so the page that was in edit mode is not known
        // here. Every other built table is switched back instead.
        for (int i = 0; i < kPages; ++i)
            if (i != page && m_tables[i]) m_tables[i]->setTableViewEditState_admin(false, false);
    }
    // Comes last because it works on the new m_PageNum and may disable the button.
    setEditBtnState();
}

void Cell_Favorite_All::scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView&, int index) {
    // The old page is needed below to end its edit mode after m_PageNum has moved on. A swipe that
    // settles on the same page keeps edit mode.
    const int previous = m_PageNum;
    m_segmentControl->setSelectedSegmentIndex(index);
    m_PageNum = index;
    if (index == previous) return;
    if (rightEditButton->titleForState(kControlStateNormal) == "完成") {
        rightEditButton->setTitle_forState("编辑", kControlStateNormal);
        leaveEditState(previous);
    }
    setEditBtnState();
}

// Ends edit mode in the table but does not touch the button title, which the callers set back to
// "编辑". A page that was not built is skipped.
void Cell_Favorite_All::leaveEditState(int page) {
    if (!m_tables[page]) return;
    m_tables[page]->setTableViewEditState_admin(false, page == 0);
    if (page == 1) setMarksTableFrame(false);
}

void Cell_Favorite_All::setMarksTableFrame(bool edit) {
    // The marks page, its table and the add button are created together, so this one test covers
    // all three.
    if (!m_tables[1]) return;
    const Size s = m_pages[1]->bounds().size;
    // On a page 371 high, edit mode puts the table at 50 with a height of 321. Otherwise it fills
    // the page from 0.
    m_tables[1]->setFrame(edit ? Rect(0, kMarksBand, s.width, s.height - kMarksBand) : Rect(0, 0, s.width, s.height));
    m_insertButton->setHidden(!edit);
}

// Switches edit mode of the current page by the button's title. Title, table state and, for marks,
// the table frame must change together.
void Cell_Favorite_All::editStaeSet() {
    SectionTableView* table = m_tables[m_PageNum].get();
    if (!table) return;
    if (rightEditButton->titleForState(kControlStateNormal) == "编辑") {
        rightEditButton->setTitle_forState("完成", kControlStateNormal);
        table->setTableViewEditState_admin(true, true);
        if (m_PageNum == 1) setMarksTableFrame(true);
    } else {
        rightEditButton->setTitle_forState("编辑", kControlStateNormal);
        leaveEditState(m_PageNum);
    }
    resetSendDataButton();
}

// Allows editing when the current page has something to edit. It asks the stores and not the
// loaded lists, because those hold a single group and can be empty while other groups have
// records. For marks, one group is enough even if it holds no marks.
void Cell_Favorite_All::setEditBtnState() {
    bool any = false;
    switch (m_PageNum) {
        case 0: any = !UserDataHistoryDestIF::GetUserData().value_or(std::vector<UserDataHistoryDestInfo>{}).empty(); break;
        case 1: any = !UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}).empty(); break;
        case 2: any = !UserDataEeyeIF::GetUserData(16).value_or(std::vector<userEeyeInfo>{}).empty(); break;
        default: any = !UserDataTrackIF::GetUserData().value_or(std::vector<userTrackInfo>{}).empty();
    }
    rightEditButton->setEnabled(any);
    if (any) return;
    // Reached for instance when the last record was deleted during editing. Without this the page
    // would stay in edit mode behind a disabled button.
    leaveEditState(m_PageNum);
    rightEditButton->setTitle_forState("编辑", kControlStateNormal);
}

void Cell_Favorite_All::dealReturnBtn() { returnLastCell(true); }

void Cell_Favorite_All::clickSendDataButton() { pushCellNamed_animated("Cell_Set_UserLogin", true); }

void Cell_Favorite_All::toast(const std::string& text) { showToast_gravity(text, 1000003); }

// ---- rows ----

std::string Cell_Favorite_All::timeText(const std::string& seconds) const { return favoriterows::timeText(seconds); }

std::shared_ptr<SectionTableCell> Cell_Favorite_All::groupRow(SectionTableView& table, const std::string& name,
                                                              const std::string& count) {
    auto cell = table.secionFirstDequeueReusableCellWithIdentifier("Cell_Favorite_All_Cell_FIRST");
    if (!cell) {
        cell = std::make_shared<SectionTableCell>(Rect(0, 0, table.bounds().size.width, 50));
        cell->setName("Cell_Favorite_All_CellSection");
        cell->setCellName("Cell_Favorite_All_Cell_FIRST");
        auto label = rowLabel(*cell, "groupLabel", 5, Rect(40, 10, table.bounds().size.width - 110, 30), 17);
        label->setTextColor(whiteColor());
        cell->setBackGroundView(std::make_shared<ImageView>(
            UILib_Common::Instance().getUIImageObject("sectionListNomal1Level.png")));
        cell->backGroundView()->setFrame(Rect(0, 0, table.bounds().size.width, 50));
    }
    // Set on each call, because a reused row still shows the group it served before.
    if (auto* label = dynamic_cast<Label*>(cell->viewWithTag(5))) label->setText_keepingEnd(name, count);
    // Undoes the style 2 that a mark group's header receives after this method returns.
    cell->setCellStyle(0);
    return cell;
}

// Builds or reuses a row and fills its two labels. Callers pass empty texts for a row that has no
// loaded record, which clears what a reused row showed.
std::shared_ptr<SectionTableCell> Cell_Favorite_All::recordRow(SectionTableView& table, const std::string& name,
                                                               const std::string& detail) {
    auto cell = table.secionSecondDequeueReusableCellWithIdentifier("SectionTableViewStr11");
    if (!cell) {
        const double width = table.bounds().size.width;
        cell = std::make_shared<SectionTableCell>(Rect(0, 0, width, 60));
        cell->setName("Cell_Favorite_All_Cell");
        cell->setCellName("SectionTableViewStr11");
        cell->setCellStyle(1);
        rowLabel(*cell, "contentLabel", 3, Rect(40, 6, width - 100, 26), 18);
        rowLabel(*cell, "contentDetailLabel", 4, Rect(40, 32, width - 100, 22), 13)->setTextColor(grayColor(0.45f));
        cell->setBackGroundView(std::make_shared<ImageView>(
            UILib_Common::Instance().getUIImageObject("sectionListNomal2Level.png")));
        cell->backGroundView()->setFrame(Rect(0, 0, width, 60));
    }
    if (auto* label = dynamic_cast<Label*>(cell->viewWithTag(3))) label->setText(name);
    if (auto* label = dynamic_cast<Label*>(cell->viewWithTag(4))) label->setText(detail);
    return cell;
}

// Date groups and camera kinds are a fixed set and appear even when empty. Mark groups come from
// the store, as counted by the last getMarkData.
int Cell_Favorite_All::getFristLeveCnt(SectionTableView& table) {
    switch (pageOf(table)) {
        case 0:
        case 3: return 4;
        case 1: return m_UserMark_GroupCnts;
        case 2: return 5;
        default: return 0;
    }
}

int Cell_Favorite_All::getSecondLeveCnt_TableView(int first, SectionTableView& table) {
    // A count list shorter than the number of groups gives 0 and not a read past its end.
    const auto at = [first](const std::vector<int32_t>& counts) {
        return first >= 0 && first < static_cast<int>(counts.size()) ? counts[first] : 0;
    };
    switch (pageOf(table)) {
        case 0: return at(m_HisGroup);
        case 1:
            if (first < 0 || first >= m_UserMark_GroupCnts) return 0;
            // Mark counts are read from the store on each call, unlike the cached counts of the
            // other pages. They can be newer than the loaded marks, so the row method checks its
            // index again.
            m_group[first].iSumNum = UserDataMarkIF::GetUserGroupDataCnt(m_group[first].iGroupID);
            return m_group[first].iSumNum;
        case 2: return at(m_EyeGroup);
        case 3: return at(m_TrackGroup);
        default: return 0;
    }
}

std::shared_ptr<SectionTableCell> Cell_Favorite_All::getFristCell_cellFristIndexPath_BeClicked(SectionTableView& table,
                                                                                                int first, int) {
    const int page = pageOf(table);
    if (page < 0) return nullptr;
    const int count = getSecondLeveCnt_TableView(first, table);
    if (page != 1) {
        // The remainder keeps the index inside the title arrays.
        const char* title = page == 2 ? kCameraKinds[first % 5] : kDateGroups[first % 4];
        auto cell = groupRow(table, title, "(" + std::to_string(count) + ")");
        cell->setRightAessButton(nullptr);
        return cell;
    }
    // Relies on the table asking for no more groups than getFristLeveCnt gave. The index is not
    // checked again here.
    const UserDataGroup& g = m_group[first];
    const bool isDefault = g.iSDefaultGroup != 0;
    // With three marks the suffix is "(默认3)" for the default group and "(3)" for another.
    auto cell = groupRow(table, g.GroupName, (isDefault ? "(默认" : "(") + std::to_string(count) + ")");
    cell->setCellStyle(2);
    if (isDefault) {
        // Clears a button left on a reused row. The default group gets none.
        cell->setRightAessButton(nullptr);
    } else {
        const Image edit = UILib_Common::Instance().getUIImageObject("button_edit.png");
        // If the picture is not available, the button is 30 by 30 so it can still be tapped.
        auto button = std::make_shared<Button>(Rect(0, 0, edit.isNull() ? 30 : edit.size().width,
                                                    edit.isNull() ? 30 : edit.size().height));
        button->setName("groupEditButton");
        button->setImage_forState(edit, kControlStateNormal);
        cell->setRightAessButton(button);
    }
    return cell;
}

std::shared_ptr<SectionTableCell> Cell_Favorite_All::getSecondCell_cellFristIndexPath_cellSecondIndexPath(
    SectionTableView& table, int first, int second) {
    // Checks the row against whichever list the page uses. A row without a loaded record is
    // returned blank and not as null.
    const auto item = [second](const auto& list) { return second >= 0 && second < static_cast<int>(list.size()); };
    switch (pageOf(table)) {
        case 0:
            if (!item(m_History_Today)) return recordRow(table, "", "");
            return recordRow(table, m_History_Today[second].name, "收藏时间:" + timeText(m_History_Today[second].time));
        case 1: {
            // Marks also need the group to match, since m_UserMark_Info holds one group and its
            // rows must not appear under another header.
            if (!m_UserMark_Info || first != m_MarkGroupNum || !item(m_UserMark_Info->marks))
                return recordRow(table, "", "");
            const auto& mark = m_UserMark_Info->marks[second];
            return recordRow(table, mark.name, "收藏时间:" + timeText(mark.time));
        }
        case 2:
            if (!item(m_EyeData)) return recordRow(table, "", "");
            return recordRow(table, m_EyeData[second].name, "收藏时间:" + timeText(m_EyeData[second].time));
        case 3: {
            if (!item(m_TrackData)) return recordRow(table, "", "");
            const auto& track = m_TrackData[second];
            auto cell = recordRow(table, track.name, favoriterows::trackDetail(track.start_time, track.distince));
            // The detail's second line gives the length its room beside the edit button.
            const double width = table.bounds().size.width;
            // The name takes 2 to 26 and the detail 26 to 58, which keeps both inside the row
            // height of 60.
            if (auto* name = dynamic_cast<Label*>(cell->viewWithTag(3))) name->setFrame(Rect(40, 2, width - 100, 24));
            if (auto* detail = dynamic_cast<Label*>(cell->viewWithTag(4))) {
                detail->setFrame(Rect(40, 26, width - 100, 32));
                detail->setNumberOfLines(favoriterows::kTrackDetailLines);
            }
            const Image edit = UILib_Common::Instance().getUIImageObject("button_edit.png");
            const Size s = edit.isNull() ? Size{30, 30} : edit.size();
            auto button = std::make_shared<Button>(Rect(0, 0, s.width + 5, s.height + 5));
            button->setName("trackEditButton");
            button->setImage_forState(edit, kControlStateNormal);
            cell->setCellStyle(2);
            cell->setRightAessButton(button);
            return cell;
        }
        default: return nullptr;
    }
}

// Loads the records of the tapped group, which the row method then reads from the page's list. The
// result is 1 for a known page and 0 otherwise.
int Cell_Favorite_All::fristLeveResponse_cellFristIndexPath(SectionTableView& table, int first) {
    switch (pageOf(table)) {
        case 0: getData(first); break;
        case 1:
            // Set here because getMarkData does not do it, and the row method compares its group
            // with this number.
            m_MarkGroupNum = first;
            getMarkData(first);
            break;
        case 2: GetEyeData(first); break;
        case 3: GetTrackData(first); break;
        default: return 0;
    }
    return 1;
}

// Opens the tapped record on a map. The group argument is not used, because the lists hold just
// the group opened last. The result is false when no record is loaded at that index.
bool Cell_Favorite_All::secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int,
                                                                                   int second) {
    const int page = pageOf(table);
    const auto has = [second](const auto& list) { return second >= 0 && second < static_cast<int>(list.size()); };
    if (page == 3) {
        if (!has(m_TrackData)) return false;
        auto track = CellBase::create<Cell_OpenMap_UserTrack>();
        track->init_MapType_MapMode(m_TrackData[second].infoID, Cell_OpenMap_UserTrack::kMapTypeTrack,
                                    Cell_OpenMap_UserTrack::kMapModeTrack);
        pushToViewController_animated(track, true);
        return true;
    }
    auto map = CellBase::create<Cell_OpenMap_UserData>();
    const int mapType = Cell_OpenMap_UserData::kMapTypeUserData;
    if (page == 0 && has(m_History_Today)) {
        int index = second;
        // The map gets a position across all date groups, so the counts of the earlier groups are
        // added. With counts 2, 3, 0, 4 and group 1 open, row 1 becomes 2 + 1 = 3.
        for (int g = 0; g < m_HisGroupNum && g < static_cast<int>(m_HisGroup.size()); ++g) index += m_HisGroup[g];
        map->init_MapType_ExternType_Geo(index, mapType, Cell_OpenMap_UserData::externType(1, 0),
                                         m_History_Today[second].stPos);
    } else if (page == 1 && m_UserMark_Info && has(m_UserMark_Info->marks)) {
        // Marks keep the row's position within the group, and the group id travels in the extern
        // type to say which group is meant. Cameras pass their code in the same way.
        map->init_MapType_ExternType_Geo(second, mapType, Cell_OpenMap_UserData::externType(3, m_UserMark_Info->type),
                                         m_UserMark_Info->marks[second].stPos);
    } else if (page == 2 && has(m_EyeData)) {
        map->init_MapType_ExternType_Geo(second, mapType, Cell_OpenMap_UserData::externType(2, m_EyeData[second].code),
                                         m_EyeData[second].stPos);
    } else {
        return false;
    }
    pushToViewController_animated(map, true);
    return true;
}

// Handles the detail button of a record. Tracks can just be renamed, through a dialog, while the
// other three kinds open their own editor screen.
void Cell_Favorite_All::secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int,
                                                                                     int second) {
    const int page = pageOf(table);
    const auto has = [second](const auto& list) { return second >= 0 && second < static_cast<int>(list.size()); };
    if (page == 3) {
        // Stored before the dialog opens, because the new name arrives later and must find its
        // track.
        m_alertTrackGroupNameIndex = second;
        askName(FavoriteAlert::RenameTrack, "名称修改为:");
    } else if (page == 0 && has(m_History_Today)) {
        auto editor = CellBase::create<Cell_Set_EditDestination>();
        editor->initwithData(m_History_Today[second]);
        pushToViewController_animated(editor, true);
    } else if (page == 1 && m_UserMark_Info && has(m_UserMark_Info->marks)) {
        // Works on a copy, so filling in the group name leaves the loaded list unchanged. A mark
        // without a group name gets that of the open group for the editor.
        UserDataCollectInf mark = m_UserMark_Info->marks[second];
        if (!mark.groupName) mark.groupName = m_UserMark_Info->name;
        auto editor = CellBase::create<Cell_Set_CollectionMarker>();
        editor->initwithData_operate(mark, Cell_Set_CollectionMarker::kEdit);
        pushToViewController_animated(editor, true);
    } else if (page == 2 && has(m_EyeData)) {
        auto editor = CellBase::create<Cell_Set_CollectionEye>();
        editor->initwithData_operate(m_EyeData[second], Cell_Set_CollectionEye::kEdit);
        pushToViewController_animated(editor, true);
    }
}

void Cell_Favorite_All::fristDetailsResponse_cellFristIndexPath(SectionTableView& table, int first) {
    // Stored for the dialog's later answer. Just mark groups can be renamed, since the other
    // headers are fixed titles.
    m_alertChangeNameIndex = first;
    if (pageOf(table) == 1) askName(FavoriteAlert::RenameGroup, "组名修改为:");
}

// Reads all four kinds again for the groups that are open. Unlike loadGroup, it replaces a list
// even when the group is now empty or the read fails, so no records from before the change remain.
void Cell_Favorite_All::reloadFromStores() {
    m_storesChanged = false;
    m_HisGroup = UserDataHistoryDestIF::GetHisDesCnt().value_or(std::vector<int32_t>(4, 0));
    m_History_Today = UserDataHistoryDestIF::GetHisDesData(m_HisGroupNum).value_or(std::vector<UserDataHistoryDestInfo>{});
    m_EyeGroup = UserDataEeyeIF::GetEyeCnt().value_or(std::vector<int32_t>(5, 0));
    m_EyeData = UserDataEeyeIF::GetEyeData(m_EyeGroupNum).value_or(std::vector<userEeyeInfo>{});
    m_TrackGroup = UserDataTrackIF::GetTrackCnt().value_or(std::vector<int32_t>(4, 0));
    m_TrackData = UserDataTrackIF::GetTrackData(m_TrackGroupNum).value_or(std::vector<userTrackInfo>{});
    // Must come before the check below, as it refreshes m_UserMark_GroupCnts.
    getMarkData(m_MarkGroupNum);
    // Another account's file may hold fewer groups: the open one then closes.
    if (m_MarkGroupNum >= m_UserMark_GroupCnts) {
        // With group 4 open and three groups left, group 0 is loaded instead. With no groups left
        // this also runs, and m_UserMark_Info stays empty.
        m_MarkGroupNum = 0;
        if (m_tables[1]) m_tables[1]->closeOpenedSection();
        getMarkData(0);
    }
    // The tables reload after all lists are new, because their callbacks read counts and records
    // together.
    for (auto& table : m_tables)
        if (table) table->ViewReloadData();
    resetSendDataButton();
    // Runs after the reload, as a store that became empty must end edit mode and disable the
    // button.
    setEditBtnState();
}
