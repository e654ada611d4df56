// The long-press lookup: the map control calls it with the pressed point; the lookup asks
// the server on a thread of its own, fills the result overlay and hands its outcome back to
// the map control on the main thread, which passes it on when the map has not been moved
// away since the press. The lookup fills a copy of its own; the overlay the main thread
// reads changes only there, at the hand-over ahead of the outcome (SrchKept).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/events/EventIds.h"
#include "engine/geo/GeoLocation.h"
#include "search/hub/SrchKept.h"
#include "search/longpress/BMKLongPressSRCOverlay.h"

class BMKMapControl;

// Outcomes of a lookup.
inline constexpr int kLongPressFound = 0x4400;
inline constexpr int kLongPressNothing = 0x4402;
inline constexpr int kLongPressNoReply = 0x4405;
inline constexpr int kLongPressUnreadable = 0x4406;
inline constexpr int kLongPressServerFailed = 0x4407;  // an error status, or a "message" of failure

class LongPressProtocol {
  public:
    virtual ~LongPressProtocol() = default;
    // A place was found (main thread). Not overridden: the place is not delivered.
    virtual void updataLongPressData(BMKLongPressSRCOverlay* /*overlay*/) {}
};

// The result overlay held as a value: a copy is a copy of the overlay.
struct LongPressKept {
    std::shared_ptr<BMKLongPressSRCOverlay> longPressOverlay = std::make_shared<BMKLongPressSRCOverlay>();

    LongPressKept() = default;
    explicit LongPressKept(std::shared_ptr<BMKLongPressSRCOverlay> overlay)
        : longPressOverlay(std::move(overlay)) {}
    LongPressKept(const LongPressKept& other) : longPressOverlay(copyOf(*other.longPressOverlay)) {}
    LongPressKept& operator=(const LongPressKept& other) {
        if (this != &other) longPressOverlay = copyOf(*other.longPressOverlay);
        return *this;
    }
    LongPressKept(LongPressKept&&) = default;
    LongPressKept& operator=(LongPressKept&&) = default;

    static std::shared_ptr<BMKLongPressSRCOverlay> copyOf(const BMKLongPressSRCOverlay& overlay) {
        return std::static_pointer_cast<BMKLongPressSRCOverlay>(overlay.copyWithZone());
    }
};

class LongPressSrcControl {
  public:
    // The controller of the process, made on first use (main thread).
    static LongPressSrcControl* Instance();

    // Main thread: starts a lookup at the point (map units) unless a coordinate is below
    // 1 or a lookup runs.
    void startLongPressSrc(int32_t longitude, int32_t latitude);
    // 1 when a result may still be shown: the map centre is the one at the start, or bit 0
    // of the view-state word at the start is set.
    int cancleLongPressSrc() const;
    // Main thread: a found place to the delegate; no reply becomes the network-error event.
    void sendLongPressSrcEvent(int code);

    // Main thread: the result overlay of the last lookup handed over.
    BMKLongPressSRCOverlay* getLongPressSrcOverlay() const { return kept_.shown().longPressOverlay.get(); }
    std::shared_ptr<BMKLongPressSRCOverlay> longPressOverlay() const {
        return kept_.shown().longPressOverlay;
    }
    // Main thread: the overlay shown from now on; the next lookup starts from a copy of it.
    void setLongPressOverlay(std::shared_ptr<BMKLongPressSRCOverlay> overlay);
    // Not owned: the delegate clears itself before it goes.
    void setDelegate(LongPressProtocol* delegate) { longPressdelegate_ = delegate; }
    void deallocDelegate() { longPressdelegate_ = nullptr; }
    GeoLocation getLongPressMapCenterPoint() const { return mapCenterPoint_; }
    int32_t getLongPressMapViewState() const { return iMapViewState_; }
    bool isSearching() const { return bIsSearching_.load(); }

    // Puts the lookup into the map's long-press hooks; the map then hears the outcomes.
    void attach(BMKMapControl& control);
    void detach(BMKMapControl& control);
    // Waits for the running lookup and joins its thread (shutdown).
    void shutdown();

    // "10030003pos=<lon>,<lat>&key=...&vercode=98" in a 512-byte buffer.
    static std::string makeSrcURL_url(int32_t longitude, int32_t latitude);
    // Fills the overlay from a reply and gives the outcome code.
    static int parseSrcData(const char* data, size_t length, const GeoLocation& point,
                            BMKLongPressSRCOverlay& overlay);

  private:
    LongPressSrcControl() = default;
    // The lookup thread: fills its own overlay and hands it over with the outcome.
    void srcByThread(GeoLocation point);

    std::atomic<bool> bIsSearching_{false};
    GeoLocation srcPoint_;
    SrchKept<LongPressKept> kept_;
    LongPressProtocol* longPressdelegate_ = nullptr;
    GeoLocation mapCenterPoint_;
    int32_t iMapViewState_ = 0;
    BMKMapControl* control_ = nullptr;  // main thread
    std::mutex threadLock_;
    std::thread thread_;
};
