// The feature tutorial: full-screen pictures paged through, portrait or landscape
// ("NAME_land.png"), closed by the button on the last one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/framework/Actor_Page_ScrollView.h"
#include "screens/framework/Cell.h"

namespace pellox::ui {
class ImageView;
}

class UseAndStudyManger;

class Cell_Spectaular_Study : public Cell, public ActorPageScrollViewDataSource {
  public:
    static std::shared_ptr<Cell_Spectaular_Study> initCellWithPngs(const std::vector<std::string>& pngNames);

    // The tutorial due for a screen's key: marks it shown and makes the tutorial screen;
    // null when none is due. The stack puts it above the new screen in the same change.
    static std::shared_ptr<Cell_Spectaular_Study> studyCellDueFor(UseAndStudyManger& manager, const std::string& key);

    void loadView() override;
    void viewDidLoad() override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    // The tall screen lays the pages out the same way, over its whole height.
    void portraitActorPostionInIOS6(int orientation) override { portraitActorPostion(orientation); }
    void orientationActorPostionInIOS6(int orientation) override { orientationActorPostion(orientation); }

    int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) override;
    std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView, int index) override;
    std::shared_ptr<pellox::ui::View> getViewAtPageIndex_orientation(int index, int orientation) const;
    void returnToLastCell();

    Actor_Page_ScrollView* pageView() const { return m_scrollPage.get(); }

  protected:
    explicit Cell_Spectaular_Study(std::vector<std::string> pngNames) : m_arrPngNames(std::move(pngNames)) {}
    friend class CellBase;

  private:
    void showCurrentPage(int orientation, const pellox::ui::Point& pageControlCenter);
    void loadPortraitPngs();
    void loadLandscapePngs();
    void loadPngs(std::vector<std::shared_ptr<pellox::ui::View>>& views, bool landscape);

    std::shared_ptr<Actor_Page_ScrollView> m_scrollPage;
    std::vector<std::string> m_arrPngNames;
    std::vector<std::shared_ptr<pellox::ui::View>> m_arrPngs;
    std::vector<std::shared_ptr<pellox::ui::View>> m_arrLandPngs;
};
