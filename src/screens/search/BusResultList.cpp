/*
 * Pages through the results of a bus search. loadRows copies the service's counts and reloads the
 * table, scrolling to the end sends the next page request, and pageArrived loads again and shows
 * the first new row. m_iCurrentNum_ ties these steps together: it caps the rows shown, gives the
 * next page number and marks where new rows begin.
 */
#include "screens/search/BusResultList.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

BusResultList::BusResultList(const GeoLocation& geom, int cityCode, std::string name)
    : m_geom(geom), m_iCityCode_(cityCode), m_strName(std::move(name)) {}

BusResultList::~BusResultList() {
    // The table may be held elsewhere and outlive this object, so its two pointers back are
    // cleared. It is null when the view was never loaded.
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

void BusResultList::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void BusResultList::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void BusResultList::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    const auto bar = searchui::addTitleBar(root, title(), [this] { retrunBtn(); }, [this] { maxReturnBtn(); });
    m_naviItem = bar.item;
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight, this, this, 1);
    loadRows();
}

std::string BusResultList::title() const {
    std::string format = titleFormat();
    const auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, m_strName);
    return format;
}

void BusResultList::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    if (m_naviItem) m_naviItem->setTitle(title());
    // Set by both return buttons to stop page requests while the screen leaves; cleared here so
    // that paging works when it shows again.
    m_bReturn = false;
}

void BusResultList::retrunBtn() {
    m_bReturn = true;
    returnLastCell(true);
}

void BusResultList::maxReturnBtn() {
    m_bReturn = true;
    MaxReturnCell(true);
}

void BusResultList::loadRows() {
    m_iTotalNum_ = SrchServerIF::getBusSearchResultTotalCount(resultKind());
    m_iCurrentNum_ = serviceRowCount();
    if (m_tableView_) m_tableView_->reloadData();
}

// With 64 rows loaded, a service list cut to 10 gives 10, and one grown to 96 still gives 64 until
// loadRows runs.
int BusResultList::shownRows() const { return std::clamp(serviceRowCount(), 0, m_iCurrentNum_); }

int BusResultList::tableView_numberOfRowsInSection(TableView&, int) { return shownRows(); }

double BusResultList::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return rowHeight(); }

void BusResultList::scrollViewDidScroll(ScrollView& scrollView) {
    const double offset = scrollView.contentOffset().y;
    const double content = scrollView.contentSize().height;
    const double height = scrollView.bounds().size.height;
    // Content 1600 high in a view of 400 passes at offset 1200; content shorter than the view
    // passes at any offset.
    if (!(offset == content - height || content < height)) return;
    // The isVisable test keeps further scroll events from sending the same page again while the
    // wait dialog is up.
    if (m_iCurrentNum_ >= m_iTotalNum_ || isVisable() || m_bReturn) return;
    // Pages count from 1: with 32 rows a page and 64 rows loaded, 64 / 32 + 1 asks for page 3.
    m_iPage_ = m_iCurrentNum_ / UISrchMethod::kPageCount + 1;
    m_iSrchType_ = pageKind();
    searchui::showSearchWait(*this, kDialogPage);
    sendBusSearch(m_iPage_, m_iSrchType_, m_strName);
}

void BusResultList::sendBusSearch(int page, SrchType kind, const std::string& name) {
    if (m_iCityCode_ != 0)
        UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(static_cast<uint32_t>(m_iCityCode_), page,
                                                                           kind, name);
    else
        UISrchMethod::Instance().searchBusByGeom_page_srchType_srchName(m_geom, page, kind, name);
}

void BusResultList::pageArrived() {
    // Must be read before loadRows overwrites it. Going from 32 to 64 rows, the old count 32 is
    // also the zero-based index of the first new row; if nothing was added, there is no such row
    // and no scroll.
    const int old = m_iCurrentNum_;
    loadRows();
    if (old < shownRows())
        m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, old}, TableViewScrollPosition::Top, true);
}

void BusResultList::closeWait() {
    if (isVisable()) cancelDialog();
}

void BusResultList::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    // This is the kind the last page request was sent with, taken from pageKind, which a subclass
    // may set apart from resultKind.
    SrchServerIF::cancelBusSearch(m_iSrchType_);
}
