// The result bubbles of the searches (main thread).
#include "search/hub/SrchBubbles.h"

#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchListManager.h"

namespace {

constexpr uint32_t kSrcAtlasClass = 0x0D170000;
constexpr int32_t kSrcBubblePosition = 2;
constexpr int32_t kSrcInfoClass = 2;

}  // namespace

// Button taps on the overlay go to the hub, which is never destroyed, so the delegate outlives
// every overlay. The index is the link back to the result and has to be its position in the result
// list, counted from 0.
std::shared_ptr<BMKSrcOverlay> Srch_NewResultOverlay(SrchType type, int32_t index, const SrchLocation& at,
                                                     std::string title, uint32_t classCode) {
    auto o = std::make_shared<BMKSrcOverlay>();
    o->setCoor(GeoLocation(at.iLongitude, at.iLatitude));
    o->setStrTitle(std::move(title));
    o->setUlIconKind(kSrchBubbleIconKind);
    o->setIType(type);
    o->setUlClassCode(classCode);
    o->setBCanSelect(1);
    o->setBDispLeftIcon(1);
    o->setBDispRightIcon(1);
    o->setPopupDelegate(SearchInside::Instance());
    o->setOverlayBubbleType(0);
    o->setOverlayBubblePosition(kSrcBubblePosition);
    o->setOverlayInfoClass(kSrcInfoClass);
    o->setDataIndex(index);
    o->setStrLeftIcon(kBubbleLeftButtonImage);
    o->setStrRightIcon(kBubbleRightButtonImage);
    return o;
}

// Filing comes first because makeBubbleGraphicData is given only the kind, not the overlays.
void Srch_AddResultOverlays(int32_t overlayKind, const OverlayList& overlays) {
    if (overlays.empty()) return;
    BMKOverlayMng::Instance().addBubbleData_datas(overlayKind, overlays);
    BMKSrcOverlay::makeBubbleGraphicData(overlayKind);
}

// Takes the number of text entries in the first graphic as the number of bubbles built. With 10
// built, index 9 returns at once, while index 10 removes the kind's annotations and builds again.
// A negative index leaves existing bubbles alone. The build step runs before this returns, so a
// caller's lambda may capture locals by reference.
void Srch_EnsureBubbles(int32_t overlayKind, int32_t index, const std::function<void()>& build) {
    const BubbleGraphicList* graphics = BMKOverlayMng::Instance().getBubbleGraphicData(overlayKind);
    if (graphics && !graphics->empty() && graphics->front()) {
        const size_t built = graphics->front()->arTxtData.size();
        if (built == 0 || index < 0 || static_cast<size_t>(index) < built) return;
        // The list has grown since the bubbles were built.
        BMKOverlayMng::Instance().removeAnnotationsByType(overlayKind);
    }
    build();
}

// Does nothing unless a bubble exists at the index, so callers build the bubbles first. The
// graphic entry and the overlay are looked up with the same index and must therefore be kept in
// the same order.
void Srch_ShowBubblePopup(int32_t overlayKind, int32_t index, bool lines) {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(overlayKind);
    if (index < 0 || !graphics || graphics->empty() || !graphics->front()) return;
    const auto& items = graphics->front()->arTxtData;
    if (static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) return;
    manager.makeOverlayPopup_bLines(*items[static_cast<size_t>(index)], lines);
    manager.setOverlayOfPopup(manager.getOnePOIOverlay_index(overlayKind, index));
}

// With n = 3 the indices 0, 1 and 2 give 1, 0 and 2; with n = 1 index 0 gives 3. The range checks
// come first, so n = 0 gives 2 for index 0.
int Srch_PlaceOfIndex(int32_t index, int32_t n) {
    if (index < 0) return 1;
    if (index >= n) return 2;
    if (index == 0) return n == 1 ? 3 : 1;
    return index < n - 1 ? 0 : 2;
}

// Checks the index against the server's total, then against the loaded list. With a total of 30
// and 10 loaded, index 12 returns 4 but is still remembered in m_curPosition, and index 9 counts
// as inner because the place is taken from the total.
int SrchListManager::openPaoPao(SrchType type, int32_t index, bool animate, bool popup) {
    const int32_t total = totalNum();
    if (index < 0) return 1;
    if (index >= total) return 2;
    m_curPosition = index;
    const auto* list = resultList();
    if (!list || index >= static_cast<int32_t>(list->size())) return 4;
    controlSrcData(type, index);
    scollToSrcData(type, index, animate);
    if (popup) makeSrcPopup(type, index);
    return Srch_PlaceOfIndex(index, total);
}

void SrchListManager::clearDraw(SrchType type) {
    BMKOverlayMng::Instance().removeAnnotationsByType(SearchInside::srchTypeChangeOverLayType(type));
}

// Covers the entire kept list, not just a newly loaded page, and numbers the overlays from 0 in
// list order.
void SrchListManager::makeSrcOverlayData(SrchType type) {
    const auto* list = resultList();
    if (!list) return;
    OverlayList overlays;
    int32_t index = 0;
    for (const SearchRslt& r : *list) {
        auto o = Srch_NewResultOverlay(type, index++, r.location, r.poiName, r.ulClassCode | kSrcAtlasClass);
        o->setPoiid(r.poiid);
        o->setLAddrCode(r.lAddrCode);
        o->setAddrName(r.addrName);
        o->setPostName(r.postName);
        o->setTelNum(r.telNum);
        o->setDetail(r.detail);
        o->setDist(r.dist);
        o->setDistPlayDir(r.distPlayDir);
        overlays.push_back(std::move(o));
    }
    Srch_AddResultOverlays(SearchInside::srchTypeChangeOverLayType(type), overlays);
}

void SrchListManager::controlSrcData(SrchType type, int32_t index) {
    Srch_EnsureBubbles(SearchInside::srchTypeChangeOverLayType(type), index, [&] { makeSrcOverlayData(type); });
}

// Reads the list unchecked: openPaoPao has already made sure that it exists and holds the index.
void SrchListManager::scollToSrcData(SrchType type, int32_t index, bool animate) {
    const SrchLocation& at = (*resultList())[static_cast<size_t>(index)].location;
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        SearchInside::srchTypeChangeOverLayType(type), GeoLocation(at.iLongitude, at.iLatitude), animate, -1);
}

void SrchListManager::makeSrcPopup(SrchType type, int32_t index) {
    Srch_ShowBubblePopup(SearchInside::srchTypeChangeOverLayType(type), index, false);
}
