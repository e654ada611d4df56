// Fuzzes the style tables: the input is written as each of the seven tables of a style
// folder (each parser takes the text meant for another too), the tables are loaded as
// the map loads them and asked what the map asks.
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "map/style/ConfigurationDrawPara.h"
#include "map/style/ElementDrawPara.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                             "polygon.txt", "polyline.txt"})
        fuzzfiles::write(name, data, size);
    const std::string folder = fuzzfiles::folder().string();
    ConfigurationDrawPara tables;
    tables.LoadDrawParam(folder, 2.0f);
    PointDrawPara points;
    points.LoadDrawParam(folder, 2.0f);
    PolygonDrawPara areas;
    areas.LoadDrawParam(folder, 2.0f);
    PolylineDrawPara lines;
    lines.LoadDrawParam(folder, 2.0f);

    for (const auto& [maxScale, scale] : tables.scales()) {
        tables.getTeleLevelByMapScale(maxScale);
        tables.getZoomLevelByMapScale(maxScale);
        int32_t next = 0;
        tables.getNextMapScale_isUp_nextScale(maxScale, true, &next);
        tables.getNextMapScale_isUp_nextScale(maxScale, false, &next);
        tables.getScaleByMapScaleRate_scaleRate(maxScale, 1.5f);
        tables.getMapScaleByTeleScale_zoomScale(scale.iDataLevel, scale.iZoomLevel);
        points.getPointPara(scale.iScaleID, 1);
        areas.getPolygonPara(scale.iScaleID, 1);
        lines.getPolylinePara(scale.iScaleID, 1);
    }
    int32_t largest = 0;
    tables.getMaxMapScale(&largest);
    tables.getLineTypePara(1);
    tables.getDayColorByColorID(1);
    return 0;
}
