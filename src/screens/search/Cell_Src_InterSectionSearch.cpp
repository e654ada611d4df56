/*
 * Lists the intersections on one road and lets a second road name be typed to ask where the two
 * cross. The typed text is kept when the request starts, and a found two-road reply pushes a
 * result screen built from the first road, that text and the city. Paging and the two-road search
 * both record their kind in m_srchType, so a cancel goes to the kind of request started last.
 */
#include "screens/search/Cell_Src_InterSectionSearch.h"

#include "platform/ui/NavigationController.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_InterSectionSearchResult.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

std::shared_ptr<Cell_Src_InterSectionSearch> Cell_Src_InterSectionSearch::initWithIntersectionRdName_hasKeyName_cityCode(
    const std::string& road, bool hasKeyName, int cityCode) {
    auto screen = CellBase::create<Cell_Src_InterSectionSearch>();
    screen->m_strKeyName = road;
    screen->m_bHasKeyName = hasKeyName;
    screen->m_iCityCode = cityCode;
    return screen;
}

Cell_Src_InterSectionSearch::~Cell_Src_InterSectionSearch() {
    // viewDidLoad hands this screen to the search bar, so the bar must drop its delegate before
    // the screen is gone. The bar is still null if the view was never loaded.
    if (m_searchBar) m_searchBar->setDelegate(nullptr);
}

double Cell_Src_InterSectionSearch::searchBarBand() { return kSearchBarHeight; }

void Cell_Src_InterSectionSearch::viewDidLoad() {
    m_searchBar = searchui::addSearchBar(*view(), this, "请输入另一条道路名称或首字母", 2);
    IntersectionList::viewDidLoad();
}

void Cell_Src_InterSectionSearch::askPage(int page) {
    // Paging concerns the one-road list. After a two-road search m_srchType would still hold that
    // kind, and cancelRequest would then cancel the wrong request.
    m_srchType = kSrchIntersectionOneRoad;
    IntersectionList::askPage(page);
}

void Cell_Src_InterSectionSearch::cancelRequest() { SrchServerIF::cancelIntersectionSearch(m_srchType); }

int Cell_Src_InterSectionSearch::srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) {
    IntersectionList::srchIntersectionSucessProtocol_srchType(state, type);
    if (type != kSrchIntersectionTwoRoads || state != kSrchStateFound || !cellIsOnShow(this)) return 1;
    // Straight onto the stack: the two-road list needs no tutorial step.
    if (NavigationController* navi = navigationController())
        navi->pushViewController_animated(Cell_Src_InterSectionSearchResult::initWithIntersectionRdName_secondRdName_cityCode(
                                              m_strKeyName, m_strSecRdName, m_iCityCode),
                                          true);
    return 1;
}

void Cell_Src_InterSectionSearch::searchBarSearchButtonClicked(SearchBar& bar) {
    const std::string text = searchui::trimmed(bar.textValue());
    if (text.empty()) {
        showToast("请输入另一条道路名称或首字母");
        return;
    }
    startRequest(kDialogTwoRoads);
    m_srchType = kSrchIntersectionTwoRoads;
    // The reply brings only a state and a type, so the trimmed text is kept here. The bar may hold
    // other text by the time the result screen is built.
    m_strSecRdName = text;
    UISrchMethod::Instance().srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(
        kSrchIntersectionTwoRoads, m_strKeyName, text, static_cast<uint32_t>(m_iCityCode), 1);
}

void Cell_Src_InterSectionSearch::scrollViewWillBeginDragging(ScrollView&) { m_searchBar->resignFirstResponder(); }
