/*
 * Shows a list of pages through three containers in a paging scroll view: previous, current and
 * next. When a swipe ends or the page control changes, updatePageView makes the new page current,
 * rearranges the containers, asks the data source for the views afresh and jumps the offset to the
 * current container. So at most three page views are held, however long the list. Setup waits for
 * the first window and for a count from the data source.
 */
#include "screens/widgets/Actor_Expand_PageView.h"

#include "platform/ui/scroll/PageControl.h"

using namespace pellox::ui;

Actor_Expand_PageView::Actor_Expand_PageView(const Rect& frame) : View(frame), m_pageSize(frame.size) {
    const double w = m_pageSize.width, h = m_pageSize.height;
    m_scrollView = std::make_shared<ScrollView>(Rect(0, 0, w, h));
    m_scrollView->setName("m_scrollView");
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);
    const auto container = [&](const char* name, double x) {
        auto v = std::make_shared<View>(Rect(x, 0, w, h));
        v->setName(name);
        m_scrollView->addSubview(v);
        return v;
    };
    m_leftView = container("m_leftView", 0);
    m_currentView = container("m_currentView", w);
    m_rightView = container("m_rightView", 2 * w);
    m_pageControlFrame = Rect(w / 2 - 24, h - 100, 48, 36);
    m_pageControlCenter = Point{w / 2, h - 116};
}

// The scroll view has a bare pointer back to this object, which must not outlast it.
Actor_Expand_PageView::~Actor_Expand_PageView() { m_scrollView->setDelegate(nullptr); }

void Actor_Expand_PageView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // The flag stays true until a count arrives, so a view without one tries again the next time
    // it enters a window.
    if (newWindow && m_bFirstCome) firstLayout();
}

void Actor_Expand_PageView::firstLayout() {
    const std::optional<int> count = dataSource ? dataSource->numberOfPageInCustomPage(*this) : std::nullopt;
    // No count differs from a count of 0, which finishes the setup with no page asked for.
    if (!count) {
        m_numberOfPage = 0;
        return;
    }
    m_bFirstCome = false;
    const int n = std::max(0, *count);
    takeCount(n);
    m_currentPage = 0;
    const double w = m_pageSize.width, h = m_pageSize.height;
    // The extra point makes the content wider than the view even for a single page.
    m_scrollView->setContentSize(Size{m_contentPage * w + 1, h});
    m_pageControl = std::make_shared<PageControl>(m_pageControlFrame);
    m_pageControl->setName("m_pageControl");
    m_pageControl->setCenter(m_pageControlCenter);
    m_pageControl->setBackgroundColor(m_pageControlBackgroundColor);
    if (m_pageControlDotColors) {
        m_pageControl->setPageIndicatorTintColor(m_pageControlDotColors->first);
        m_pageControl->setCurrentPageIndicatorTintColor(m_pageControlDotColors->second);
    }
    // Two pages are stored as 3, so one is taken off again for the dots.
    m_pageControl->setNumberOfPages(m_bTwoPage ? m_numberOfPage - 1 : m_numberOfPage);
    m_pageControl->setCurrentPage(0);
    if (m_bPageControlHide) m_pageControl->setAlpha(0);
    m_pageControl->addTarget(ControlEvent::ValueChanged, [this] { pageTurn(); });
    addSubview(m_pageControl);
    m_leftView->setFrame(Rect(0, 0, w, h));
    m_currentView->setFrame(Rect(w, 0, w, h));
    m_rightView->setFrame(Rect(2 * w, 0, w, h));
    if (n > 0) updatePageView(0);
}

// Sets the paging state for n real pages: 5 gives a content of 3 pages and a count of 5; 2 gives a
// content of 2 and a count of 3, with m_bTwoPage set.
void Actor_Expand_PageView::takeCount(int n) {
    m_contentPage = n < 3 ? n : 3;
    m_bTwoPage = n == 2;
    m_numberOfPage = m_bTwoPage ? 3 : n;
}

// Index of the last real page; -1 when there are none, which reload raises to 0.
int Actor_Expand_PageView::lastPage() const { return m_bTwoPage ? 1 : m_numberOfPage - 1; }

void Actor_Expand_PageView::reload() {
    const std::optional<int> count = dataSource ? dataSource->numberOfPageInCustomPage(*this) : std::nullopt;
    const int n = std::max(0, count.value_or(0));
    if (m_pageControl) m_pageControl->setNumberOfPages(n);
    // The paging follows the new count, so that no page past a shorter list is asked for.
    takeCount(n);
    // On page 4 of 5 (counted from 0), a new count of 3 moves to page 2.
    if (m_currentPage > lastPage()) m_currentPage = std::max(0, lastPage());
    m_scrollView->setContentSize(Size{m_contentPage * m_pageSize.width + 1, m_pageSize.height});
    if (n > 0) updatePageView(m_currentPage);
}

void Actor_Expand_PageView::pageTurn() {
    if (!m_pageControl) return;
    updatePageView(m_pageControl->currentPage());
}

void Actor_Expand_PageView::updatePageView(int page) {
    m_currentPage = page;
    updateSubView(page);
    reloadPage(page);
    // Must follow updateSubView, which decides where the current container lies: at 0 for the
    // first page, one page width in otherwise. Without animation, the swap of containers does not
    // show as movement.
    m_scrollView->setContentOffset_animated(Point{m_currentView->frame().origin.x, 0}, false);
    if (dataSource) dataSource->changePageState(page);
}

void Actor_Expand_PageView::updateSubView(int page) {
    const double w = m_pageSize.width, h = m_pageSize.height;
    if (m_numberOfPage > 2 && !m_bTwoPage) {
        const bool middle = page != 0 && page != lastPage();
        // The first and last pages have one neighbour, so the content is two pages wide there and
        // three elsewhere: 5 pages of 320 give 640, 960, 960, 960, 640.
        const int wide = page == 1 ? m_contentPage : (middle ? 3 : 2);
        m_scrollView->setContentSize(Size{wide * w, h});
    }
    if (page == 0) {
        // No previous page: the left container waits outside the content.
        m_leftView->setFrame(Rect(-w, 0, w, h));
        m_currentView->setFrame(Rect(0, 0, w, h));
        m_rightView->setFrame(Rect(w, 0, w, h));
    } else {
        m_leftView->setFrame(Rect(0, 0, w, h));
        m_currentView->setFrame(Rect(w, 0, w, h));
        if (page != lastPage()) m_rightView->setFrame(Rect(2 * w, 0, w, h));
    }
}

std::shared_ptr<View> Actor_Expand_PageView::ask(int page) {
    return dataSource ? dataSource->customPage_viewAtPage(*this, page) : nullptr;
}

void Actor_Expand_PageView::bindPageView(View& container, const std::shared_ptr<View>& page) {
    // The data source may give no view for a page; the container then stays empty.
    if (!page) return;
    page->setFrame(container.bounds());
    container.addSubview(page);
}

void Actor_Expand_PageView::reloadPage(int page) {
    // The old views come off before new ones are asked for, so the data source can hand the same
    // ones out again.
    for (auto* old : {&m_leftSubView, &m_currentSubView, &m_rightSubView}) {
        if (*old) (*old)->removeFromSuperview();
        old->reset();
    }
    m_currentSubView = ask(page);
    if (m_pageControl) m_pageControl->setCurrentPage(page);
    if (page > 0) m_leftSubView = ask(page - 1);
    const bool next = m_bTwoPage ? page == 0 : page < lastPage();
    if (next) m_rightSubView = ask(page + 1);
    if (page > 0) bindPageView(*m_leftView, m_leftSubView);
    if (next) bindPageView(*m_rightView, m_rightSubView);
    bindPageView(*m_currentView, m_currentSubView);
}

void Actor_Expand_PageView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    m_startPoint = scrollView.contentOffset();
    if (dataSource) dataSource->customPageWillDrag();
}

void Actor_Expand_PageView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    // The direction comes from the offset at the start of the drag, and a swipe turns one page
    // whatever its length. No movement, or movement past either end of the list, reloads nothing.
    const double moved = scrollView.contentOffset().x - m_startPoint.x;
    if (moved < 0 && m_currentPage > 0) {
        updatePageView(m_currentPage - 1);
    } else if (moved > 0 && m_currentPage < lastPage()) {
        updatePageView(m_currentPage + 1);
    }
}
