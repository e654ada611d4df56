#include "guide/guidance/GuideControl.h"

#include "engine/geo/Geodesy.h"
#include "engine/os/NSEvent.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/RouteGeometry.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/guidance/SimulatorRouteOfDrive.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/request/UFOPlainInfo.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/voice/ManualVoiceSpeak.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/cursor/UserLocation.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "userdata/track/TrackNodeControl.h"

namespace {

// Map matching without a route (guidance stopped or arrived).
void handMatchingNoRoute() {
    const DriveRouteLinks links = DriveRouteControl::Instance().links();
    if (links.setRGRoute) links.setRGRoute(nullptr);
}

}  // namespace

GuideControl& GuideControl::Instance() {
    static GuideControl* control = [] {
        // Left alive at exit (map matching's threads may still call it); its thread ends on
        // the way out, before the services it steps on go.
        auto* made = new GuideControl;
        made->listenToMatching();
        RG_Eeye::Instance()->setGuideHost(made);
        pellox::life::atWayOut(pellox::life::Stage::kGuidance, "guidance", [made] { made->stopThread(); });
        return made;
    }();
    return *control;
}

void GuideControl::listenToMatching() {
    RoadMatchingService::removeLocationChangle(this);
    RoadMatchingService::setLocationChangle(this);
}

GuideControl::GuideControl() : m_guideEvent(NSEvent::initWithName("guideEventName")) {
    // The map items' UI events (16662 camera icons on, 16663 off, 16654 guide-point
    // bubble on, 16664 off) are subscribed here to GuideMapItems::dealUIEvent through the
    // screens' event bridge once it exists; until then its owner registers them
    // (SendEvent::setEventBridge).
    // A camera warning's icon is drawn at the last speed-limit point it added.
    GuideMapItems::Instance().setLastSpeedLimitPosReader([this]() -> std::optional<GeoLocation> {
        std::lock_guard<std::mutex> lock(guideLock);
        if (m_limitSpeedPosList.empty()) return std::nullopt;
        return m_limitSpeedPosList.back().pos;
    });
    DriveRouteLinks links = DriveRouteControl::Instance().links();
    links.simulatedDriveStopped = [this] { return m_bDSIsStop.load(); };
    DriveRouteControl::Instance().setLinks(std::move(links));
    SimulatorGuide::Instance().setRouteLoader(SimulatorRouteOfDrive);
    // The cursor shows during the simulated drive and, moved, has the guide line rebuilt
    // from it; linked here, so that drawing the cursor never makes guidance.
    UserLocation::Instance().setGuideLink({[this] { return !m_bDSIsStop.load(); },
                                           [] {
                                               GuideMapItems& items = GuideMapItems::Instance();
                                               if (items.getIsDrawGuideLine()) items.makeDriveRouteGuideLine();
                                           }});
    startThread();
}

GuideControl::~GuideControl() {
    stopThread();
}

void GuideControl::startThread() {
    std::lock_guard<std::mutex> lock(threadLock_);
    // On the way out no thread starts again: a fix that comes late only sets its bits.
    if (threadRunning_.load() || !pellox::life::servicesOpen()) return;
    m_guideThread = pellox::life::startThread("guidance", [this] { guideByThread(); });
    threadRunning_.store(true);
}

void GuideControl::stopThread() {
    std::lock_guard<std::mutex> lock(threadLock_);
    if (!m_guideThread.joinable()) return;
    m_guideEvent->EventSetOption_SetEvent(UPF_SET_OR, kEventQuit);
    m_guideThread.join();
    threadRunning_.store(false);
}

// --- fix intake (map matching's threads) ---

void GuideControl::onLocationChanged(const LocationOut& location) {
    if (location.longitude == 0 || location.latitude == 0) return;
    if (!CheckRouteGuideProc(location)) return;
    {
        std::lock_guard<std::mutex> lock(guideLock);
        lastLocation = location;
    }
    uint32_t bits = kEventLocation;
    const DriveRouteControl& control = DriveRouteControl::Instance();
    if (control.getIsStartGuide() || control.reroutePending()) bits |= kEventGuide | kEventGuideAlso;
    setEvent(bits);
}

bool GuideControl::CheckRouteGuideProc(const LocationOut& fix) {
    const GeoLocation at(fix.longitude, fix.latitude);
    std::lock_guard<std::mutex> lock(filterLock_);
    if (RouteMetres(filterPos_, at) <= kRepeatMetres && fix.bearing == filterBearing_) {
        // A repeat: taken only at the destination, so that arrival is still judged.
        bool atDestination = false;
        const std::shared_ptr<DriveDataRoute> route = DriveRouteControl::Instance().getRouteData();
        if (route && !route->m_RouteGuidePosIndexList[kUseKindAll].empty() && !route->m_RouteGuideInfoList.empty()) {
            atDestination = RouteMetres(route->m_RouteGuideInfoList.back().stPos, at) <= kDestinationMetres;
        }
        // The car still standing at the end of a demo lap is not on the next lap.
        if (!atDestination || awaitingLap_.load()) return false;
    }
    filterPos_ = at;
    filterBearing_ = fix.bearing;
    return true;
}

void GuideControl::resetFixFilter() {
    std::lock_guard<std::mutex> lock(filterLock_);
    filterPos_ = GeoLocation();
    filterBearing_ = 0;
}

void GuideControl::setEvent(uint32_t bits) {
    {
        std::lock_guard<std::mutex> lock(idleLock_);
        if (bits & kEventMask) idle_ = false;
        m_guideEvent->EventSetOption_SetEvent(UPF_SET_OR, bits);
    }
    // After a way out, a new start's first event starts the thread again; the bits wait for it.
    if (!threadRunning_.load()) startThread();
}

void GuideControl::markIdleUnlessPending() {
    std::lock_guard<std::mutex> lock(idleLock_);
    uint32_t pending = 0;
    // A look at the bits without taking them: none set means the thread will wait.
    if (m_guideEvent->EventWaitOption_RetEvent_EventMask_OutTime(UPF_WAIT_ANY | UPF_WAIT_TIMEOUT, &pending, kEventMask,
                                                                 0) != UPF_OK) {
        idle_ = true;
        idleChanged_.notify_all();
    }
}

bool GuideControl::waitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(idleLock_);
    return idleChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return idle_; });
}

// --- the guidance thread ---

void GuideControl::guideByThread() {
    for (;;) {
        uint32_t bits = 0;
        if (m_guideEvent->EventWaitOption_RetEvent_EventMask_OutTime(UPF_WAIT_ANY | UPF_WAIT_CONSUME, &bits, kEventMask,
                                                                     UPF_WAIT_FOREVER) != UPF_OK) {
            return;
        }
        if (bits & kEventQuit) return;
        UFOInfo ufo;
        {
            std::lock_guard<std::mutex> lock(guideLock);
            ufo = LocationTOUFOInfo(lastLocation ? &*lastLocation : nullptr);
        }
        Pause pause = Pause::kNone;
        {
            SendEvent::Held events;  // sent once the step let go of the state, before it is idle
            std::lock_guard<std::recursive_mutex> step(passLock_);
            pause = stepOn(bits, ufo);
        }
        // The pause lets go of the state: a start or stop from the screens never waits for it,
        // and the way out ends it.
        if (pause != Pause::kNone && !pauseUntilQuit(kDemoPauseMs)) return;
        if (pause == Pause::kBeforeLap) {
            SendEvent::Held events;
            std::lock_guard<std::recursive_mutex> step(passLock_);
            endLapPause();
        }
        markIdleUnlessPending();
    }
}

bool GuideControl::pauseUntilQuit(uint32_t ms) {
    bool quit = false;
    guideclock::sleepMs(ms, [&](uint32_t wait) {
        uint32_t bits = 0;
        // Only the quit is taken: the other bits wait for the next step.
        quit = m_guideEvent->EventWaitOption_RetEvent_EventMask_OutTime(
                   UPF_WAIT_ANY | UPF_WAIT_CONSUME | UPF_WAIT_TIMEOUT, &bits, kEventQuit, wait) == UPF_OK;
    });
    return !quit;
}

GuideControl::Pause GuideControl::stepOn(uint32_t bits, const UFOInfo& ufo) {
    Pause pause = Pause::kNone;
    if (bits & kEventDSSwitch) {
        pause = DSGuideProc();
        bits &= ~(kEventGuide | kEventLocation);
    }
    if (bits & kEventGuide) {
        pause = GuideProc(ufo);
        guideSteps_.fetch_add(1);
    }
    if (bits & kEventLocation) locationGuide(ufo);
    for (const uint32_t bit : {kEventManualManoeuvre, kEventManualExit, kEventManualServiceArea, kEventManualRest}) {
        if (bits & bit) ManualVoiceSpeak(bit);
    }
    return pause;
}

GuideControl::Pause GuideControl::GuideProc(const UFOInfo& ufo) {
    DriveRouteControl& control = DriveRouteControl::Instance();
    RouteMatch& match = RouteMatch::Instance();
    if (!startOwedLap(ufo)) return Pause::kNone;
    if (!control.IsRouteCalcSuccess() || match.getArriveFlag()) return Pause::kNone;
    match.RouteMatchProc(ufo);
    if (!control.getIsStartGuide()) {
        retryReroute(ufo);
        return Pause::kNone;
    }
    // Guided again after a reroute: its new route came.
    if (m_bLastRerouteFlag.load() && rerouteAnsweredAt_.load() == 0) rerouteAnsweredAt_.store(guideclock::nowSeconds());
    if (!match.getArriveFlag()) {
        if (control.getReRouteFlag()) {
            if (ufo.iMMStatus == UFOInfo::kOnRoad && ufo.iRoadType == kNoRerouteRoadType) {
                control.setReRouteFlag(false);
                return Pause::kNone;
            }
            if (control.getRouteCalcState() == DriveRouteControl::kCalcIdle &&
                SimulatorGuide::Instance().getSimulatorStatus() == SimulatorGuide::kStopped && rerouteAllowed() &&
                ufo.iMMStatus == UFOInfo::kOnRoad) {
                control.rerouteBegins();
                ResetRouteGuideInfo(kResetStop);
                control.setReRouteTryCnt(0);
                askReroute(control.GetDriveRouteTypeIndex());
                return Pause::kNone;
            }
            control.setReRouteFlag(false);
        } else {
            m_bLastRerouteFlag.store(false);
        }
        RouteGuide::Instance().RouteGuideProc(ufo);
        return Pause::kNone;
    }
    RouteGuide::Instance().RouteGuideProc(ufo);
    if (const std::shared_ptr<const allRouteInfo> summary = control.GetAllRouteInfo()) {
        const std::string& text = summary->acDestGuideVoice;
        RG_SoundManage::playSound_funID_promKind(text.empty() ? nullptr : text.c_str(), kPromptFunction, kPromptKind);
    }
    // On a demo lap the panels show the arrival until the car is back at the start: its
    // reset waits for the lap, else they would show the route's start under the car.
    const bool demoLap = !m_bDSIsStop.load();
    if (SimulatorGuide::Instance().getSimulatorStatus() != SimulatorGuide::kStopped) {
        if (!demoLap) RouteGuide::Instance().ResetRouteGuideInfo(kResetDemo);
    } else {
        ResetRouteGuideInfo(kResetArrival);
    }
    if (demoLap) RGDelegate::Instance().sendEventMessage_type(kRGEventGuideUpdate, kEventKindGuide);
    RGDelegate::Instance().sendEventMessage_type(kRGEventGuideArrive, kEventKindGuide);
    if (demoLap) {
        // The demo drive repeats the route endlessly after a pause, unless a start, stop or
        // switch comes during it and takes the lap's place.
        std::lock_guard<std::mutex> lock(switchLock_);
        lapAfterPause_ = true;
        return Pause::kBeforeLap;
    }
    handMatchingNoRoute();
    return Pause::kNone;
}

void GuideControl::endLapPause() {
    std::lock_guard<std::mutex> lock(switchLock_);
    if (!lapAfterPause_) return;
    lapAfterPause_ = false;
    if (m_bDSIsStop.load()) {
        ResetRouteGuideInfo(kResetDemo);
        return;
    }
    // The lap starts with the car's first fix from the start; the fixes of the car standing
    // at the end through the pause are not the lap's.
    SimulatorGuide::Instance().arriveReGuide();
    {
        std::lock_guard<std::mutex> fixLock(guideLock);
        lastLocation.reset();
    }
    lapOwed_ = true;
    awaitingLap_.store(true);
}

void GuideControl::dropOwedLap() {
    lapOwed_ = false;
    lapAfterPause_ = false;
    awaitingLap_.store(false);
}

bool GuideControl::startOwedLap(const UFOInfo& ufo) {
    std::lock_guard<std::mutex> lock(switchLock_);
    if (!lapOwed_) return true;
    if (ufo.stUFOAbsPos.longitude == 0 || ufo.stUFOAbsPos.latitude == 0) return false;
    dropOwedLap();
    ResetRouteGuideInfo(kResetDemo);
    startGuide();
    return true;
}

bool GuideControl::rerouteAllowed() const {
    if (!m_bLastRerouteFlag.load()) return true;
    // One reroute per departure: after the new route came, no other is asked until the
    // car was on it, unless it stays off it as long as a new round after a failure waits.
    const int64_t answered = rerouteAnsweredAt_.load();
    return answered != 0 && guideclock::nowSeconds() - answered >= DriveRouteControl::kReRouteAgainSeconds;
}

void GuideControl::askReroute(int key) {
    DriveRouteControl& control = DriveRouteControl::Instance();
    control.setRouteCalcType(kRerouteCalcType);
    rerouteAnsweredAt_.store(0);
    rerouteRequests_.fetch_add(1);
    control.ReRouteProc(key);
    m_bLastRerouteFlag.store(true);
}

void GuideControl::retryReroute(const UFOInfo& ufo) {
    // An attempt that waits after a failed reroute goes once its pause is over, from a fix
    // on a road as the first one did.
    DriveRouteControl& control = DriveRouteControl::Instance();
    if (ufo.iMMStatus != UFOInfo::kOnRoad || control.getRouteCalcState() != DriveRouteControl::kCalcIdle ||
        SimulatorGuide::Instance().getSimulatorStatus() != SimulatorGuide::kStopped)
        return;
    if (const std::optional<int> key = control.takeDueReroute(guideclock::nowSeconds())) askReroute(*key);
}

void GuideControl::locationGuide(const UFOInfo& ufo) {
    if (ufo.stUFOAbsPos.longitude == 0 || ufo.stUFOAbsPos.latitude == 0) return;
    UFOPlainInfo plain;
    plain.state = ufo.iMMStatus;
    plain.longitude = ufo.stUFOAbsPos.longitude;
    plain.latitude = ufo.stUFOAbsPos.latitude;
    plain.direction = static_cast<uint16_t>(ufo.sUFODirection);
    plain.speed = ufo.sUFOSpeed;
    plain.fow = ufo.iRoadType;
    plain.nrc = ufo.iRoadKind;
    plain.construct = ufo.construct;
    plain.onRoad = ufo.onRoad;
    plain.routeprepared = ufo.routeprepared;
    RG_Eeye::Instance()->guideEntry_guideFlag(&plain, DriveRouteControl::Instance().getIsStartGuide());
    TrackNodeControl::Instance().TrackNodeProc(ufo.stUFOAbsPos);
}

GuideControl::Pause GuideControl::DSGuideProc() {
    // Only the caller's last word is kept: a start, stop or switch that came after the stop
    // of the demo drive has taken its place (a late reset would end guidance the user has
    // just started).
    std::lock_guard<std::mutex> lock(switchLock_);
    if (resetOwedAt_ == 0 || resetOwedAt_ != switchSeq_) return Pause::kNone;
    resetOwedAt_ = 0;
    ResetRouteGuideInfo(kResetDemo);
    return Pause::kAfterStop;
}

void GuideControl::ManualVoiceSpeak(uint32_t bit) {
    // On the guidance thread, between steps: the panel window is read as the last step
    // left it. No guide lock is taken here.
    RouteMatch& match = RouteMatch::Instance();
    const VehicleOnRoutePos place = match.getVehicleOnRoutePos();
    ManualSpeakContext context;
    context.offRoute = match.getMatchStatus() == RouteMatch::kOffRoute;
    if (place.bVaildFlag) context.vehicleDist = place.ulDist;
    context.curSimpleGuideIndex = &RouteGuide::Instance().simpleWindow().curSimpleGuideIndex;
    // Not interrupting: each goes out as an exclusive prompt, into silence only.
    switch (bit) {
        case kEventManualManoeuvre:
            RouteSimpleGuideManualVoiceSpeak_simpleGuideType(false, RouteGuide::kPanelManoeuvre, context, DriveRouteControl::Instance());
            break;
        case kEventManualExit:
            RouteSimpleGuideManualVoiceSpeak_simpleGuideType(false, RouteGuide::kPanelExit, context, DriveRouteControl::Instance());
            break;
        case kEventManualServiceArea:
            RouteSimpleGuideManualVoiceSpeak_simpleGuideType(false, RouteGuide::kPanelServiceArea, context, DriveRouteControl::Instance());
            break;
        case kEventManualRest:
            RouteRestInfoManualVoiceSpeak(false, context, DriveRouteControl::Instance());
            break;
        default:
            break;
    }
}

// --- the caller's thread ---

void GuideControl::takeOverOwedReset() {
    bool owed = false;
    {
        std::lock_guard<std::mutex> lock(switchLock_);
        owed = resetOwedAt_ != 0 && resetOwedAt_ == switchSeq_;
        resetOwedAt_ = 0;
        dropOwedLap();
        ++switchSeq_;
    }
    // The route's part of the demo drive's reset (its spoken points and rest) is safe on
    // any thread and done here; a stop then resets the rest itself. A start leaves the
    // guidance thread's own state as the drive left it (the screens stop guidance before
    // they stop the demo drive).
    if (owed) DriveRouteControl::Instance().ResetRouteGuideInfo(kResetDemo);
}

int GuideControl::StartRouteGuide() {
    SendEvent::Held events;
    std::lock_guard<std::recursive_mutex> state(passLock_);
    // Without a route nothing starts: a reset still owed is left to guidance.
    if (DriveRouteControl::Instance().GetAllRouteInfo()) takeOverOwedReset();
    return startGuide();
}

int GuideControl::startGuide() {
    DriveRouteControl& control = DriveRouteControl::Instance();
    RG_SoundManage::ClearSound();
    control.SetFirstSimpleGuideState();
    const std::shared_ptr<const allRouteInfo> summary = control.GetAllRouteInfo();
    if (!summary) return 0;
    RouteRestInfo rest;
    rest.stDest.ulRestDist = summary->ulTotalLen;
    rest.stDest.ulRestTime = summary->ulCostTime;
    rest.stDest.bValidFlag = true;
    control.setRouteRestInfo(rest);
    if (!summary->acStartGuideVoice.empty())
        RG_SoundManage::playSound_funID_promKind(summary->acStartGuideVoice.c_str(), kPromptFunction, kPromptKind);
    control.setIsStartGuide(true);
    setIsDrawGuideLine(true);
    drawDriveRouteGuideLine();
    control.UpdateCurGuidePosInfo(0);
    SendEvent::sendEventMassage_data(kUIEventGuidePointBubbleOn, nullptr);
    if (control.getRouteDownloadStatus() == 1 && m_bDSIsStop.load()) control.setRouteDataToMM();
    return 1;
}

void GuideControl::StopGuide(int /*kind*/) {
    {
        SendEvent::Held events;
        std::lock_guard<std::recursive_mutex> state(passLock_);
        takeOverOwedReset();
        // Under the state: no step asks a reroute across the stop.
        DriveRouteControl::Instance().endGuidance();
        ResetRouteGuideInfo(kResetStop);
    }
    if (DriveRouteControl::Instance().requestListSize() > 0) DriveRouteControl::Instance().CancelRouteCalc();
    handMatchingNoRoute();
}

void GuideControl::ResetRouteGuideInfo(int kind) {
    SendEvent::Held events;
    std::lock_guard<std::recursive_mutex> state(passLock_);
    DriveRouteControl::Instance().setIsStartGuide(false);
    RouteGuide::Instance().ResetRouteGuideInfo(kind);
    RouteMatch::Instance().ResetRouteGuideInfo(kind);
    DriveRouteControl::Instance().ResetRouteGuideInfo(kind);
    GuideMapItems::Instance().resetGuideItems();
    {
        std::lock_guard<std::mutex> lock(guideLock);
        m_limitSpeedPosList.clear();
    }
    m_bLastRerouteFlag.store(false);
    rerouteAnsweredAt_.store(0);
}

void GuideControl::ChangeDS(bool stop) {
    // The caller (the main thread) never waits for guidance, which may be in the middle of
    // a step or a pause: the simulated drive takes the switch at once under its own lock,
    // and guidance resets itself on its thread, if nothing came after this switch.
    {
        std::lock_guard<std::mutex> lock(switchLock_);
        ++switchSeq_;
        resetOwedAt_ = stop ? switchSeq_ : 0;
        dropOwedLap();
        m_bDSIsStop.store(stop);
    }
    SimulatorGuide::Instance().setSimulatorEvent(stop ? SimulatorGuide::kStopped : SimulatorGuide::kRunning);
    setEvent(kEventDSSwitch);
}

int GuideControl::ManualVoice(int what) {
    static constexpr uint32_t kBits[] = {kEventManualManoeuvre, kEventManualExit, kEventManualServiceArea,
                                         kEventManualRest};
    if (what >= 0 && what < 4) setEvent(kBits[what]);
    return 1;
}

int GuideControl::AddListSpeedPos(const LimitSpeedPosInfo& info) {
    std::lock_guard<std::mutex> lock(guideLock);
    m_limitSpeedPosList.push_back(info);
    return 1;
}

bool GuideControl::DeleteLimitSpeedPos(const LimitSpeedPosInfo& info) {
    std::lock_guard<std::mutex> lock(guideLock);
    return std::erase_if(m_limitSpeedPosList, [&](const LimitSpeedPosInfo& p) { return p.usType == info.usType; }) > 0;
}

std::optional<LimitSpeedPosInfo> GuideControl::GetLimitSpeedPos() const {
    std::lock_guard<std::mutex> lock(guideLock);
    if (m_limitSpeedPosList.empty()) return std::nullopt;
    return m_limitSpeedPosList.front();
}

void GuideControl::removeFirstDrawEEyeData() {
    GuideMapItems::Instance().removeFirstDrawEEyeData();
}

uint32_t GuideControl::getUFOPosOnRoute() const {
    return RouteMatch::Instance().getVehicleOnRoutePos().ulDist;
}

void GuideControl::getUfoInfo_angle(GeoLocation* position, float* angle) const {
    std::lock_guard<std::mutex> lock(guideLock);
    if (!lastLocation) return;
    if (position) *position = GeoLocation(lastLocation->longitude, lastLocation->latitude);
    if (angle) *angle = lastLocation->bearing;
}

// --- properties ---

std::optional<LocationOut> GuideControl::getLastLocation() const {
    std::lock_guard<std::mutex> lock(guideLock);
    return lastLocation;
}

// --- the map items ---

bool GuideControl::getIsDrawGuideLine() const {
    return GuideMapItems::Instance().getIsDrawGuideLine();
}

void GuideControl::setIsDrawGuideLine(bool on) {
    GuideMapItems::Instance().setIsDrawGuideLine(on);
}

std::vector<GeoLocation> GuideControl::getDrawEEyeData() const {
    return GuideMapItems::Instance().getDrawEEyeData();
}

void GuideControl::setDrawEEyeData(std::vector<GeoLocation> positions) {
    GuideMapItems::Instance().setDrawEEyeData(std::move(positions));
}

std::vector<GeoLocation> GuideControl::getDrawGuideEEyeData() const {
    return GuideMapItems::Instance().getDrawGuideEEyeData();
}

void GuideControl::setDrawGuideEEyeData(std::vector<GeoLocation> positions) {
    GuideMapItems::Instance().setDrawGuideEEyeData(std::move(positions));
}

void GuideControl::removeFirstDrawGuideEEye() {
    GuideMapItems::Instance().removeFirstDrawGuideEEye();
}

std::optional<DriveAllRouteResltInfo> GuideControl::getUfoToEndAllRouteInfo() const {
    return GuideMapItems::Instance().getUfoToEndAllRouteInfo();
}

void GuideControl::setUfoToEndAllRouteInfo(std::optional<DriveAllRouteResltInfo> info) {
    GuideMapItems::Instance().setUfoToEndAllRouteInfo(std::move(info));
}

void GuideControl::drawDriveRouteGuideLine() {
    GuideMapItems::Instance().drawDriveRouteGuideLine();
}

void GuideControl::makeDriveRouteGuideLine() {
    GuideMapItems::Instance().makeDriveRouteGuideLine();
}

void GuideControl::deleDirveRouteGuideLine() {
    GuideMapItems::Instance().deleDirveRouteGuideLine();
}

void GuideControl::thumbnailGuide() {
    LocationOut matched;
    RoadMatchingService::getUFOLocationInfo(&matched);
    const RouteMatch& match = RouteMatch::Instance();
    GuideMapItems::Instance().thumbnailGuide({GeoLocation(matched.longitude, matched.latitude),
                                              match.getSimpleNodeIndex(), match.getMatchLinkIndex(),
                                              match.getMatchNodeIndex()});
}
