// A row of full-size pages swiped one at a time, with a page indicator. It never holds
// more than three page views: the current page and its neighbours, asked again from the
// data source at every page change (a data source that wants reuse keeps its views).
#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/scroll/ScrollView.h"

namespace pellox::ui {
class PageControl;
}

class Actor_Page_ScrollView;

class ActorPageScrollViewDataSource {
  public:
    virtual ~ActorPageScrollViewDataSource() = default;
    virtual int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) = 0;
    virtual std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView,
                                                                          int index) = 0;
    // A swipe came to rest / the user starts dragging; both with the current page.
    virtual void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView& /*pageView*/, int /*index*/) {}
    virtual void scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView& /*pageView*/, int /*index*/) {}
};

class Actor_Page_ScrollView : public pellox::ui::View, private pellox::ui::ScrollViewDelegate {
  public:
    explicit Actor_Page_ScrollView(const pellox::ui::Rect& frame = {});
    ~Actor_Page_ScrollView() override;

    void reloadData();
    void resetPageViewAtPageIndex(int index);
    // Shows the owner's view as that page (neighbours from the data source) and holds it
    // in place until the user drags.
    void resetPageViewWithView_atPageIndex(std::shared_ptr<pellox::ui::View> view, int index);
    int getCurrentPageIndex() const { return m_iCurrentPageIndex; }

    void setPageControlHide(bool hide);
    bool pageControlHide() const { return m_bHidePageControl; }
    void setPageControlCenter(const pellox::ui::Point& center);
    void setScrollViewFrame(const pellox::ui::Rect& frame) { setFrame(frame); }
    void setScrollViewDirection(int /*direction*/) {}  // horizontal only
    int scrollDirection() const { return m_iScrollDirection; }
    void setDataSourceDelegate(ActorPageScrollViewDataSource* dataSource) { m_dataSource = dataSource; }
    ActorPageScrollViewDataSource* dataSourceDelegate() const { return m_dataSource; }

    // Content offset of a page as the current one.
    pellox::ui::Point getPageViewOffSetAtPageIndex(int index) const;
    pellox::ui::ScrollView& scrollView() { return *m_scrollView; }
    pellox::ui::PageControl& pageControl() { return *m_pageControl; }

    void layoutSubviews() override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    std::string className() const override { return "Actor_Page_ScrollView"; }

  private:
    void initSubViews();
    void load(bool fromFirstPage);
    void setScrollViewContentSize();
    void setPageViewWithPageIndex(int index);
    void setCurrentPageViewOffset();
    void setCurrentPageView();
    void pageTurn();
    void removePageViews();
    void putPage(std::shared_ptr<pellox::ui::View> view, int slot);
    void putPageAt(std::shared_ptr<pellox::ui::View> view, double start);
    double pageLength() const;

    void scrollViewDidScroll(pellox::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pellox::ui::ScrollView& scrollView) override;

    int m_iNumberOfPages = 0;
    int m_iCurrentPageIndex = 0;
    int m_iContentPages = 0;
    bool m_bHidePageControl = false;
    pellox::ui::Point m_preOffset;
    int m_iScrollDirection = 0;
    std::shared_ptr<pellox::ui::ScrollView> m_scrollView;
    std::shared_ptr<pellox::ui::PageControl> m_pageControl;
    ActorPageScrollViewDataSource* m_dataSource = nullptr;  // not owned
    bool m_bOutSet = false;
    bool m_bRecentring = false;
};
