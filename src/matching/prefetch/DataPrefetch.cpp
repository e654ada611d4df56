/*
 * Turns matched car states into lists of cells ahead of the car and requests for the road-network
 * blocks under them. Other threads only leave input behind m_lock; dataPrefetchRun takes it over,
 * settles route changes and resets first, then picks a mode. In route mode the driven distance
 * builds up over the runs until a step is due; then the next route segments are cut into
 * rectangles, mapped to cells and passed to the listener and the downloader. prefetchRects_
 * remembers the covered area, which decides when the car has left the route's end behind.
 */
#include "matching/prefetch/DataPrefetch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "matching/network/makeBlockData.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/GEOHelper.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"

namespace {

GeoLocation at(const LocationInt& position) {
    return GeoLocation(position.longitude, position.latitude);
}

// Measured to the rectangle's centre, so for a cell it is the distance to its middle and not to
// its near edge.
double distanceTo(const LocationInt& position, const GeoRect& rect) {
    int32_t centre[2];
    rect.getCenPos(centre);
    return GEOHelper::calcDistanceOnEarth(position.longitude, position.latitude, centre[0], centre[1]);
}

}  // namespace

DataPrefetch* DataPrefetch::instance() {
    // Never destroyed: the prefetch thread may still use it while the process exits.
    static DataPrefetch* prefetch = new DataPrefetch();
    return prefetch;
}

DataPrefetch::DataPrefetch(NetWork* net, MemoryData* pool) : net_(net), pool_(pool) {}

NetWork& DataPrefetch::net() const {
    return net_ ? *net_ : *NetWork::Instance();
}

MemoryData& DataPrefetch::pool() const {
    return pool_ ? *pool_ : *MemoryData::Instance();
}

void DataPrefetch::addPos(const CarInfo& car) {
    std::lock_guard<std::mutex> guard(m_lock);
    gpsQueue.push_back(car);
}

void DataPrefetch::setResetPrefetch() {
    std::lock_guard<std::mutex> guard(m_lock);
    IsReset = true;
}

std::optional<BlockDataID> DataPrefetch::furBloackID() {
    std::lock_guard<std::mutex> guard(m_lock);
    return furBloackID_;
}

// A length on a limit belongs to the shorter class: exactly 20000 m still gives 3000 m ahead every
// 1000 m, 60000 m gives 4000 every 1000, and 100001 m gives 8000 every 2000.
DataPrefetch::RouteDistances DataPrefetch::routeDistancesFor(double routeLength, int pointCount) {
    if (pointCount < 2 || routeLength <= 20000.0) return {3000, 1000, 2000, 1000};
    if (routeLength <= 100000.0) return {4000, 1000, 2000, 1000};
    return {8000, 2000, 6000, 2000};
}

void DataPrefetch::setRgRouteList(std::shared_ptr<const RoutePoints> points) {
    std::shared_ptr<RGRoute> route;
    RouteDistances distances{};
    if (points) {
        // Made outside the lock: a long shape takes a while.
        auto made = std::make_shared<RGRoute>();
        made->loadPoints(*points);
        distances = routeDistancesFor(made->length(), made->pointSize);
        PrefetchDistances::instance().setHasRoute(distances.mapPrefetchDis, distances.mapPrefetchStep);
        // A single point is no way to walk: the prefetch goes on without a route.
        if (made->pointSize >= 2) route = std::move(made);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    repRgRoute = std::move(route);
    // Without a route the earlier distances stay. updateRgroute copies the route and its distances
    // in one go, so both have to change under the same lock.
    if (repRgRoute) repDistances_ = distances;
}

void DataPrefetch::dataPrefetchRun() {
    // The route goes first because taking up a new one cancels a pending reset; the other way
    // round, resetPrefetch would throw away the route just handed over.
    updateRgroute();
    resetPrefetch();
    CarInfo car;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (gpsQueue.empty()) return;
        // Only the newest state counts; the older ones are past.
        car = gpsQueue.back();
        gpsQueue.clear();
    }
    const int before = dataPrefetchType_;
    setPrefetchType(car.location);
    if (before == kAlongRoute && dataPrefetchType_ == kAlongRoad) {
        if (DataPrefetchListener* listener = dele_.load()) listener->routeChange(0);
    }
    // The likely road starts from the matched road and direction, so a state without an explorNode
    // is passed over here. Route mode needs only the fix and its onRoute flag.
    if (dataPrefetchType_ == kAlongRoad && car.explorNode) {
        noRoutePrefetch(car);
    } else if (dataPrefetchType_ == kAlongRoute) {
        hasRoutePrefetch(car);
    }
}

void DataPrefetch::updateRgroute() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Compares pointers, not shapes: setRgRouteList makes a new RGRoute at each call, so the
        // same shape handed over again also starts the prefetch afresh.
        if (repRgRoute == rgRoute_) return;
        IsReset = false;
        rgRoute_ = repRgRoute;
        pHasRoutePrefetchDis = repDistances_.prefetchDis;
        pHasRoutePrefetchStep = repDistances_.prefetchStep;
        furBloackID_.reset();
    }
    clearRouteState();
    // Called with m_lock released: the mutex is not recursive, so a listener that calls addPos or
    // furBloackID from here would otherwise lock up.
    if (DataPrefetchListener* listener = dele_.load()) listener->routeChange(rgRoute_ ? 1 : 0);
}

void DataPrefetch::resetPrefetch() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!IsReset) return;
        IsReset = false;
        gpsQueue.clear();
        rgRoute_.reset();
        // The route handed over has to go along with the one in use, or the next updateRgroute
        // would see a difference and take it up again.
        repRgRoute.reset();
        furBloackID_.reset();
    }
    clearRouteState();
    dataPrefetchType_ = kIdle;
}

void DataPrefetch::clearRouteState() {
    prefetchRects_.clear();
    startGeomNum_ = 0;
    routeDriveDis = 0.0;
    routePrefetchDis = 0.0;
    hasRouteStableDis = 0.0;
    firstCalc = 1;
    lastGeomFlag_ = 0;
    // With no previous fix, the first one after a restart only sets the starting point and adds no
    // distance.
    lastLocation.reset();
    clearLikelyRoad();
}

void DataPrefetch::setPrefetchType(const LocationInt& position) {
    // Once the route's last segment is covered, the car stays idle inside the covered rectangles
    // and changes to the likely road when it has left them. Before that, having a route alone
    // decides the mode.
    if (lastGeomFlag_)
        dataPrefetchType_ = exitRect(position) ? kIdle : kAlongRoad;
    else
        dataPrefetchType_ = rgRoute_ ? kAlongRoute : kAlongRoad;
}

// --- along the route ------------------------------------------------------------------

double DataPrefetch::calcGpsDis(const LocationInt& position) const {
    if (!lastLocation) return 0.0;
    return GEOHelper::calcDistanceOnEarth(lastLocation->longitude, lastLocation->latitude, position.longitude,
                                          position.latitude);
}

void DataPrefetch::hasRoutePrefetch(const CarInfo& car) {
    if (lastLocation) {
        const double d = calcGpsDis(car.location);
        routeDriveDis += d;
        // Only distance on the guided route counts toward the first prefetch; once that is done,
        // firstCalc is 0 and this sum stays at 0.
        if (firstCalc && car.onRoute) hasRouteStableDis += d;
    }
    lastLocation = car.location;
    // On a 15 km route the first prefetch comes after 200 m on the route, or after 1000 m driven
    // in all if the car is off it; later ones come every 1000 m.
    if (hasRouteStableDis >= kRouteStableDistance || routeDriveDis >= pHasRoutePrefetchStep) {
        const std::vector<GeoRect> rects = makePrefetchData(car.location);
        noticeListener(rects);
        updateData(car.location);
        firstCalc = 0;
        routeDriveDis = 0.0;
        routePrefetchDis = 0.0;
        hasRouteStableDis = 0.0;
    }
    // makePrefetchData leaves the index one past the last segment used. With 5 points the last
    // segment is 3, the index becomes 4, and 4 + 1 == 5 marks the end as covered.
    if (rgRoute_ && startGeomNum_ + 1 == rgRoute_->pointSize) lastGeomFlag_ = 1;
}

// Needs rgRoute_ to be set, which holds because setPrefetchType chooses kAlongRoute only with a
// route. Returns the cells of this prefetch alone, while prefetchRects_ gathers those of earlier
// ones too.
std::vector<GeoRect> DataPrefetch::makePrefetchData(const LocationInt& position) {
    std::vector<PrefetchBlockID> cells;
    const RGRoute& route = *rgRoute_;
    for (int i = startGeomNum_; i + 1 < route.pointSize; ++i) {
        startGeomNum_ = i;
        const GeoLocation a(route.pointX[static_cast<size_t>(i)], route.pointY[static_cast<size_t>(i)]);
        const GeoLocation b(route.pointX[static_cast<size_t>(i) + 1],
                            route.pointY[static_cast<size_t>(i) + 1]);
        caclBlockIDsCarInfo_Rects_prefetchBlockIDs(position, calcRect(a, b), cells);
        // Tested after a whole segment, so a long segment may reach well beyond the wanted
        // distance, but its cells are never left half collected.
        if (routePrefetchDis >= pHasRoutePrefetchDis) break;
    }
    std::vector<GeoRect> rects;
    rects.reserve(cells.size());
    for (const PrefetchBlockID& cell : cells) rects.push_back(cell.getRect());
    prefetchRects_.insert(prefetchRects_.end(), rects.begin(), rects.end());
    // The next prefetch starts with the segment after the last one used.
    ++startGeomNum_;
    return rects;
}

void DataPrefetch::caclBlockIDsCarInfo_Rects_prefetchBlockIDs(const LocationInt& position,
                                                              const std::vector<GeoRect>& rects,
                                                              std::vector<PrefetchBlockID>& cells) {
    for (const GeoRect& rect : rects) {
        for (const PrefetchBlockID& cell : PrefetchBlockID::getBlockIDsByGeoRect(rect)) {
            if (std::any_of(cells.begin(), cells.end(),
                            [&](const PrefetchBlockID& c) { return c.isEqual(cell); }))
                continue;
            cells.push_back(cell);
            // Holds the straight-line distance from the car to the cell added last, not a sum
            // along the route; a segment that adds no new cell leaves it unchanged.
            routePrefetchDis = std::trunc(distanceTo(position, cell.getRect()));
        }
    }
}

std::vector<GeoRect> DataPrefetch::calcRect(const GeoLocation& a, const GeoLocation& b) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    // Widened to 64 bits so that the difference of two far apart coordinates cannot overflow.
    if (std::llabs(int64_t{b.longitude} - a.longitude) <= attri.blockWidth &&
        std::llabs(int64_t{b.latitude} - a.latitude) <= attri.blockHeight)
        return {GeoRect::getRect_LocationB(a, b)};
    return makeRects_EndPoint(a, b);
}

std::vector<GeoRect> DataPrefetch::makeRects_EndPoint(const GeoLocation& a, const GeoLocation& b) {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    const double dLon = std::fabs(static_cast<double>(b.longitude) - a.longitude);
    const double dLat = std::fabs(static_cast<double>(b.latitude) - a.latitude);
    const double cellSlope = static_cast<double>(attri.blockHeight) / attri.blockWidth;
    // A segment along a meridian is steeper than any ratio.
    if (dLon == 0.0) return getGeomRectLat_startPoint_endPoint(a, b, HUGE_VAL);
    const double slope = dLat / dLon;
    // Steeper than a cell's diagonal means the segment runs out of cell height before cell width,
    // so it is cut by height; otherwise by width. Either way no piece is larger than a cell on the
    // other axis.
    if (slope > cellSlope) return getGeomRectLat_startPoint_endPoint(a, b, slope);
    return getGeomRectLon_startPoint_endPoint(a, b, slope);
}

namespace {

// Rectangles from a through the cut points to b; the cut point k lies k steps from a
// along the leading axis and k steps times `across` along the other, toward b.
std::vector<GeoRect> cutSegment(const GeoLocation& a, const GeoLocation& b, bool alongLatitude, int32_t step,
                                double across) {
    const int64_t lead =
        alongLatitude ? int64_t{b.latitude} - a.latitude : int64_t{b.longitude} - a.longitude;
    const int64_t other =
        alongLatitude ? int64_t{b.longitude} - a.longitude : int64_t{b.latitude} - a.latitude;
    // With a lead of 100, a step of 40 and across 0.5, n is 2: the cuts lie at 40 and 80 along the
    // leading axis and 20 and 40 along the other, and a third rectangle runs on to b.
    const int64_t n = std::llabs(lead) / step;
    const int leadSign = lead < 0 ? -1 : 1;
    const int otherSign = other < 0 ? -1 : 1;
    std::vector<GeoRect> rects;
    GeoLocation from = a;
    for (int64_t k = 1; k <= n; ++k) {
        const auto leadMove = static_cast<int32_t>(leadSign * k * step);
        // Measured from a and not from the previous cut, so the truncation to whole units does not
        // add up over a long segment.
        const auto otherMove = static_cast<int32_t>(otherSign * (static_cast<double>(k * step) * across));
        const GeoLocation cut = alongLatitude ? GeoLocation(a.longitude + otherMove, a.latitude + leadMove)
                                              : GeoLocation(a.longitude + leadMove, a.latitude + otherMove);
        rects.push_back(GeoRect::getRect_LocationB(from, cut));
        from = cut;
    }
    rects.push_back(GeoRect::getRect_LocationB(from, b));
    return rects;
}

}  // namespace

std::vector<GeoRect> DataPrefetch::getGeomRectLat_startPoint_endPoint(const GeoLocation& a,
                                                                      const GeoLocation& b, double slope) {
    return cutSegment(a, b, true, ConfigureAttri::instance().blockHeight, 1.0 / slope);
}

std::vector<GeoRect> DataPrefetch::getGeomRectLon_startPoint_endPoint(const GeoLocation& a,
                                                                      const GeoLocation& b, double slope) {
    return cutSegment(a, b, false, ConfigureAttri::instance().blockWidth, slope);
}

GeoRect DataPrefetch::getDefineRect(const LocationInt& position) {
    const int32_t side = ConfigureAttri::instance().rectLength;
    return GeoRect::getRectLeft_Top_Right_Bottom(position.longitude - side, position.latitude + side,
                                                 position.longitude + side, position.latitude - side);
}

// True while some kept rectangle contains the position or passes the rectInRect test with the
// square around it; setPrefetchType then stays idle.
bool DataPrefetch::exitRect(const LocationInt& position) const {
    const GeoRect around = getDefineRect(position);
    return std::any_of(prefetchRects_.begin(), prefetchRects_.end(),
                       [&](const GeoRect& r) { return r.rectInRect(around) || r.isInRect(at(position)); });
}

void DataPrefetch::updateData(const LocationInt& position) {
    const GeoRect around = getDefineRect(position);
    const auto it = std::find_if(prefetchRects_.begin(), prefetchRects_.end(), [&](const GeoRect& r) {
        return r.rectInRect(around) || r.isInRect(at(position));
    });
    // When no rectangle matches the position, the whole list is kept.
    if (it == prefetchRects_.end()) return;
    const auto index = static_cast<size_t>(it - prefetchRects_.begin());
    // A match at index 8 drops the first 3 rectangles and so moves to index 5, with five left
    // behind it.
    if (index > kRectsKeptBehind)
        prefetchRects_.erase(prefetchRects_.begin(),
                             prefetchRects_.begin() + static_cast<std::ptrdiff_t>(index - kRectsKeptBehind));
}

void DataPrefetch::noticeListener(const std::vector<GeoRect>& rects) {
    if (DataPrefetchListener* listener = dele_.load()) listener->receiveRect(rects);
    noticeRm(rects);
}

void DataPrefetch::noticeRm(const std::vector<GeoRect>& rects) {
    std::vector<BlockDataID> blocks;
    for (const GeoRect& rect : rects) {
        int32_t centre[2];
        rect.getCenPos(centre);
        // The centre lies clear of the cell's borders, where a corner could fall into the
        // neighbouring block. Cells that share a block lead to a single entry in the request.
        BlockDataID block = makeBlockData::getBlockIDbyGeoPoint_lat(centre[0], centre[1]);
        block.iDataType = BlockDataID::kPrefetch;
        if (std::none_of(blocks.begin(), blocks.end(),
                         [&](const BlockDataID& b) { return b.isEqual(block); }))
            blocks.push_back(block);
    }
    if (!blocks.empty()) net().reqPrefetchData(blocks);
}
