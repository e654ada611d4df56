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

// A group that exists but is empty comes back as a pointer to an empty list; null means the key
// has no group. The pointer lasts until that group is erased, since std::map keeps its nodes in
// place.
template <typename List>
const List* find(const std::map<int32_t, List>& groups, int32_t key) {
    const auto found = groups.find(key);
    return found == groups.end() ? nullptr : &found->second;
}

// Appends to the key's group, creating it; null entries are left out. Whether any was
// appended.
template <typename List>
bool append(std::map<int32_t, List>& groups, int32_t key, const List& items) {
    // The group is created even when every item is null: the key then finds an empty list, though
    // no change is reported.
    List& group = groups[key];
    const size_t before = group.size();
    for (const auto& item : items) {
        if (item) group.push_back(item);
    }
    return group.size() != before;
}

}  // namespace

BMKOverlayMng& BMKOverlayMng::Instance() {
    static BMKOverlayMng instance;
    return instance;
}

// The popup gets the address of changed_ to report through, so the popup methods below don't raise
// a change themselves.
BMKOverlayMng::BMKOverlayMng() : popupOverlay_(std::make_unique<BMKPopupOverlay>(&changed_)) {}
BMKOverlayMng::~BMKOverlayMng() = default;

// --- bubble groups ------------------------------------------------------------------------

void BMKOverlayMng::addBubbleData_datas(int32_t key, const OverlayList& overlays) {
    Overlay_CheckMainThread("addBubbleData_datas");
    if (append(poiOverlayDatas_, key, overlays)) changed_.changed();
}

const OverlayList* BMKOverlayMng::getBubbleOverlayData(int32_t key) const {
    Overlay_CheckMainThread("getBubbleOverlayData");
    return find(poiOverlayDatas_, key);
}

std::shared_ptr<BMKOverlayBase> BMKOverlayMng::getOnePOIOverlay_index(int32_t key, int64_t index) const {
    Overlay_CheckMainThread("getOnePOIOverlay_index");
    const OverlayList* group = find(poiOverlayDatas_, key);
    // The negative test comes before the cast to unsigned, where -1 would turn into a huge number.
    if (!group || index < 0 || static_cast<uint64_t>(index) >= group->size()) return nullptr;
    return (*group)[static_cast<size_t>(index)];
}

const BubbleGraphicList* BMKOverlayMng::getBubbleGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getBubbleGraphicData");
    return find(graphicBubbleDatas_, key);
}

// Graphics go with the overlay group of their key. With overlays under 1 and 2 and graphics under
// 1, 2 and 3, removing 1 leaves graphics 2 and 3, and removing 2 then clears 3 as well. A key
// without an overlay group keeps its graphics while other groups remain.
void BMKOverlayMng::removeAnnotationsByType(int32_t key) {
    Overlay_CheckMainThread("removeAnnotationsByType");
    bool removed = false;
    if (poiOverlayDatas_.erase(key) > 0) {
        graphicBubbleDatas_.erase(key);
        removed = true;
    }
    // Graphics filed without a group of their own go with the last group.
    if (poiOverlayDatas_.empty() && !graphicBubbleDatas_.empty()) {
        graphicBubbleDatas_.clear();
        removed = true;
    }
    if (removed) changed_.changed();
}

void BMKOverlayMng::removeAllAnnotations() {
    Overlay_CheckMainThread("removeAllAnnotations");
    if (poiOverlayDatas_.empty() && graphicBubbleDatas_.empty()) return;
    poiOverlayDatas_.clear();
    graphicBubbleDatas_.clear();
    changed_.changed();
}

// Files the overlay in its group and adds its graphics to the first PointGraphicData of the same
// key, which is created when missing. deleteLastOverlay takes from that same first entry.
void BMKOverlayMng::addOneOverlay_category(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t key) {
    Overlay_CheckMainThread("addOneOverlay_category");
    if (!overlay) return;
    addBubbleData_datas(key, {overlay});
    BubbleGraphicList& graphics = graphicBubbleDatas_[key];
    // assign replaces the whole list, so entries behind a null front go too.
    if (graphics.empty() || !graphics.front()) graphics.assign(1, std::make_shared<PointGraphicData>());
    BMKOverlayTextureMng::Instance().addOneOverlay_overlayData(*overlay, *graphics.front());
    // Raised again, because the graphics were filled after addBubbleData_datas reported.
    changed_.changed();
}

void BMKOverlayMng::deleteLastOverlay(int32_t key) {
    Overlay_CheckMainThread("deleteLastOverlay");
    const auto found = graphicBubbleDatas_.find(key);
    if (found == graphicBubbleDatas_.end() || found->second.empty() || !found->second.front()) return;
    BMKOverlayTextureMng::Instance().deleteLastOverlayData(*found->second.front());
    changed_.changed();
}

void BMKOverlayMng::setBubbleGraphicData(int32_t key, BubbleGraphicList graphics) {
    Overlay_CheckMainThread("setBubbleGraphicData");
    // Replaces the list for the key, whether or not an overlay group exists for it; graphics
    // without one stay until the last overlay group is removed.
    graphicBubbleDatas_[key] = std::move(graphics);
    changed_.changed();
}

// --- line and single-line groups -----------------------------------------------------------

void BMKOverlayMng::addGraphicLineData_datas(int32_t key, const LineOverlayList& lines) {
    Overlay_CheckMainThread("addGraphicLineData_datas");
    if (append(graphicLineData_, key, lines)) changed_.changed();
}

const LineOverlayList* BMKOverlayMng::getLineGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getLineGraphicData");
    return find(graphicLineData_, key);
}

void BMKOverlayMng::removeLineDataByType(int32_t key) {
    Overlay_CheckMainThread("removeLineDataByType");
    if (graphicLineData_.erase(key) > 0) changed_.changed();
}

// Moves the first line of the style to the end of its group and keeps the order of the others:
// raising B in A, B, C, D gives A, C, D, B. Further lines of the same style are not moved to the
// end.
void BMKOverlayMng::raiseLine_lineStyle(int32_t key, int32_t lineStyle) {
    Overlay_CheckMainThread("raiseLine_lineStyle");
    const auto found = graphicLineData_.find(key);
    if (found == graphicLineData_.end()) return;
    LineOverlayList& group = found->second;
    const auto line = std::find_if(group.begin(), group.end(),
                                   [lineStyle](const auto& l) { return l && l->iOverlayLineType() == lineStyle; });
    // No such line, or one that is last already: nothing moves and no change is reported.
    if (line == group.end() || line + 1 == group.end()) return;
    std::rotate(line, line + 1, group.end());
    changed_.changed();
}

void BMKOverlayMng::addGraphicSigleLineData_datas(int32_t key, const SingleLineList& lines) {
    Overlay_CheckMainThread("addGraphicSigleLineData_datas");
    if (append(graphicSigleLineData_, key, lines)) changed_.changed();
}

const SingleLineList* BMKOverlayMng::getSigleLineGraphicData(int32_t key) const {
    Overlay_CheckMainThread("getSigleLineGraphicData");
    return find(graphicSigleLineData_, key);
}

void BMKOverlayMng::removeSigleLineDataByType(int32_t key) {
    Overlay_CheckMainThread("removeSigleLineDataByType");
    if (graphicSigleLineData_.erase(key) > 0) changed_.changed();
}

// The point goes to the group's first line; without a line, a new one is made with the point in it
// and filed through addGraphicSigleLineData_datas, which reports the change.
void BMKOverlayMng::addSingleLinePoint_category(const GeoLocation& coordinate, int32_t key) {
    Overlay_CheckMainThread("addSingleLinePoint_category");
    const auto found = graphicSigleLineData_.find(key);
    if (found != graphicSigleLineData_.end() && !found->second.empty()) {
        // Not tested for null: append leaves null lines out, and code that writes through
        // graphicSigleLineData() has to do the same.
        found->second.front()->addSingleLinePoint(coordinate);
        changed_.changed();
        return;
    }
    auto line = std::make_shared<BMKSingleLineOverlay>();
    line->addSingleLinePoint(coordinate);
    addGraphicSigleLineData_datas(key, {line});
}

// The line stays in its group even without points, so that the next added point goes into it
// again.
void BMKOverlayMng::deleteLastSingleLinePoint(int32_t key) {
    Overlay_CheckMainThread("deleteLastSingleLinePoint");
    const auto found = graphicSigleLineData_.find(key);
    if (found == graphicSigleLineData_.end() || found->second.empty()) return;
    found->second.front()->deleteLastSingleLinePoint();
    changed_.changed();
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
    // Held as a plain pointer and not owned: the delegate must live as long as it is set.
    overlayDelegate_ = delegate;
}

// The write happens after the request, on this thread, before the main loop's next tick.
template <typename Dictionary>
Dictionary& BMKOverlayMng::writable(Dictionary& dictionary, const char* operation) {
    // The change is reported on the request, before the caller writes. A later write through a
    // kept reference would go unreported, so ask again for each write.
    Overlay_CheckMainThread(operation);
    changed_.changed();
    return dictionary;
}

std::map<int32_t, OverlayList>& BMKOverlayMng::poiOverlayDatas() {
    return writable(poiOverlayDatas_, "poiOverlayDatas");
}

std::map<int32_t, BubbleGraphicList>& BMKOverlayMng::graphicBubbleDatas() {
    return writable(graphicBubbleDatas_, "graphicBubbleDatas");
}

std::map<int32_t, LineOverlayList>& BMKOverlayMng::graphicLineData() {
    return writable(graphicLineData_, "graphicLineData");
}

std::map<int32_t, SingleLineList>& BMKOverlayMng::graphicSigleLineData() {
    return writable(graphicSigleLineData_, "graphicSigleLineData");
}

// Asks the source when one is set, then the frame's view, and falls back to kMapFirstScale while
// there is neither. The thread is not checked here.
int32_t BMKOverlayMng::currentMapScale() const {
    if (mapScaleSource_) return mapScaleSource_();
    return frameView_ ? frameView_->iMapScale : kMapFirstScale;
}
