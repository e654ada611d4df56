// The overview of a calculated drive route before guidance: start and destination, the
// length and time of the route on show, the switch between the three route conditions
// (an alternative not yet made is calculated on demand, keeping those already made), and
// the starts of real guidance and of the simulated drive. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guide/events/RGProtocol.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/map/MapUnreadBarView.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::ui {
class Button;
class ImageView;
class Label;
class SegmentedControl;
class View;
}  // namespace pellox::ui

class Cell_Map_AllRouteView : public Cell_MapBase, public RGProtocol, public PushServerMessageProtocol {
  public:
    static constexpr int kDialogIdCalc = 1;
    static constexpr int kSimulatedSpeedKmh = 30;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void willJustAppear() override {}
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;

    // The segment picture of the type (1 to 3) and that segment selected; other types
    // change nothing.
    void doContionImage(bool selected);
    void initState();
    void doCaclConditionState(uint32_t type);

    // --- actions ---
    void calcConditionChange();
    void startGuideBtn();
    void simulateGuideBtn();
    void dealRouteInfo();
    void dealReturnBtn();
    void doClearStartIcon() { clearStartAndEndPosition(); }
    void clearStartAndEndPosition();
    void dealSysMessage() { pushToServerMessage(); }

    // --- listeners ---
    int dealPushSysMessage(int count) override;
    int dealCalcRouteFinish() override;
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;
    int dealLongGuidFail() override;
    int dealDownLoadFinish() override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    uint32_t m_iRCType = 1;
    uint32_t m_ioldRCType = 1;

    pellox::ui::SegmentedControl* m_routeConditionSegmen() const { return m_segment.get(); }
    pellox::ui::Label* m_restInfoDist() const { return m_dist.get(); }
    pellox::ui::Label* m_restInfoTime() const { return m_time.get(); }
    pellox::ui::Label* m_startName() const { return m_start.get(); }
    pellox::ui::Label* m_endName() const { return m_end.get(); }
    pellox::ui::View* m_sysMessageView() const { return m_unreadBar.bar.get(); }
    pellox::ui::Label* m_sysMessageLable() const { return m_unreadBar.label.get(); }
    // The picture file each segment shows now.
    const std::string& segmentPicture(int segment) const { return m_segmentPictures.at(segment); }

  private:
    bool isTop() const { return cellIsOnShow(this); }
    // Every drive route on the map, north up, within the map the screen's bars leave free.
    void showAllRoutesNorthUp();
    pellox::ui::Rect routeArea();
    // The failure of a condition's calculation (or its refusal): the condition on show
    // comes back, the dialog closes.
    void restoreShownCondition();
    void layoutInfoBar(bool landscape);
    std::shared_ptr<pellox::ui::Button> addButton(const char* name, const char* title, const pellox::ui::Rect& frame,
                                                  void (Cell_Map_AllRouteView::*action)());

    std::shared_ptr<pellox::ui::SegmentedControl> m_segment;
    std::shared_ptr<pellox::ui::View> m_restInfoView;
    std::shared_ptr<pellox::ui::ImageView> m_imageBg, m_pointImage, m_distImage, m_timeImage;
    std::shared_ptr<pellox::ui::Label> m_dist, m_time, m_start, m_end;
    std::vector<std::shared_ptr<pellox::ui::Button>> m_footButtons;
    std::array<std::string, 3> m_segmentPictures;
    MapUnreadBarView m_unreadBar;
};
