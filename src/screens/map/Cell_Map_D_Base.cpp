/*
 * Brings the drive guidance panels up to date from RGServer. The guidance events end in
 * updataActor, which packs the panels to show into a bit word, passes it to updataActorIsShow,
 * then formats distances, times and road names and hands them to the methods that write the
 * labels. Those methods skip their work when the views have not been built, so an update may come
 * before viewDidLoad. Events arrive from initSetDelegate until deallocDelegate. The same numbers
 * select a panel's distance and its spoken message.
 */
#include "screens/map/Cell_Map_D_Base.h"

#include <cstdio>

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"

using pellox::ui::Rect;

Cell_Map_D_Base::~Cell_Map_D_Base() = default;

std::string Cell_Map_D_Base::makeFormaDistance(uint32_t d) { return UILibrary::RestInfoDistUnsigned(d); }

// Gives hours and minutes and drops the seconds: 3725 seconds become "01:02" and 119 become
// "00:01".
std::string Cell_Map_D_Base::makeTimeToString(uint32_t s) {
    if (s == 0) return "00:00";
    // Rounded up to a minute, so that "00:00" appears only when no time is left.
    if (s < 60) return "00:01";
    // Caps the text from 3596400 seconds on, which also keeps it well within the buffer below.
    if (s >= 999u * 3600u) return "999:00";
    char text[32];
    // The casts match %lu on platforms where uint32_t is not an unsigned long. Two digits are a
    // minimum, so 100 hours print as "100:00".
    std::snprintf(text, sizeof text, "%02lu:%02lu", static_cast<unsigned long>(s / 3600),
                  static_cast<unsigned long>(s % 3600 / 60));
    return text;
}

// Several guide codes share one picture type. A code not listed gives 0, for which iconFileOfType
// picks the straight arrow.
int Cell_Map_D_Base::iconTypeOfCode(int code) {
    switch (code) {
        case 39: case 41: case 46: return 1;
        case 40: case 42: case 47: return 2;
        case 24: case 34: case 37: return 3;
        case 25: case 35: case 38: return 4;
        case 43: return 5;
        case 44: return 6;
        case 52: return 7;
        case 45: case 53: return 8;
        case 255: return 14;
        case 250: return 15;
        case 249: return 16;
        case 252: return 17;
        default: return 0;
    }
}

// Builds the file name from a common start and a suffix: code 41 becomes type 1 and then
// "icon_map_simpleguide_right.png". Type 9 is not among the results of iconTypeOfCode, so it comes
// only from a caller that passes it directly.
std::string Cell_Map_D_Base::iconFileOfType(int type) {
    const char* suffix = "straight.png";
    switch (type) {
        case 1: suffix = "right.png"; break;
        case 2: suffix = "left.png"; break;
        case 3: suffix = "rightfront.png"; break;
        case 4: suffix = "leftfront.png"; break;
        case 5: suffix = "rightback.png"; break;
        case 6: suffix = "leftback.png"; break;
        case 7: suffix = "rightuturn.png"; break;
        case 8: suffix = "leftuturn.png"; break;
        case 9: suffix = "cross.png"; break;
        case 14: suffix = "ra.png"; break;
        case 15: suffix = "tollgate.png"; break;
        case 16: suffix = "tunnel.png"; break;
        case 17: suffix = "dest.png"; break;
        default: break;
    }
    return std::string("icon_map_simpleguide_") + suffix;
}

pellox::ui::Image Cell_Map_D_Base::SimpleGuildSetImg(int type) {
    return UILib_Common::Instance().getUIImageObject(iconFileOfType(type));
}

// Depends on its arguments alone, so the choice of panels can be followed without a running
// guidance. With sa at 1, guiding true and simulatorStatus 0, the result is the four basic bits
// plus service area and stop.
int32_t Cell_Map_D_Base::panelBits(bool simple, int sa, int sa4, int ic, int ic3, bool guiding, int simulatorStatus) {
    int32_t bits = kPanelSimpleGuide | kPanelRoads | kPanelRest | kPanelLock;
    if (sa == 1 || sa4 == 1) bits |= kPanelServiceArea;
    if (ic == 1 || ic3 == 1) bits |= kPanelExit;
    if (guiding) bits |= kPanelStop;
    if (simulatorStatus != 0) bits |= kPanelSpeed | kPanelDSStop | kPanelPause;
    // Applied last, so that the simple map also removes bits added by the conditions above.
    if (simple) bits &= kSimpleMask;
    return bits;
}

int32_t Cell_Map_D_Base::getFUState() {
    const int sa = RGServer::getDriveSimpleGuideState(2);
    // States 2 and 4 light the same panel, so the second is asked for only when the first is not
    // 1. The exit pair, 1 and 3, works alike.
    const int sa4 = sa == 1 ? 0 : RGServer::getDriveSimpleGuideState(4);
    const int ic = RGServer::getDriveSimpleGuideState(1);
    const int ic3 = ic == 1 ? 0 : RGServer::getDriveSimpleGuideState(3);
    // Stop shows while guidance runs, through a reroute too: no route is valid then, but
    // the user may end guidance at any moment.
    m_iActorState = panelBits(m_bIsSimple, sa, sa4, ic, ic3, RGServer::getDriveGuidanceRuns(),
                              SimulatorGuide::Instance().getSimulatorStatus());
    return m_iActorState;
}

// The panels to show are settled first, then their texts are filled in. The whole set is redone
// each time, so a caller need not know what changed.
void Cell_Map_D_Base::updataActor() {
    updataActorIsShow(getFUState());
    updataActorContain();
    ICInfoUpdata();
    SAInfoUpdata();
}

void Cell_Map_D_Base::updataActorContain() {
    SimpleGuideUpdate();
    RestInfoUpdate();
    NextAndNowRoadUpdate();
}

void Cell_Map_D_Base::SimpleGuideUpdate() { dealSimpleGuideUpdate_(SimpleGuildShowImg(), SimpleGuideTextUpdate()); }

std::string Cell_Map_D_Base::SimpleGuideTextUpdate() {
    return makeFormaDistance(static_cast<uint32_t>(RGServer::getDriveSimpleGuideRestDist(0)));
}

pellox::ui::Image Cell_Map_D_Base::SimpleGuildShowImg() {
    return SimpleGuildSetImg(iconTypeOfCode(RGServer::getDriveSimpleGuideCode()));
}

void Cell_Map_D_Base::RestInfoUpdate() {
    // Distance and time come from one record, so the two labels describe the same moment.
    const RouteRestInfo rest = RGServer::getDriveRouteResetInfo();
    dealRestInfoUpdate_(makeFormaDistance(rest.stDest.ulRestDist), makeTimeToString(rest.stDest.ulRestTime));
}

void Cell_Map_D_Base::NextAndNowRoadUpdate() {
    const auto road = RGServer::getDriveCurRoadInfo();
    if (!road) {
        // Passing no names empties both labels, so that road names from earlier do not stay on
        // display.
        dealNextAndNowRoadUpdate_nextStr(std::nullopt, std::nullopt);
        return;
    }
    // The current road goes first and the next one second, although the method's name mentions
    // only the next.
    dealNextAndNowRoadUpdate_nextStr(road->acCurRoadName, road->acNextRoadName);
}

// State 1 shows the distance to the exit and state 3 the text "无". When neither is 1 the label
// keeps its old text, but panelBits then leaves out the exit panel.
void Cell_Map_D_Base::ICInfoUpdata() {
    if (RGServer::getDriveSimpleGuideState(1) == 1)
        dealICUpdata(makeFormaDistance(static_cast<uint32_t>(RGServer::getDriveSimpleGuideRestDist(1))));
    if (RGServer::getDriveSimpleGuideState(3) == 1) dealICUpdata("无");
}

// Works as ICInfoUpdata does, with state 2 for the distance to the service area and state 4 for
// "无".
void Cell_Map_D_Base::SAInfoUpdata() {
    if (RGServer::getDriveSimpleGuideState(2) == 1)
        dealSAUpdata(makeFormaDistance(static_cast<uint32_t>(RGServer::getDriveSimpleGuideRestDist(2))));
    if (RGServer::getDriveSimpleGuideState(4) == 1) dealSAUpdata("无");
}

void Cell_Map_D_Base::setIsClickMap(bool hide) {
    // True hides the cover, and with it the two zoom gestures attached to it.
    if (m_avoidClickMapView) m_avoidClickMapView->setHidden(hide);
}

// The double tap with one finger zooms in; clockMap below answers the tap with two fingers and
// zooms out.
void Cell_Map_D_Base::clickDoubleTap() { MapInterface::zoomIn(); }
void Cell_Map_D_Base::clockMap() { MapInterface::zoomOut(); }

// This event and the two below lead to the same full refresh, whichever panel they concern.
int Cell_Map_D_Base::dealGuideUpdate() {
    updataActor();
    return 0;
}
int Cell_Map_D_Base::dealHighRoadICUpdata() {
    updataActor();
    return 0;
}
int Cell_Map_D_Base::dealHighRoadSAUpdata() {
    updataActor();
    return 0;
}

void Cell_Map_D_Base::initMemberVal() {
    Cell_MapBase::initMemberVal();
    m_iActorState = 999;
    m_iRGCalcType = 0;
    b_isBackGround = false;
}

void Cell_Map_D_Base::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    RGDelegate::Instance().setRGDelegate(this);
    // Remembers the registration, so that a repeated deallocDelegate does not withdraw this screen
    // twice.
    registered_ = true;
}

void Cell_Map_D_Base::deallocDelegate() {
    // Withdrawn before the base is taken down, in the reverse order of initSetDelegate.
    if (registered_) RGDelegate::Instance().deallocRGDelegate(this);
    registered_ = false;
    Cell_MapBase::deallocDelegate();
}

void Cell_Map_D_Base::bindME() {
    Cell_MapBase::bindME();
    auto& centre = pellox::foundation::NotificationCenter::defaultCenter();
    // Both observers are registered under this and call back into it, so they must be removed
    // before the screen is destroyed.
    centre.addObserver(this, pellox::ui::kApplicationDidEnterBackgroundNotification,
                       [this](const pellox::foundation::Notification&) { inBackGround(); });
    centre.addObserver(this, pellox::ui::kApplicationWillEnterForegroundNotification,
                       [this](const pellox::foundation::Notification&) { inForeg(); });
}

void Cell_Map_D_Base::fristInCell() {
    Cell_MapBase::fristInCell();
    // Replaces the 0 from initMemberVal with the stored route type on the first entry.
    m_iRGCalcType = static_cast<uint32_t>(
        EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::CurrentDriveRouteType));
}

// The button has neither title nor picture, so on the panels it is an invisible touch area. Only
// m_simpleGuide_btn receives a picture later, through dealSimpleGuideUpdate_.
std::shared_ptr<pellox::ui::Button> Cell_Map_D_Base::makeButton(const std::string& name, const Rect& frame) {
    auto button = std::make_shared<pellox::ui::Button>(frame);
    button->setName(name);
    return button;
}

namespace {

std::shared_ptr<pellox::ui::Label> makeLabel(const std::string& name, const Rect& frame) {
    auto label = std::make_shared<pellox::ui::Label>(frame);
    label->setName(name);
    label->setTextColor(pellox::ui::whiteColor());
    label->setFont(pellox::ui::Font::systemFont(15));
    return label;
}

std::shared_ptr<pellox::ui::View> makePanel(const std::string& name, const Rect& frame) {
    auto panel = std::make_shared<pellox::ui::View>(frame);
    panel->setName(name);
    // Partly transparent, so the map stays visible behind the panel.
    panel->setBackgroundColor(pellox::ui::grayColor(0.15f, 0.8f));
    return panel;
}

}  // namespace

void Cell_Map_D_Base::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    pellox::ui::View& root = *view();
    m_avoidClickMapView = std::make_shared<pellox::ui::View>(root.bounds());
    m_avoidClickMapView->setName("m_avoidClickMapView");
    // Over the map only: the map panel's own buttons stay above it.
    mapPanel()->addMapCover(m_avoidClickMapView);
    auto zoomIn = std::make_shared<pellox::ui::TapGestureRecognizer>();
    // Two taps with one finger; the recognizer below wants two fingers at once instead, so the
    // gestures do not ask for the same touches.
    zoomIn->numberOfTapsRequired = 2;
    zoomIn->addTarget([this](pellox::ui::GestureRecognizer&) { clickDoubleTap(); });
    m_avoidClickMapView->addGestureRecognizer(zoomIn);
    auto zoomOut = std::make_shared<pellox::ui::TapGestureRecognizer>();
    zoomOut->numberOfTouchesRequired = 2;
    // The touches still reach the view after this gesture is recognised.
    zoomOut->setCancelsTouchesInView(false);
    zoomOut->addTarget([this](pellox::ui::GestureRecognizer&) { clockMap(); });
    m_avoidClickMapView->addGestureRecognizer(zoomOut);

    m_autoChangView = std::make_shared<pellox::ui::View>(Rect(0, 0, 320, 460));
    m_autoChangView->setName("m_autoChangView");
    // The view covers the whole screen, so it must not take touches, or the tap gestures of the
    // cover beneath would get none.
    m_autoChangView->setUserInteractionEnabled(false);
    root.addSubview(m_autoChangView);

    // The frames given from here on are the portrait ones; placePanels repeats them and must be
    // changed along with them.
    m_actor_simpleGuide = makePanel("m_actor_simpleGuide", Rect(1, 43, 90, 90));
    m_simpleGuide_btn = makeButton("m_simpleGuide_btn", Rect(15, 2, 60, 60));
    // Kind 0 is the next manoeuvre, 1 the exit, 2 the service area and 3 the rest of the route.
    // For 0 to 2 this is also the number under which the panel's distance is fetched.
    m_simpleGuide_btn->addTarget(pellox::ui::ControlEvent::TouchUpInside, [] { manualVoice(0); });
    m_simpleGuide_image = std::make_shared<pellox::ui::ImageView>(Rect(15, 2, 60, 60));
    m_simpleGuide_image->setName("m_simpleGuide_image");
    // Stays hidden here: the picture of the manoeuvre is set on the button, which has the same
    // frame.
    m_simpleGuide_image->setHidden(true);
    m_simpleGuide_DistLabel = makeLabel("m_simpleGuide_DistLabel", Rect(0, 64, 90, 24));
    m_simpleGuide_DistLabel->setTextAlignment(pellox::ui::TextAlignment::Center);
    m_actor_simpleGuide->addSubview(m_simpleGuide_image);
    m_actor_simpleGuide->addSubview(m_simpleGuide_btn);
    m_actor_simpleGuide->addSubview(m_simpleGuide_DistLabel);

    m_actor_NextNowRoude = makePanel("m_actor_NextNowRoude", Rect(1, 1, 318, 40));
    m_nextNowRoude_nowLabel = makeLabel("m_nextNowRoude_nowLabel", Rect(4, 0, 150, 40));
    m_nextNowRoude_nextLabel = makeLabel("m_nextNowRoude_nextLabel", Rect(160, 0, 150, 40));
    // Keeps the label at its distance from the right edge when the panel's width changes. At 372
    // points instead of 318 it moves 54 to the right, from 160 to 214.
    m_nextNowRoude_nextLabel->setAutoresizingMask(pellox::ui::kFlexibleLeftMargin);
    m_actor_NextNowRoude->addSubview(m_nextNowRoude_nowLabel);
    m_actor_NextNowRoude->addSubview(m_nextNowRoude_nextLabel);

    m_actor_restInfo = makePanel("m_actor_restInfo", Rect(218, 43, 100, 70));
    m_restInfo_DistLabel = makeLabel("m_restInfo_DistLabel", Rect(4, 4, 92, 30));
    m_restInfo_TimeLabel = makeLabel("m_restInfo_TimeLabel", Rect(4, 36, 92, 30));
    // As large as the panel and added before the labels, so a tap anywhere on the panel speaks the
    // message while the texts are drawn on top.
    auto restSound = makeButton("restInfoSound", Rect(0, 0, 100, 70));
    restSound->addTarget(pellox::ui::ControlEvent::TouchUpInside, [] { manualVoice(3); });
    m_actor_restInfo->addSubview(restSound);
    m_actor_restInfo->addSubview(m_restInfo_DistLabel);
    m_actor_restInfo->addSubview(m_restInfo_TimeLabel);

    m_actor_serverEar = makePanel("m_actor_serverEar", Rect(218, 116, 100, 44));
    m_serverEar_DistLabel = makeLabel("m_serverEar_DistLabel", Rect(4, 0, 92, 44));
    auto saSound = makeButton("serverEarSound", Rect(0, 0, 100, 44));
    saSound->addTarget(pellox::ui::ControlEvent::TouchUpInside, [] { manualVoice(2); });
    m_actor_serverEar->addSubview(saSound);
    m_actor_serverEar->addSubview(m_serverEar_DistLabel);

    m_actor_nextExit = makePanel("m_actor_nextExit", Rect(218, 163, 100, 44));
    m_nextExit_DistLabel = makeLabel("m_nextExit_DistLabel", Rect(4, 0, 92, 44));
    auto exitSound = makeButton("nextExitSound", Rect(0, 0, 100, 44));
    exitSound->addTarget(pellox::ui::ControlEvent::TouchUpInside, [] { manualVoice(1); });
    m_actor_nextExit->addSubview(exitSound);
    m_actor_nextExit->addSubview(m_nextExit_DistLabel);

    m_guideEyeeBtn = makeButton("m_guideEyeeBtn", Rect(8, 140, 40, 40));
    m_guideEyeeBtn->setHidden(true);
    // The list needs one element type, so the button is cast to a plain view. Adding these after
    // m_autoChangView places them above it.
    for (const auto& v : {m_actor_simpleGuide, m_actor_NextNowRoude, m_actor_restInfo, m_actor_serverEar,
                          m_actor_nextExit, std::static_pointer_cast<pellox::ui::View>(m_guideEyeeBtn)})
        root.addSubview(v);
}

void Cell_Map_D_Base::viewDidUnload() {
    m_avoidClickMapView.reset();
    Cell_MapBase::viewDidUnload();
}

void Cell_Map_D_Base::manualVoice(int kind) { RGServer::manualVoice(kind); }

// Ends guidance and takes its traces off the map. Running mode 3 is the value Cell_Map_BW_Base
// calls kMatchingAuto, and the DS state 1 is the opposite of the 0 set before a simulated drive.
// The guide stops before its overlays are switched off.
void Cell_Map_D_Base::endGuidanceAfterLongRouteFail() {
    UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
    UICalcMethod::Instance().rgStopGuide();
    RGServer::eraseGuideEeye();
    RGServer::changeDSState(1);
    RGServer::setRouteDispState_state(kRouteDestination, false);
    RGServer::setRouteDispState_state(kRouteDrive, false);
    UILib_UIDef::setAllStateNone();
}

// An index of -1 means that no junction map is open.
bool Cell_Map_D_Base::junctionClosed() { return RGServer::getGuideBoradenMapGuideIndex() == -1; }

void Cell_Map_D_Base::placePanels(bool landscape) {
    // This panel stands for all of them, since viewDidLoad creates them together.
    if (!m_actor_simpleGuide) return;
    const bool tall = pellox::ui::Screen::isTall();
    // Changes the position only. The road panel and m_autoChangView also change their size, so
    // they get whole frames instead.
    auto moveTo = [](pellox::ui::View& v, double x, double y) {
        Rect f = v.frame();
        f.origin = {x, y};
        v.setFrame(f);
    };
    if (!landscape) {
        moveTo(*m_actor_simpleGuide, 1, 43);
        m_actor_NextNowRoude->setFrame(Rect(1, 1, 318, 40));
        moveTo(*m_actor_restInfo, 218, 43);
        moveTo(*m_actor_serverEar, 218, 116);
        moveTo(*m_actor_nextExit, 218, 163);
        m_autoChangView->setFrame(Rect(0, 0, 320, tall ? 548 : 460));
        return;
    }
    // Keeps the 100 point wide panels one point off the right edge: 467 + 100 = 567 on a 568 point
    // screen and 379 + 100 = 479 on a 480 point one.
    const double right = tall ? 467 : 379;
    moveTo(*m_actor_simpleGuide, 1, 1);
    m_actor_NextNowRoude->setFrame(Rect(92, 1, tall ? 372 : 286, 40));
    moveTo(*m_actor_restInfo, right, 1);
    // The stack leaves one point between panels: the rest panel ends at 1 + 70 = 71, this one runs
    // from 72 to 116, and the exit panel starts at 117.
    moveTo(*m_actor_serverEar, right, 72);
    moveTo(*m_actor_nextExit, right, 117);
    m_autoChangView->setFrame(Rect(0, 0, tall ? 568 : 480, 300));
}

// Handles only the five panels built here; the stop, speed and pause bits of the word have no
// effect in this method.
void Cell_Map_D_Base::showPanels(int32_t state) {
    if (!m_actor_simpleGuide) return;
    m_actor_simpleGuide->setHidden(!(state & kPanelSimpleGuide));
    m_actor_NextNowRoude->setHidden(!(state & kPanelRoads));
    m_actor_restInfo->setHidden(!(state & kPanelRest));
    m_actor_nextExit->setHidden(!(state & kPanelExit));
    m_actor_serverEar->setHidden(!(state & kPanelServiceArea));
}

void Cell_Map_D_Base::dealSimpleGuideUpdate_(const pellox::ui::Image& image, const std::string& distance) {
    if (!m_simpleGuide_btn) return;
    m_simpleGuide_btn->setImage_forState(image, pellox::ui::kControlStateNormal);
    m_simpleGuide_DistLabel->setText(distance);
}

void Cell_Map_D_Base::dealRestInfoUpdate_(const std::string& distance, const std::string& time) {
    if (!m_restInfo_DistLabel) return;
    m_restInfo_DistLabel->setText(distance);
    m_restInfo_TimeLabel->setText(time);
}

void Cell_Map_D_Base::dealNextAndNowRoadUpdate_nextStr(const std::optional<std::string>& now, const std::optional<std::string>& next) {
    if (!m_nextNowRoude_nowLabel) return;
    // A missing name becomes an empty text, which clears what the label showed before.
    m_nextNowRoude_nowLabel->setText(now.value_or(""));
    m_nextNowRoude_nextLabel->setText(next.value_or(""));
}

void Cell_Map_D_Base::dealSAUpdata(const std::string& text) {
    // The text is a formatted distance or "无", so it is shown as it comes.
    if (m_serverEar_DistLabel) m_serverEar_DistLabel->setText(text);
}

void Cell_Map_D_Base::dealICUpdata(const std::string& text) {
    if (m_nextExit_DistLabel) m_nextExit_DistLabel->setText(text);
}
