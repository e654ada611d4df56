/*
 * Turns matched positions into requests for the map blocks along the road ahead. A position that
 * is not simulated runs one step: pending resets and route changes are applied, the screen state
 * and zoom level are settled, then the centres of the stored rectangles become block ids for the
 * block manager. Route changes, rectangles, screen states and touches only leave state behind for
 * the next step. Once the blocks reach far enough ahead, the step rests until the car has driven a
 * set distance.
 */
#include "map/prefetch/MapDataPrefetchMng.h"

#include <algorithm>
#include <chrono>

#include "map/control/MapControlHooks.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/grid/ViewLibrary.h"
#include "map/style/DrawParaInterface.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/ConfigureAttri.h"
#include "matching/records/GEOHelper.h"
#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"

namespace {

constexpr int16_t kPrefetchDataType = 2;

double distance(const GeoLocation& a, const GeoLocation& b) {
    return GEOHelper::calcDistanceOnEarth(a.longitude, a.latitude, b.longitude, b.latitude);
}

}  // namespace

MapDataPrefetchMng& MapDataPrefetchMng::Instance() {
    // Never destroyed: matching may still deliver a position while the process exits.
    static MapDataPrefetchMng* prefetch = [] {
        auto* made = new MapDataPrefetchMng();
        // The hook goes through Instance(), so it must not run before this initialiser has
        // returned: it would enter the static's initialisation again.
        MapData_SetPrefetchReset([] { MapDataPrefetchMng::Instance().setResetPrefetch(); });
        RoadMatchingService::setdataDele(made);
        RoadMatchingService::setLocationChangle(made);
        return made;
    }();
    return *prefetch;
}

MapDataPrefetchMng::MapDataPrefetchMng(BMKMapDataMng* blocks) : blocks_(blocks) {
    takeNoRouteDistances();
}

BMKMapDataMng& MapDataPrefetchMng::blocks() const {
    // Looked up at each use, so that constructing with null does not need the process's manager
    // yet.
    return blocks_ ? *blocks_ : *BMKMapDataMng::Instance();
}

double MapDataPrefetchMng::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void MapDataPrefetchMng::setClockForTest(std::function<double()> clock) {
    clock_ = std::move(clock);
}

void MapDataPrefetchMng::takeNoRouteDistances() {
    const PrefetchDistances& d = PrefetchDistances::instance();
    // These are copies: later changes to the shared distances count only from the next reset or
    // route change.
    _carForwordKeepDis = d.vNoRoutePrefetchDis.load();
    _changePrefetchStep = d.vNoRoutePrefetchStep.load();
}

// --- listeners ---------------------------------------------------------------------------

void MapDataPrefetchMng::onLocationChanged(const LocationOut& position) {
    if (position.provider == PositionProvider::kSimulated) return;
    viewDataPrefetch(GeoLocation(position.longitude, position.latitude));
}

void MapDataPrefetchMng::routeChange(uint8_t hasRoute) {
    std::lock_guard<std::mutex> guard(_lock);
    _hasRGRoute = hasRoute != 0;
    routeChanged = true;
}

void MapDataPrefetchMng::receiveRect(const std::vector<GeoRect>& rects) {
    std::lock_guard<std::mutex> guard(_lock);
    _prefetchRects.insert(_prefetchRects.end(), rects.begin(), rects.end());
}

void MapDataPrefetchMng::onScreenStatusChanged(bool on) {
    _screenState.store(on);
    // Cut to whole seconds, so a state can settle up to a second early: a change at 100.9 is kept
    // as 100 and counts from 130.0.
    _lastScreenStateTime.store(static_cast<double>(static_cast<int64_t>(now())));
}

void MapDataPrefetchMng::setMapScale(int32_t mapScale) {
    iCurMapScale.store(mapScale);
    // A scale change counts as a touch too, so zooming again starts the wait for the new level
    // afresh.
    touchtime.store(now());
}

void MapDataPrefetchMng::setMapTouch() {
    touchtime.store(now());
}

void MapDataPrefetchMng::setResetPrefetch() {
    std::lock_guard<std::mutex> guard(_lock);
    _IsNeedReset = true;
}

void MapDataPrefetchMng::resetPrefetch() {
    std::lock_guard<std::mutex> guard(_lock);
    applyResetLocked();
}

void MapDataPrefetchMng::applyResetLocked() {
    // Without an earlier setResetPrefetch this does nothing, also when called through
    // resetPrefetch.
    if (!_IsNeedReset) return;
    _IsNeedReset = false;
    _lastLocation = GeoLocation();
    _driveDis = 0.0;
    _endRectIndex = 0;
    _hasRGRoute = false;
    takeNoRouteDistances();
    // Lets the next step collect at once instead of first waiting for a driven distance.
    _prefetchCompleted = false;
    // The rectangles stay.
    blocks().removeAllPrefetchTask();
}

std::vector<GeoRect> MapDataPrefetchMng::prefetchRects() {
    std::lock_guard<std::mutex> guard(_lock);
    return _prefetchRects;
}

int32_t MapDataPrefetchMng::endRectIndex() {
    std::lock_guard<std::mutex> guard(_lock);
    return _endRectIndex;
}

// --- the step ----------------------------------------------------------------------------

void MapDataPrefetchMng::viewDataPrefetch(const GeoLocation& position) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        applyResetLocked();
        if (routeChanged) {
            routeChanged = false;
            _IsNeedReset = false;
            _prefetchRects.clear();
            _driveDis = 0.0;
            _endRectIndex = 0;
            _lastLocation = GeoLocation();
            if (_hasRGRoute) {
                const PrefetchDistances& d = PrefetchDistances::instance();
                _carForwordKeepDis = d.vHasRoutePrefetchDis.load();
                _changePrefetchStep = d.vHasRoutePrefetchStep.load();
            } else {
                takeNoRouteDistances();
            }
            _prefetchCompleted = false;
            blocks().removeAllPrefetchTask();
        }
    }

    const double t = now();
    // With the screen switched off at 100, a step at 129 still prefetches and one at 130 no longer
    // does. Switching back sooner leaves the settled state as it was.
    if (_screenState.load() != stableScreenState.load() && t - _lastScreenStateTime.load() >= kSteadySeconds)
        stableScreenState.store(_screenState.load());
    if (stableScreenState.load()) prefetchAhead(position, t);
    // Kept up to date with the screen off as well, so distance driven meanwhile is not added as
    // one long leg later.
    _lastLocation = position;
}

void MapDataPrefetchMng::prefetchAhead(const GeoLocation& position, double t) {
    const int32_t level = DrawParaInterface::getTeleLevelByMapScale(iCurMapScale.load());
    // The level starts at -1, and nothing is collected until a first one is taken here. Requests
    // queued for the former level are dropped, and collection starts again from the car's own
    // rectangle.
    if (level != _lastPrefetchLevel && t - touchtime.load() >= kSteadySeconds) {
        _lastPrefetchLevel = level;
        {
            std::lock_guard<std::mutex> guard(_lock);
            _endRectIndex = getRectNumLocked(position);
        }
        _prefetchCompleted = false;
        blocks().removeAllPrefetchTask();
    }
    // After a completed prefetch it rests until the car has driven a step.
    if (_prefetchCompleted) {
        if (_lastLocation.isValid())
            _driveDis += distance(_lastLocation, position);
        else if (_lastPrefetchLevel == -1)
            _driveDis = 0.0;
        // With a step of 500, legs of 200, 200 and 150 make 550, so the third position ends the
        // rest.
        if (_driveDis < _changePrefetchStep) return;
        _prefetchCompleted = false;
    }
    std::vector<BlockID> collected;
    {
        std::lock_guard<std::mutex> guard(_lock);
        const int32_t k = getRectNumLocked(position);
        if (k >= 0) {
            // Goes on from the rectangle reached last time rather than asking for the same blocks
            // again; k takes over when the car is past it or the index is -1.
            _endRectIndex = std::max(_endRectIndex, k);
            if (_lastPrefetchLevel != -1) {
                calcBlockIDCarInfo_starIndex_level_preDistance(position, _endRectIndex, _carForwordKeepDis);
                if (_prefetchCompleted) {
                    _driveDis = 0.0;
                    _endRectIndex -= managePrefetchRectsLocked(k);
                }
            }
        }
        // Swapped out under the lock but requested after its release, so that matching can deliver
        // rectangles meanwhile.
        collected.swap(_prefetchBlockIDs);
    }
    if (!collected.empty()) blocks().reqPrefetchDatas(collected);
}

int32_t MapDataPrefetchMng::getRectNumLocked(const GeoLocation& position) const {
    const GeoRect ahead = GeoRect::getRect_width_height(position, ConfigureAttri::instance().rectLength,
                                                        ConfigureAttri::instance().rectLength);
    for (size_t i = 0; i < _prefetchRects.size(); ++i) {
        if (_prefetchRects[i].isInRect(position) || _prefetchRects[i].rectInRect(ahead))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void MapDataPrefetchMng::calcBlockIDCarInfo_starIndex_level_preDistance(const GeoLocation& position,
                                                                        int32_t start,
                                                                        int32_t distanceAhead) {
    const auto count = static_cast<int32_t>(_prefetchRects.size());
    // From the last of several rectangles there is nothing further to collect until receiveRect
    // appends more.
    if (start < 0 || start >= count || (start != 0 && start == count - 1)) return;
    const int32_t mapScale = iCurMapScale.load();
    for (int32_t i = start; i < count; ++i) {
        _endRectIndex = i;
        int32_t centre[2];
        _prefetchRects[static_cast<size_t>(i)].getCenPos(centre);
        const GeoLocation c(centre[0], centre[1]);
        BlockID id = ViewLibrary::GetBlockID_Scale(c.longitude, c.latitude, mapScale);
        id.setIDataType(kPrefetchDataType);
        // Neighbouring rectangles can share a block. The list is emptied each step, so this only
        // catches repeats within one step.
        if (std::none_of(_prefetchBlockIDs.begin(), _prefetchBlockIDs.end(),
                         [&](const BlockID& b) { return b.isEqual(id); }))
            _prefetchBlockIDs.push_back(id);
        // The rectangle that reaches the distance is still included. If the rectangles run out
        // first, the prefetch stays incomplete and the next position tries again.
        if (distance(position, c) >= distanceAhead) {
            _prefetchCompleted = true;
            return;
        }
    }
}

// At least k rectangles are left, so fewer than k may go: of 5 with k = 3, two are dropped and 3
// stay. The caller takes the result off _endRectIndex, which then still points at the same
// rectangle.
int32_t MapDataPrefetchMng::managePrefetchRectsLocked(int32_t k) {
    int32_t dropped = 0;
    for (int32_t i = 0; i<k&& static_cast<int32_t>(_prefetchRects.size())> k; ++i) {
        _prefetchRects.erase(_prefetchRects.begin());
        ++dropped;
    }
    return dropped;
}

// --- attachment --------------------------------------------------------------------------

void MapDataPrefetch_Attach(MapControlHooks& hooks, int32_t mapScale) {
    MapDataPrefetchMng& prefetch = MapDataPrefetchMng::Instance();
    // Also sets the touch time, so the first level is taken 30 seconds after attaching at the
    // earliest.
    prefetch.setMapScale(mapScale);
    hooks.prefetchMapScale = [](int32_t scale) { MapDataPrefetchMng::Instance().setMapScale(scale); };
    hooks.prefetchMapTouch = [] { MapDataPrefetchMng::Instance().setMapTouch(); };
}

// Only the map's hooks are cleared; the prefetch stays registered with matching and keeps its last
// scale.
void MapDataPrefetch_Detach(MapControlHooks& hooks) {
    hooks.prefetchMapScale = nullptr;
    hooks.prefetchMapTouch = nullptr;
}
