/*
 * Reads the style's text files into tables of colours, scales and line patterns, and answers
 * lookups in them. LoadDrawParam fills the tables for one screen scale, which is worked into the
 * pixel sizes, so they fit only that scale. Lookups by map scale need an exact entry, while
 * stepping between scales goes through the fixed step list, limited to as many steps as the table
 * has entries. The draw mode is kept apart from the tables and wakes its listeners when it
 * changes.
 */
#include "map/style/ConfigurationDrawPara.h"

#include <algorithm>

#include "engine/config/Config.h"
#include "map/change/MapChangeHook.h"
#include "map/grid/MapScreen.h"
#include "map/style/DrawParaInterface.h"
#include "map/style/StyleFile.h"
#include "map/style/StyleTablesSlot.h"

using namespace pellox::map;

namespace {

// Both the id and the colour are hexadecimal. A repeated id keeps its last colour, and short rows
// are skipped.
void loadColours(const std::string& path, std::unordered_map<int32_t, uint32_t>* table) {
    for (const auto& row : readStyleRows(path)) {
        if (row.size() < 2) continue;
        (*table)[parseHex(row[0])] = static_cast<uint32_t>(parseHex(row[1]));
    }
}

// Only the first n steps exist for a table of n entries.
int usableSteps(const ConfigurationDrawPara& tables) { return std::min(tables.scaleCount(), kMapScaleStepCount); }

}  // namespace

void ConfigurationDrawPara::setMapViewDrawMode(int mode) {
    // The exchange returns the old mode in the same atomic step, so setting the mode already in
    // force wakes nobody.
    if (iMapViewDrawMode.exchange(mode, std::memory_order_relaxed) != mode) drawModeChanged().changed();
}

MapChangeHook& ConfigurationDrawPara::drawModeChanged() {
    static MapChangeHook* hook = new MapChangeHook();  // lives for the process, like the maps it wakes
    return *hook;
}

void StyleScale_UnitsPerPixel(int32_t mapScale, float screenScale, float* lon, float* lat) {
    // At map scale 100 and screen scale 2 this is 130, giving 10779 / 130 = 82.9 longitude and
    // 8301 / 130 = 63.9 latitude units per pixel. A screen scale of 0 would divide by zero.
    const double perPixel = screenScale * 6.5 * 10.0;
    *lon = static_cast<float>(mapScale / 100.0 * 10779.0 / perPixel);
    *lat = static_cast<float>(mapScale / 100.0 * 8301.0 / perPixel);
}

ConfigurationDrawPara& ConfigurationDrawPara::instance() {
    // Never destroyed: the parse thread may still read the tables while exit runs.
    static auto* slot = new StyleTablesSlot<ConfigurationDrawPara>;
    return slot->get(UPF_Config_GetResPath(), MapScreen_Get().scale);
}

void ConfigurationDrawPara::LoadDrawParam(const std::string& folder, float screenScale) {
    m_screenScale = screenScale;
    loadColours(styleFilePath(folder, "dayColor.txt"), &dicDayColor);
    loadColours(styleFilePath(folder, "nightColor.txt"), &dicNightColor);

    for (const auto& row : readStyleRows(styleFilePath(folder, "scale1.txt"))) {
        if (row.size() < 4) continue;
        ScalePara s;
        s.iScaleID = parseHex(row[0]);
        s.iMaxScale = parseDec(row[1]);
        s.iDataLevel = parseDec(row[2]);
        s.iZoomLevel = parseDec(row[3]);
        StyleScale_UnitsPerPixel(s.iMaxScale, screenScale, &s.fLonPerPiexl, &s.fLatPerPiexl);
        // Keyed by the scale value, not the id, because lookups start from the scale being drawn.
        dicScale[s.iMaxScale] = s;
    }

    for (const auto& row : readStyleRows(styleFilePath(folder, "lineType.txt"))) {
        if (row.size() < 2) continue;
        LineTypePara t;
        t.iLineTypeCode = parseHex(row[0]);
        // At screen scale 2, "4,1;4,0" gives a drawn segment and a gap, each 4 * 6.5 * 2 = 52
        // wide.
        for (const auto& segment : splitPieces(row[1], ';')) {
            // Further segments are dropped, as the record's array has no room for them.
            if (t.iDrawSegmentCnt == kLineTypeMaxSegments) break;
            const auto values = splitPieces(segment, ',');
            if (values.empty()) continue;
            LineTypeSegment& s = t.pstDrawMode[t.iDrawSegmentCnt++];
            s.fDrawWidth = static_cast<float>(parseFloat(values[0]) * 6.5 * screenScale);
            // A segment without a flag counts as a gap.
            s.bIsDraw = values.size() > 1 ? static_cast<uint8_t>(parseDec(values[1])) : 0;
        }
        dicLineType[t.iLineTypeCode] = t;
    }
}

int32_t ConfigurationDrawPara::getMapScaleIDByMapScale(int32_t mapScale) const {
    const ScalePara* s = scaleParaOf(mapScale);
    return s ? s->iScaleID : -1;
}

uint32_t ConfigurationDrawPara::getDayColorByColorID(int32_t colorId) const {
    auto it = dicDayColor.find(colorId);
    // An unknown id gives 0, which a caller cannot tell from a stored colour of 0.
    return it == dicDayColor.end() ? 0 : it->second;
}

uint32_t ConfigurationDrawPara::getNightColorByColorID(int32_t colorId) const {
    auto it = dicNightColor.find(colorId);
    return it == dicNightColor.end() ? 0 : it->second;
}

const LineTypePara* ConfigurationDrawPara::getLineTypePara(int32_t code) const {
    auto it = dicLineType.find(code);
    // The pointer leads into the table itself, not to a copy.
    return it == dicLineType.end() ? nullptr : &it->second;
}

const ScalePara* ConfigurationDrawPara::scaleParaOf(int32_t mapScale) const {
    auto it = dicScale.find(mapScale);
    return it == dicScale.end() ? nullptr : &it->second;
}

int ConfigurationDrawPara::getTeleLevelByMapScale(int32_t mapScale) const {
    const ScalePara* s = scaleParaOf(mapScale);
    return s ? s->iDataLevel : -1;
}

int ConfigurationDrawPara::getZoomLevelByMapScale(int32_t mapScale) const {
    const ScalePara* s = scaleParaOf(mapScale);
    return s ? s->iZoomLevel : -1;
}

int32_t ConfigurationDrawPara::getMapScaleByTeleScale_zoomScale(int dataLevel, int zoomLevel) const {
    // A linear search; if several scales share both levels, the first in the table's order wins.
    for (const auto& [scale, s] : dicScale) {
        if (s.iDataLevel == dataLevel && s.iZoomLevel == zoomLevel) return scale;
    }
    return -1;
}

int ConfigurationDrawPara::getNextMapScale_isUp_nextScale(int32_t mapScale, bool up, int32_t* next) const {
    const ScalePara* s = scaleParaOf(mapScale);
    // An unknown scale leaves *next untouched, unlike the ends of the range, which set it to -1.
    if (!s) return -1;
    const int k = s->iScaleID;
    const int wanted = up ? k + 1 : k - 1;
    // Ids count from 1, so id 3 going up reads kMapScaleSteps[3], the fourth step. The checks on
    // wanted keep the index inside the array even when the file holds an id out of range.
    if ((up && k >= usableSteps(*this)) || (!up && k <= 1) || wanted < 1 || wanted > kMapScaleStepCount) {
        *next = -1;
        return -1;
    }
    *next = kMapScaleSteps[wanted - 1];
    return 0;
}

int ConfigurationDrawPara::getMaxMapScale(int32_t* out) const {
    // An empty table gives -1 in *out, though the method still returns 0.
    const int n = usableSteps(*this);
    *out = n > 0 ? kMapScaleSteps[n - 1] : -1;
    return 0;
}

int32_t ConfigurationDrawPara::getScaleByMapScaleRate_scaleRate(int32_t mapScale, float rate) const {
    int32_t largest = 0;
    getMaxMapScale(&largest);
    if (mapScale <= kMapScaleSteps[0]) return kMapScaleSteps[0];
    if (mapScale >= largest) return largest;
    const int n = usableSteps(*this);
    // Relies on ascending steps. Between steps of 20 and 50, a scale of 30 gives 50 for a rate of
    // 0.8 and 20 for 1.2. A scale exactly on a step matches first as the upper end, so with 10
    // before it, 20 gives 20 or 10.
    for (int i = 0; i + 1 < n; ++i) {
        const int32_t lower = kMapScaleSteps[i];
        const int32_t upper = kMapScaleSteps[i + 1];
        if (lower <= mapScale && mapScale <= upper) return rate < 1.0f ? upper : lower;
    }
    return -1;
}
