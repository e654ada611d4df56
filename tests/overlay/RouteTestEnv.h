// What the route drawing tests share: a route source of routes written in the test, and
// the node lists of lines made from offsets around the map's first centre.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "OverlayTestEnv.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"

namespace routetest {

// A node list through the centre moved by each (dx, dy).
inline RouteNoteList nodes(std::initializer_list<std::pair<int32_t, int32_t>> offsets) {
    // Each pair is a longitude and latitude step in map units from the centre, not from the node
    // before it: {{0, 0}, {100, 0}, {100, 50}} ends 100 east and 50 up. Order is kept, and no
    // pairs give an empty list.
    RouteNoteList list;
    for (const auto& [dx, dy] : offsets) list.push_back(NoteInfo{GeoLocation(overlaytest::kLon + dx, overlaytest::kLat + dy)});
    return list;
}

// Routes as the test writes them; registered with the route drawing for its life, and
// the route drawing's switches all off before and after.
class FakeRouteSource : public RGRouteSource {
  public:
    // The reset must come first: it ends by putting back the source it found, which would undo a
    // registration made before it.
    FakeRouteSource() {
        resetSwitches();
        RGGraphicDataControl::Instance().setRouteSource(this);
    }
    // The reset runs while this object can still answer calls. The null comes last and whatever
    // source is registered, so of two sources alive at once, destroying either leaves none.
    ~FakeRouteSource() override {
        resetSwitches();
        RGGraphicDataControl::Instance().setRouteSource(nullptr);
    }
    // The route drawing holds this object's address, so a copy would be unregistered, yet its
    // destructor would unregister the original.
    FakeRouteSource(const FakeRouteSource&) = delete;
    FakeRouteSource& operator=(const FakeRouteSource&) = delete;

    // Every kind switched off, with nothing left drawn.
    void resetSwitches() {
        RGGraphicDataControl& control = RGGraphicDataControl::Instance();
        // May be null, as before the first source. This object stands in meanwhile, so whatever
        // the switching asks of a source is answered here.
        RGRouteSource* previous = control.routeSource();
        control.setRouteSource(this);
        for (int32_t type : {4, 5, 6, 8, 18, 19}) control.setRouteDispState_state(type, false);
        control.setRouteSource(previous);
        overlaytest::resetOverlays();
        // Cleared after the switching and the overlay reset, so that an index recorded during
        // either goes too. The route lists and the other fields keep what the test wrote.
        drawn.clear();
        simple = false;
    }

    GeoLocation getRouteStartPoint() const override { return start; }
    GeoLocation getRouteDestPoint() const override { return dest; }
    std::string getDriveRouteDestName() const override { return destName; }
    int32_t getDriveRouteTypeIndex() const override { return current; }
    // Ascending keys of full alone: a route written only to simplified is not listed.
    std::vector<int32_t> getDriveRouteAllKeys() const override {
        std::vector<int32_t> keys;
        for (const auto& entry : full) keys.push_back(entry.first);
        return keys;
    }
    // Index -1 means the current route: with current at 1 it reads full[1].
    std::optional<RouteNoteLists> getDriveRouteNodeList(int32_t index) const override {
        return find(full, index == -1 ? current : index);
    }
    // No fallback to full: a test that fills only full gets nullopt here.
    std::optional<RouteNoteLists> getDriveRouteSimpleNodeList(int32_t index) const override {
        return find(simplified, index == -1 ? current : index);
    }
    std::vector<RGDriveGuidePoint> getDriveRouteDetailInfo() const override { return guidePoints; }
    RGDriveRoutesExtent getDriveAllRouteResultData() const override { return extent; }
    std::vector<int32_t> getDriveScreenDrawRouteType() const override { return drawn; }
    // Appends without looking for duplicates, so the same index set twice is listed twice until
    // cleared.
    void setDriveScreenDrawRouteType(int32_t index) override { drawn.push_back(index); }
    void clearDriveScreenDrawRouteType() override { drawn.clear(); }
    bool getDriveIsSimpleRoute() const override { return simple; }
    void setDriveIsSimpleRoute(bool value) override { simple = value; }
    std::vector<RGRouteStep> getWalkRouteDetailInfoList() const override { return walkSteps; }
    RouteNoteLists getWalkRouteNoteDatas(int32_t) const override { return walkShape; }
    int32_t getCurBusRouteSelectIndex() const override { return 0; }
    std::vector<RGRouteStep> getBusRouteDetailInfoList(int32_t) const override { return busSteps; }
    std::map<int32_t, std::vector<RGBusStop>> getBusRouteStopDatas(int32_t) const override { return busStops; }
    std::map<int32_t, RouteNoteLists> getBusRouteNoteDatas(int32_t) const override { return busShape; }
    int32_t getCurBusStopSelectIndex() const override { return chosenStop; }

    // Tests write these fields directly. The getters return copies, so a later change shows only
    // when the drawing asks again.
    GeoLocation start;
    GeoLocation dest;
    std::string destName;
    int32_t current = 1;
    std::map<int32_t, RouteNoteLists> full;
    std::map<int32_t, RouteNoteLists> simplified;
    std::vector<RGDriveGuidePoint> guidePoints;
    RGDriveRoutesExtent extent;
    std::vector<int32_t> drawn;
    bool simple = false;
    std::vector<RGRouteStep> walkSteps;
    RouteNoteLists walkShape;
    std::vector<RGRouteStep> busSteps;
    std::map<int32_t, std::vector<RGBusStop>> busStops;
    std::map<int32_t, RouteNoteLists> busShape;
    int32_t chosenStop = -1;

  private:
    // A missing index gives nullopt, while an index stored with an empty list gives that empty
    // list; the two stay distinct.
    static std::optional<RouteNoteLists> find(const std::map<int32_t, RouteNoteLists>& routes, int32_t index) {
        const auto found = routes.find(index);
        if (found == routes.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace routetest
