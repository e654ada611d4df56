/*
 * Answers the map's style questions by chaining lookups, keeping no state of its own. A map scale
 * is first turned into a scale id by the configuration table; that id and a point kind or layer
 * code then pick a record in the point, polygon or polyline table. Colour ids in the record are
 * resolved last, through the day or night table. When no record is found, the style getters return
 * with the caller's structure as it was, so defaults must be in place before the call.
 */
#include "map/style/DrawParaInterface.h"

#include "map/grid/BlockGrid.h"
#include "map/grid/MapScreen.h"
#include "map/style/ConfigurationDrawPara.h"
#include "map/style/ElementDrawPara.h"

using namespace pellox::map;

namespace {

ConfigurationDrawPara& config() {
    return ConfigurationDrawPara::instance();
}

// A mode other than 0 and 1 gives 0, the same value as a colour id the table lacks, so callers
// cannot tell the two cases apart.
uint32_t colourOf(int32_t colorId, int mode) {
    if (mode == 0) return config().getDayColorByColorID(colorId);
    if (mode == 1) return config().getNightColorByColorID(colorId);
    return 0;
}

}  // namespace

void DrawParaInterface::setMapViewDrawMode(int mode) {
    ConfigurationDrawPara::setMapViewDrawMode(mode);
}
int DrawParaInterface::getMapViewDrawMode() {
    return ConfigurationDrawPara::getMapViewDrawMode();
}

int32_t DrawParaInterface::getParceWidthByTeleLevel(int level) {
    return blockWidth(level);
}
int32_t DrawParaInterface::getParceHightByTeleLevel(int level) {
    return blockHeight(level);
}

bool DrawParaInterface::getLonAndLatPerPiexl_lon_lat(int32_t mapScale, float* lon, float* lat) {
    const ScalePara* s = config().scaleParaOf(mapScale);
    if (!s) return false;
    *lon = s->fLonPerPiexl;
    *lat = s->fLatPerPiexl;
    return true;
}

// Takes the screen scale of the moment, while the table's own values were worked out with the
// scale passed to its load.
void DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(int32_t mapScale, float* lon, float* lat) {
    StyleScale_UnitsPerPixel(mapScale, MapScreen_Get().scale, lon, lat);
}

int DrawParaInterface::getTeleLevelByMapScale(int32_t mapScale) {
    return config().getTeleLevelByMapScale(mapScale);
}

int DrawParaInterface::getZoomLevelByMapScale(int32_t mapScale) {
    return config().getZoomLevelByMapScale(mapScale);
}

int32_t DrawParaInterface::getMapScaleByTeleScale_zoomScale(int dataLevel, int zoomLevel) {
    return config().getMapScaleByTeleScale_zoomScale(dataLevel, zoomLevel);
}

int DrawParaInterface::getNextMapScale_isUp_nextScale(int32_t mapScale, bool up, int32_t* next) {
    return config().getNextMapScale_isUp_nextScale(mapScale, up, next);
}

int DrawParaInterface::getMaxMapScale(int32_t* out) {
    return config().getMaxMapScale(out);
}

// Read from the fixed steps and not from the loaded table, so it gives 10 and returns 0 even when
// no scale table was found.
int DrawParaInterface::getMinMapScale(int32_t* out) {
    *out = kMapScaleSteps[0];
    return 0;
}

int32_t DrawParaInterface::getScaleByMapScaleRate_scaleRate(int32_t mapScale, float rate) {
    return config().getScaleByMapScaleRate_scaleRate(mapScale, rate);
}

void DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(int32_t kind, int32_t mapScale,
                                                                        FontInf* font, FontColorInf* colour) {
    const int32_t scaleId = config().getMapScaleIDByMapScale(mapScale);
    const PointPara* p = PointDrawPara::instance().getPointPara(scaleId, kind);
    if (!p) return;
    font->iFontW = p->iSize;
    font->iFontH = p->iSize;
    // Read once into a local, so the test and the colour choice agree even if the mode is switched
    // in between. In another mode the caller's colour stays, while the margins below are still
    // copied.
    const int mode = ConfigurationDrawPara::getMapViewDrawMode();
    if (mode == 0 || mode == 1) colour->iForeColor = static_cast<int32_t>(colourOf(p->iFaceColorID, mode));
    colour->aiBackBmpPara[0] = p->aiBackBmpPara[0];
    colour->aiBackBmpPara[1] = p->aiBackBmpPara[1];
}

void DrawParaInterface::getPolygonPara_mapScale_drawPara(int32_t layerCode, int32_t mapScale,
                                                         PolylineDrawInfo* out) {
    const int32_t scaleId = config().getMapScaleIDByMapScale(mapScale);
    const PolygonPara* p = PolygonDrawPara::instance().getPolygonPara(scaleId, layerCode);
    if (!p) return;
    const int mode = ConfigurationDrawPara::getMapViewDrawMode();
    // Width and draw flag of entry 1, and the whole of entry 0, keep what the caller put there.
    if (mode == 0 || mode == 1) out->stDrawInfo[1].iColor = colourOf(p->iFaceColorID, mode);
}

void DrawParaInterface::getPolylinePara_mapScale_drawPara(int32_t layerCode, int32_t mapScale,
                                                          PolylineDrawInfo* out) {
    getPolylinePara_mapScale_drawPara_dayFlag(layerCode, mapScale, out, ConfigurationDrawPara::getMapViewDrawMode());
}

// The caller chooses the colours by flag, independent of the current draw mode.
void DrawParaInterface::getPolylinePara_mapScale_drawPara_dayFlag(int32_t layerCode, int32_t mapScale,
                                                                  PolylineDrawInfo* out, int flag) {
    const int32_t scaleId = config().getMapScaleIDByMapScale(mapScale);
    const PolylinePara* p = PolylineDrawPara::instance().getPolylinePara(scaleId, layerCode);
    if (!p) return;
    PolylineDrawEntry& face = out->stDrawInfo[1];
    face.fWidth = p->fFaceWidth;
    face.iColor = colourOf(p->iFaceColorID, flag);
    // The flag is raised here but not lowered, so a structure reused for another layer keeps a 1
    // from before; the same holds for the border.
    if (p->fFaceWidth > 0.0f) face.iDrawFlag = 1;
    PolylineDrawEntry& border = out->stDrawInfo[0];
    border.fWidth = p->fBorderWidth;
    border.iColor = colourOf(p->iBorderColorID, flag);
    if (p->fBorderWidth > 0.0f) border.iDrawFlag = 1;
}

// Judged by the style at map scale 10 alone, whatever scale is on screen. A layer without a style
// there counts as not solid.
bool DrawParaInterface::bPolylineIsSolid(int32_t layerCode) {
    const int32_t scaleId = config().getMapScaleIDByMapScale(10);
    const PolylinePara* p = PolylineDrawPara::instance().getPolylinePara(scaleId, layerCode);
    return p && p->iFaceStyle == 1;
}

// Goes from the layer to its face style, and from that code to the line type; a miss at either
// step gives nullptr. In the order of kMapScaleSteps, scale id 10 belongs to map scale 10000.
const LineTypePara* DrawParaInterface::getLineTypePara(int32_t layerCode) {
    // The layer is looked up under scale id 10 itself, not under the id of map scale 10.
    const PolylinePara* p = PolylineDrawPara::instance().getLineTypeInfo_mapScale(layerCode, 10);
    return p ? config().getLineTypePara(p->iFaceStyle) : nullptr;
}
