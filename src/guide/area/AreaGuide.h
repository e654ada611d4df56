// The area announcement: on its own thread, woken by every matched position, it asks the
// area service which province and city the vehicle is in and, when that changed, speaks
// "您已进入" and the new province or city. The current area is kept in the database
// "AreaInf" of the data folder (one row), so that it survives restarts, and is the
// screens' default city.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "guide/area/AreaInfo.h"
#include "matching/records/LocationInt.h"
#include "matching/service/LocationChangeListener.h"

class DataBaseTemplate;
class EventWorker;

class AreaGuide : public LocationChangeListener {
  public:
    static constexpr const char* kFileName = "AreaInf";
    static constexpr uint32_t kUpdateDistance = 5000;  // metres after a change of area
    static constexpr uint32_t kFailureStep = 1000;     // metres more after a failure
    static constexpr int kTimeoutSeconds = 10;
    static constexpr int kDefaultClassCode = 110000;

    static constexpr int kIdle = 0;
    static constexpr int kRequesting = 1;
    static constexpr int kFinished = 2;

    // The process's announcement on the configured data folder (not started), a location
    // listener of map matching; none on the way out, once it was released.
    static AreaGuide* Instance();
    // Ends the process's one (no longer a listener, its thread joined); the next
    // Instance() makes it anew, unless the way out has begun.
    static void Release();

    // One on the database file at the path; initDB starts it. Its thread waits on the
    // named event flag, or on one of its own when no name is given (tests).
    explicit AreaGuide(std::string databasePath, std::string eventName = {});
    ~AreaGuide() override;
    AreaGuide(const AreaGuide&) = delete;
    AreaGuide& operator=(const AreaGuide&) = delete;

    // Start-up, once: the default or stored area, the database and the thread.
    void initDB();
    // Any thread (the matching service's listeners): the newest position; wakes the thread.
    void onLocationChanged(const LocationOut& location) override;

    // The thread's step: decides whether to ask the server, and asks.
    void GuideEntry();
    void RequestAreaData(const stAreaInfo_t& area);
    void AreaDataRequest(stAreaInfo_t area);
    // "10030002pos=<lon>,<lat>&key=...&vercode=98".
    static std::string make_areainfo_url(int32_t longitude, int32_t latitude);
    // The reply into the area: 0, or -1 for a reply that is no JSON object, whose
    // "message" is not 0 or whose values have the wrong kind.
    static int ParseAreaData_AraInfo(const char* reply, size_t length, stAreaInfo_t* area);
    // The text to speak for the new area, or none.
    std::optional<std::string> MakeGuideString(const stAreaInfo_t& area);
    void SetAreaInfo(const stAreaInfo_t& area);
    // The current area as the screens use it: the city only when it differs from the
    // province. 0.
    int getAreaInf(stAreaInfo_t* area);
    bool saveToDB();
    bool getdataFormDB();
    static int PlaySound_FunID_PromKind_Priority(const char* text, int32_t funID, int promKind, int priority);

    void SetDownStatus(int status) { m_iStatus.store(status); }
    int GetDownStatus() const { return m_iStatus.load(); }
    void setIsPauseState(bool pause) { IsPause_.store(pause); }
    bool IsPause() const { return IsPause_.load(); }
    uint32_t updateDistance() const { return m_ulUpdateDist.load(); }
    uint32_t requestDistance() const { return m_ulReqDistance.load(); }
    // Steps the thread has finished (tests wait on it).
    uint32_t stepsDone() const { return steps_.load(); }

  private:
    // The current area replaces the stored one (under m_AreaGuideLock).
    bool storeCurrentArea();
    std::string path_;
    std::string eventName_;
    std::atomic<bool> m_bLastPosIsExist{false};
    stAreaInfo_t m_stUFOPrePos;
    // Where the last request was made: the distances count from there, so that a failing
    // service is not asked again at every fix. Guarded by m_AreaGuideLock.
    stAreaInfo_t::Position m_lastRequestPos;
    bool m_requested = false;
    std::atomic<bool> m_failureSaid{false};
    std::atomic<int> m_iStatus{kIdle};
    std::atomic<uint32_t> m_ulReqDistance{0};
    std::atomic<uint32_t> m_ulUpdateDist{kUpdateDistance};
    std::unique_ptr<DataBaseTemplate> m_dataBase;
    std::mutex m_AreaGuideLock;  // "AreaGuideLock": lastLocation, the current area and worker_ once made
    std::atomic<bool> IsPause_{false};
    std::optional<LocationOut> lastLocation;
    std::atomic<uint32_t> steps_{0};
    // Last: joined first. Made on the caller's thread while matching's thread may already
    // hand in positions: set and read by them under m_AreaGuideLock.
    std::unique_ptr<EventWorker> worker_;
};

// The start-up screen's and the screens' door to the area announcement.
class LocationService {
  public:
    static void LocationServiceStart();
    static void LocationServiceEnd() {}
    static void LocationServicePause();
    static void LocationServiceResume();
    static int GetAreaInf(stAreaInfo_t* area);
};
