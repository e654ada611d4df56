// The route guide: in every guidance step, after route matching placed the vehicle on
// the route, it advances the current guide point, updates the remaining distance and
// time, and runs its four sub-guides in a fixed order (warning icons, voice prompts,
// enlarged junction maps, manoeuvre panel), each through its guide-point window.
//
// Threads: the guidance thread only. The results go to the drive route control and the
// guide control, where the screens read them; the windows are read by tests between steps.
#pragma once

#include <cstdint>
#include <optional>

#include "guide/guidance/GuideWindows.h"
#include "guide/guidance/UFOInfo.h"

class DriveRouteControl;
class SimpleGuideOutput;

class RouteGuide {
  public:
    // Panel kinds of the panel codes.
    static constexpr int kPanelManoeuvre = 0;
    static constexpr int kPanelExit = 1;
    static constexpr int kPanelServiceArea = 2;
    static constexpr int kPanelSecondExit = 3;
    static constexpr int kPanelSecondServiceArea = 4;
    static constexpr int kPanelSpeedLimit = 5;

    static RouteGuide& Instance();

    RouteGuide();
    RouteGuide(const RouteGuide&) = delete;
    RouteGuide& operator=(const RouteGuide&) = delete;

    // One route guide step. Returns 1.
    int RouteGuideProc(const UFOInfo& ufo);
    void ResetRouteGuideInfo(int kind);

    // Each does nothing unless status is 0 (the vehicle on the route).
    void UpdateGuidePosPassFlag(int status);
    void UpdateRouteRestInfo(int status);
    void WarnIconGuide(int status);
    void VoiceGuide_UFOInf(int status, const UFOInfo& ufo);
    void BroadenMapGuide(int status);
    void SimpleGuide(int status);

    static int MakeSimpleGuideTypeByCode(int code);

    // Tests, between steps.
    const GuidePosVoiceInfo& voiceWindow() const { return m_guidePosVoiceInfo; }
    const GuideMagMapInfo& broadenMapWindow() const { return m_guidePosMagMapInfo; }
    const GuideWarIconInfo& warnIconWindow() const { return m_warnIconInfo; }
    const GuideSimplePosInfo& simpleWindow() const { return m_guidePosSimpleInfo; }

  private:
    bool UpdateVoice();
    bool MakeVoice();
    bool UpdateBroadenMap();
    bool MakeBroadenMap();
    bool UpdateWarnIcon();
    bool MakeWarnIcon();
    bool UpdateSimple();
    bool MakeSimple();
    // While no manoeuvre entry is active the panel shows the next guide point itself.
    void ShowNextGuidePoint(const VehicleOnRoutePos& place, SimpleGuideOutput& out);

    // The remaining distance and time last announced to the screens.
    struct RestShown {
        uint32_t dist = 0;
        uint32_t time = 0;
    };

    DriveRouteControl& m_pDataRouteHandle;
    GuideMagMapInfo m_guidePosMagMapInfo;
    GuidePosVoiceInfo m_guidePosVoiceInfo;
    GuideWarIconInfo m_warnIconInfo;
    GuideSimplePosInfo m_guidePosSimpleInfo;
    // The guide point the panel shows in place of an entry (-1 none) and its distance shown.
    int64_t m_shownPointIndex = -1;
    int32_t m_shownPointDist = 0;
    std::optional<RestShown> m_restShown;
};
