/*
 * Runs a result list that loads page by page, leaving the rows and the requests themselves to the
 * derived screen. Resting at the end of the list starts a request with its waiting dialog and asks
 * for the next page; the derived screen then reports back through requestEnded and pageArrived.
 * m_bIsSrchIng_ marks a request of this screen's own, and leaving the screen cancels only while it
 * is set.
 */
#include "screens/search/SearchPagedList.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

// The root view also holds the table, so the table may outlive this object and must not keep
// pointers to it.
SearchPagedList::~SearchPagedList() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

void SearchPagedList::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void SearchPagedList::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void SearchPagedList::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    m_naviItem = searchui::addTitleBar(root, title(), [this] { returnBtn(); },
                                       [this] { Src_SearchResult_MaxReturnCell(); })
                     .item;
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight + searchBarBand(), this, this, 1);
    getSearchResultFromEDB();
    m_tableView_->reloadData();
}

void SearchPagedList::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // Both return buttons set this flag so that a list still scrolling while the screen leaves
    // asks for no further page.
    m_bReturn = false;
}

// A request left running would answer a screen that is gone.
void SearchPagedList::viewDidDisappear(bool animated) {
    Cell_Src_Base::viewDidDisappear(animated);
    if (!m_bIsSrchIng_) return;
    cancelDialog();
    m_bIsSrchIng_ = false;
    cancelRequest();
}

void SearchPagedList::returnBtn() {
    m_bReturn = true;
    returnLastCell(true);
}

void SearchPagedList::Src_SearchResult_MaxReturnCell() {
    m_bReturn = true;
    MaxReturnCell(true);
}

void SearchPagedList::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    cancelRequest();
    m_bIsSrchIng_ = false;
}

void SearchPagedList::scrollViewDidScroll(ScrollView& scrollView) {
    if (!searchui::restsAtEnd(scrollView)) return;
    if (loadedCount() >= totalCount() || m_bReturn || isVisable()) return;
    startRequest(kDialogPage);
    // Pages count from 1: with 32 rows to a page, 64 loaded rows give 64 / 32 + 1, page 3.
    askPage(loadedCount() / UISrchMethod::kPageCount + 1);
}

void SearchPagedList::startRequest(int dialogId) {
    m_bIsSrchIng_ = true;
    searchui::showSearchWait(*this, dialogId);
}

// Failures end the request too: a flag left set would make leaving cancel another
// screen's search.
void SearchPagedList::requestEnded() {
    if (!isVisable()) return;
    cancelDialog();
    m_bIsSrchIng_ = false;
}

void SearchPagedList::pageArrived() {
    // The old count has to be taken before the rows are read again. Rows count from 0, so it is
    // also the index of the first new row: going from 32 to 64 rows scrolls to row 32. A first
    // page, or one that adds nothing, does not scroll.
    const int old = loadedCount();
    getSearchResultFromEDB();
    m_tableView_->reloadData();
    if (old > 0 && old < loadedCount())
        m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, old}, TableViewScrollPosition::Top, true);
}
