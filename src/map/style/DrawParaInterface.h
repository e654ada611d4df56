// The front through which the map asks for scales, data levels, units per pixel,
// colours, fonts and line styles. Each operation reads the process-wide style tables.
#pragma once

#include <cstdint>

#include "map/style/StyleRecords.h"

// The fixed map-scale steps, in the order of their scale ids 1 to 16.
inline constexpr int kMapScaleStepCount = 16;
inline constexpr int32_t kMapScaleSteps[kMapScaleStepCount] = {
    10, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 500000, 1000000};

class DrawParaInterface {
  public:
    static void setMapViewDrawMode(int mode);
    static int getMapViewDrawMode();

    static int32_t getParceWidthByTeleLevel(int level);
    static int32_t getParceHightByTeleLevel(int level);

    // Units per pixel of a scale step; false (outputs untouched) for a scale without entry.
    static bool getLonAndLatPerPiexl_lon_lat(int32_t mapScale, float* lon, float* lat);
    // The same formula for any map scale, with the current screen scale.
    static void calcLonAndLatPerPiexlByMapScale_lon_lat(int32_t mapScale, float* lon, float* lat);
    // -1 for a map scale without entry.
    static int getTeleLevelByMapScale(int32_t mapScale);
    static int getZoomLevelByMapScale(int32_t mapScale);
    // The first scale (smallest) with both levels equal, or -1.
    static int32_t getMapScaleByTeleScale_zoomScale(int dataLevel, int zoomLevel);
    // 0 and the next step up or down, or -1 at either end or for a scale without entry.
    static int getNextMapScale_isUp_nextScale(int32_t mapScale, bool up, int32_t* next);
    static int getMaxMapScale(int32_t* out);
    static int getMinMapScale(int32_t* out);
    // The step a pinch settles on: the upper neighbour when the fingers closed (rate
    // below 1), else the lower one.
    static int32_t getScaleByMapScaleRate_scaleRate(int32_t mapScale, float rate);

    static void getFontInfoAndColor_mapScale_fontInfo_fontColor(int32_t kind, int32_t mapScale, FontInf* font,
                                                                FontColorInf* colour);
    static void getPolygonPara_mapScale_drawPara(int32_t layerCode, int32_t mapScale, PolylineDrawInfo* out);
    static void getPolylinePara_mapScale_drawPara(int32_t layerCode, int32_t mapScale, PolylineDrawInfo* out);
    // flag 0 day colours, 1 night colours, any other value colour 0.
    static void getPolylinePara_mapScale_drawPara_dayFlag(int32_t layerCode, int32_t mapScale,
                                                          PolylineDrawInfo* out, int flag);
    static bool bPolylineIsSolid(int32_t layerCode);
    static const LineTypePara* getLineTypePara(int32_t layerCode);
};
