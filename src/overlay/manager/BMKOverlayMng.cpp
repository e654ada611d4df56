// The groups of the overlay manager, the popup record and the delegate.
#include "overlay/manager/BMKOverlayMng.h"

#include <algorithm>

#include "map/control/BMKMapControl.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/OverlayThread.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/texture/BMKOverlayTextureMng.h"

namespace {

template <typename List>
const List* find(const std::map<int32_t, List>& groups, int32_t key) {
    const auto found = groups.find(key);
    return found == groups.end() ? nullptr : &found->second;
}

// Appends to the key's group, creating it; null entries are left out.
template <typename List>
void append(std::map<int32_t, List>& groups, int32_t key, const List& items) {
    List& group = groups[key];
    for (const auto& item : items) {
        if (item) group.push_back(item);
    }
}

}  // namespace

BMKOverlayMng& BMKOverlayMng::Instance() {
    static BMKOverlayMng instance;
    return instance;
}

BMKOverlayMng::BMKOverlayMng() : popupOverlay_(std::make_unique<BMKPopupOverlay>()) {}
BMKOverlayMng::~BMKOverlayMng() = default;

// --- bubble groups ------------------------------------------------------------------------

void BMKOverlayMng::addBubbleData_datas(int32_t key, const OverlayList& overlays) {
    Overlay_CheckMainThread("addBubbleData_datas");
    append(poiOverlayDatas_, key, overlays);
}

const OverlayList* BMKOverlayMng::getBubbleOverlayData(int32_t key) const {
    Overlay_CheckMainThread("getBubbleOverlayData");
    return find(poiOverlayDatas_, key);
}

std::shared_ptr<BMKOverlayBase> BMKOverlayMng::getOnePOIOverlay_index(int32_t key, int64_t index) const {
    Overlay_CheckMainThread("getOnePOIOverlay_index");
    const OverlayList* group = find(poiOverlayDatas_, key);
    if (!group || index < 0 || static_cast<uint64_t>(index) >= group->size()) return nullptr;
    return (*group)[static_cast<size_t>(index)];
}

const BubbleGraphicList* BMKOverlayMng::getBubbleGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getBubbleGraphicData");
    return find(graphicBubbleDatas_, key);
}

void BMKOverlayMng::removeAnnotationsByType(int32_t key) {
    Overlay_CheckMainThread("removeAnnotationsByType");
    if (poiOverlayDatas_.erase(key) > 0) graphicBubbleDatas_.erase(key);
    // Graphics filed without a group of their own go with the last group.
    if (poiOverlayDatas_.empty()) graphicBubbleDatas_.clear();
}

void BMKOverlayMng::removeAllAnnotations() {
    Overlay_CheckMainThread("removeAllAnnotations");
    poiOverlayDatas_.clear();
    graphicBubbleDatas_.clear();
}

void BMKOverlayMng::addOneOverlay_category(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t key) {
    Overlay_CheckMainThread("addOneOverlay_category");
    if (!overlay) return;
    addBubbleData_datas(key, {overlay});
    BubbleGraphicList& graphics = graphicBubbleDatas_[key];
    if (graphics.empty() || !graphics.front()) graphics.assign(1, std::make_shared<PointGraphicData>());
    BMKOverlayTextureMng::Instance().addOneOverlay_overlayData(*overlay, *graphics.front());
}

void BMKOverlayMng::deleteLastOverlay(int32_t key) {
    Overlay_CheckMainThread("deleteLastOverlay");
    const auto found = graphicBubbleDatas_.find(key);
    if (found == graphicBubbleDatas_.end() || found->second.empty() || !found->second.front()) return;
    BMKOverlayTextureMng::Instance().deleteLastOverlayData(*found->second.front());
}

// --- line and single-line groups -----------------------------------------------------------

void BMKOverlayMng::addGraphicLineData_datas(int32_t key, const LineOverlayList& lines) {
    Overlay_CheckMainThread("addGraphicLineData_datas");
    append(graphicLineData_, key, lines);
}

const LineOverlayList* BMKOverlayMng::getLineGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getLineGraphicData");
    return find(graphicLineData_, key);
}

void BMKOverlayMng::removeLineDataByType(int32_t key) {
    Overlay_CheckMainThread("removeLineDataByType");
    graphicLineData_.erase(key);
}

void BMKOverlayMng::addGraphicSigleLineData_datas(int32_t key, const SingleLineList& lines) {
    Overlay_CheckMainThread("addGraphicSigleLineData_datas");
    append(graphicSigleLineData_, key, lines);
}

const SingleLineList* BMKOverlayMng::getSigleLineGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getSigleLineGraphicData");
    return find(graphicSigleLineData_, key);
}

void BMKOverlayMng::removeSigleLineDataByType(int32_t key) {
    Overlay_CheckMainThread("removeSigleLineDataByType");
    graphicSigleLineData_.erase(key);
}

void BMKOverlayMng::addSingleLinePoint_category(const GeoLocation& coordinate, int32_t key) {
    Overlay_CheckMainThread("addSingleLinePoint_category");
    const auto found = graphicSigleLineData_.find(key);
    if (found != graphicSigleLineData_.end() && !found->second.empty()) {
        found->second.front()->addSingleLinePoint(coordinate);
        return;
    }
    auto line = std::make_shared<BMKSingleLineOverlay>();
    line->addSingleLinePoint(coordinate);
    addGraphicSigleLineData_datas(key, {line});
}

void BMKOverlayMng::deleteLastSingleLinePoint(int32_t key) {
    Overlay_CheckMainThread("deleteLastSingleLinePoint");
    const auto found = graphicSigleLineData_.find(key);
    if (found == graphicSigleLineData_.end() || found->second.empty()) return;
    found->second.front()->deleteLastSingleLinePoint();
}

// --- popup, delegate, dictionaries ---------------------------------------------------------

void BMKOverlayMng::makeOverlayPopup_bLines(const TxtGraphicData& item, bool lines) {
    Overlay_CheckMainThread("makeOverlayPopup_bLines");
    popupOverlay_->makeOverlayPopup_lines(item, lines);
}

void BMKOverlayMng::setOverlayOfPopup(std::shared_ptr<BMKOverlayBase> overlay) {
    Overlay_CheckMainThread("setOverlayOfPopup");
    popupOverlay_->setBaseOverlay(std::move(overlay));
}

void BMKOverlayMng::deleteOverlayPopup() {
    Overlay_CheckMainThread("deleteOverlayPopup");
    popupOverlay_->setPopupData(nullptr);
    popupOverlay_->setBaseOverlay(nullptr);
}

void BMKOverlayMng::setOverlayMngDelegate(overlayMngDelegate* delegate) {
    Overlay_CheckMainThread("setOverlayMngDelegate");
    overlayDelegate_ = delegate;
}

std::map<int32_t, OverlayList>& BMKOverlayMng::poiOverlayDatas() {
    Overlay_CheckMainThread("poiOverlayDatas");
    return poiOverlayDatas_;
}

std::map<int32_t, BubbleGraphicList>& BMKOverlayMng::graphicBubbleDatas() {
    Overlay_CheckMainThread("graphicBubbleDatas");
    return graphicBubbleDatas_;
}

std::map<int32_t, LineOverlayList>& BMKOverlayMng::graphicLineData() {
    Overlay_CheckMainThread("graphicLineData");
    return graphicLineData_;
}

std::map<int32_t, SingleLineList>& BMKOverlayMng::graphicSigleLineData() {
    Overlay_CheckMainThread("graphicSigleLineData");
    return graphicSigleLineData_;
}

int32_t BMKOverlayMng::currentMapScale() const {
    if (mapScaleSource_) return mapScaleSource_();
    return frameView_ ? frameView_->iMapScale : kMapFirstScale;
}
