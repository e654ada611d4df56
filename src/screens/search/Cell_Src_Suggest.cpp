/*
 * Lists the areas the search service suggests and repeats the keyword in the one tapped. The
 * service's list is copied when the members are set up and again when a search ends in new
 * suggestions; the table works from that copy alone. A tap sends the row's admin_code with the
 * stored keyword, and the name callbacks then refresh this list or push the result screen.
 */
#include "screens/search/Cell_Src_Suggest.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr double kHeadingHeight = 36;

}  // namespace

std::shared_ptr<Cell_Src_Suggest> Cell_Src_Suggest::initWithCell_Src_Suggest_rluteName(const std::string& city,
                                                                                     const std::string& keyword) {
    auto screen = CellBase::create<Cell_Src_Suggest>();
    // Stored only after create() has returned; the heading in viewDidLoad and the search in a tap
    // depend on them.
    screen->cityName = city;
    screen->reulteName = keyword;
    return screen;
}

Cell_Src_Suggest::~Cell_Src_Suggest() {
    // The table is null when the view was never loaded. Otherwise it may outlive this screen in
    // the view tree, so both plain pointers back to it are cleared.
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

void Cell_Src_Suggest::initMemberVal() {
    Cell_Src_Base::initMemberVal();
    readSuggestions();
}

void Cell_Src_Suggest::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_Suggest::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

// Replaces the copy as a whole; a null list from the service becomes an empty one, and the table
// then has no rows.
void Cell_Src_Suggest::readSuggestions() {
    const std::vector<SuggestSrchRslt>* found = SrchServerIF::getPOISuggestSearchResult();
    reultArray = found ? *found : std::vector<SuggestSrchRslt>();
}

void Cell_Src_Suggest::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    searchui::addTitleBar(root, "搜索建议", [this] { returnBtn(); }, [this] { Src_SearchResult_MaxReturnCell(); });
    const double width = root.bounds().size.width;
    // A margin of 10 on either side: a root 320 wide gives a label of 300. The table below starts
    // at the bar's height plus kHeadingHeight.
    m_suggestLabel_ = std::make_shared<Label>(Rect(10, searchui::kBarHeight, width - 20, kHeadingHeight));
    m_suggestLabel_->setName("m_suggestLabel");
    m_suggestLabel_->setTag(1);
    m_suggestLabel_->setFont(Font::systemFont(15));
    m_suggestLabel_->setText("在" + cityName + "没有找到\"" + reulteName + "\"");
    root.addSubview(m_suggestLabel_);
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight + kHeadingHeight, this, this, 2);
}

void Cell_Src_Suggest::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

void Cell_Src_Suggest::returnBtn() { returnLastCell(true); }

void Cell_Src_Suggest::Src_SearchResult_MaxReturnCell() { MaxReturnCell(true); }

std::string Cell_Src_Suggest::rowText(const SuggestSrchRslt& s) {
    return s.city.empty() ? s.province : s.city + "(" + s.province + ")";
}

int Cell_Src_Suggest::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(reultArray.size());
}

double Cell_Src_Suggest::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return 44; }

std::shared_ptr<TableViewCell> Cell_Src_Suggest::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("SearhSuggestResult");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "SearhSuggestResult");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::systemFont(18));
    cell->textLabel()->setTextColor(blackColor());
    // A row outside the copy still gets a cell, with its text emptied so that a recycled one does
    // not show its former area.
    const bool inRange = path.row >= 0 && path.row < static_cast<int>(reultArray.size());
    cell->textLabel()->setText(inRange ? rowText(reultArray[path.row]) : std::string());
    return cell;
}

void Cell_Src_Suggest::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(reultArray.size())) return;
    // Copied out as a value, so the steps after it do not depend on reultArray, which
    // readSuggestions replaces.
    const int32_t code = reultArray[path.row].admin_code;
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().sreachName_name(static_cast<uint32_t>(code), reulteName);
}

// Suggestions again mean the tapped area had no hit either, so the new areas take the place of the
// old ones. A found state opens the results; other states change nothing here.
int Cell_Src_Suggest::srchNameSucessProtocol(int32_t state) {
    if (state == kSrchStateSuggestions) {
        cancelDialog();
        readSuggestions();
        m_tableView_->reloadData();
    } else if (state == kSrchStateFound) {
        if (isVisable()) cancelDialog();
        // The search ran with the keyword as typed; only the result screen gets it trimmed.
        pushToViewController_animated(
            Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(searchui::trimmed(reulteName), true,
                                                                          kSrchName),
            true);
    }
    return 1;
}

// The list stays as it was, so another area can be tapped.
int Cell_Src_Suggest::srchNameFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_Suggest::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Button 0 withdraws the name search that a tap started.
    if (index == 0) SrchServerIF::Srch_setReqCancel(kSrchName);
}
