/*
 * Fills the map control's label hooks with captureless lambdas that narrow a generic layer to a
 * point layer and forward to it, then installs the point pass.
 */
#include "map/labels/MapLabelHooks.h"

#include "map/control/MapControlHooks.h"
#include "map/labels/PointGraphicData.h"
#include "map/labels/PointPass.h"
#include "platform/gl/GLES2.h"

void MapLabels_Attach(MapControlHooks& hooks) {
    hooks.isAlongRoadLayer = [](const GraphicData& layer) {
        const PointGraphicData* points = PointGraphicData::cast(&layer);
        return points && points->isAlongRoadLayer();
    };
    hooks.typeSetLabels = [](const MapPointLayers& layers, const MapPointLayers& previous, const MapViewDrawPar& view,
                             const std::optional<RectF>& cursorMark) {
        PointGraphicData::typeSet_drawPointDatas_WithViewPar(layers, previous, view, cursorMark);
    };
    hooks.drawPointLayer = [](GraphicData& layer, MapDrawPar& par) {
        // The atlas holds premultiplied colour, so the source factor is one; multiplying by alpha
        // again would darken soft edges.
        if (PointGraphicData* points = PointGraphicData::cast(&layer)) points->draw_sfactor_dfactor(par, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };
    MapLabels_InstallPointPass();
}
