// What drive guidance keeps on the map beside the route: the camera icons of the route's
// warning icons and of the camera warnings, the bubble at the next guide point with a
// spoken manoeuvre, the guide line from the cursor to the destination, and the display
// record of the thumbnail of the route still ahead.
//
// Threads: the warning-icon timing runs on the guidance thread and hands its drawing to
// the main thread without waiting; the UI event handlers, the drawing and the guide line
// run on the main thread; thumbnailGuide on the screen's thread. The two lists of drawn
// camera positions and the thumbnail record are guarded by a lock of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "guide/mapitems/JunctionViewTiming.h"
#include "overlay/facade/RouteFitInfo.h"

struct WarnIconGuideInfo;

// Where the vehicle is: its matched position, and where route matching for guidance
// placed it on the route's shapes.
struct RouteShapePlace {
    GeoLocation vehicle;
    int iSimpleNodeIndex = 0;  // in the simplified node list
    int iMatchLinkIndex = 0;
    int iMatchNodeIndex = 0;
};

class GuideMapItems {
  public:
    // Item states of a warning icon.
    static constexpr int kIconWaiting = 0;
    static constexpr int kIconShown = 1;
    static constexpr int kIconDone = 2;
    // Line category of the guide line.
    static constexpr int32_t kGuideLineCategory = 9;
    // The bubble at the next guide point: its icon.
    static constexpr uint32_t kGuidePointIconKind = 0xC0100011;

    static GuideMapItems& Instance();

    GuideMapItems() = default;
    GuideMapItems(const GuideMapItems&) = delete;
    GuideMapItems& operator=(const GuideMapItems&) = delete;

    // --- camera icons ---
    // The warning-icon timing over the window's items (each with iStatus, ulIndex,
    // ulToStartDist, lRestDist and warnIconPosInfo), in route order: 0 without items or
    // without a valid vehicle place, else 1.
    template <class Items>
    int MakeWarnIconTiming(Items& items, bool placeValid, uint32_t vehicleDist) {
        if (items.empty() || !placeValid) return 0;
        for (auto& item : items) {
            item.lRestDist = RestToRouteDist(item.ulToStartDist, vehicleDist);
            judgeWarnIcon(item.iStatus, item.lRestDist, item.warnIconPosInfo);
        }
        return 1;
    }
    // One icon's transition at rest distance `rest`.
    void judgeWarnIcon(int& status, int32_t rest, const WarnIconGuideInfo& icon);

    // Any thread: draws a route icon at the position on the main thread.
    void drawGuideEeyeOverlay(const GeoLocation& position);
    // Main thread: a camera overlay at the position, remembered as a drawn route icon.
    void makeGuideEEyeOverLayData(const GeoLocation& position);
    // Main thread, UI event 16662 (a camera warning started): the camera of the last
    // speed-limit point.
    void showGuideEeyeOverlay();
    // Main thread, UI event 16663: every camera overlay off, the remaining ones redrawn.
    void removeGuideEeyeOverlay();
    // Main thread, while guidance is started: redraws every remembered camera, the camera
    // warnings' first; sends 16661 when one was drawn.
    void makeAllRestEEyeData();
    // The oldest drawn icon of each list is forgotten (icons go in route order).
    void removeFirstDrawGuideEEye();
    void removeFirstDrawEEyeData();
    // A route icon goes: the oldest forgotten, and UI event 16663 redraws the others.
    void takeOffFirstGuideEEye();
    std::vector<GeoLocation> getDrawEEyeData() const;
    void setDrawEEyeData(std::vector<GeoLocation> positions);
    std::vector<GeoLocation> getDrawGuideEEyeData() const;
    void setDrawGuideEEyeData(std::vector<GeoLocation> positions);

    // The last entry of the speed-limit list that the camera warnings fill, nothing when
    // it is empty. Set by guidance control, which keeps that list.
    using LastSpeedLimitPos = std::function<std::optional<GeoLocation>()>;
    void setLastSpeedLimitPosReader(LastSpeedLimitPos reader);

    // --- the guide-point bubble ---
    // Main thread, UI event 16654: the bubble at the next voice point with a spoken
    // manoeuvre, none at the destination's.
    void makeGuideGraphData();
    // Main thread, UI event 16664.
    void removeGuideGraphData();

    // --- the guide line ---
    bool getIsDrawGuideLine() const { return m_bIsDrawGuideLine.load(); }
    void setIsDrawGuideLine(bool on) { m_bIsDrawGuideLine.store(on); }
    // Any thread: (re)draws the guide line on the main thread.
    void drawDriveRouteGuideLine();
    // Main thread.
    void makeDriveRouteGuideLine();
    void deleDirveRouteGuideLine();

    // --- the thumbnail of the route ahead ---
    void thumbnailGuide(const RouteShapePlace& place);
    std::optional<DriveAllRouteResltInfo> getUfoToEndAllRouteInfo() const;
    void setUfoToEndAllRouteInfo(std::optional<DriveAllRouteResltInfo> info);

    // Main thread: the handler of a UI event of the map items; false for another id.
    bool dealUIEvent(uint16_t id);
    // At every guidance reset: both camera lists emptied, the thumbnail record dropped.
    void resetGuideItems();

  private:
    mutable std::mutex itemsLock_;
    std::vector<GeoLocation> m_arDrawEEyeData;       // the camera warnings' icons, oldest first
    std::vector<GeoLocation> m_arDrawGuideEEyeData;  // the route's icons, oldest first
    std::optional<DriveAllRouteResltInfo> m_ufoToEndAllRouteInfo;
    LastSpeedLimitPos lastSpeedLimitPos_;
    std::atomic<bool> m_bIsDrawGuideLine{false};
};
