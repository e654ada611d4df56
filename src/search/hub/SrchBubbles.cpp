// The result bubbles of the name and around searches (main thread).
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchListManager.h"

namespace {

constexpr uint32_t kSrcIconKind = 0xC0100011;
constexpr uint32_t kSrcAtlasClass = 0x0D170000;
constexpr int32_t kSrcBubblePosition = 2;
constexpr int32_t kSrcInfoClass = 2;

}  // namespace

int SrchListManager::openPaoPao(SrchType type, int32_t index, bool animate, bool popup) {
    const int32_t total = m_totalNum;
    if (index < 0) return 1;
    if (index >= total) return 2;
    m_curPosition = index;
    if (!m_searchResultArray || index >= static_cast<int32_t>(m_searchResultArray->size())) return 4;
    controlSrcData(type, index);
    scollToSrcData(type, index, animate);
    if (popup) makeSrcPopup(type, index);
    if (index == 0) return total == 1 ? 3 : 1;
    return index < total - 1 ? 0 : 2;
}

void SrchListManager::clearDraw(SrchType type) {
    BMKOverlayMng::Instance().removeAnnotationsByType(SearchInside::srchTypeChangeOverLayType(type));
}

void SrchListManager::makeSrcOverlayData(SrchType type) {
    if (!m_searchResultArray) return;
    const int32_t kind = SearchInside::srchTypeChangeOverLayType(type);
    OverlayList overlays;
    int32_t index = 0;
    for (const SearchRslt& r : *m_searchResultArray) {
        auto o = std::make_shared<BMKSrcOverlay>();
        o->setCoor(GeoLocation(r.location.iLongitude, r.location.iLatitude));
        o->setStrTitle(r.poiName);
        o->setUlIconKind(kSrcIconKind);
        o->setIType(type);
        o->setUlClassCode(r.ulClassCode | kSrcAtlasClass);
        o->setBCanSelect(1);
        o->setBDispLeftIcon(1);
        o->setBDispRightIcon(1);
        o->setPopupDelegate(SearchInside::Instance());
        o->setOverlayBubbleType(0);
        o->setOverlayBubblePosition(kSrcBubblePosition);
        o->setOverlayInfoClass(kSrcInfoClass);
        o->setDataIndex(index++);
        o->setPoiid(r.poiid);
        o->setLAddrCode(r.lAddrCode);
        o->setAddrName(r.addrName);
        o->setPostName(r.postName);
        o->setTelNum(r.telNum);
        o->setDetail(r.detail);
        o->setDist(r.dist);
        o->setDistPlayDir(r.distPlayDir);
        o->setStrLeftIcon(kBubbleLeftButtonImage);
        o->setStrRightIcon(kBubbleRightButtonImage);
        overlays.push_back(std::move(o));
    }
    if (overlays.empty()) return;
    BMKOverlayMng::Instance().addBubbleData_datas(kind, overlays);
    BMKSrcOverlay::makeBubbleGraphicData(kind);
}

void SrchListManager::controlSrcData(SrchType type, int32_t index) {
    const int32_t kind = SearchInside::srchTypeChangeOverLayType(type);
    const BubbleGraphicList* graphics = BMKOverlayMng::Instance().getBubbleGraphicData(kind);
    if (graphics && !graphics->empty() && graphics->front()) {
        const size_t built = graphics->front()->arTxtData.size();
        if (built == 0 || static_cast<size_t>(index) < built) return;
        // The list has grown since the bubbles were built.
        BMKOverlayMng::Instance().removeAnnotationsByType(kind);
    }
    makeSrcOverlayData(type);
}

void SrchListManager::scollToSrcData(SrchType type, int32_t index, bool animate) {
    const SrchLocation& at = (*m_searchResultArray)[static_cast<size_t>(index)].location;
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(
        SearchInside::srchTypeChangeOverLayType(type), GeoLocation(at.iLongitude, at.iLatitude), animate, -1);
}

void SrchListManager::makeSrcPopup(SrchType type, int32_t index) {
    const int32_t kind = SearchInside::srchTypeChangeOverLayType(type);
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(kind);
    if (!graphics || graphics->empty() || !graphics->front()) return;
    const auto& items = graphics->front()->arTxtData;
    if (static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) return;
    manager.makeOverlayPopup_bLines(*items[static_cast<size_t>(index)], false);
    manager.setOverlayOfPopup(manager.getOnePOIOverlay_index(kind, index));
}
