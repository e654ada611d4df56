/*
 * Splits each record list of a parsed block into road names and other labels, and has every
 * non-empty group analysed into a point layer of its own. The source block is only read; the
 * layers go into a new block under the same identifier.
 */
#include "map/labels/PointPass.h"

#include <algorithm>

#include "map/block/MapViewDataParse.h"
#include "map/data/MapDataHooks.h"
#include "map/labels/PointGraphicData.h"

namespace {

constexpr int32_t kAlongLineShape = 26;

// A road name needs a line to run along: a one-point record of that shape is an ordinary
// label, so that a layer of road names holds nothing else.
bool isRoadName(const PointData& record) {
    // The shorter coordinate array counts: three x values with one y make one usable point, so
    // that record joins the ordinary labels.
    return record.iShapFlag == kAlongLineShape && std::min(record.arPointX.size(), record.arPointY.size()) >= 2;
}

void addLayer(ElementData& out, const BlockID& id, const std::vector<PointData>& records) {
    if (records.empty()) return;
    auto layer = std::make_shared<PointGraphicData>(id);
    layer->analysis(records);
    out.elementDataArray.push_back(std::move(layer));
}

}  // namespace

std::shared_ptr<MapViewDataParse> MapViewDataParse_parsePointGraphicData(const MapViewDataParse& viewData) {
    auto text = std::make_shared<MapViewDataParse>();
    text->pcBlockId = viewData.pcBlockId;
    for (const ElementData& layer : viewData.elementDataArray) {
        if (layer.elementPointDataArray.empty()) continue;
        ElementData out(layer.bDispLevel);
        for (const std::vector<PointData>& list : layer.elementPointDataArray) {
            std::vector<PointData> along, others;
            for (const PointData& record : list) (isRoadName(record) ? along : others).push_back(record);
            addLayer(out, viewData.pcBlockId, along);
            addLayer(out, viewData.pcBlockId, others);
        }
        // A layer whose record lists are all empty still gets its element, with nothing drawable
        // in it.
        text->elementDataArray.push_back(std::move(out));
    }
    return text;
}

void MapLabels_InstallPointPass() {
    MapData_SetPointPass(&MapViewDataParse_parsePointGraphicData);
}
