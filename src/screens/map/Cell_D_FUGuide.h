// The map screen of real drive guidance: the guidance panels of its base, the vehicle
// speed, the camera in force, the map lock, the overview of the rest of the route, the
// voice repeats and the stop button; it opens the enlarged junction, follows reroutes and
// ends guidance on arrival or when rerouting fails (the destination then waits in the route
// planner).
#pragma once

#include <memory>
#include <string>

#include "screens/framework/Cell.h"
#include "screens/map/Cell_Map_D_Base.h"

class MapSpeedBoard;
struct DriveAllRouteResltInfo;

class Cell_D_FUGuide : public Cell_Map_D_Base {
  public:
    static constexpr int kStopDialogId = 1;

    Cell_D_FUGuide() = default;
    ~Cell_D_FUGuide() override;

    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void bindME() override;
    void willJustAppear() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool couldUIRotate() override { return true; }
    int supportedUIRotate() override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    void portraitActorPostionInIOS6(int orientation) override { portraitActorPostion(orientation); }
    void orientationActorPostionInIOS6(int orientation) override { orientationActorPostion(orientation); }

    void updataActorIsShow(int32_t state) override;
    void updataActorContain() override;

    void dealStopGuide();
    void dealLockBtn();
    void dealThumbnail();
    void goToSpeedCell();
    // The toolbar: search, a new destination, the user centre, feedback, more.
    void dealFristBar() { dealToolBar1(); }
    void dealScondBar() { dealToolBar2(); }
    void dealThreeBar() { dealToolBar3(); }
    void dealfourBar() { dealToolBar4(); }
    void dealFiveBar() { dealToolBar5(); }
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void dialogRespond_didDismissWithButtonIndex(pellox::ui::AlertView& dialog, int index) override;

    void setGuideEyeeImage();
    void updataLockImage();
    void setThumbnailBtnImage();
    void setThumbnailBtnMapView(bool portrait);
    // The stack after guidance ends: the bottom screen and all above the topmost
    // guidance screen; overBottom, when given, goes right above the bottom screen.
    static Stack trimmedStack(const Stack& screens);
    void trimStack(std::shared_ptr<pellox::ui::ViewController> overBottom = nullptr);

    int dealGuideUpdate() override;
    int dealRGMatchStatus() override;
    int eyeeChanged() override;
    int dealBroadenShow() override;
    int dealRerouteSuccess() override;
    int dealReCalcRouteFail() override;
    int dealGuideArrive() override;
    int dealLongGuidFail() override;
    int dealDownLoadFinish() override;

    bool m_bIsClockMap = false;
    int32_t m_orientantion = 1;
    bool b_isFristIn = true;
    bool _isBoradenMap = false;
    bool m_bIsThumbnail = false;
    bool m_bIShowThumbnailAllRoute = true;
    int32_t m_thumbnail_ViewScale = 0;
    int32_t m_thumbnail_MapMode = 0;

  private:
    static bool portraitNow();
    // The overview of the rest of the route on or off, the map view with it.
    void switchThumbnail(bool on);
    // A route planner from the car's position to the saved destination, or null.
    static std::shared_ptr<pellox::ui::ViewController> plannerToTheDestination();
    void showRestOfRoute(const DriveAllRouteResltInfo& info, bool portrait);

    std::shared_ptr<pellox::ui::Button> m_stopGuideBtn;
    std::shared_ptr<pellox::ui::Button> m_actor_lock;
    std::shared_ptr<pellox::ui::View> m_carSpeedView;
    std::shared_ptr<pellox::ui::Label> m_carSpeedLabel;
    std::shared_ptr<pellox::ui::Button> m_thumbnailBtn;
    std::shared_ptr<pellox::ui::Toolbar> m_toolbar;
    std::shared_ptr<MapSpeedBoard> speedBoard_;
};
