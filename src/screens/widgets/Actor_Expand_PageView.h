// A paging view of full-size pages from a data source, holding no more than three of them
// at a time (previous, current, next) in three containers of a scroll view, with page
// dots. It lays itself out once on first entering a window; then swipes, the dots and
// reload change the page.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/View.h"
#include "platform/ui/scroll/ScrollView.h"

namespace pellox::ui {
class PageControl;
}

class Actor_Expand_PageView;

// Every answer is optional: the defaults stand for a data source that does not answer.
class Actor_Expand_PageViewDataSource {
  public:
    virtual ~Actor_Expand_PageViewDataSource() = default;
    virtual std::optional<int> numberOfPageInCustomPage(Actor_Expand_PageView& /*view*/) { return std::nullopt; }
    virtual std::shared_ptr<pellox::ui::View> customPage_viewAtPage(Actor_Expand_PageView& /*view*/, int /*page*/) {
        return nullptr;
    }
    virtual void changePageState(int /*page*/) {}
    virtual void customPageWillDrag() {}
};

class Actor_Expand_PageView : public pellox::ui::View, private pellox::ui::ScrollViewDelegate {
  public:
    explicit Actor_Expand_PageView(const pellox::ui::Rect& frame);
    ~Actor_Expand_PageView() override;

    Actor_Expand_PageViewDataSource* dataSource = nullptr;  // not owned

    // The dots' look; before the view enters a window.
    void setPageControlBackgroundColor(const pellox::ui::Color& colour) { m_pageControlBackgroundColor = colour; }
    void setPageControlDotColors(const pellox::ui::Color& dot, const pellox::ui::Color& current) {
        m_pageControlDotColors = {dot, current};
    }
    void setPageControlHide(bool hide) { m_bPageControlHide = hide; }
    void initPageControlFrame(const pellox::ui::Rect& frame) { m_pageControlFrame = frame; }
    void setPageControlCenter(const pellox::ui::Point& centre) { m_pageControlCenter = centre; }

    void reload();
    void pageTurn();

    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    std::string className() const override { return "Actor_Expand_PageView"; }

    // Read by tests.
    int currentPage() const { return m_currentPage; }
    int numberOfPage() const { return m_numberOfPage; }
    bool twoPage() const { return m_bTwoPage; }
    pellox::ui::ScrollView& scrollView() { return *m_scrollView; }
    pellox::ui::PageControl* pageControl() const { return m_pageControl.get(); }
    pellox::ui::View* currentSubView() const { return m_currentSubView.get(); }
    pellox::ui::View* leftSubView() const { return m_leftSubView.get(); }
    pellox::ui::View* rightSubView() const { return m_rightSubView.get(); }

  private:
    void firstLayout();
    void takeCount(int n);
    int lastPage() const;
    void updatePageView(int page);
    void updateSubView(int page);
    void reloadPage(int page);
    std::shared_ptr<pellox::ui::View> ask(int page);
    void bindPageView(pellox::ui::View& container, const std::shared_ptr<pellox::ui::View>& page);

    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pellox::ui::ScrollView& scrollView) override;

    int m_numberOfPage = 0;
    int m_currentPage = 0;
    int m_contentPage = 0;
    bool m_bTwoPage = false;
    pellox::ui::Size m_pageSize;
    std::shared_ptr<pellox::ui::ScrollView> m_scrollView;
    std::shared_ptr<pellox::ui::View> m_leftView, m_currentView, m_rightView;
    std::shared_ptr<pellox::ui::View> m_leftSubView, m_currentSubView, m_rightSubView;
    std::shared_ptr<pellox::ui::PageControl> m_pageControl;
    pellox::ui::Rect m_pageControlFrame;
    pellox::ui::Point m_pageControlCenter;
    pellox::ui::Color m_pageControlBackgroundColor = pellox::ui::clearColor();
    std::optional<std::pair<pellox::ui::Color, pellox::ui::Color>> m_pageControlDotColors;  // the control's own when unset
    bool m_bPageControlHide = false;
    pellox::ui::Point m_startPoint;
    bool m_bFirstCome = true;
};
