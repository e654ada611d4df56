// The drive guidance controller. It listens to the matched positions of map matching,
// filters them, and wakes its guidance thread, which runs one step per wake-up: route
// matching with the off-route, reroute and arrival decisions, the route guide, the
// camera warnings and track recording; it switches the demo drive on and off and speaks
// the prompts the user asks to hear again. It starts and stops guidance for RGServer.
//
// Threads: positions come in on map matching's threads; the steps run on the guidance
// thread; start, stop, the demo switch and the manual prompts come from the caller's
// thread (the screens'). guideLock guards the last location; the flags are atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "guide/eeye/EeyeGuideHost.h"
#include "guide/eeye/EeyeRecords.h"
#include "guide/guidance/UFOInfo.h"
#include "guide/mapitems/JunctionViewTiming.h"
#include "guide/records/RouteRecords.h"
#include "matching/records/LocationInt.h"
#include "matching/service/LocationChangeListener.h"

class NSEvent;

class GuideControl : public LocationChangeListener, public EeyeGuideHost, public JunctionViewHost {
  public:
    // GuideEventFlag bits.
    static constexpr uint32_t kEventGuide = 0x8;
    static constexpr uint32_t kEventLocation = 0x10;
    static constexpr uint32_t kEventQuit = 0x20;
    static constexpr uint32_t kEventGuideAlso = 0x40;
    static constexpr uint32_t kEventDSSwitch = 0x1000;
    static constexpr uint32_t kEventManualManoeuvre = 0x8000;
    static constexpr uint32_t kEventManualExit = 0x40000;
    static constexpr uint32_t kEventManualServiceArea = 0x80000;
    static constexpr uint32_t kEventManualRest = 0x100000;
    static constexpr uint32_t kEventMask = 0x1FD07F;
    // ResetRouteGuideInfo kinds.
    static constexpr int kResetStop = 1;
    static constexpr int kResetArrival = 2;
    static constexpr int kResetDemo = 3;
    // A repeated fix: within this many metres with the same bearing.
    static constexpr uint32_t kRepeatMetres = 6;
    // A repeated fix is still taken this near the destination point.
    static constexpr uint32_t kDestinationMetres = 10;
    // The form of way on which an invalid route asks for no reroute.
    static constexpr int kNoRerouteRoadType = 7;
    // The calculation type of a reroute asked by guidance.
    static constexpr int kRerouteCalcType = 4;
    // Pauses of the demo drive: before it starts over, and after it was stopped.
    static constexpr uint32_t kDemoPauseMs = 1000;
    // The destination and start prompts: function id and prompt kind.
    static constexpr int kPromptFunction = 2;
    static constexpr int kPromptKind = 2;

    // The process's controller, made on first use with its thread; it listens to map
    // matching from then on. The way out ends its thread (the step under way finishes, a
    // pause ends at once); after a new start the next event starts it again.
    static GuideControl& Instance();

    GuideControl();
    ~GuideControl() override;  // ends and joins the thread
    GuideControl(const GuideControl&) = delete;
    GuideControl& operator=(const GuideControl&) = delete;

    // Map matching's listener call.
    void onLocationChanged(const LocationOut& location) override;
    // Registers the controller with the matching service (again, after the service was
    // made anew).
    void listenToMatching();

    // 0 without a route, else 1. A start or a stop takes the place of the reset still owed
    // to an earlier stop of the demo drive.
    int StartRouteGuide();
    void StopGuide(int kind);
    void ResetRouteGuideInfo(int kind);
    // Demo drive off (true) or on (false): the simulated drive is switched before this
    // returns; after a stop guidance is reset on its own thread (waitIdle waits for it),
    // unless guidance was started, stopped or switched again meanwhile. Never waits for a
    // guidance step or pause.
    void ChangeDS(bool stop);
    // 0 next manoeuvre, 1 next highway exit, 2 next service area, 3 remaining distance.
    int ManualVoice(int what);
    void setEvent(uint32_t bits);

    // The speed-limit points ahead, under guideLock: add appends (1), delete removes every
    // point of the argument's type, get gives the first or none.
    int AddListSpeedPos(const LimitSpeedPosInfo& info) override;
    bool DeleteLimitSpeedPos(const LimitSpeedPosInfo& info) override;
    std::optional<LimitSpeedPosInfo> GetLimitSpeedPos() const;
    void removeFirstDrawEEyeData() override;

    uint32_t getUFOPosOnRoute() const;
    // The last location's position and bearing; unchanged outputs without one.
    void getUfoInfo_angle(GeoLocation* position, float* angle) const;

    // --- properties ---
    int getBroadenMapRestlen() const { return m_iBroadenMapRestlen.load(); }
    void setBroadenMapRestlen(int metres) override { m_iBroadenMapRestlen.store(metres); }
    bool getDSIsStop() const { return m_bDSIsStop.load(); }
    void setDSIsStop(bool stop) { m_bDSIsStop.store(stop); }
    int getBordenMapGuideIndex() const override { return iBordenMapGuideIndex.load(); }
    void setBordenMapGuideIndex(int index) override { iBordenMapGuideIndex.store(index); }
    bool getLastRerouteFlag() const { return m_bLastRerouteFlag.load(); }
    void setLastRerouteFlag(bool on) { m_bLastRerouteFlag.store(on); }
    // Reroute requests guidance sent so far, retries after a failure among them.
    uint32_t rerouteRequests() const { return rerouteRequests_.load(); }
    std::optional<LocationOut> getLastLocation() const;

    // --- the map items, kept by the guidance map items (GuideMapItems) ---
    bool getIsDrawGuideLine() const;
    void setIsDrawGuideLine(bool on);
    std::vector<GeoLocation> getDrawEEyeData() const;
    void setDrawEEyeData(std::vector<GeoLocation> positions);
    std::vector<GeoLocation> getDrawGuideEEyeData() const;
    void setDrawGuideEEyeData(std::vector<GeoLocation> positions);
    // Drops the first camera icon of the route's warning icons, when there is one.
    void removeFirstDrawGuideEEye();
    std::optional<DriveAllRouteResltInfo> getUfoToEndAllRouteInfo() const;
    void setUfoToEndAllRouteInfo(std::optional<DriveAllRouteResltInfo> info);
    // Any thread: the guide line from the cursor to the destination (re)drawn on the main
    // thread. Main thread: drawn at once, and taken off.
    void drawDriveRouteGuideLine();
    void makeDriveRouteGuideLine();
    void deleDirveRouteGuideLine();
    // The thumbnail record of the route ahead, from the vehicle's matched position and
    // route matching's place on the route's shapes.
    void thumbnailGuide();

    // Tests and the demo: waits until the thread has handled every bit set so far (at
    // most timeoutMs); true when it is idle.
    bool waitIdle(int timeoutMs = 10000);
    // Guidance steps run so far, and the fix filter's reference back to none.
    uint64_t guideSteps() const { return guideSteps_.load(); }
    void resetFixFilter();

  private:
    // What a step leaves to do once it has let go of guidance's state: the demo drive's
    // pause after its stop, or the pause at an arrival before its next lap.
    enum class Pause { kNone, kAfterStop, kBeforeLap };

    void guideByThread();
    // The thread, unless it runs or the way out has begun; ended and joined.
    void startThread();
    void stopThread();
    // The demo drive's pause; false when the way out ended it.
    bool pauseUntilQuit(uint32_t ms);
    bool CheckRouteGuideProc(const LocationOut& fix);
    Pause GuideProc(const UFOInfo& ufo);
    void locationGuide(const UFOInfo& ufo);
    Pause DSGuideProc();
    // After the pause at an arrival: the car back to the start for the next lap, unless a
    // start, stop or switch came meanwhile.
    void endLapPause();
    int startGuide();
    void takeOverOwedReset();
    // The demo drive's next lap, once the car's first fix of it is in; false while none is.
    bool startOwedLap(const UFOInfo& ufo);
    // A start, stop or switch takes the place of a lap still owed (under switchLock_).
    void dropOwedLap();
    void ManualVoiceSpeak(uint32_t bit);
    // A step of the guidance thread on the event bits that came, with its state held.
    Pause stepOn(uint32_t bits, const UFOInfo& ufo);
    void markIdleUnlessPending();
    bool rerouteAllowed() const;
    void askReroute(int key);
    void retryReroute(const UFOInfo& ufo);

    std::atomic<int> m_iBroadenMapRestlen{0};
    std::atomic<bool> m_bDSIsStop{true};
    std::unique_ptr<NSEvent> m_guideEvent;  // "guideEventName"
    mutable std::mutex guideLock;           // "GuideControllLock"
    // Guidance's state (the route's guidance windows, route matching) belongs to one at a
    // time: a step of the guidance thread, or a start, stop or reset from another thread.
    // Events wait until it is let go (SendEvent::Held), so that no screen is reached while
    // it is held and a step never keeps the main thread waiting on a screen. Recursive: a
    // step resets guidance through the same calls.
    std::recursive_mutex passLock_;
    std::atomic<int> iBordenMapGuideIndex{-1};
    std::vector<LimitSpeedPosInfo> m_limitSpeedPosList;  // under guideLock
    std::atomic<bool> m_bLastRerouteFlag{false};
    // When guidance first stepped on the last reroute's new route (guidance clock seconds;
    // 0: not since the request), and the requests sent.
    std::atomic<int64_t> rerouteAnsweredAt_{0};
    std::atomic<uint32_t> rerouteRequests_{0};
    std::optional<LocationOut> lastLocation;  // under guideLock

    // The fix filter's reference: the last accepted position and bearing (map matching's
    // threads).
    std::mutex filterLock_;
    GeoLocation filterPos_;
    int16_t filterBearing_ = 0;

    // The demo switch's numbering: every switch, start and stop of guidance takes the next
    // number; a stop of the demo drive leaves its number as the reset guidance owes, done
    // only while nothing came after it. The reset runs under the lock, so a start or stop
    // waits at most for a reset in progress.
    std::mutex switchLock_;
    uint64_t switchSeq_ = 0;    // under switchLock_
    uint64_t resetOwedAt_ = 0;  // under switchLock_; 0: none owed
    // The demo drive's lap to start, the car sent back to the start and no switch since
    // (under switchLock_); and the same for the fix filter.
    bool lapOwed_ = false;
    // The pause at an arrival is running and no switch came since (under switchLock_).
    bool lapAfterPause_ = false;
    std::atomic<bool> awaitingLap_{false};

    std::mutex idleLock_;
    std::condition_variable idleChanged_;
    bool idle_ = true;
    std::atomic<uint64_t> guideSteps_{0};

    std::mutex threadLock_;  // guards m_guideThread's start and join
    std::atomic<bool> threadRunning_{false};
    std::thread m_guideThread;  // last: started when the rest exists
};
