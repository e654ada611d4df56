// The base of the map screens that follow a bus or walk route: the step shown and the
// stepping through the route's steps with their bubbles, which of the route buttons show
// and whether previous and next are enabled, clearing the route, the shared map position,
// and walk-mode matching while such a screen exists. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "guide/walkbus/WalkBusRecords.h"
#include "screens/map/Cell_MapBase.h"

class Cell_Map_BW_Base : public Cell_MapBase {
  public:
    // Bits of the control word: which route buttons show.
    static constexpr int kShowPrevious = 0x02;
    static constexpr int kShowNext = 0x04;
    static constexpr int kShowClearRoute = 0x08;
    static constexpr int kShowReroute = 0x10;
    static constexpr int kShowList = 0x20;
    static constexpr int kShowAll = 0x3E;
    // Beyond this scale the step bubbles are not offered.
    static constexpr int32_t kBubbleScaleLimit = 500;
    static constexpr int32_t kStepScale = 50;
    static constexpr int kOverlayWalk = 4;
    static constexpr int kOverlayBus = 5;
    static constexpr int kModelWalk = 2;
    // Matching modes: walking, and switching by itself.
    static constexpr int kMatchingWalk = 1;
    static constexpr int kMatchingAuto = 3;

    Cell_Map_BW_Base();
    ~Cell_Map_BW_Base() override;

    // --- life cycle ---
    void viewDidLoad() override;
    void initMemberVal() override;
    void bindME() override;
    void viewWillAppear(bool animated) override;
    void willJustAppear() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- hooks of the screens ---
    virtual void updataActorIsShow(int /*state*/) {}
    virtual void setPreEnable(bool /*enabled*/) {}
    virtual void setNextEnable(bool /*enabled*/) {}
    virtual void drawGuidPoint() {}
    // The route-finished notice of the bridge (which never carries it).
    virtual void dealCalcRouteFinish(const pellox::foundation::Notification& /*note*/) {}

    // --- operations ---
    void doNextBtn();
    void doLastBtn();
    void updataActor();
    int getFUState();
    virtual void updataActorContain();
    void doBWGuidePaoPaoShowState(int32_t scale);
    void sdkMapScalChange(int32_t scale) override;
    void doClearRouteBtn();
    void dealCellNotSimple() { updataActor(); }
    void dealCellToSimple() { updataActor(); }

    // Screens of this kind alive now: matching stays in walk mode while there is one.
    static int walkModeHolders();

    int m_iActorState = 0;
    int m_iGuidePostion = 0;
    int m_iRouteIndex = 0;
    bool m_isNotShowGiudPaoPao = false;

  protected:
    // The route's steps and their count (walk by the route model, else the bus plan
    // m_iRouteIndex); the list may be missing.
    struct RouteSteps {
        std::shared_ptr<const std::vector<RouteDetailInfo>> list;
        int count = 0;
        bool bus = false;
    };
    RouteSteps routeSteps() const;
    static bool isWalkRoute();
    // The step's position, when the list holds it.
    static std::optional<GeoLocation> stepPosition(const RouteSteps& steps, int index);
    // Opens the bubble of step `step` (-1: of the stop) at its point and moves the map
    // there (animated keeps the scale).
    static void showStepBubble(int overlayType, int step, const GeoLocation& at, bool animated);

  private:
    void showStep(const RouteSteps& steps);
};
