// The map screens that follow a calculated bus or walk route: step through it with
// previous and next, open its step list, clear it, or plan it again from where the user
// is. The two screens are one with a small record of what differs. Main thread only,
// except the matched positions, which arrive on the matching thread.
#pragma once

#include <memory>
#include <string>

#include "guide/events/RGProtocol.h"
#include "screens/map/Cell_Map_BW_Base.h"

namespace pellox::ui {
class Button;
class Label;
class View;
}  // namespace pellox::ui

class MapSpeedBoard;

// What the bus and walk follow-up maps do differently.
struct BWFollowUpTraits {
    int routeItem;           // route display item of the route line: 5 bus, 4 walk
    int guideState;          // 3 bus, 4 walk
    int calcModel;           // of the re-route: 0 bus, 2 walk
    // The list that replaces the screen after a re-route.
    std::shared_ptr<Cell> (*makeResultList)();
};

// Dialog ids of the follow-up maps.
inline constexpr int kDialogIdRouteWait = 1;
inline constexpr int kDialogIdClearRoute = 2;

class Cell_BW_FollowUp : public Cell_Map_BW_Base, public RGProtocol {
  public:
    // Route display items switched with the route line.
    static constexpr int kItemDestinationBubble = 19;
    static constexpr int kItemStartBubble = 18;

    explicit Cell_BW_FollowUp(const BWFollowUpTraits& traits);
    ~Cell_BW_FollowUp() override;

    // --- life cycle ---
    void viewDidLoad() override;
    void viewDidUnload() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewWillAppear(bool animated) override;
    void fristInCell() override;
    // Clears the pending re-route, then closes the dialog.
    void cancelDialog();

    // --- user actions ---
    void dealBusReRoute();
    void dealClearRoute();
    void dealNextBtn() { doNextBtn(); }
    void dealLastBtn() { doLastBtn(); }
    virtual void dealListBtn() = 0;
    void goToSpeedCell();

    // --- hooks of the base ---
    void updataActorIsShow(int state) override;
    void setPreEnable(bool enabled) override;
    void setNextEnable(bool enabled) override;

    // --- guidance answers ---
    int dealCalcRouteFinish() override;
    void dealCalcRouteFinish(const pellox::foundation::Notification& note) override;
    // A re-route that failed or found no server: the waiting dialog closes, the route
    // state ends, and the delivery goes on so that the failure is told.
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;
    int eyeeChanged() override;
    void dialogRespond_didDismissWithButtonIndex(pellox::ui::AlertView& dialog, int index) override;

    void setGuideEyeeImage();
    bool isRequesting() const { return m_bIsRequest; }
    int curSpeed() const;

    pellox::ui::Button* rerouteBtn() const { return m_rerouteBtn.get(); }
    pellox::ui::Button* clearRouteBtn() const { return m_celarRouteBtn.get(); }
    pellox::ui::Button* nextBtn() const { return m_nextBtn.get(); }
    pellox::ui::Button* lastBtn() const { return m_lastBtn.get(); }
    pellox::ui::Button* listBtn() const { return m_listBtn.get(); }
    pellox::ui::Label* carSpeedLabel() const { return m_carSpeedLabel.get(); }
    pellox::ui::Button* guideEyeeBtn() const { return m_guideEyeeBtn.get(); }

  protected:
    bool isBus() const { return m_traits.guideState == 3; }
    void setRouteDisplay(bool on);
    // The finished or failed re-route's shared end: the dialog closed, the guide states
    // cleared, and the pending flag gone.
    void endRequest();

    std::shared_ptr<pellox::ui::Button> m_rerouteBtn;
    std::shared_ptr<pellox::ui::Button> m_celarRouteBtn;
    std::shared_ptr<pellox::ui::Button> m_nextBtn;
    std::shared_ptr<pellox::ui::Button> m_lastBtn;
    std::shared_ptr<pellox::ui::Button> m_listBtn;
    std::shared_ptr<pellox::ui::Label> m_carSpeedLabel;
    std::shared_ptr<pellox::ui::View> m_carSpeedView;
    std::shared_ptr<pellox::ui::Button> m_guideEyeeBtn;
    bool m_bIsRequest = false;

  private:
    void buildControls();
    void releaseControls();
    int answerFailure();
    void showResultList();

    BWFollowUpTraits m_traits;
    std::shared_ptr<MapSpeedBoard> m_speedBoard;
};

class Cell_BW_BusFU : public Cell_BW_FollowUp {
  public:
    Cell_BW_BusFU();
    // The step of the plan, and the stop row chosen in the step list (-1 none, 0 the
    // transfer point, k the k-th stop).
    void initWithCell_BW_FU_routeIndex_stationIndex(int step, int plan, int station);
    void drawGuidPoint() override;
    void dealListBtn() override;

    int m_iStationIndex = -1;
};

class Cell_BW_WalkFU : public Cell_BW_FollowUp {
  public:
    Cell_BW_WalkFU();
    void initWithCell_BW_WalkFU_routeIndex(int step, int routeIndex);
    void drawGuidPoint() override;
    void dealListBtn() override;
};
