/*
 * Supplies the bus-specific parts of the shared route control: the query values, the test for a
 * repeated request and read access to the parsed alternatives. The base class runs the request and
 * holds the result. The accessors fetch an alternative through getBusRouteData and handle a
 * missing one themselves, so callers need not check the index first.
 */
#include "guide/walkbus/BusRouteControl.h"

#include <utility>

#include "guide/walkbus/WalkBusShared.h"

namespace {

// The bus query's fixed values.
constexpr const char* kBusLimit = "5";
constexpr const char* kBusUse = "bus";
// The sender's tag of bus events.
constexpr int kBusEventKind = 1;
// The id a new control starts from.
constexpr uint16_t kBusFirstId = 0;

}  // namespace

BusRouteControl& BusRouteControl::Instance() {
    static BusRouteControl instance;
    return instance;
}

BusRouteControl::BusRouteControl(RouteRequester requester)
    : RouteResultControl(kBusFirstId, kBusEventKind, std::move(requester)) {}

std::string BusRouteControl::makeBusRouteURL_url(const RouteCalcInfo& info) {
    // The route type goes into the query as decimal text.
    return makeWalkBusRequest(info, kBusLimit, kBusUse, std::to_string(info.iRCType));
}

bool BusRouteControl::sameRoute(const RouteCalcInfo& stored, const RouteCalcInfo& asked) const {
    // The base comparison must hold as well; a changed route type alone makes it a new request.
    return RouteServiceControl::sameRoute(stored, asked) && stored.iRCType == asked.iRCType;
}

int BusRouteControl::getBusRouteCount() const {
    return static_cast<int>(result()->busRouteDatas.size());
}

int BusRouteControl::getBusDataRouteDetailCnt(int n) const {
    const std::shared_ptr<const BusData> bus = getBusRouteData(n);
    // The parser set this count to the number of steps in the flat list.
    return bus ? bus->iChildCnt : 0;
}

std::shared_ptr<const std::vector<RouteDetailInfo>> BusRouteControl::getBusDataRouteDetailInfoList(
    int n) const {
    const std::shared_ptr<const BusData> bus = getBusRouteData(n);
    // The list is handed out together with its owner, so it stays alive as long as the caller
    // holds it, without a copy.
    return bus ? walkbus::member(bus, bus->routeAllDetailInfos) : nullptr;
}

std::optional<RouteDetailInfo> BusRouteControl::getBusRouteDetailInfo_detailIndex(int n, int m) const {
    const std::shared_ptr<const BusData> bus = getBusRouteData(n);
    // Returns a copy of the step, so nothing keeps the alternative alive here.
    return bus ? walkbus::copyAt(bus->routeAllDetailInfos, m) : std::nullopt;
}

std::shared_ptr<const BusRouteControl::StopMap> BusRouteControl::getBusStopDatas(int n) const {
    const std::shared_ptr<const BusData> bus = getBusRouteData(n);
    // The keys are the index of each ride's first step in the step list, not a running ride
    // number.
    return bus ? walkbus::member(bus, bus->busStopInfos) : nullptr;
}

std::shared_ptr<const BusRouteControl::NoteMap> BusRouteControl::getBusRouteNoteDatas(int n) const {
    const std::shared_ptr<const BusData> bus = getBusRouteData(n);
    // Two keys are in use, kBusNotesOfWalks for walk shapes and kBusNotesOfRides for ride shapes;
    // a key is absent when the alternative has no such link.
    return bus ? walkbus::member(bus, bus->busRouteNoteList) : nullptr;
}
