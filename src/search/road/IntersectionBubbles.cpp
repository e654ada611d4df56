// The bubbles of intersections on the map (main thread).
#include "map/control/BMKMapControl.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/hub/SrchBubbles.h"
#include "search/road/IntersectionSearchManger.h"

namespace {

// Given to each bubble built below, whichever the kind.
constexpr uint32_t kIntersectionClass = 0xC0100014;

}  // namespace

int32_t IntersectionSearchManger::openIntersectionPaoPao_dataIndex_admin(SrchType kind, int32_t index, bool animate) {
    const auto* list = listOf(kind);
    // An unknown kind has no list and a total of 0, so an index from 0 up leaves with 2 before the
    // list pointer is used.
    const int32_t n = list ? totalOf(kind) : 0;
    if (index < 0) return 1;
    if (index >= n) return 2;
    // Set ahead of the loaded check: with a total of 30 and 10 loaded, index 12 returns 4 yet
    // becomes the current index, which getIntersectionPaoPaoPosition then limits to 9.
    m_iCurBubbleIndex = index;
    if (static_cast<size_t>(index) >= list->size()) return 4;
    // The bubbles come before the popup, which is opened for the bubble with this index.
    controlSrcData_datas_dataType(index, *list, kind);
    const SrchLocation& at = (*list)[static_cast<size_t>(index)].m_stGeom;
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        kOverlayIntersectionSearch, GeoLocation(at.iLongitude, at.iLatitude), animate, -1);
    makeSrcPopup(index);
    return Srch_PlaceOfIndex(index, n);
}

void IntersectionSearchManger::controlSrcData_datas_dataType(int32_t index,
                                                             const std::vector<IntersecionSearchResult>& list,
                                                             SrchType kind) {
    // The builder refers to this call's arguments, so it is valid only until the call returns.
    Srch_EnsureBubbles(kOverlayIntersectionSearch, index, [&] { makeSrcOverlayData_dataType(list, kind); });
}

void IntersectionSearchManger::makeSrcOverlayData_dataType(const std::vector<IntersecionSearchResult>& list,
                                                           SrchType kind) {
    OverlayList overlays;
    int32_t index = 0;
    for (const IntersecionSearchResult& r : list) {
        // Numbers follow the list order, so one index finds both the result and its bubble.
        auto o = Srch_NewResultOverlay(kind, index++, r.m_stGeom, bubbleTitle(r), kIntersectionClass);
        o->setDist(static_cast<uint32_t>(r.m_iDistance));
        o->setDistPlayDir(r.m_iDirection);
        overlays.push_back(std::move(o));
    }
    Srch_AddResultOverlays(kOverlayIntersectionSearch, overlays);
}

void IntersectionSearchManger::makeSrcPopup(int32_t index) {
    Srch_ShowBubblePopup(kOverlayIntersectionSearch, index, true);
}

// Takes the bubbles of both kinds off the map; the lists and the current index stay.
void IntersectionSearchManger::clearIntersecionOverlay() {
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayIntersectionSearch);
}

void IntersectionSearchManger::scollToPoint_admin(int32_t x, int32_t y, bool flag) {
    const GeoLocation point(x, y);
    if (flag) {
        // Without a map control the animated move does nothing.
        if (BMKMapControl* control = MapInterface::mapControl()) control->scrollViewToPos(point);
    } else {
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(point, -1, -1, false);
    }
}
