// The simulated drive: a virtual car moves along the calculated drive route at a chosen
// speed and every 100 ms hands its position to map matching as a simulated fix, so that
// guidance, the map cursor and the screens follow it. Guidance starts, stops and rewinds
// it; the simulated-drive screen pauses it and changes its speed.
//
// Threads: its own thread makes the positions (or, on a hand clock, whoever calls tick());
// guidance and the screens change status, speed and route from theirs. The lock
// "GuideSimlatorLock" guards the status, the route, the rewinds and the making of one
// position; the position is handed on after the lock is released.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "matching/records/LocationInt.h"
#include "matching/simulation/SimulatorRoute.h"

class NSEvent;

class SimulatorGuide {
  public:
    // SimulatorStatus
    static constexpr int kStopped = 0;
    static constexpr int kRunning = 1;
    static constexpr int kPaused = 2;
    static constexpr uint32_t kStepMs = 100;

    // The process's simulated drive, with its thread from the first call. The way out ends
    // the thread; after a new start the next status starts it again.
    static SimulatorGuide& Instance();

    explicit SimulatorGuide(bool thread);
    ~SimulatorGuide();
    SimulatorGuide(const SimulatorGuide&) = delete;
    SimulatorGuide& operator=(const SimulatorGuide&) = delete;

    // 1 reloads the route first; 0 takes effect at the running thread's next step.
    void setSimulatorEvent(int status);
    int getSimulatorStatus() const;
    void setSimulatorSpeed(int kmh) { m_iSimulatorSpeed.store(kmh); }
    int getSimulatorSpeed() const { return m_iSimulatorSpeed.load(); }
    // Back to the start of the route (the route stays).
    void arriveReGuide();
    // Where the route comes from (route calculation registers it).
    void setRouteLoader(SimulatorRouteLoader loader);
    // Where positions go: map matching's simulated fixes (handToMatching) by default.
    void setPositionSink(std::function<void(const LocationOut&)> sink);
    static void handToMatching(const LocationOut& position);

    // On a hand clock the thread ends and each tick() is one step of 100 ms (the demo and
    // tests drive time by hand); off again, the thread runs anew. Not from the thread.
    void setHandClock(bool on);
    // One wake-up of the thread after its time-out, by the status.
    void tick();

    // --- parts of a step ---
    void initData();
    void clearData();
    void resetSimulatorData();
    // The i-th node over the whole route, or null past the end.
    const GeoLocation* getNodeInfoByIndex(int i) const;
    // 1 when a position was made into m_simulatorGPSInfo.
    int makeSimulatedPosition();
    // start + length * (end - start) / total per coordinate, in integers without overflow.
    static GeoLocation calcRelativePointEx_startNode_endNode_length_totale(const GeoLocation& start,
                                                                          const GeoLocation& end, int32_t length,
                                                                          int32_t total);
    void simulatorStart();
    int simulatorEnd();

    // State, for the screens and tests.
    float passedDistance() const;
    LocationOut lastPosition() const;
    int matchNodeIndex() const;
    int matchLinkIndex() const;

  private:
    void maintask();
    // Unless it runs, the hand clock is on or the way out has begun.
    void startThread();
    void stopThread();

    std::unique_ptr<NSEvent> m_event;  // "Simulator_Evebt"
    mutable std::mutex m_simulatroLock;  // "GuideSimlatorLock"
    std::shared_ptr<const SimulatorRoute> route_;
    SimulatorRouteLoader loader_;
    std::function<void(const LocationOut&)> sink_;
    int m_imatchNodeIndex = 0;
    int m_imatchLinkIndex = 0;
    float m_imatchRouteDist = 0.0f;
    float m_ipassedDistance = 0.0f;
    float m_inodeDistance = 0.0f;
    std::atomic<int> m_iSimulatorSpeed{0};
    int m_iSimulatorStatus = kStopped;
    LocationOut m_simulatorGPSInfo;
    uint32_t m_iTimeOut;  // the thread's wait: forever when stopped, 100 ms while running
    std::mutex threadLock_;     // guards thread_ and wantThread_
    bool wantThread_ = false;   // made with a thread, and no hand clock
    std::thread thread_;  // last: joined before the rest goes
};
