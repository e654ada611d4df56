/*
 * Fills the point, polygon and polyline tables from their text files. Each row long enough becomes
 * one record, filed under the scale ids in its last column read; sizes become pixels during the
 * load, so lookups need no further conversion. Callers reach the tables through instance(), which
 * passes the current resource folder and screen scale to a slot on each call.
 */
#include "map/style/ElementDrawPara.h"

#include <algorithm>
#include <cmath>

#include "engine/config/Config.h"
#include "map/grid/MapScreen.h"
#include "map/style/StyleFile.h"
#include "map/style/StyleTablesSlot.h"

using namespace pellox::map;

namespace {

// A style size in units of 6.5 points, in pixels of the screen.
double toPixels(const std::string& size, float screenScale) {
    // Size "2" on a screen of scale 2 gives 2 * 6.5 * 2 = 26 pixels.
    return parseFloat(size) * 6.5 * screenScale;
}

// The same as a whole number: a size no screen has (or no number) is cut to a range
// that any later sum stays within.
int32_t toWholePixels(const std::string& size, float screenScale) {
    // The fraction is cut off: "1" at scale 1.5 is 9.75 and becomes 9. NaN needs its own test,
    // since clamp lets it through and converting it to an integer is undefined.
    const double pixels = toPixels(size, screenScale);
    return std::isnan(pixels) ? 0 : static_cast<int32_t>(std::clamp(pixels, -1.0e6, 1.0e6));
}

// The ids are hexadecimal: "1,9,A" gives 1, 9 and 10.
std::vector<int32_t> scaleIds(const std::string& column) {
    std::vector<int32_t> ids;
    for (const auto& piece : splitPieces(column, ',')) ids.push_back(parseHex(piece));
    return ids;
}

// The static belongs to the template instance, so each table type has a slot of its own.
template <class Tables>
Tables& loadedInstance() {
    // Never destroyed: the parse thread may still read the tables while exit runs.
    static auto* slot = new StyleTablesSlot<Tables>;
    return slot->get(UPF_Config_GetResPath(), MapScreen_Get().scale);
}

}  // namespace

PointDrawPara& PointDrawPara::instance() {
    return loadedInstance<PointDrawPara>();
}
PolygonDrawPara& PolygonDrawPara::instance() {
    return loadedInstance<PolygonDrawPara>();
}
PolylineDrawPara& PolylineDrawPara::instance() {
    return loadedInstance<PolylineDrawPara>();
}

void PointDrawPara::LoadDrawParam(const std::string& folder, float screenScale) {
    for (const auto& row : readStyleRows(styleFilePath(folder, "point.txt"))) {
        // Columns are taken by position and empty ones vanish in the split, so a blank cell would
        // shift the later values to the left.
        if (row.size() < 9) continue;
        auto p = std::make_shared<PointPara>();
        p->iClassCode = parseHex(row[0]);
        p->iSize = toWholePixels(row[1], screenScale);
        p->iFaceColorID = parseHex(row[2]);
        p->iHaloColorID = parseHex(row[3]);
        p->iBackColorID = parseHex(row[4]);
        p->iBackTextureID = parseHex(row[5]);
        p->iBackBmpFlag = parseDec(row[6]);
        const auto margins = splitPieces(row[7], ',');
        // A first margin of -1 leaves both at 0, even if a second is given. A single margin sets
        // only the first.
        if (!margins.empty() && parseDec(margins[0]) != -1) {
            p->aiBackBmpPara[0] = parseDec(margins[0]);
            if (margins.size() > 1) p->aiBackBmpPara[1] = parseDec(margins[1]);
        }
        dicPointPara.add(p, p->iClassCode, scaleIds(row[8]));
    }
}

void PolygonDrawPara::LoadDrawParam(const std::string& folder, float screenScale) {
    for (const auto& row : readStyleRows(styleFilePath(folder, "polygon.txt"))) {
        if (row.size() < 6) continue;
        auto p = std::make_shared<PolygonPara>();
        p->iLayerNO = parseHex(row[0]);
        p->iFaceColorID = parseHex(row[1]);
        // Kept at full width, unlike the polyline widths, which are halved.
        p->fBorderWidth = static_cast<float>(toPixels(row[2], screenScale));
        p->iBorderColorID = parseHex(row[3]);
        p->iTextureID = parseHex(row[4]);
        dicPolygonPara.add(p, p->iLayerNO, scaleIds(row[5]));
    }
}

void PolylineDrawPara::LoadDrawParam(const std::string& folder, float screenScale) {
    for (const auto& row : readStyleRows(styleFilePath(folder, "polyline.txt"))) {
        if (row.size() < 11) continue;
        auto p = std::make_shared<PolylinePara>();
        p->iLayerNO = parseHex(row[0]);
        // Half of the full width: "1" at scale 2 is 13 pixels and is stored as 6.5.
        p->fFaceWidth = static_cast<float>(toPixels(row[1], screenScale) / 2.0);
        p->iFaceColorID = parseHex(row[2]);
        p->iFaceStyle = parseHex(row[3]);
        p->fBorderWidth = static_cast<float>(toPixels(row[4], screenScale) / 2.0);
        p->iBorderColorID = parseHex(row[5]);
        p->iBorderStyle = parseHex(row[6]);
        p->iFaceTextureID = parseHex(row[7]);
        p->iPointTextureID = parseHex(row[8]);
        p->iDistance = parseHex(row[9]);
        dicPolylinePara.add(p, p->iLayerNO, scaleIds(row[10]));
    }
}
