// What the content services share: their event ids and the two paths events take, the
// clock, the links to the app (position, carrier, screen), service requests, the tables'
// files, and the threads that reports and fetches run on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/events/EventIds.h"

class DataBaseTemplate;

namespace pellox::content {

inline constexpr int kVersionCode = 98;
inline constexpr const char* kChannel = "91";

// The engine's plain event callback (start-up registers it); events fired before go nowhere.
using EngineEventCallback = void (*)(uint16_t eventId, void* arg);
void setEngineEventCallback(EngineEventCallback callback);
void fireEngineEvent(uint16_t eventId);
// The screens' event bridge (SendEvent's registered one).
void fireBridgeEvent(uint16_t eventId);

// Seconds since 1970 on the local clock; a test may put a clock of its own in.
double now();
void setClockForTest(std::function<double()> clock);

// What the content services need of the app and the device, registered by start-up.
struct ContentLinks {
    // The matched position in 1/2560 arc-second; false when none.
    std::function<bool(int32_t* lon, int32_t* lat)> matchedPosition;
    // The carrier's name, connection type and country; false when the phone knows none.
    std::function<bool(std::string* carrier, std::string* connectType, std::string* country)> carrier;
    int screenWidthPx = 640;
    int screenHeightPx = 960;
    int screenScale = 2;
    // The version name of the version check.
    std::string versionName;
    std::string bundleVersion = "98";
};
void setContentLinks(ContentLinks links);
ContentLinks contentLinks();

std::string serviceKey();
std::string enc(std::string_view text);
std::string encInt(int value);

// Sends a service request and waits at most timeoutSeconds; the reply text when the
// request succeeded (possibly empty), none when it failed.
std::optional<std::string> serviceRequest(const std::string& text, int timeoutSeconds);

// The file `name` of the data folder.
std::string dataFile(const char* name);
// Opens the file (nothing when already open), checked: a damaged one is set aside and a
// fresh one made, the user told what it held (`holds`: "消息"; null for what is fetched
// again). Runs the create statement, whose failure on an existing table is ignored;
// false when no file could be opened. *replaced (when given) tells whether a fresh file
// took a damaged one's place.
bool openTable(DataBaseTemplate& db, const std::string& path, const char* createSql,
               const char* holds = nullptr, bool* replaced = nullptr);

// Threads of a service's fetches and reports: each runs once; finished ones are joined
// as new ones start, the rest by joinAll (shutdown, release).
class ServiceThreads {
  public:
    ServiceThreads();  // out of line: the entries are complete only there
    ~ServiceThreads();
    ServiceThreads(const ServiceThreads&) = delete;
    ServiceThreads& operator=(const ServiceThreads&) = delete;

    void start(std::function<void()> work);
    void joinAll();
    // Threads started and not yet finished.
    int running();

  private:
    struct Entry;
    std::mutex lock_;
    std::vector<std::unique_ptr<Entry>> threads_;
};

}  // namespace pellox::content
