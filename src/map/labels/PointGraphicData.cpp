// Building a point layer: items from a block's point records, part sizes and the atlas
// packing, vertex positions, quad offsets and the index list of the shown parts.
#include "map/labels/PointGraphicData.h"

#include <algorithm>
#include <cmath>

#include "engine/os/UPF.h"
#include "map/grid/BlockGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointAtlas.h"
#include "map/style/DrawParaInterface.h"
#include "platform/foundation/Paths.h"

namespace {

using pellox::map::kBlockSteps;
using pellox::map::kGridOriginLon;

constexpr uint32_t kNightIcons = 0x0D000000;
constexpr uint32_t kDayIcons = 0x0C000000;
// The bits of this group and of the day or night group are ORed onto a kind: kind 0x10 becomes
// 0x0C170010 by day and 0x0D170010 by night.
constexpr uint32_t kMapIconGroup = 0x170000;

// Code points of a UTF-8 text, each as its own string. A character outside the basic
// plane stays whole: half of a surrogate pair would draw as garbage.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Bytes of the form 10xxxxxx continue a character, so they stay with the byte before them:
        // C3 A9 gives one string of two bytes, not two strings.
        size_t j = i + 1;
        while (j < text.size() && (static_cast<uint8_t>(text[j]) & 0xC0) == 0x80) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Block steps (0 to 255 per side, possibly beyond) to map units, held inside 32 bits.
int32_t stepToUnits(int64_t origin, int64_t span, int64_t step) {
    // The sum is taken in 64 bits before the clamp. floor rounds steps left of or below the block
    // downwards as well, where a plain cast would round them towards zero.
    const int64_t v = origin + static_cast<int64_t>(std::floor(static_cast<double>(step) * span / kBlockSteps));
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

PointGraphicData::PointGraphicData() = default;
PointGraphicData::PointGraphicData(const BlockID& id) : blockid(id) {}

PointGraphicData::~PointGraphicData() {
    releaseTexture();
}

uint32_t PointGraphicData::mapIconCode(uint32_t kind) {
    const uint32_t group = DrawParaInterface::getMapViewDrawMode() != 0 ? kNightIcons : kDayIcons;
    return kind | kMapIconGroup | group;
}

pellox::gfx::Image PointGraphicData::getIconUIImage(const TxtGraphicData& item) {
    return getIconUIImage_OffsetX_OffsetY(item, nullptr, nullptr);
}

pellox::gfx::Image PointGraphicData::getIconUIImage_OffsetX_OffsetY(const TxtGraphicData& item, int* offsetX,
                                                                    int* offsetY) {
    // The background picture comes from a resource file and has no caps, so both offsets are set
    // to 0. A path that isn't found gives an empty image.
    if (item.sKind == kKindBackground) {
        if (offsetX) *offsetX = 0;
        if (offsetY) *offsetY = 0;
        const std::string path = pellox::foundation::pathForResource("Tarvane_Background.png");
        return path.empty() ? pellox::gfx::Image() : pellox::gfx::Image::fromFile(path);
    }
    // An overlay's kind is already a complete icon code; a map label's kind needs the group bits
    // for the current draw mode.
    const uint32_t code = item.bIsOverlay == 1 ? item.sKind : mapIconCode(item.sKind);
    return ViewLibrary::GetBitmap_OffsetX_OffsetY(code, offsetX, offsetY);
}

bool PointGraphicData::bIsCanSelectTxt(uint32_t kind) {
    return kind != kKindCentred && !(kind >= 0xBF82 && kind <= 0xBF85);
}

size_t PointGraphicData::partCount() const {
    size_t n = 0;
    for (const auto& item : arTxtData) n += item->arSubTxts.size();
    return n;
}

// --- items from point records ---------------------------------------------------------

void PointGraphicData::analysis(const std::vector<PointData>& records) {
    makePointList(records);
    analysis();
}

// The order matters: sizes must be known before items are dropped, and the dropping must be done
// before vertices are counted and the atlas sized, because the bitmap and the texture coordinates
// are allocated from those numbers. Indices are not made here, since they depend on the display
// flags, which change with each placement.
void PointGraphicData::analysis() {
    std::erase_if(arTxtData, [](const auto& item) { return !item || item->arSubTxts.empty(); });
    for (const auto& item : arTxtData) std::erase(item->arSubTxts, nullptr);
    measureParts();
    dropItemsPastAtlas();
    calcVertexCnt();
    calcTextureSize();
    makeTextureBaseInfo();
    makeTexture();
    makeVertexData();
    makeOffsetData();
}

// Turns each record into one item appended to arTxtData. Positions stay in block steps until the
// last loop converts them all at once.
void PointGraphicData::makePointList(const std::vector<PointData>& records) {
    const int level = blockid.iLevel();
    const int64_t w = DrawParaInterface::getParceWidthByTeleLevel(level);
    const int64_t h = DrawParaInterface::getParceHightByTeleLevel(level);
    // Widened to 64 bits before multiplying, so a large block number cannot overflow; stepToUnits
    // does the clamping.
    const int64_t west = int64_t{blockid.iNo_x()} * w + kGridOriginLon;
    const int64_t south = int64_t{blockid.iNo_y()} * h;
    const int32_t fontScale = DrawParaInterface::getMapScaleByTeleScale_zoomScale(level, 0);

    for (const PointData& record : records) {
        // Coordinates count only in pairs; surplus values in the longer array are ignored.
        const size_t points = std::min(record.arPointX.size(), record.arPointY.size());
        if (points == 0) continue;
        auto item = std::make_shared<TxtGraphicData>();
        item->sKind = record.sTxtKind;
        item->bIconScale = record.bIconScale;
        item->bTxtScale = record.bTxtScale;
        item->bLineCnt = record.bLineCnt;
        item->bPositionInfo = record.bPositionInfo;
        item->bCanSelect = bIsCanSelectTxt(item->sKind);
        IconRecord_t icon;
        if (ViewLibrary::GetPoiIcon_frontInfo(mapIconCode(item->sKind), &icon))
            item->stIconSize = {static_cast<float>(icon.width), static_cast<float>(icon.height)};
        DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(item->sKind, fontScale, &item->stFontInf,
                                                                          &item->stFontColorInf);
        item->bIsDispText = true;

        auto part = [&](int32_t type, int32_t x, int32_t y, std::string text) {
            auto p = std::make_shared<SubTxtData>();
            p->txtType = type;
            p->sPointX = x;
            p->sPointY = y;
            p->strText = std::move(text);
            item->arSubTxts.push_back(std::move(p));
        };
        // The icon must be the first part: makeOffsetData takes part 0 of an item with an icon to
        // be the picture and the rest to be its text.
        if (item->hasIcon()) {
            part(kSubTxtIcon, record.arPointX[0], record.arPointY[0], {});
            item->bIsDispIcon = true;
        }
        // One point means a fixed label, with one part per text line at that point. Two or more
        // points describe a road, and its name is split into characters to be placed along it.
        if (points < 2) {
            const int32_t type = item->isRoadNO() ? kSubTxtFramed : kSubTxtPlain;
            for (const std::string& text : record.arTxt) {
                part(type, record.arPointX[0], record.arPointY[0], text);
                item->strFullTxt += text;
            }
        } else {
            item->bIsAlongRoadTxt = true;
            // Only the first text is used as a road's name.
            const std::string name = record.arTxt.empty() ? std::string() : record.arTxt.front();
            for (std::string& c : characters(name)) part(kSubTxtAlongChar, 0, 0, std::move(c));
            const std::vector<int32_t> xs(record.arPointX.begin(), record.arPointX.begin() + points);
            const std::vector<int32_t> ys(record.arPointY.begin(), record.arPointY.begin() + points);
            // Called while the item's positions are still in steps, because the loop below
            // converts every part and must not meet one already in map units.
            item->calcCenterPosition_arPointY(xs, ys);
            item->strFullTxt = name;
            for (size_t i = 0; i < points; ++i) {
                item->pointX.push_back(stepToUnits(west, w, xs[i]));
                item->pointY.push_back(stepToUnits(south, h, ys[i]));
            }
        }
        for (auto& p : item->arSubTxts) {
            p->sPointX = stepToUnits(west, w, p->sPointX);
            p->sPointY = stepToUnits(south, h, p->sPointY);
        }
        // A record with neither icon nor text leaves no parts and makes no item.
        if (!item->arSubTxts.empty()) arTxtData.push_back(std::move(item));
    }
}

// --- sizes and the atlas packing ----------------------------------------------------------

void PointGraphicData::measureParts() {
    // Uses the same font size as makeTexture, so the measured slot fits the text drawn into it.
    for (const auto& item : arTxtData) {
        for (size_t i = 0; i < item->arSubTxts.size(); ++i)
            item->calcTextSize_outputSize_WithFontSize(i, static_cast<float>(item->stFontInf.iFontW));
    }
}

// Whatever outside data asks for, a layer stays within its 16-bit indices and an atlas of
// bounded height: items past either limit are left out, whole.
void PointGraphicData::dropItemsPastAtlas() {
    // Each item is packed into a copy that is kept only if the whole item fits, so no label loses
    // part of its text. The first item that doesn't fit ends the layer, and smaller ones after it
    // go too. The part limit gives 16384 * 4 = 65536 vertices, whose last index, 65535, is the
    // largest a 16-bit index can hold.
    size_t parts = 0;
    AtlasPacking packing;
    for (size_t i = 0; i < arTxtData.size(); ++i) {
        const TxtGraphicData& item = *arTxtData[i];
        AtlasPacking trial = packing;
        for (const auto& p : item.arSubTxts) trial.add(p->subTxtSize);
        parts += item.arSubTxts.size();
        if (parts > kMaxParts || trial.usedHeight() > kMaxAtlasHeight) {
            UPF_DebugLog("[Labels] block %d.%d.%d: %d of %d label items left out\n", blockid.iNo_x(),
                         blockid.iNo_y(), blockid.iLevel(), static_cast<int>(arTxtData.size() - i),
                         static_cast<int>(arTxtData.size()));
            arTxtData.resize(i);
            return;
        }
        packing = trial;
    }
}

void PointGraphicData::calcVertexCnt() {
    // Capped again because overlay code can call this step without dropItemsPastAtlas.
    iVertexCnt = static_cast<int32_t>(std::min(partCount(), kMaxParts) * 4);
}

void PointGraphicData::calcTextureSize() {
    // Must add the parts in the same order as makeTexture, which packs them a second time to find
    // their slots.
    AtlasPacking packing;
    for (const auto& item : arTxtData) {
        for (const auto& p : item->arSubTxts) packing.add(p->subTxtSize);
    }
    iWidth = packing.atlasWidth();
    iHeight = packing.atlasHeight();
}

// --- vertices, offsets, indices --------------------------------------------------------

void PointGraphicData::makeVertexData() {
    // All four vertices of a part share its anchor; the quad gets its extent only from
    // pfOffsetData, so labels keep their pixel size at any zoom.
    pfVertexData.clear();
    pfVertexData.reserve(static_cast<size_t>(iVertexCnt) * 3);
    if (!arTxtData.empty()) {
        const GeoLocation origin = arTxtData.front()->getPOIGeoPoint();
        iOriginLon = origin.longitude;
        iOriginLat = origin.latitude;
    }
    for (const auto& item : arTxtData) {
        for (const auto& p : item->arSubTxts) {
            // The subtraction is done in 64 bits and only the small difference becomes a float. A
            // float holds whole numbers exactly only up to 16777216, so full map units would make
            // labels jump.
            const float x = static_cast<float>(int64_t{p->sPointX} - iOriginLon);
            const float y = static_cast<float>(int64_t{p->sPointY} - iOriginLat);
            for (int v = 0; v < 4; ++v) pfVertexData.insert(pfVertexData.end(), {x, y, 0.0f});
        }
    }
}

// Only vertex positions are rebuilt. Offsets, texture coordinates and the atlas don't depend on
// the anchor and stay as they are.
void PointGraphicData::upDateVerTexData(int32_t lon, int32_t lat) {
    for (const auto& item : arTxtData) {
        for (const auto& p : item->arSubTxts) {
            p->sPointX = lon;
            p->sPointY = lat;
        }
    }
    makeVertexData();
}

void PointGraphicData::fillArrayByRect_left_right_top_bottom(size_t* index, float left, float right, float top,
                                                            float bottom) {
    // Corners go left top, right top, left bottom, right bottom, the order makeTexture writes its
    // coordinates in and makeVertexIndex relies on. Swapping top and bottom in the call turns the
    // picture over.
    const float quad[12] = {left, top, 0, right, top, 0, left, bottom, 0, right, bottom, 0};
    if (*index + 12 > pfOffsetData.size()) pfOffsetData.resize(*index + 12);
    std::copy(quad, quad + 12, pfOffsetData.begin() + static_cast<ptrdiff_t>(*index));
    *index += 12;
}

void PointGraphicData::fillArrayByArray_offsets(size_t* index, const std::vector<GeoPoint>& points) {
    // Writes at the caller's index and moves it on by three values per point, so calls can be
    // chained.
    if (*index + points.size() * 3 > pfOffsetData.size()) pfOffsetData.resize(*index + points.size() * 3);
    for (const GeoPoint& p : points) {
        pfOffsetData[(*index)++] = p.fX;
        pfOffsetData[(*index)++] = p.fY;
        pfOffsetData[(*index)++] = 0.0f;
    }
}

// Writes one quad per part, hidden ones included, so that part n always starts at value n * 12, in
// step with the vertex data. The rectangle rule depends on the item: overlay, icon with text,
// several lines or plain text.
void PointGraphicData::makeOffsetData() {
    pfOffsetData.clear();
    if (isAlongRoadLayer()) return;  // made for the view at draw time
    pfOffsetData.reserve(static_cast<size_t>(iVertexCnt) * 3);
    size_t at = 0;
    for (const auto& item : arTxtData) {
        for (size_t i = 0; i < item->arSubTxts.size(); ++i) {
            std::optional<RectF> r;
            // Pictures drawn as images have their first atlas row at the lower edge of the
            // quad, text at the upper edge: both stand upright.
            bool firstRowAtBottom = false;
            if (item->bIsOverlay) {
                r = item->calcOffset4_rationX_rationY(i, 1.0f, 1.0f);
                firstRowAtBottom = true;
            } else if (item->hasIcon()) {
                if (i == 0) {
                    r = item->calcOffset1_rationX_rationY(i, 1.0f, 1.0f);
                    // Puts the icon's lower edge on a whole pixel: 7.5 becomes 7.
                    if (r) r->bottom = std::trunc(r->bottom);
                    firstRowAtBottom = true;
                } else if (item->sKind == kKindCentred) {
                    r = item->calcOffset1_rationX_rationY(i, 1.0f, 1.0f);
                } else {
                    r = item->calcOffset2_rationX_rationY(i, 1.0f, 1.0f);
                }
            } else if (item->bLineCnt != 0) {
                r = item->calcOffset3_rationX_rationY(i, 1.0f, 1.0f);
            } else {
                r = item->calcOffset1_rationX_rationY(i, 1.0f, 1.0f);
            }
            // A part without a rectangle still gets a quad, of no size, because skipping it would
            // shift the offsets of every part after it.
            const RectF q = RectF_moved(r.value_or(RectF{}), item->shiftOf(*item->arSubTxts[i]));
            if (firstRowAtBottom)
                fillArrayByRect_left_right_top_bottom(&at, q.left, q.right, q.bottom, q.top);
            else
                fillArrayByRect_left_right_top_bottom(&at, q.left, q.right, q.top, q.bottom);
        }
    }
}

void PointGraphicData::makeVertexIndex() {
    if (bIsUseCacheTexture) return;
    psVertexIndex.clear();
    size_t part = 0;
    for (const auto& item : arTxtData) {
        for (const auto& p : item->arSubTxts) {
            if (part >= kMaxParts) break;
            // Text that shows brings its icon along; with only bIsDispIcon set, the icon part is
            // drawn and the text parts are left out.
            const bool shows = item->bIsDispText || (p->txtType == kSubTxtIcon && item->bIsDispIcon);
            if (shows) {
                const auto b = static_cast<uint16_t>(part * 4);
                // Part 2 starts at vertex 8 and gives 8, 9, 10 and 9, 10, 11. The two triangles
                // wind in opposite directions, so with face culling on, half of each quad would
                // vanish.
                psVertexIndex.insert(psVertexIndex.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1),
                                                           uint16_t(b + 2), uint16_t(b + 3)});
            }
            // Counts hidden parts too, since their vertices stay in the arrays; otherwise later
            // parts would be drawn with the wrong picture and position.
            ++part;
        }
    }
    iVertexIndexCnt = static_cast<int32_t>(psVertexIndex.size());
}

void PointGraphicData::freeVertexIndexMemory() {
    if (bIsUseCacheTexture) return;
    psVertexIndex.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    psVertexIndex.shrink_to_fit();
    iVertexIndexCnt = 0;
}

// --- overlay hit tests -------------------------------------------------------------------

GeoPoint PointGraphicData::getOverlayPointByVertexIndex_WithViewPar(size_t valueIndex,
                                                                    const MapViewDrawPar& view) const {
    // Both longitude and latitude must lie inside the array; otherwise a default point is
    // returned.
    if (valueIndex + 1 >= pfVertexData.size()) return {};
    // Added as doubles and rounded to the nearest unit, because the sum can be too large for a
    // float to hold exactly.
    const auto lon = static_cast<int32_t>(std::llround(iOriginLon + double(pfVertexData[valueIndex])));
    const auto lat = static_cast<int32_t>(std::llround(iOriginLat + double(pfVertexData[valueIndex + 1])));
    return ViewLibrary::convertPointFromCoordinate_withDrawPar(lon, lat, view);
}

RectF PointGraphicData::getOverlayDispRectSize_WithViewPar(size_t valueIndex, const MapViewDrawPar& view) const {
    // The quad's first corner and its last: four vertices of three values.
    if (valueIndex + 11 >= pfOffsetData.size()) return {};
    // The same index serves both arrays because each holds three values per vertex. Values 0 and 1
    // are the first corner, 9 and 10 the fourth; overlay quads are written lower edge first, so
    // these are the lower left and upper right corners.
    const GeoPoint p = getOverlayPointByVertexIndex_WithViewPar(valueIndex, view);
    return {p.fX + pfOffsetData[valueIndex], p.fY + pfOffsetData[valueIndex + 1], p.fX + pfOffsetData[valueIndex + 9],
            p.fY + pfOffsetData[valueIndex + 10]};
}

RectF PointGraphicData::getOverlayRectsByGraphicData_WithViewPar(size_t valueIndex, const MapViewDrawPar& view) const {
    // Widens the touch area by 25 pixels on every side, with y counting up: a 40x40 icon answers
    // within 90x90.
    RectF r = getOverlayDispRectSize_WithViewPar(valueIndex, view);
    r.left -= 25.0f;
    r.bottom -= 25.0f;
    r.right += 25.0f;
    r.top += 25.0f;
    return r;
}
