// The base of the two drive-guidance map screens (real and simulated): which panels show
// (a bit set worked out from guidance), every text and icon they show, the panels
// themselves and their places, the zoom taps on the layer over the map, and whether the
// app is in the background. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "guide/events/RGProtocol.h"
#include "platform/ui/Image.h"
#include "screens/map/Cell_MapBase.h"

namespace pellox::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace pellox::ui

class Cell_Map_D_Base : public Cell_MapBase, public RGProtocol {
  public:
    // Panel bits.
    static constexpr int32_t kPanelSimpleGuide = 0x02, kPanelRoads = 0x04, kPanelRest = 0x08, kPanelExit = 0x10,
                             kPanelServiceArea = 0x20, kPanelLock = 0x40, kPanelStop = 0x80,
                             kPanelSpeed = 0x100, kPanelDSStop = 0x200, kPanelPause = 0x400;
    static constexpr int32_t kSimpleMask = 0x7E;
    static constexpr int32_t kHeadingUp = 0x2000000;
    static constexpr int32_t kGuideScale = 200;
    // Route drawing kinds: the drive route and the destination bubble.
    static constexpr int32_t kRouteDrive = 6, kRouteDestination = 19;

    Cell_Map_D_Base() = default;
    ~Cell_Map_D_Base() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void fristInCell() override;

    // --- hooks; both drive screens show the same panels, which the base fills ---
    virtual void updataActorIsShow(int32_t /*state*/) {}
    virtual void dealSimpleGuideUpdate_(const pellox::ui::Image& image, const std::string& distance);
    virtual void dealRestInfoUpdate_(const std::string& distance, const std::string& time);
    virtual void dealNextAndNowRoadUpdate_nextStr(const std::optional<std::string>& now,
                                                  const std::optional<std::string>& next);
    virtual void dealICUpdata(const std::string& text);
    virtual void dealSAUpdata(const std::string& text);
    using RGProtocol::dealCalcRouteFinish;
    virtual void dealCalcRouteFinish(const std::any& /*object*/) {}

    // --- refresh ---
    void updataActor();
    virtual void updataActorContain();
    int32_t getFUState();
    // The bit set for the guidance state given (the computation of getFUState).
    static int32_t panelBits(bool simple, int sa, int sa4, int ic, int ic3, bool guiding, int simulatorStatus);
    void SimpleGuideUpdate();
    std::string SimpleGuideTextUpdate();
    pellox::ui::Image SimpleGuildShowImg();
    static int iconTypeOfCode(int code);
    static std::string iconFileOfType(int type);
    static pellox::ui::Image SimpleGuildSetImg(int type);
    void RestInfoUpdate();
    void NextAndNowRoadUpdate();
    void ICInfoUpdata();
    void SAInfoUpdata();
    static std::string makeFormaDistance(uint32_t metres);
    static std::string makeTimeToString(uint32_t seconds);

    void setIsClickMap(bool hide);
    void clickDoubleTap();
    void clockMap();
    void inBackGround() { b_isBackGround = true; }
    void inForeg() { b_isBackGround = false; }

    // --- guidance ---
    int dealGuideUpdate() override;
    int dealHighRoadICUpdata() override;
    int dealHighRoadSAUpdata() override;

    int32_t m_iActorState = 999;
    uint32_t m_iRGCalcType = 0;
    bool b_isBackGround = false;
    std::shared_ptr<pellox::ui::View> m_avoidClickMapView;

  protected:
    // The panels both drive screens show, built once by viewDidLoad and placed for the
    // orientation and screen by the screens' position hooks.
    void placePanels(bool landscape);
    void showPanels(int32_t state);
    // The four voice repeats of the panels (0 manoeuvre, 1 exit, 2 service area, 3 rest).
    static void manualVoice(int kind);
    // The rest of a long route failed to come: guidance and the simulation end, the route
    // drawings go, the screen stays.
    static void endGuidanceAfterLongRouteFail();
    // Guidance closed the junction again before its opening reached the screen: a junction
    // screen pushed now would show no junction.
    static bool junctionClosed();
    std::shared_ptr<pellox::ui::Button> makeButton(const std::string& name, const pellox::ui::Rect& frame);

    std::shared_ptr<pellox::ui::View> m_actor_simpleGuide;
    std::shared_ptr<pellox::ui::Label> m_simpleGuide_DistLabel;
    std::shared_ptr<pellox::ui::ImageView> m_simpleGuide_image;
    std::shared_ptr<pellox::ui::Button> m_simpleGuide_btn;
    std::shared_ptr<pellox::ui::View> m_actor_NextNowRoude;
    std::shared_ptr<pellox::ui::Label> m_nextNowRoude_nowLabel;
    std::shared_ptr<pellox::ui::Label> m_nextNowRoude_nextLabel;
    std::shared_ptr<pellox::ui::View> m_actor_restInfo;
    std::shared_ptr<pellox::ui::Label> m_restInfo_DistLabel;
    std::shared_ptr<pellox::ui::Label> m_restInfo_TimeLabel;
    std::shared_ptr<pellox::ui::View> m_actor_serverEar;
    std::shared_ptr<pellox::ui::Label> m_serverEar_DistLabel;
    std::shared_ptr<pellox::ui::View> m_actor_nextExit;
    std::shared_ptr<pellox::ui::Label> m_nextExit_DistLabel;
    std::shared_ptr<pellox::ui::Button> m_guideEyeeBtn;
    std::shared_ptr<pellox::ui::View> m_autoChangView;

  private:
    bool registered_ = false;
};
