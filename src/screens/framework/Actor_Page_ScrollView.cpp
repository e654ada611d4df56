/*
 * Shows any number of pages while holding at most three page views: the current one and its
 * neighbours. The data source gives the count and the views; load places them, and from then on
 * scrollViewDidScroll watches the offset. Once the content has moved a whole page the index
 * changes, and setCurrentPageView drops the views, moves the offset to the resting place of the
 * new page and asks for views around it. Direction 0 runs sideways, any other value downwards. The
 * index and both page counts must be up to date before an offset is worked out.
 */
#include "screens/framework/Actor_Page_ScrollView.h"

#include <algorithm>

#include "platform/ui/scroll/PageControl.h"

using pellox::ui::Point;
using pellox::ui::Rect;
using pellox::ui::Size;
using pellox::ui::View;

Actor_Page_ScrollView::Actor_Page_ScrollView(const Rect& frame) : View(frame) { initSubViews(); }

// The scroll view is shared and may live on, so it must not keep a bare pointer to this object.
Actor_Page_ScrollView::~Actor_Page_ScrollView() { m_scrollView->setDelegate(nullptr); }

void Actor_Page_ScrollView::initSubViews() {
    const Size size = bounds().size;
    m_scrollView = std::make_shared<pellox::ui::ScrollView>(Rect(0, 0, size.width, size.height));
    m_scrollView->setName("m_scrollView");
    m_scrollView->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);

    m_pageControl = std::make_shared<pellox::ui::PageControl>(Rect(size.width / 2 - 24, size.height - 100, 48, 36));
    m_pageControl->setName("m_pageControl");
    m_pageControl->addTarget(pellox::ui::ControlEvent::ValueChanged, [this] { pageTurn(); });
    m_pageControl->setHidden(m_bHidePageControl);
    addSubview(m_pageControl);
}

double Actor_Page_ScrollView::pageLength() const {
    return m_iScrollDirection == 0 ? bounds().size.width : bounds().size.height;
}

Point Actor_Page_ScrollView::getPageViewOffSetAtPageIndex(int index) const {
    if (index <= 0) return {0, 0};
    // The last page rests in the last slot, a middle one in the slot before it. With 5 pages of
    // 320 points, page 0 rests at 0, pages 1 to 3 at 320 and page 4 at 640; with 2 pages, page 1
    // rests at 320.
    const int slot = index == m_iNumberOfPages - 1 ? m_iContentPages - 1 : m_iContentPages - 2;
    const double start = std::max(slot, 0) * pageLength();
    return m_iScrollDirection == 0 ? Point{start, 0} : Point{0, start};
}

void Actor_Page_ScrollView::reloadData() {
    m_iCurrentPageIndex = 0;
    load(true);
}

// Entering a window loads the pages again but keeps the current index, unlike reloadData; leaving
// one does nothing.
void Actor_Page_ScrollView::willMoveToWindow(pellox::ui::Window* newWindow) {
    if (newWindow) load(false);
}

void Actor_Page_ScrollView::load(bool fromFirstPage) {
    if (fromFirstPage) m_iCurrentPageIndex = 0;
    m_iNumberOfPages = m_dataSource ? std::max(0, m_dataSource->numberOfPagesInPageScrollView(*this)) : 0;
    m_iContentPages = std::min(3, m_iNumberOfPages);
    // Must come before the clamp: without pages its upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (m_iNumberOfPages < 1) return;
    // If the count shrank from 7 to 4, page 6 becomes page 3.
    m_iCurrentPageIndex = std::clamp(m_iCurrentPageIndex, 0, m_iNumberOfPages - 1);
    m_pageControl->setNumberOfPages(m_iNumberOfPages);
    setScrollViewContentSize();
    setPageViewWithPageIndex(m_iCurrentPageIndex);
    setCurrentPageViewOffset();
}

void Actor_Page_ScrollView::layoutSubviews() {
    if (m_iNumberOfPages < 1) return;
    setScrollViewContentSize();
    // Pages placed at another size (before a rotation) are asked for again.
    const auto& pages = m_scrollView->subviews();
    const Size size = bounds().size;
    if (!pages.empty() && (pages.front()->frame().size.width != size.width ||
                           pages.front()->frame().size.height != size.height)) {
        setCurrentPageView();
        return;
    }
    setCurrentPageViewOffset();
}

void Actor_Page_ScrollView::setScrollViewContentSize() {
    const Size size = bounds().size;
    const int k = std::min(3, m_iNumberOfPages);
    // One page is one point longer, so that it still moves under the finger.
    if (m_iScrollDirection == 0)
        m_scrollView->setContentSize(k == 1 ? Size{size.width + 1, size.height} : Size{k * size.width, size.height});
    else
        m_scrollView->setContentSize(k == 1 ? Size{size.width, size.height + 1} : Size{size.width, k * size.height});
}

void Actor_Page_ScrollView::removePageViews() {
    // A copy, since each removal alters the scroll view's own list.
    const auto pages = m_scrollView->subviews();
    for (const auto& page : pages) page->removeFromSuperview();
}

void Actor_Page_ScrollView::putPageAt(std::shared_ptr<View> view, double start) {
    // Without a view for a page its place simply stays empty.
    if (!view) return;
    const Size size = bounds().size;
    view->setFrame(m_iScrollDirection == 0 ? Rect(start, 0, size.width, size.height) : Rect(0, start, size.width, size.height));
    m_scrollView->addSubview(std::move(view));
}

void Actor_Page_ScrollView::putPage(std::shared_ptr<View> view, int slot) { putPageAt(std::move(view), slot * pageLength()); }

// The slots must match getPageViewOffSetAtPageIndex: of 5 pages, index 2 puts pages 1, 2 and 3 in
// slots 0, 1 and 2, while index 4 puts pages 4 and 3 in slots 2 and 1 and leaves slot 0 empty.
void Actor_Page_ScrollView::setPageViewWithPageIndex(int i) {
    if (!m_dataSource || i < 0 || i >= m_iNumberOfPages) return;
    removePageViews();
    const int k = m_iContentPages;
    auto page = [&](int index) { return m_dataSource->scrollView_viewForPageIndex(*this, index); };
    if (i == 0) {
        putPage(page(0), 0);
        if (m_iNumberOfPages >= 2) putPage(page(1), 1);
    } else if (i == m_iNumberOfPages - 1) {
        putPage(page(i), k - 1);
        putPage(page(i - 1), k - 2);
    } else {
        putPage(page(i - 1), 0);
        putPage(page(i), k - 2);
        putPage(page(i + 1), k - 1);
    }
}

void Actor_Page_ScrollView::setCurrentPageViewOffset() {
    const Point offset = getPageViewOffSetAtPageIndex(m_iCurrentPageIndex);
    if (m_scrollView->contentOffset() != offset) m_scrollView->setContentOffset(offset);
}

void Actor_Page_ScrollView::setCurrentPageView() {
    if (!m_dataSource || m_iCurrentPageIndex < 0 || m_iCurrentPageIndex >= m_iNumberOfPages) return;
    // Moving the content here scrolls again; that pass must not turn another page.
    m_bRecentring = true;
    removePageViews();
    setCurrentPageViewOffset();
    // Read back from the scroll view rather than computed, so the current page lies exactly where
    // the view is looking.
    const double at = m_iScrollDirection == 0 ? m_scrollView->contentOffset().x : m_scrollView->contentOffset().y;
    const double length = pageLength();
    const int current = m_iCurrentPageIndex;
    putPageAt(m_dataSource->scrollView_viewForPageIndex(*this, current), at);
    if (current - 1 >= 0) putPageAt(m_dataSource->scrollView_viewForPageIndex(*this, current - 1), at - length);
    if (current + 1 < m_iNumberOfPages)
        putPageAt(m_dataSource->scrollView_viewForPageIndex(*this, current + 1), at + length);
    m_bRecentring = false;
}

void Actor_Page_ScrollView::resetPageViewAtPageIndex(int index) {
    m_iCurrentPageIndex = index;
    setCurrentPageView();
}

// Lays out the pages as setCurrentPageView does, but the caller supplies the current view; the
// data source is asked only for the neighbours.
void Actor_Page_ScrollView::resetPageViewWithView_atPageIndex(std::shared_ptr<View> view, int index) {
    m_iCurrentPageIndex = index;
    m_bRecentring = true;
    removePageViews();
    setCurrentPageViewOffset();
    const double at = m_iScrollDirection == 0 ? m_scrollView->contentOffset().x : m_scrollView->contentOffset().y;
    putPageAt(std::move(view), at);
    if (m_dataSource) {
        if (index - 1 >= 0) putPageAt(m_dataSource->scrollView_viewForPageIndex(*this, index - 1), at - pageLength());
        if (index + 1 < m_iNumberOfPages)
            putPageAt(m_dataSource->scrollView_viewForPageIndex(*this, index + 1), at + pageLength());
    }
    m_bRecentring = false;
    // Until the next drag, scrollViewDidScroll puts back a move shorter than a page, so the given
    // view stays in place.
    m_bOutSet = true;
}

void Actor_Page_ScrollView::setPageControlHide(bool hide) {
    m_bHidePageControl = hide;
    m_pageControl->setHidden(hide);
}

void Actor_Page_ScrollView::setPageControlCenter(const Point& center) { m_pageControl->setCenter(center); }

// The control may jump over several pages, so the views are laid out anew from the index instead
// of moving on by one.
void Actor_Page_ScrollView::pageTurn() {
    m_iCurrentPageIndex = m_pageControl->currentPage();
    setCurrentPageView();
}

void Actor_Page_ScrollView::scrollViewDidScroll(pellox::ui::ScrollView& scrollView) {
    if (m_bRecentring || m_iNumberOfPages < 1) return;
    m_preOffset = getPageViewOffSetAtPageIndex(m_iCurrentPageIndex);
    const Point offset = scrollView.contentOffset();
    const int d = static_cast<int>(m_iScrollDirection == 0 ? offset.x - m_preOffset.x : offset.y - m_preOffset.y);
    const int s = static_cast<int>(pageLength());
    // With 320-point pages and page 1 of 5 resting at 320, an offset of 640 gives d = 320: page 2
    // becomes current and rests at 320 again. s must be above 0, or a view without size would turn
    // pages without being moved.
    if (s > 0 && d >= s && m_iCurrentPageIndex + 1 < m_iNumberOfPages) {
        ++m_iCurrentPageIndex;
        setCurrentPageView();
    } else if (s > 0 && d <= -s && m_iCurrentPageIndex > 0) {
        --m_iCurrentPageIndex;
        setCurrentPageView();
    } else if (m_bOutSet && offset != m_preOffset) {
        // A scroll caused by this finds the offset equal to m_preOffset, so it does not repeat.
        scrollView.setContentOffset(m_preOffset);
    }
}

void Actor_Page_ScrollView::scrollViewWillBeginDragging(pellox::ui::ScrollView& /*scrollView*/) {
    // A drag lifts the hold set by resetPageViewWithView_atPageIndex, so that the content follows
    // the finger again.
    m_bOutSet = false;
    if (m_dataSource) m_dataSource->scrollViewWillBegionDrag_dragPageIndex(*this, m_iCurrentPageIndex);
}

void Actor_Page_ScrollView::scrollViewDidEndDecelerating(pellox::ui::ScrollView& /*scrollView*/) {
    // The page control follows here, once the motion has stopped, and not at each page turned on
    // the way.
    m_pageControl->setCurrentPage(m_iCurrentPageIndex);
    if (m_dataSource) m_dataSource->scrollViewDidEndDecelerating_endIndex(*this, m_iCurrentPageIndex);
}
