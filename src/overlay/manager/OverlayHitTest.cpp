// What a tap on the map selected: an overlay of a bubble group or a label of the map;
// the popup record of the selection, the bubble manager told, a selected overlay brought
// to the top of its group; and the lookups of overlays by popup and by coordinate.
#include <algorithm>
#include <cmath>

#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "map/labels/TypeSetRect.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayThread.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/route/BMKRGOverlay.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"

namespace {

// The pieces of a label's popup item and the icons of its overlay.
constexpr int32_t kPopupLeftPieceCode = 0xC0100004;
constexpr int32_t kPopupRightPieceCode = 0xC0100005;
// ORed onto a label's class code in setPoiPopupDelegate to give the icon kind of its overlay.
constexpr uint32_t kLabelIconGroup = 0x0C170000;
// Bus stops among the bus route's guide points.
constexpr uint32_t kBusStopKind = 0xC0100007;

// Whether a quad starting at the value index is there to be read.
bool hasQuad(const PointGraphicData& graphic, size_t index) {
    // A quad fills 12 values in each array, so a start at 24 needs both to hold at least 36. The
    // hit tests skip an item whose quad is cut short in either array before they ask for its
    // anchor or rectangle.
    return index + 12 <= graphic.pfVertexData.size() && index + 12 <= graphic.pfOffsetData.size();
}

// Whether a stop of the bus route is selected in route guidance.
bool busStopSelected() {
    const RGRouteSource* routes = RGGraphicDataControl::Instance().routeSource();
    // An index of -1 means no stop is selected; without a route source the answer is also no.
    return routes && routes->getCurBusStopSelectIndex() != -1;
}

}  // namespace

// The result has one entry per item, null items included, so callers use the same j for arTxtData
// and for the indices. Items of 3 parts, null and 2 parts start at 0, 36 and 36 on an own texture,
// and at 0, 12 and 24 on a shared atlas.
std::vector<size_t> BMKOverlayMng::itemQuadIndices(const PointGraphicData& graphic) {
    std::vector<size_t> indices;
    indices.reserve(graphic.arTxtData.size());
    size_t parts = 0;
    for (size_t j = 0; j < graphic.arTxtData.size(); ++j) {
        indices.push_back(graphic.bIsUseCacheTexture ? 12 * j : 12 * parts);
        // Counted after the push, so an item starts behind the parts of those before it. A null
        // item adds no quads and shares its start with the next one; callers must test the item
        // for null before using its index.
        if (graphic.arTxtData[j]) parts += graphic.arTxtData[j]->arSubTxts.size();
    }
    return indices;
}

// Snaps by a round trip: the point becomes a coordinate in a temporary view, and the coordinate
// becomes a point again in the same view. Both conversions must see identical parameters, or the
// point would move by more than the rounding. The angle is in radians, as sin and cos take it.
GeoPoint BMKOverlayMng::getPixPointByTapPoint_mapScale_centerPoint_rotateAngle_zoomRate(GeoPoint point,
                                                                                        int32_t mapScale,
                                                                                        const GeoLocation& centre,
                                                                                        double angle, float zoomRate) {
    MapViewDrawPar view;
    view.stGeoLocation = centre;
    view.iMapScale = mapScale;
    view.iDrawMapScale = mapScale;
    view.fZoomRate = zoomRate;
    view.dAngle = angle;
    view.anglesin = std::sin(angle);
    view.anglecos = std::cos(angle);
    // Units per pixel grow in proportion to the scale: about 115.53 in longitude and 88.97 in
    // latitude at scale 100, five times that at 500. Dividing by 100.0 rather than 100 keeps the
    // fraction for scales that are not multiples of 100.
    view.dLonPerPiex = mapScale / 100.0 * 10779.0 / 93.3;
    view.dLatPerPiex = mapScale / 100.0 * 8301.0 / 93.3;
    const GeoLocation at = ViewLibrary::convertCoordinateFromPoint_withDrawPar(point, view);
    return ViewLibrary::convertPointFromCoordinate_withDrawPar(at.longitude, at.latitude, view);
}

int BMKOverlayMng::tapEvent_poiDatas_WithViewPar(GeoPoint point, const OverlayLabelLayers& labels,
                                                 const MapViewDrawPar& view) {
    Overlay_CheckMainThread("tapEvent_poiDatas_WithViewPar");
    // Both tests below get the snapped point, so overlays and labels are judged at the same
    // position.
    const GeoPoint snapped = getPixPointByTapPoint_mapScale_centerPoint_rotateAngle_zoomRate(
        point, view.iMapScale, view.stGeoLocation, view.dAngle, view.fZoomRate);
    // Overlays go first: a label is looked for only when no overlay takes the tap, so a bubble
    // lying over a label wins.
    if (!graphicBubbleDatas_.empty()) {
        const int result = tapOverlay_WithViewPar(snapped, view);
        if (result != kOverlayTapNothing) return result;
    }
    if (!isSelectPOI_overlayPoint_WithViewPar(labels, snapped, view)) return kOverlayTapNothing;
    BMKOverlayDelegate::Instance().setType(kOverlayPopupLabel);
    // Needs the popup data that the label test has just stored, since the overlay's class code,
    // title and point are read from it. It must also come before selectPoiData, which is handed
    // the overlay made here.
    setPoiPopupDelegate();
    if (overlayDelegate_) overlayDelegate_->selectPoiData(popupOverlay_->baseOverlay());
    return kOverlayTapLabel;
}

// Works in two steps for each key: find the item nearest the point, then collect the overlays
// whose icons meet it. The first key with an item under the point ends the search, so lower keys
// and the map's labels are not asked.
int BMKOverlayMng::tapOverlay_WithViewPar(GeoPoint point, const MapViewDrawPar& view) {
    Overlay_CheckMainThread("tapOverlay_WithViewPar");
    // From the highest key down: of icons of several keys under the point, the one drawn
    // on top is taken. A group the scale hides takes no taps.
    std::vector<int32_t> keys;
    for (const auto& entry : graphicBubbleDatas_) keys.push_back(entry.first);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (isHiddenByScale(*key, view.iMapScale)) continue;
        std::optional<RectF> rect = getTapPoiOverlayRect_bubbleType_WithViewPar(point, *key, view);
        if (!rect) continue;
        // This call also changes rect, from the hit rectangle with its margin to the drawn
        // rectangle.
        const OverlayList hits = getOverlayListByRect_bubbleType_withViewPar(*rect, *key, view);
        // The hits are shared pointers in a list of their own, so they stay valid if the delegate
        // changes the groups. The call below looks the group up afresh and does nothing if the
        // overlay has left it.
        if (!hits.empty() && overlayDelegate_) overlayDelegate_->selectOverlayData_data(*key, hits);
        // With a single hit no other icon of the key overlaps it, so the graphics need no rebuild.
        if (hits.size() > 1) highlightedDisp_overlayType(hits.front(), *key);
        return *key == kOverlayOwnPosition ? kOverlayTapOwnPosition : kOverlayTapOverlay;
    }
    return kOverlayTapNothing;
}

// Candidates are gathered over all graphics of the key before the nearest is chosen, so the order
// of the graphics does not decide between overlapping icons. rects and anchors grow together: one
// index serves both.
std::optional<RectF> BMKOverlayMng::getTapPoiOverlayRect_bubbleType_WithViewPar(GeoPoint point, int32_t key,
                                                                               const MapViewDrawPar& view) const {
    Overlay_CheckMainThread("getTapPoiOverlayRect_bubbleType_WithViewPar");
    const auto found = graphicBubbleDatas_.find(key);
    if (found == graphicBubbleDatas_.end()) return std::nullopt;
    const RectF near = ViewLibrary::getScreenRect(point);
    std::vector<RectF> rects;
    std::vector<GeoPoint> anchors;
    for (const auto& graphic : found->second) {
        if (!graphic) continue;
        const std::vector<size_t> indices = itemQuadIndices(*graphic);
        for (size_t j = 0; j < indices.size(); ++j) {
            const TxtGraphicData* item = graphic->arTxtData[j].get();
            if (!item || !hasQuad(*graphic, indices[j])) continue;
            const GeoPoint anchor = graphic->getOverlayPointByVertexIndex_WithViewPar(indices[j], view);
            // A first filter on the anchor alone, which spares the hit rectangle for items away
            // from the tap.
            if (!TypeSetRect::pointInRect_point(&near, anchor)) continue;
            const RectF hit = graphic->getOverlayRectsByGraphicData_WithViewPar(indices[j], view);
            // An item that cannot be selected is passed over rather than ending the search, so a
            // selectable one under the same point is still found.
            if (!TypeSetRect::pointInRect_point(&hit, point) || !item->bCanSelect) continue;
            rects.push_back(hit);
            anchors.push_back(anchor);
        }
    }
    const int nearest = ViewLibrary::nearestRectFToPoint_centerPoint(point, anchors);
    // A negative index means no candidate. It has to be caught before the cast, which would turn
    // it into a huge unsigned index.
    if (nearest < 0) return std::nullopt;
    return rects[static_cast<size_t>(nearest)];
}

// Expects the rectangle from getTapPoiOverlayRect_bubbleType_WithViewPar, margin included. The
// group and the graphics are separate dictionaries, so each drawn item is matched back to its
// overlay by coordinate and name.
OverlayList BMKOverlayMng::getOverlayListByRect_bubbleType_withViewPar(RectF& rect, int32_t key,
                                                                       const MapViewDrawPar& view) const {
    Overlay_CheckMainThread("getOverlayListByRect_bubbleType_withViewPar");
    // Takes the margin of 25 off each side; y points up, so bottom grows and top shrinks. A hit
    // rectangle from -45 to 45 becomes -20 to 20.
    rect.left += kOverlayHitMargin;
    rect.bottom += kOverlayHitMargin;
    rect.right -= kOverlayHitMargin;
    rect.top -= kOverlayHitMargin;
    // Both rectangles go through the same rounding before they are compared, so that small float
    // differences left by the margin do not keep the chosen item from matching its own rectangle.
    RectF_intRect(rect);
    OverlayList list;
    const auto graphics = graphicBubbleDatas_.find(key);
    const auto group = poiOverlayDatas_.find(key);
    // The rectangle is already shrunk when this returns the empty list.
    if (graphics == graphicBubbleDatas_.end() || group == poiOverlayDatas_.end()) return list;
    bool chosenFound = false;
    for (const auto& graphic : graphics->second) {
        if (!graphic) continue;
        const std::vector<size_t> indices = itemQuadIndices(*graphic);
        for (size_t j = 0; j < indices.size(); ++j) {
            const TxtGraphicData* item = graphic->arTxtData[j].get();
            if (!item || !hasQuad(*graphic, indices[j])) continue;
            RectF shown = graphic->getOverlayDispRectSize_WithViewPar(indices[j], view);
            const int relation = TypeSetRect::relation_rectB(RectF_intRect(shown), rect);
            // Relation 4 leaves the item out as not meeting the rectangle; 0 below marks the
            // chosen item itself.
            if (relation == 4) continue;
            std::shared_ptr<BMKOverlayBase> overlay =
                getOveralyBaseByGeoPoint_overlayGeo_overlayName(group->second, item->getPOIGeoPoint(), item->getPOIName());
            // Here each overlay's own scale limit counts, while isHiddenByScale judges the whole
            // group by its first overlay. An overlay with limit 500 is left out at scale 1000 even
            // if its group is drawn.
            if (!overlay || !overlay->bCanSelect() || overlay->iOverlayDispScale() < view.iMapScale) continue;
            // The chosen item may turn up after others, so it is inserted at the front: A, chosen
            // B and C give B, A, C. Only the first match goes there; a later item with the same
            // rectangle is appended and cannot displace it.
            if (relation == 0 && !chosenFound) {
                chosenFound = true;
                list.insert(list.begin(), std::move(overlay));
            } else {
                list.push_back(std::move(overlay));
            }
        }
    }
    return list;
}

// Coordinate and title must both be equal, with no tolerance; of several such overlays the first
// in the group is returned.
std::shared_ptr<BMKOverlayBase> BMKOverlayMng::getOveralyBaseByGeoPoint_overlayGeo_overlayName(
    const OverlayList& overlays, const GeoLocation& coordinate, const std::string& name) {
    for (const auto& overlay : overlays) {
        if (overlay && overlay->coor() == coordinate && overlay->strTitle() == name) return overlay;
    }
    return nullptr;
}

void BMKOverlayMng::highlightedDisp_overlayType(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t key) {
    Overlay_CheckMainThread("highlightedDisp_overlayType");
    const auto group = poiOverlayDatas_.find(key);
    if (!overlay || group == poiOverlayDatas_.end()) return;
    // Compares pointers, so the very object must be in the group; an equal copy is not found and
    // nothing changes.
    const auto at = std::find(group->second.begin(), group->second.end(), overlay);
    if (at == group->second.end()) return;
    // The caller's reference must not be to the group's own element: erase shifts the later
    // elements down before push_back reads it. The callers here pass one from their own hit list.
    // Moving the first overlay also makes another the first, whose limit then decides whether the
    // scale hides the group.
    group->second.erase(at);
    group->second.push_back(overlay);
    // Drawing follows the graphics, not the group, so the new order shows only once they are
    // rebuilt from it.
    overlay->makeClassBubbleGraphicData(key);
}

// Raises the overlay as tapOverlay_WithViewPar does, but for one given key, without telling the
// delegate and without checking whether the scale hides the group.
void BMKOverlayMng::highLightedDispSelect_bubbleType_WithViewPar(GeoPoint point, int32_t key,
                                                                 const MapViewDrawPar& view) {
    Overlay_CheckMainThread("highLightedDispSelect_bubbleType_WithViewPar");
    std::optional<RectF> rect = getTapPoiOverlayRect_bubbleType_WithViewPar(point, key, view);
    if (!rect) return;
    const OverlayList hits = getOverlayListByRect_bubbleType_withViewPar(*rect, key, view);
    if (hits.size() > 1) highlightedDisp_overlayType(hits.front(), key);
}

// The first selectable label under the point wins, in the order of layers and items; unlike the
// overlay test, no distances are compared. The popup record is replaced only on a hit, so a miss
// leaves the earlier one in place.
bool BMKOverlayMng::isSelectPOI_overlayPoint_WithViewPar(const OverlayLabelLayers& labels, GeoPoint point,
                                                         const MapViewDrawPar& view) {
    Overlay_CheckMainThread("isSelectPOI_overlayPoint_WithViewPar");
    for (const auto& layer : labels) {
        const PointGraphicData* graphic = PointGraphicData::cast(layer.get());
        if (!graphic) continue;
        const std::vector<size_t> indices = itemQuadIndices(*graphic);
        for (size_t j = 0; j < indices.size(); ++j) {
            const TxtGraphicData* label = graphic->arTxtData[j].get();
            if (!label || !label->bCanSelectTxt() || !hasQuad(*graphic, indices[j])) continue;
            const RectF hit = graphic->getOverlayRectsByGraphicData_WithViewPar(indices[j], view);
            if (!TypeSetRect::pointInRect_point(&hit, point)) continue;
            auto popup = makePopupOverlaySubTxt(*label);
            popup->bIsDispText = true;
            popup->sKind = label->sKind;
            popup->stIconSize = label->stIconSize;
            popup->stFontInf = label->stFontInf;
            popup->stFontColorInf = label->stFontColorInf;
            // Index 1 is the name piece, between the two icons; this depends on the order in which
            // makePopupOverlaySubTxt builds them.
            popup->strFullTxt = popup->arSubTxts[1]->strText;
            auto data = std::make_shared<PointGraphicData>(graphic->blockid);
            data->arTxtData.push_back(std::move(popup));
            // The popup data holds exactly one item, at the front, where getOverlayByPopup looks
            // for it.
            popupOverlay_->setPopupData(std::move(data));
            return true;
        }
    }
    return false;
}

std::shared_ptr<TxtGraphicData> BMKOverlayMng::makePopupOverlaySubTxt(const TxtGraphicData& label) {
    const GeoLocation at = label.getPOIGeoPoint();
    // All three pieces take the label's own coordinate; bDispTxtData is 1 for the icons and 0 for
    // the name.
    auto piece = [&](int32_t type, int32_t code, std::string text) {
        auto p = std::make_shared<SubTxtData>();
        p->txtType = type;
        p->sPointX = at.longitude;
        p->sPointY = at.latitude;
        p->iSubDataCode = code;
        p->bDispTxtData = type == kSubTxtIcon ? 1 : 0;
        p->strText = std::move(text);
        return p;
    };
    std::string name;
    for (const auto& part : label.arSubTxts) {
        // Plain text parts are joined in order with no separator and icon parts are skipped:
        // "North", an icon and "Gate" give "NorthGate".
        if (part && part->txtType == kSubTxtPlain) name += part->strText;
    }
    auto item = std::make_shared<TxtGraphicData>();
    item->arSubTxts = {piece(kSubTxtIcon, kPopupLeftPieceCode, {}), piece(kSubTxtPlain, 0, std::move(name)),
                       piece(kSubTxtIcon, kPopupRightPieceCode, {})};
    return item;
}

void BMKOverlayMng::setPoiPopupDelegate() {
    Overlay_CheckMainThread("setPoiPopupDelegate");
    auto overlay = std::make_shared<BMKOverlayBase>();
    overlay->setPopupDelegate(&BMKOverlayDelegate::Instance());
    const uint32_t classCode = popupOverlay_->getPopupClassCode();
    overlay->setUlClassCode(classCode);
    // A class code of 0x05 gives the icon kind 0x0C170005.
    overlay->setUlIconKind(classCode | kLabelIconGroup);
    overlay->setStrTitle(popupOverlay_->getPopupTitle());
    overlay->setCoor(popupOverlay_->getPopupPoint());
    overlay->setStrLeftIcon(kBubbleLeftButtonImage);
    overlay->setStrRightIcon(kBubbleRightButtonImage);
    // The popup record keeps the overlay, which belongs to no group, so the lookups by key do not
    // find it.
    popupOverlay_->setBaseOverlay(std::move(overlay));
}

std::shared_ptr<BMKOverlayBase> BMKOverlayMng::getOverlayByPopup(int32_t key) const {
    Overlay_CheckMainThread("getOverlayByPopup");
    // Route guide points are not found by their popup.
    if (key == kOverlayWalkRoute || key == kOverlayBusRoute || key == kOverlayDriveRoutes ||
        key == kOverlayDriveGuidePoints)
        return nullptr;
    const auto group = poiOverlayDatas_.find(key);
    const std::shared_ptr<PointGraphicData>& popup = popupOverlay_->popupData();
    if (group == poiOverlayDatas_.end() || !popup || popup->arTxtData.empty() || !popup->arTxtData.front())
        return nullptr;
    // Only the coordinate of the popup's first item is compared, not its name, so of several
    // overlays at one point the first in the group is returned.
    const GeoLocation at = popup->arTxtData.front()->getPOIGeoPoint();
    for (const auto& overlay : group->second) {
        if (overlay && overlay->coor() == at) return overlay;
    }
    return nullptr;
}

std::shared_ptr<BMKOverlayBase> BMKOverlayMng::getOverlayByOverlayGeo_overlayGeo(int32_t key,
                                                                                 const GeoLocation& coordinate,
                                                                                 int32_t step) const {
    Overlay_CheckMainThread("getOverlayByOverlayGeo_overlayGeo");
    const auto group = poiOverlayDatas_.find(key);
    if (group == poiOverlayDatas_.end()) return nullptr;
    // Read once before the loop, so every overlay is judged by the same state; it matters for the
    // bus route only.
    const bool stops = busStopSelected();
    for (const auto& overlay : group->second) {
        if (!overlay || !(overlay->coor() == coordinate)) continue;
        // A negative step accepts any overlay at the coordinate. Otherwise only a BMKRGOverlay
        // with that data index passes: for step 3, of two guide points at one place with indices 2
        // and 3, the second is taken.
        if (step >= 0) {
            const auto* guide = dynamic_cast<const BMKRGOverlay*>(overlay.get());
            if (!guide || guide->dataIndex() != step) continue;
        }
        // Of the bus route's guide points, the stops while one is selected, else the others.
        if (key == kOverlayBusRoute && (overlay->ulIconKind() == kBusStopKind) != stops) continue;
        return overlay;
    }
    return nullptr;
}
