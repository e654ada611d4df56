/*
 * Shows the category table as an expandable list and turns a tapped sub-category into an around
 * search. Top-level records are read into m_fristLeveData when the list asks for the group count.
 * Children are held for one group at a time in m_secondLeveData, with m_secondGroup saying whose
 * they are. Since a group index is resolved through the first-level copy, the group count has to
 * be asked before any children. The tap keeps the category's name, and the success callback hands
 * it to the result screen.
 */
#include "screens/search/Cell_Src_SearchResult_OtherCategory.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICommonMethod.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UITpyeCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

// ORed onto a top-level record's code to get its icon code; sub-category rows pass their own code
// unchanged.
constexpr uint32_t kClassIconGroup = 0x0C170000;
constexpr uint32_t kTopLevelParent = 0xFFFFFFFF;

// Frames are set only when a cell is made, so each indent needs a reuse identifier of its own. The
// name always ends at x = 290: indent 12 gives x 42 and width 248, indent 36 gives x 66 and width
// 224.
std::shared_ptr<TableViewCell> categoryCell(TableView& table, const std::string& reuse, double indent) {
    auto cell = table.dequeueReusableCellWithIdentifier(reuse);
    if (cell) return cell;
    cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuse);
    auto icon = std::make_shared<ImageView>(Rect(indent, 12, 20, 20));
    icon->setTag(Cell_Src_SearchResult_OtherCategory::kTagIcon);
    cell->contentView()->addSubview(icon);
    auto name = std::make_shared<Label>(Rect(indent + 30, 0, 260 - indent, 44));
    name->setTag(Cell_Src_SearchResult_OtherCategory::kTagName);
    name->setFont(Font::systemFont(17));
    name->setBackgroundColor(clearColor());
    cell->contentView()->addSubview(name);
    return cell;
}

// Sets both parts on every use, because a recycled cell still carries the icon and name of its
// former row.
void fill(TableViewCell& cell, uint32_t iconCode, const std::string& name) {
    if (auto* icon = dynamic_cast<ImageView*>(cell.viewWithTag(Cell_Src_SearchResult_OtherCategory::kTagIcon)))
        icon->setImage(UICommonMethod::View_RGBGetBitmap(iconCode));
    if (auto* label = dynamic_cast<Label*>(cell.viewWithTag(Cell_Src_SearchResult_OtherCategory::kTagName)))
        label->setText(name);
}

// The name is a fixed-size field, and one that fills it has no terminating zero; strnlen stops at
// the field's end.
std::string nameOf(const TypeCodeRecord& record) { return std::string(record.name, strnlen(record.name, sizeof record.name)); }

}  // namespace

// The 1 here is paired with the 0 in the destructor, so the hold lasts for the object's life, not
// just while its view is showing.
Cell_Src_SearchResult_OtherCategory::Cell_Src_SearchResult_OtherCategory() {
    UITpyeCode::Instance()->dealChangeTYPState(1);
}

Cell_Src_SearchResult_OtherCategory::~Cell_Src_SearchResult_OtherCategory() {
    // The list holds this screen as a plain pointer and may be kept alive by the view tree, so the
    // link is cut first.
    if (m_expandTableView_) m_expandTableView_->setExpand_Delegate(nullptr);
    UITpyeCode::Instance()->dealChangeTYPState(0);
}

void Cell_Src_SearchResult_OtherCategory::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_SearchResult_OtherCategory::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void Cell_Src_SearchResult_OtherCategory::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    searchui::addTitleBar(root, "其他分类", [this] { returnBtn(); });
    m_expandTableView_ = Actor_Expand_TableView::initWithStyle_controller(searchui::belowBar(root),
                                                                          TableViewStyle::Plain, this);
    m_expandTableView_->setName("m_expandTableView");
    m_expandTableView_->setTag(1);
    root.addSubview(m_expandTableView_);
}

void Cell_Src_SearchResult_OtherCategory::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

void Cell_Src_SearchResult_OtherCategory::returnBtn() { returnLastCell(true); }

// Counts first, then reads into a buffer of that size; both calls must pass the same flag 1 to
// cover the same records. No records or a failed read gives an empty vector. The number read is
// clamped before the resize: with a count of 12, a read of 9 keeps 9 records and a read of -1
// keeps none.
std::vector<TypeCodeRecord> Cell_Src_SearchResult_OtherCategory::readLevel(uint32_t parentCode, int level) {
    UITpyeCode& table = *UITpyeCode::Instance();
    const int count = table.getTypeCodeCnt_Level_IsGetNullName(parentCode, level, 1);
    if (count <= 0) return {};
    std::vector<TypeCodeRecord> records(static_cast<size_t>(count));
    int read = 0;
    if (table.getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(parentCode, level, 1, 0, count,
                                                                           records.data(), &read) != 0)
        return {};
    records.resize(static_cast<size_t>(std::clamp(read, 0, count)));
    return records;
}

// More than a count: each call reloads the top level, so pointers into the former vector end here.
int Cell_Src_SearchResult_OtherCategory::getTheGroupCnt() {
    m_fristLeveData = readLevel(kTopLevelParent, 1);
    return static_cast<int>(m_fristLeveData.size());
}

// Reloads the child cache for a group. It is emptied before the range check, so a bad index leaves
// m_secondGroup at -1 and no children of another group behind.
int Cell_Src_SearchResult_OtherCategory::getChildCnt(int group) {
    m_secondGroup = -1;
    m_secondLeveData.clear();
    if (group < 0 || group >= static_cast<int>(m_fristLeveData.size())) return 0;
    m_secondLeveData = readLevel(m_fristLeveData[static_cast<size_t>(group)].code, 2);
    m_secondGroup = group;
    return static_cast<int>(m_secondLeveData.size());
}

// Reloads when the group asked for is not the cached one, so rows may be asked in any group order.
// The pointer holds only until the next getChildCnt.
const TypeCodeRecord* Cell_Src_SearchResult_OtherCategory::childAt(int group, int child) {
    if (group != m_secondGroup) getChildCnt(group);
    if (child < 0 || child >= static_cast<int>(m_secondLeveData.size())) return nullptr;
    return &m_secondLeveData[static_cast<size_t>(child)];
}

std::shared_ptr<TableViewCell> Cell_Src_SearchResult_OtherCategory::getGroupCell_cellGroupIndexPath(
    TableView& table, const IndexPath& group) {
    auto cell = categoryCell(table, "Cell_SotySearch", 12);
    if (group.row >= 0 && group.row < static_cast<int>(m_fristLeveData.size())) {
        const TypeCodeRecord& record = m_fristLeveData[static_cast<size_t>(group.row)];
        fill(*cell, kClassIconGroup | record.code, nameOf(record));
    }
    return cell;
}

std::shared_ptr<TableViewCell> Cell_Src_SearchResult_OtherCategory::getChildCell_cellGroupIndexPath_cellChildernIndexPath(
    TableView& table, const IndexPath& group, const IndexPath& child) {
    auto cell = categoryCell(table, "Cell_SubCate", 36);
    // Row 0 shows the fixed kTypeCodeAllSubcategories text in place of its record's name.
    if (const TypeCodeRecord* record = childAt(group.row, child.row))
        fill(*cell, record->code, child.row == 0 ? std::string(kTypeCodeAllSubcategories) : nameOf(*record));
    return cell;
}

void Cell_Src_SearchResult_OtherCategory::groupResponse_didGroupSelectRowAtIndexPath(TableView&,
                                                                                    const IndexPath& group) {
    m_expandTableView_->openGroup(group.row);
}

void Cell_Src_SearchResult_OtherCategory::childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
    TableView&, const IndexPath& group, const IndexPath& child) {
    const TypeCodeRecord* record = childAt(group.row, child.row);
    if (!record) return;
    // Stored before the request, as the success callback brings only a state and a type.
    m_strSrchName = nameOf(*record);
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().aroundSrchWithSrcKind_orClassCode_orName(kSrchAroundMinType,
                                                                      static_cast<int32_t>(record->code), "");
}

void Cell_Src_SearchResult_OtherCategory::groupCellHeight_groupIndexPath_outPut(TableView&, const IndexPath&,
                                                                                float* height) {
    if (height) *height = kRowHeight;
}

void Cell_Src_SearchResult_OtherCategory::childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(
    TableView&, const IndexPath&, const IndexPath&, float* height) {
    if (height) *height = kRowHeight;
}

int Cell_Src_SearchResult_OtherCategory::srchAroundSucessProtocol_srchType(int32_t state, SrchType type) {
    // Replies of another type or state, or arriving while another screen is in front, must not
    // push a result list from here.
    if (type != kSrchAroundMinType || state != kSrchStateFound || !cellIsOnShow(this)) return 1;
    if (isVisable()) cancelDialog();
    pushToViewController_animated(
        Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(m_strSrchName, false, kSrchAroundMinType), true);
    return 1;
}

int Cell_Src_SearchResult_OtherCategory::srchAroundFailProtocol_srchType(int32_t, SrchType) {
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_SearchResult_OtherCategory::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Only button 0 withdraws the request; other buttons get the base handling alone.
    if (index == 0) SrchServerIF::Srch_setReqCancel(kSrchAroundMinType);
}
