/*
 * Answers the questions of a three-level tree of provinces, cities and districts, with the located
 * and the recent areas above it for some callers. The count questions also load the data: the
 * section count reads the recent areas, and the count of each level fills the vector that the
 * cells and taps of that level then index. They must therefore come before the cells and taps. A
 * chosen region passes through keepRegion, a located or recent area through keepChoice, and then
 * the screen is left. The factory sets the region table's state to 1 and the destructor sets it
 * back to 0.
 */
#include "screens/search/Cell_Src_City_Change.h"

#include <algorithm>
#include <cstdio>

#include "engine/events/EventIds.h"
#include "matching/location/LocationProvider.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_CityChange_Histry.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr float kRowHeight = 44;
// The deeper the level, the darker the row: provinces are white, cities use this grey and
// districts the next one.
const Color kSecondLevelGrey = grayColor(0.9333f);
const Color kThirdLevelGrey = grayColor(0.8627f);

// The format must hold exactly one %d. A count of 12 turns "共%d个城市" into "共12个城市"; snprintf would
// cut a text too long for the buffer instead of overrunning it.
std::string counted(const char* format, int count) {
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

// A record with an empty name is the row that offers the whole parent area, not a region of its
// own.
bool whole(const CityCodeRecord& region) { return region.name[0] == '\0'; }

// Keeps the top 8 bits, so 0x12345678 gives 0x12000000. A "whole province" row uses it to get from
// its own key back to its parent.
uint32_t provinceKey(uint32_t key) { return key & 0xFF000000u; }
// Keeps the top 20 bits, so 0x12345678 gives 0x12345000, the parent key for counting the districts
// of a city.
uint32_t cityKey(uint32_t key) { return key & 0xFFFFF000u; }

}  // namespace

std::shared_ptr<Cell_Src_City_Change> Cell_Src_City_Change::initWithCell_City_Change_cityCode(int comeFrom,
                                                                                           int32_t cityCode) {
    auto screen = CellBase::create<Cell_Src_City_Change>();
    screen->m_iComeFrom_ = comeFrom;
    screen->m_cityCode = cityCode;
    // Paired with the reset in the destructor. It is done here and not in viewDidLoad, so the mark
    // is set even if the view is never loaded.
    UICityCode::Instance()->dealChangeAdrState(1);
    return screen;
}

// The tree and the bar exist only after viewDidLoad, hence the null tests; cutting the links keeps
// them from calling a destroyed screen. The table state is reset without a test, because the
// factory set it regardless of the view.
Cell_Src_City_Change::~Cell_Src_City_Change() {
    if (m_thridLeveTable) m_thridLeveTable->setM_threeLeve_Delegate(nullptr);
    if (m_searchBar_) m_searchBar_->setDelegate(nullptr);
    UICityCode::Instance()->dealChangeAdrState(0);
}

// Takes the starting values that getGPSChange compares with later.
void Cell_Src_City_Change::initMemberVal() {
    Cell_Src_Base::initMemberVal();
    LocationProvider& provider = LocationProvider::GetInstance();
    m_bisGPSEnable = provider.getlocationServicesEnabled();
    m_isGPSUse = provider.getLocationStatus();
}

// The event's argument is ignored; getGPSChange asks the provider for the current state itself.
void Cell_Src_City_Change::bindME() {
    Cell_Src_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_LOCATION_STATE_CHANGED, [this](const auto&) { getGPSChange(); });
}

void Cell_Src_City_Change::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    const char* title = m_iComeFrom_ == areachoice::kKindAreaSearch ? "省市区搜索" : "城市选择";
    m_naviBar = searchui::addTitleBar(root, title, [this] { dealReturnBtn(); },
                                      [this] { Src_CityChang_MaxReturnCell(); })
                    .item;
    m_searchBar_ = searchui::addSearchBar(root, this, "输入城市名或首字母", 1);
    m_thridLeveTable = std::make_shared<Actor_Three_Leve_TableView>(
        searchui::belowBar(root, searchui::kBarHeight + kSearchBarHeight));
    m_thridLeveTable->setName("m_thridLeveTable");
    m_thridLeveTable->setTag(2);
    // Set before the tree joins the view, so that its questions find someone to answer them.
    m_thridLeveTable->setM_threeLeve_Delegate(this);
    root.addSubview(m_thridLeveTable);
}

void Cell_Src_City_Change::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // Each appearance makes the tree ask again, so the recent areas and the located row follow
    // changes made while the screen was covered.
    m_thridLeveTable->updataTableView();
}

// Updates the tree only if the enabled flag or the status differs from the stored pair. Both
// values are stored before the update, because the cells built by it read m_isGPSUse.
void Cell_Src_City_Change::getGPSChange() {
    LocationProvider& provider = LocationProvider::GetInstance();
    const uint8_t enabled = provider.getlocationServicesEnabled();
    const int32_t status = provider.getLocationStatus();
    if (enabled == m_bisGPSEnable && status == m_isGPSUse) return;
    m_bisGPSEnable = enabled;
    m_isGPSUse = status;
    m_thridLeveTable->updataTableView();
}

// Goes back one screen; used for the return button and after a choice that does not end in
// MaxReturnCell.
void Cell_Src_City_Change::dealReturnBtn() {
    setAnimation_subType(6, 0);
    returnLastCell(false);
}

void Cell_Src_City_Change::Src_CityChang_MaxReturnCell() { MaxReturnCell(true); }

// The bar works as a button here: a tap opens the keyword screen with the same caller kind, and
// false refuses the editing, so the keyboard does not open on this screen.
bool Cell_Src_City_Change::searchBarShouldBeginEditing(SearchBar&) {
    pushToViewController_animated(Cell_Src_CityChange_Histry::initWithCell_CityChange_Histry(m_iComeFrom_), false);
    return false;
}

// --- data -----------------------------------------------------------------------------------

std::vector<CityCodeRecord> Cell_Src_City_Change::regions(int level, uint32_t parentKey, bool withWhole) {
    // Counts first, then reads that many records from offset 0. Level, parent and the whole-row
    // flag must be the same in both calls, or the buffer would not fit. No rows and a failed read
    // both give an empty vector.
    UICityCode* table = UICityCode::Instance();
    const int count = table->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(level, parentKey, withWhole ? 1 : 0);
    if (count <= 0) return {};
    std::vector<CityCodeRecord> out(count);
    int read = 0;
    if (table->getDataByCityIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
            parentKey, level, withWhole ? 1 : 0, 0, count, out.data(), &read) != 0)
        return {};
    // Cuts off records that were allocated but not filled: with a count of 16 and a read of 13, 13
    // remain. The bounds keep an odd read value from growing the vector or making the size
    // negative.
    out.resize(std::max(0, std::min(read, count)));
    return out;
}

// Leaves out the nameless whole row, so the counts shown to the user cover real regions only. A
// negative answer becomes 0.
int Cell_Src_City_Change::namedCount(int level, uint32_t parentKey) {
    return std::max(0, UICityCode::Instance()->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(level, parentKey, 0));
}

void Cell_Src_City_Change::getFristLeveData() { m_fristLeveData = regions(1, 0, false); }

// Loads the cities of one province and forgets the open city and its districts, which belonged to
// the province before. That happens before the bounds check, so a bad index also leaves no old
// rows behind.
void Cell_Src_City_Change::getSecondLeveData(int province) {
    m_openProvince = province;
    m_openCity = -1;
    m_thridLeveData.clear();
    if (province < 0 || province >= static_cast<int>(m_fristLeveData.size())) {
        m_secondLeveData.clear();
        return;
    }
    const CityCodeRecord& p = m_fristLeveData[province];
    const bool municipality = p.attr == kRegionAttrMunicipality;
    // Both search kinds may choose a whole province, so they get the nameless row. The profile
    // kind gets it only for a municipality, and other callers must pick a named row.
    const bool withWhole = m_iComeFrom_ == areachoice::kKindNameSearch ||
                           m_iComeFrom_ == areachoice::kKindAreaSearch ||
                           (m_iComeFrom_ == areachoice::kKindProfile && municipality);
    m_secondLeveData = regions(2, p.key, withWhole);
}

// Only fine kinds have a third level. For other callers, a bad index or the whole-province row,
// the districts are emptied, and secondLeveResponse reads that emptiness as "choose this row now".
void Cell_Src_City_Change::getThridLeveData(int city) {
    m_openCity = city;
    if (!areachoice::isFineKind(m_iComeFrom_) || city < 0 || city >= static_cast<int>(m_secondLeveData.size()) ||
        whole(m_secondLeveData[city])) {
        m_thridLeveData.clear();
        return;
    }
    m_thridLeveData = regions(3, m_secondLeveData[city].key, true);
}

// Maps a section number to its content by the last section count: 1 means All alone, 2 means
// Located and All, 3 means Located, Recent and All. With 3 sections, number 1 is Recent; with 2 it
// is All.
Cell_Src_City_Change::Section Cell_Src_City_Change::sectionKind(int section) const {
    if (m_sectionNum_ == 1) return Section::All;
    if (section == 0) return Section::Located;
    if (m_sectionNum_ == 3 && section == 1) return Section::Recent;
    return Section::All;
}

// --- the tree's questions -------------------------------------------------------------------

int Cell_Src_City_Change::getNumberOfSections(TableView&) {
    // Decides the layout that sectionKind relies on until the next call. The recent areas are read
    // here once, so the row count, the cells and the taps of that section work on the same list.
    const SrchType type = areachoice::historyType(m_iComeFrom_);
    // These two callers get the tree alone; m_recent is emptied so that nothing of an earlier
    // layout remains.
    if (m_iComeFrom_ == areachoice::kKindAreaSearch || m_iComeFrom_ == areachoice::kKindProfile) {
        m_recent.clear();
        m_sectionNum_ = 1;
    } else {
        m_recent = type == areachoice::kNoHistory ? std::vector<CityHitory>() : SrchServerIF::SRch_HistrotyCity_GetData(type);
        // With no recent areas the section is left out instead of being shown empty, which moves
        // All from section 2 to section 1.
        m_sectionNum_ = m_recent.empty() ? 2 : 3;
    }
    return m_sectionNum_;
}

std::string Cell_Src_City_Change::getTableView_titleForHeaderInSection(TableView&, int section) {
    // A single section needs no heading to set it apart.
    if (m_sectionNum_ == 1) return {};
    switch (sectionKind(section)) {
        case Section::Located: return "定位到的城市";
        case Section::Recent: return "最近使用的城市";
        case Section::All: return "全部城市";
    }
    return {};
}

int Cell_Src_City_Change::getFristLeveCnt(int section) {
    switch (sectionKind(section)) {
        case Section::Located: return 1;
        case Section::Recent: return static_cast<int>(m_recent.size());
        // Asking for the count also reads the provinces, which the cells and taps of this level
        // then index.
        case Section::All: getFristLeveData(); return static_cast<int>(m_fristLeveData.size());
    }
    return 0;
}

// Located and recent rows have nothing below them. For a province, the question itself loads its
// cities.
int Cell_Src_City_Change::getSecondLeveCnt(const IndexPath& first) {
    if (sectionKind(first.section) != Section::All) return 0;
    getSecondLeveData(first.row);
    return static_cast<int>(m_secondLeveData.size());
}

int Cell_Src_City_Change::getThridLeveCnt_secondPosiontion(const IndexPath& first, const IndexPath& second) {
    if (sectionKind(first.section) != Section::All) return 0;
    // The city index is only meaningful within its own province, so the cities are reloaded first
    // if another province was open.
    if (m_openProvince != first.row) getSecondLeveData(first.row);
    getThridLeveData(second.row);
    return static_cast<int>(m_thridLeveData.size());
}

// All three levels and all sections share one reuse identifier, so each property that any row
// changes must be set again here. Without the resets, a recycled "未定位" row would pass its grey
// text and disabled touch on to a province.
ThreeLeve_TableView::CellPtr Cell_Src_City_Change::treeCell(TableView& table, const std::string& text,
                                                            const std::string& detail, const Color& background) {
    auto cell = table.dequeueReusableCellWithIdentifier("CityTreeCell");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "CityTreeCell");
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(Font::systemFont(18));
    cell->textLabel()->setTextColor(blackColor());
    if (Label* d = cell->detailTextLabel()) {
        d->setText(detail);
        d->setFont(Font::systemFont(13));
    }
    cell->setBackgroundColor(background);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    cell->setUserInteractionEnabled(true);
    return cell;
}

ThreeLeve_TableView::CellPtr Cell_Src_City_Change::getFristCell_cellFristIndexPath(TableView& table,
                                                                                  const IndexPath& first) {
    switch (sectionKind(first.section)) {
        case Section::Located: {
            // Status 1 is the only one treated as located. Otherwise the row is greyed and takes
            // no touch, matching the same test in fristLeveResponse.
            if (m_isGPSUse != 1) {
                auto cell = treeCell(table, "未定位", "", whiteColor());
                cell->textLabel()->setTextColor(grayColor(0.5f));
                cell->setSelectionStyle(TableViewCellSelectionStyle::None);
                cell->setUserInteractionEnabled(false);
                return cell;
            }
            int code = 0;
            std::string text = searchui::currentAreaTitle(&code);
            // A code of 0 keeps the last known code instead of overwriting it.
            if (code != 0) m_locationCityCode = static_cast<uint32_t>(code);
            if (text.empty()) text = searchui::kDefaultAreaName;
            // Stored so that a tap chooses the very text this row shows.
            locationCityName_ = text;
            return treeCell(table, text, "", whiteColor());
        }
        case Section::Recent: {
            const bool inRange = first.row >= 0 && first.row < static_cast<int>(m_recent.size());
            return treeCell(table, inRange ? m_recent[first.row].cityName : std::string(), "", whiteColor());
        }
        case Section::All: break;
    }
    if (first.row < 0 || first.row >= static_cast<int>(m_fristLeveData.size())) return treeCell(table, "", "", whiteColor());
    const CityCodeRecord& p = m_fristLeveData[first.row];
    std::string detail;
    // For a municipality the second level is districts, counted only for fine kinds; other callers
    // choose it directly, so its detail stays empty. Other provinces show their number of cities.
    if (p.attr == kRegionAttrMunicipality) {
        if (areachoice::isFineKind(m_iComeFrom_)) detail = counted("共%d个区县", namedCount(2, p.key));
    } else {
        detail = counted("共%d个城市", namedCount(2, p.key));
    }
    return treeCell(table, p.name, detail, whiteColor());
}

ThreeLeve_TableView::CellPtr Cell_Src_City_Change::getSecondCell_cellFristIndexPath_cellSecondIndexPath(
    TableView& table, const IndexPath& first, const IndexPath& second) {
    if (second.row < 0 || second.row >= static_cast<int>(m_secondLeveData.size()))
        return treeCell(table, "", "", kSecondLevelGrey);
    // The first-level row is checked as well, because the wording depends on its record: districts
    // for a municipality, cities otherwise.
    const bool municipality = first.row >= 0 && first.row < static_cast<int>(m_fristLeveData.size()) &&
                              m_fristLeveData[first.row].attr == kRegionAttrMunicipality;
    const CityCodeRecord& c = m_secondLeveData[second.row];
    if (whole(c)) {
        // The whole row carries a key below the province, so the key is cut back to the province
        // before its named children are counted.
        const int others = namedCount(2, provinceKey(c.key));
        return treeCell(table, municipality ? "全部区县" : "全部城市",
                        counted(municipality ? "共%d个区县" : "共%d个城市", others), kSecondLevelGrey);
    }
    std::string detail;
    // District counts matter only where the third level can be opened; a city without districts
    // shows no detail instead of a zero.
    if (areachoice::isFineKind(m_iComeFrom_)) {
        const int districts = namedCount(3, c.key);
        if (districts > 0) detail = counted("共%d个区县", districts);
    }
    return treeCell(table, c.name, detail, kSecondLevelGrey);
}

ThreeLeve_TableView::CellPtr Cell_Src_City_Change::getThridCell_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(
    TableView& table, const IndexPath&, const IndexPath&, const IndexPath& third) {
    if (third.row < 0 || third.row >= static_cast<int>(m_thridLeveData.size()))
        return treeCell(table, "", "", kThirdLevelGrey);
    const CityCodeRecord& d = m_thridLeveData[third.row];
    // Same idea as on the second level, one step down: the key is cut back to the city to count
    // its named districts.
    if (whole(d))
        return treeCell(table, "全部区县", counted("共%d个区县", namedCount(3, cityKey(d.key))), kThirdLevelGrey);
    return treeCell(table, d.name, "", kThirdLevelGrey);
}

// --- taps -----------------------------------------------------------------------------------

bool Cell_Src_City_Change::fristLeveResponse_cellFristIndexPath(TableView&, const IndexPath& first) {
    // Returns true only when nothing was chosen and the province has rows below it. Located and
    // recent rows are final and choose at once.
    switch (sectionKind(first.section)) {
        case Section::Located:
            if (m_isGPSUse == 1) chooseText(locationCityName_, static_cast<int32_t>(m_locationCityCode));
            return false;
        case Section::Recent:
            if (first.row >= 0 && first.row < static_cast<int>(m_recent.size()))
                chooseText(m_recent[first.row].cityName, m_recent[first.row].code);
            return false;
        case Section::All: break;
    }
    if (first.row < 0 || first.row >= static_cast<int>(m_fristLeveData.size())) return false;
    // Copied, so the record stays valid whatever happens to m_fristLeveData while choose leaves
    // the screen.
    const CityCodeRecord province = m_fristLeveData[first.row];
    // Callers that need no district have nothing left to pick inside a municipality.
    const bool choseAtOnce = !areachoice::isFineKind(m_iComeFrom_) && province.attr == kRegionAttrMunicipality;
    // A province with nothing below it could never be chosen otherwise.
    if (choseAtOnce || m_secondLeveData.empty()) {
        choose(province);
        return false;
    }
    return true;
}

bool Cell_Src_City_Change::secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(TableView&,
                                                                                     const IndexPath& first,
                                                                                     const IndexPath& second) {
    if (second.row < 0 || second.row >= static_cast<int>(m_secondLeveData.size())) return false;
    // Loaded districts mean the choice is still open, so nothing is chosen yet. This relies on the
    // third-level count having been asked for this row.
    if (!m_thridLeveData.empty()) return true;
    chooseRowOrParent(m_secondLeveData, second.row, m_fristLeveData, first.row);
    return false;
}

// The last level: a valid tap chooses, and the answer is false because nothing lies below.
bool Cell_Src_City_Change::thirdLeveResponse_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(
    TableView&, const IndexPath&, const IndexPath& second, const IndexPath& third) {
    chooseRowOrParent(m_thridLeveData, third.row, m_secondLeveData, second.row);
    return false;
}

// Used for both lower levels. A named row is chosen itself; a nameless row 0 under parent row 3
// chooses parents[3]. An index outside either list chooses nothing.
void Cell_Src_City_Change::chooseRowOrParent(const std::vector<CityCodeRecord>& rows, int row,
                                             const std::vector<CityCodeRecord>& parents, int parentRow) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    // The row without a name stands for its parent as a whole.
    if (!whole(rows[row])) {
        choose(rows[row]);
    } else if (parentRow >= 0 && parentRow < static_cast<int>(parents.size())) {
        choose(parents[parentRow]);
    }
}

void Cell_Src_City_Change::firstLeveCellHeight_cellFristIndexPath_outPut(TableView&, const IndexPath&, float* height) {
    *height = kRowHeight;
}

void Cell_Src_City_Change::secondLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_outPut(TableView&,
                                                                                              const IndexPath&,
                                                                                              const IndexPath&,
                                                                                              float* height) {
    *height = kRowHeight;
}

void Cell_Src_City_Change::thridLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath_outPut(
    TableView&, const IndexPath&, const IndexPath&, const IndexPath&, float* height) {
    *height = kRowHeight;
}

// A true result from keepRegion ends with MaxReturnCell, false returns to the screen below.
void Cell_Src_City_Change::choose(const CityCodeRecord& region) {
    if (areachoice::keepRegion(m_iComeFrom_, region)) {
        MaxReturnCell(true);
    } else {
        dealReturnBtn();
    }
}

// Located and recent areas come as a text and a code, without a region record, so they go to
// keepChoice, and the way out is one screen back in each case.
void Cell_Src_City_Change::chooseText(const std::string& text, int32_t code) {
    areachoice::keepChoice(m_iComeFrom_, text, code);
    dealReturnBtn();
}
