// The map screen of the simulated drive: the guidance panels of its base with pause,
// stop and a speed button of its own; the map cannot be dragged, tapped or long-pressed
// while it shows.
#pragma once

#include <memory>
#include <string>

#include "screens/map/Cell_Map_D_Base.h"

class Cell_D_FUDS : public Cell_Map_D_Base {
  public:
    Cell_D_FUDS() = default;
    ~Cell_D_FUDS() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void bindME() override;
    void fristInCell() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void portraitActorPostion(int /*orientation*/) override { placePanels(false); }
    void orientationActorPostion(int /*orientation*/) override { placePanels(true); }
    void portraitActorPostionInIOS6(int /*orientation*/) override { placePanels(false); }
    void orientationActorPostionInIOS6(int /*orientation*/) override { placePanels(true); }

    void updataActorIsShow(int32_t state) override;
    void updataActorContain() override;

    void dealPauseBtn();
    void dealUpDataPauseBtn();
    void dealSpeedBtn();
    // The speed after a tap of the speed button, and the button's title for a speed.
    static int nextSpeed(int kmh);
    static std::string speedTitle(int kmh);
    void updateBtnDSSpeed();
    void dealStopBtn();
    void setGuideEyeeImage();

    int dealGuideUpdate() override;
    int eyeeChanged() override;
    int dealBroadenShow() override;
    int dealGuideArrive() override;
    int dealLongGuidFail() override;

    bool bFristIn = true;

  private:
    std::shared_ptr<pellox::ui::Button> m_actor_paushBtn;
    std::shared_ptr<pellox::ui::Button> m_actor_stopBtn;
    std::shared_ptr<pellox::ui::Button> m_actor_changeSpeed;
};
