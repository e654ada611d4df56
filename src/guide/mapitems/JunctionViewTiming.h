// The timing of the enlarged junction views: in every guidance step, each junction of the
// enlarged-map window is judged by the distance left to it, and the view on screen is
// opened, its distance bar refreshed and closed through the host.
//
// Threads: the guidance thread. The host's index and bar distance are read by the screen
// on the main thread, so a host keeps them atomic.
#pragma once

#include <cstdint>

struct BroadenMapGuideInfo;

// What the junction-view timing reads and changes outside its items: the guidance
// control's view index and bar distance, the map's follow mode and the guidance events.
class JunctionViewHost {
  public:
    virtual ~JunctionViewHost() = default;

    // Guide-point index of the view on screen, -1 for none.
    virtual int getBordenMapGuideIndex() const = 0;
    virtual void setBordenMapGuideIndex(int index) = 0;
    // The distance the view's bar shows.
    virtual void setBroadenMapRestlen(int metres) = 0;
    // Whether the map follows the vehicle (bit 0 of the map's view state).
    virtual bool mapFollowsVehicle() const;
    // Delivers a guidance event to the guidance delegates.
    virtual void sendGuideEvent(uint16_t id);
};

// Item states of an enlarged junction view.
inline constexpr int kJunctionNew = 0;
inline constexpr int kJunctionOpening = 1;
inline constexpr int kJunctionClosed = 3;
inline constexpr int kJunctionAnnounced = 4;
inline constexpr int kJunctionOpen = 5;

// Metres from the vehicle to a point toStart metres from the route start; negative once
// passed.
inline int32_t RestToRouteDist(uint32_t toStart, uint32_t vehicleDist) {
    return static_cast<int32_t>(static_cast<int64_t>(toStart) - vehicleDist);
}

// A view on screen is closed: 16666 and the index back to -1. Nothing without one.
void CloseBroadenMapView(JunctionViewHost& host);

// One item's transition and action at rest distance `rest`; false when the step stops
// processing further items (a view was closed).
bool JudgeBroadenMapItem(int& status, int32_t rest, uint32_t guideIndex, const BroadenMapGuideInfo& map,
                         JunctionViewHost& host);

// The timing over the window's items (each with iStatus, ulIndex, ulToStartDist,
// lRestDist and broadenMapPos), in route order: 0 without items or without a valid
// vehicle place, else 1.
template <class Items>
int JudgeBroadenMapGuideTiming(Items& items, bool placeValid, uint32_t vehicleDist, JunctionViewHost& host) {
    if (items.empty() || !placeValid) return 0;
    for (auto& item : items) {
        item.lRestDist = RestToRouteDist(item.ulToStartDist, vehicleDist);
        if (!JudgeBroadenMapItem(item.iStatus, item.lRestDist, item.ulIndex, item.broadenMapPos, host)) break;
    }
    return 1;
}
