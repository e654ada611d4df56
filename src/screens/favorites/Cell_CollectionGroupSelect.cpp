/*
 * Shows the stored mark groups in a one-level table and hands the tapped one back through a mark
 * object shared with the caller. The rows come from a snapshot, m_array with its size in
 * m_iGroupCnts, taken when the view loads and again at each store change. The table callbacks read
 * that snapshot and do not go back to the store.
 */
#include "screens/favorites/Cell_CollectionGroupSelect.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/SearchScreenParts.h"
#include "userdata/store/UserDataMarkIF.h"

using namespace pellox::ui;

Cell_CollectionGroupSelect::~Cell_CollectionGroupSelect() {
    // The table is null if the view was not loaded. It is held by shared_ptr, so it may outlive
    // this object and must not keep pointing at it.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void Cell_CollectionGroupSelect::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    searchui::addTitleBar(root, "选择分组", [this] { dealRetrunButter(); });
    m_array = UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{});
    m_iGroupCnts = static_cast<int32_t>(m_array.size());
    m_table = searchui::addTable(root, searchui::kBarHeight, this, this, 110);
    m_storeChanges = std::make_unique<StoreChangeListener>([this] {
        // Array and count change together before the reload, because the row callbacks check
        // indexes against the count and then read the array.
        m_array = UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{});
        m_iGroupCnts = static_cast<int32_t>(m_array.size());
        if (m_table) m_table->reloadData();
    });
}

void Cell_CollectionGroupSelect::dealRetrunButter() { returnLastCell(true); }

int Cell_CollectionGroupSelect::tableView_numberOfRowsInSection(TableView&, int) { return m_iGroupCnts; }

std::shared_ptr<TableViewCell> Cell_CollectionGroupSelect::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Cell");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(blackColor());
    if (path.row >= 0 && path.row < m_iGroupCnts) {
        const UserDataGroup& g = m_array[path.row];
        cell->textLabel()->setText_keepingEnd(g.GroupName, g.iSDefaultGroup ? "（默认）" : "");
    }
    return cell;
}

void Cell_CollectionGroupSelect::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || path.row >= m_iGroupCnts) return;
    // With no mark set, a tap still closes the screen.
    if (m_userGroupInfo) {
        m_userGroupInfo->iType = m_array[path.row].iGroupID;
        m_userGroupInfo->groupName = m_array[path.row].GroupName;
    }
    returnLastCell(true);
}
