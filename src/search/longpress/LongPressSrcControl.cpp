/*
 * Looks up the place at a long-pressed point and hands it to the map. attach gives the map control
 * hooks into this object; the start hook launches a worker that fetches the reply and parses it
 * into the working overlay of kept_, then posts to the main thread, where the overlay is handed
 * over before the control is told the code. bIsSearching_ admits one lookup at a time, and
 * threadLock_ guards the worker's start and join.
 */
#include "search/longpress/LongPressSrcControl.h"

#include <cstdio>

#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "guide/events/SendEvent.h"
#include "map/control/BMKMapControl.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "search/hub/SrchListManager.h"
#include "search/hub/SrchReply.h"

namespace {

constexpr size_t kLongPressRequestSize = 512;
constexpr int32_t kLongPressBubbleType = 1;
constexpr int32_t kLongPressBubblePosition = 4;

}  // namespace

LongPressSrcControl* LongPressSrcControl::Instance() {
    static LongPressSrcControl* control = [] {
        auto* made = new LongPressSrcControl;  // lives for the process
        // shutdown joins a worker that may still be running, so the exit waits for its lookup to
        // end.
        pellox::life::atWayOut(pellox::life::Stage::kLongPress, "long press", [made] { made->shutdown(); });
        return made;
    }();
    return control;
}

void LongPressSrcControl::setLongPressOverlay(std::shared_ptr<BMKLongPressSRCOverlay> overlay) {
    // Null is refused because srcByThread dereferences the working overlay unchecked.
    if (overlay) kept_.reset(LongPressKept(std::move(overlay)));
}

void LongPressSrcControl::startLongPressSrc(int32_t longitude, int32_t latitude) {
    if (longitude < 1 || latitude < 1 || bIsSearching_.load()) return;
    srcPoint_ = GeoLocation(longitude, latitude);
    // The map centre as it stood at the start; cancleLongPressSrc compares the current one with it
    // later.
    mapCenterPoint_ = MapInterface::getMapCenterPoint();
    iMapViewState_ = MapInterface::getMapAzimuth();
    bIsSearching_.store(true);
    std::lock_guard<std::mutex> guard(threadLock_);
    if (thread_.joinable()) thread_.join();  // the last lookup has cleared its flag: it is ending
    thread_ = pellox::life::startThread("longpress", [this, point = srcPoint_] { srcByThread(point); });
}

// Non-zero means the lookup is still wanted, as the hook in attach reads it: 1 while the map
// centre has not moved since the start.
int LongPressSrcControl::cancleLongPressSrc() const {
    if (MapInterface::getMapCenterPoint() == mapCenterPoint_) return 1;
    return iMapViewState_ & 1;
}

void LongPressSrcControl::sendLongPressSrcEvent(int code) {
    // kLongPressNothing and kLongPressUnreadable match no branch, so they raise no event and reach
    // no delegate.
    if (code == kLongPressFound) {
        if (longPressdelegate_) longPressdelegate_->updataLongPressData(getLongPressSrcOverlay());
    } else if (code == kLongPressNoReply) {
        SendEvent::sendEventMassage_data(EVENT_ID_LONG_PRESS_NET_ERROR, nullptr);
    } else if (code == kLongPressServerFailed) {
        // An answer came: the search failed, not the network.
        SendEvent::sendEventMassage_data(EVENT_ID_LONG_PRESS_FAILED, nullptr);
    }
}

std::string LongPressSrcControl::makeSrcURL_url(int32_t longitude, int32_t latitude) {
    char url[kLongPressRequestSize] = {};
    snprintf(url, sizeof url, "%spos=%s,%s", pellox::net::kServicePointSearch,
             URLEnCode::url_encode_int(longitude).c_str(), URLEnCode::url_encode_int(latitude).c_str());
    joinServerMonitiorFieldToUrl(url, sizeof url);
    return url;
}

int LongPressSrcControl::parseSrcData(const char* data, size_t length, const GeoLocation& point,
                                      BMKLongPressSRCOverlay& overlay) {
    if (!data || length == 0) return kLongPressNoReply;
    const SrchPointReply reply = Srch_ParsePointReply(data, length);
    switch (reply.kind) {
        case SrchPointReply::kUnreadable:
            return kLongPressUnreadable;
        case SrchPointReply::kNothing:
            return kLongPressNothing;
        case SrchPointReply::kUnexpected:
            return kLongPressServerFailed;  // the server answered that it failed
        case SrchPointReply::kFound:
            break;
    }
    // Only a found place gets this far; every other outcome returns with the overlay untouched.
    overlay.setCoor(point);
    overlay.setBDispLeftIcon(1);
    overlay.setBDispRightIcon(1);
    overlay.setStrLeftIcon(kBubbleLeftButtonImage);
    overlay.setStrRightIcon(kBubbleRightButtonImage);
    overlay.setOverlayBubbleType(kLongPressBubbleType);
    overlay.setOverlayBubblePosition(kLongPressBubblePosition);
    // A key the reply leaves out keeps what the last lookup put there.
    if (reply.poiName) overlay.setStrTitle(*reply.poiName);
    // A key whose text is invalid UTF-8 arrives as an empty string and does replace the old value.
    if (reply.address) overlay.setAddrName(*reply.address);
    if (reply.postCode) overlay.setStrPostCode(*reply.postCode);
    if (reply.telNum) overlay.setStrTel(*reply.telNum);
    return kLongPressFound;
}

void LongPressSrcControl::srcByThread(GeoLocation point) {
    const std::string url = makeSrcURL_url(point.longitude, point.latitude);
    ChunkStruct reply;
    const int32_t fetched = pellox::search::fetchReply(url.c_str(), &reply);
    // Any failure but kSrchServerFailed passes null to parseSrcData, which gives kLongPressNoReply
    // and so the network error event.
    const bool got = fetched == kSrchNewList;
    const int code = fetched == kSrchServerFailed ? kLongPressServerFailed
                                                  : parseSrcData(got ? reply.data : nullptr,
                                                                 got ? static_cast<size_t>(reply.length) : 0,
                                                                 point, *kept_.working().longPressOverlay);
    // handOver runs here on the worker, when the capture is made; shown runs on the main thread,
    // ahead of the control, so that the control finds the new overlay. control_ may have been
    // detached in the meantime.
    pellox::foundation::performOnMainThread([this, code, shown = kept_.handOver()] {
        shown();
        if (control_) control_->showLongPressOverlay(code);
    });
    // Cleared after the hand-over: the next lookup writes to the working overlay too and must not
    // start before.
    bIsSearching_.store(false);
}

void LongPressSrcControl::attach(BMKMapControl& control) {
    control_ = &control;
    MapControlHooks& hooks = control.hooks();
    hooks.startLongPressSearch = [this](const GeoLocation& at) { startLongPressSrc(at.longitude, at.latitude); };
    hooks.longPressSearchStillWanted = [this] { return cancleLongPressSrc() != 0; };
    hooks.sendLongPressEvent = [this](int code) { sendLongPressSrcEvent(code); };
    // The bubble gets a copy of its own: the next hand-over replaces the overlay.
    hooks.showLongPressResult = [this] {
        BMKAnimateMng::Instance().longPressOverlaySuccess(getLongPressSrcOverlay()->copyWithZone());
    };
}

void LongPressSrcControl::detach(BMKMapControl& control) {
    MapControlHooks& hooks = control.hooks();
    hooks.startLongPressSearch = nullptr;
    hooks.longPressSearchStillWanted = nullptr;
    hooks.sendLongPressEvent = nullptr;
    hooks.showLongPressResult = nullptr;
    // Another control may have been attached since; detaching an old one must leave that link
    // alone.
    if (control_ == &control) control_ = nullptr;
}

void LongPressSrcControl::shutdown() {
    // A start takes the same lock, so it cannot replace the thread during the join.
    std::lock_guard<std::mutex> guard(threadLock_);
    if (thread_.joinable()) thread_.join();
}
