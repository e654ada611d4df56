// A label item: one thing the map writes or marks at a place (a point of interest with its
// icon and text lines, a road-number sign, a road name laid along its road, an overlay
// icon with its bubble texts), made of parts that each become one textured quad of a
// point layer. The item gives each part's pixel rectangle relative to its anchor, measures
// the parts, and lays a road name character by character along its road.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "map/grid/RectF.h"
#include "map/style/StyleRecords.h"
#include "map/view/MapViewDrawPar.h"

// Part types.
inline constexpr int32_t kSubTxtIcon = 0;
inline constexpr int32_t kSubTxtFramed = 1;     // a road-number sign: text on a stretched picture
inline constexpr int32_t kSubTxtAlongChar = 2;  // one character of a name along a road
inline constexpr int32_t kSubTxtPlain = 3;

// Kinds with a fixed meaning.
inline constexpr uint32_t kKindCentred = 0x4900;      // every part centred on the anchor
inline constexpr uint32_t kKindBackground = 0xD001;   // icon from the bundle's background picture

struct SizeF {
    float width = 0.0f;
    float height = 0.0f;
};

struct SubTxtData {
    int32_t txtType = 0;
    int32_t sPointX = 0;  // anchor in map units
    int32_t sPointY = 0;
    std::string strText;        // one character for a character of a road name
    std::string strTextSecond;  // overlay bubbles
    uint8_t bDispTxtData = 0;   // overlays
    int32_t iSubDataCode = 0;   // overlays
    RectF offsetRect;           // pixels from the anchor, y up
    SizeF subTxtSize;           // pixels
};

class TxtGraphicData {
  public:
    uint32_t sGraphicKind = 0;  // overlays' own kind; the map does not read it
    // Zoom steps at which the text and the icon show: 0x80 step 0, 0x40 step 1, 0x20 step
    // 2. A non-zero icon mask also means the item has an icon.
    uint8_t bTxtScale = 0;
    uint8_t bIconScale = 0;
    uint8_t bLineCnt = 0;
    uint8_t bPositionInfo = 0;  // where the text lines stand by the icon, 0 to 4
    bool bIsDispText = false;
    bool bIsDispIcon = false;
    bool bCanSelect = false;
    bool bIsDrawedText = false;  // found shown in the previous placement: did it show its text
    int32_t iCenterIndex = 0;    // road name: shape point that begins the segment of its centre
    bool bIsAlongRoadTxt = false;
    std::string strFullTxt;
    // In drawing order; an icon part, when present, is the first. Parts may be shared by
    // plain copies of the item.
    std::vector<std::shared_ptr<SubTxtData>> arSubTxts;
    uint8_t bIsOverlay = 0;
    SizeF stIconSize;
    FontColorInf stFontColorInf;
    FontInf stFontInf;
    std::vector<int32_t> pointX;  // road name: its road's shape points in map units
    std::vector<int32_t> pointY;
    uint32_t sKind = 0;  // selects the icon; the placement priority (lower first)
    // Pixels the placement moved the text parts by to stand clear of the cursor's mark;
    // the icon stays on its place.
    GeoPoint stTextShift;

    static bool isRoadNOKind(uint32_t kind) {
        return kind == 0xC600 || kind == 0xC680 || kind == 0xC700 || kind == 0xC780;
    }
    bool isRoadNO() const { return isRoadNOKind(sKind); }
    bool hasIcon() const { return bIconScale != 0; }
    // How far the placement moved the part: the text parts by stTextShift, the icon not.
    GeoPoint shiftOf(const SubTxtData& part) const { return part.txtType == kSubTxtIcon ? GeoPoint{} : stTextShift; }

    // Measures one part at the font size, in whole pixels, and stores the size in the part.
    // An icon takes the item's icon size; a framed text its text plus the picture's margins.
    SizeF calcTextSize_outputSize_WithFontSize(size_t part, float fontSize);

    // The part's rectangle relative to its anchor (left, lower y, right, upper y). Forms 1
    // to 4 also store it in the part; form 5 only returns it. Nothing for a part index out
    // of range.
    std::optional<RectF> calcOffset1_rationX_rationY(size_t part, float ratioX, float ratioY);
    std::optional<RectF> calcOffset2_rationX_rationY(size_t part, float ratioX, float ratioY);
    std::optional<RectF> calcOffset3_rationX_rationY(size_t part, float ratioX, float ratioY);
    std::optional<RectF> calcOffset4_rationX_rationY(size_t part, float ratioX, float ratioY);
    std::optional<RectF> calcOffset5_rationX_rationY(size_t part, float ratioX, float ratioY) const;

    // The anchor of the first part; (0, 0) without parts.
    GeoLocation getPOIGeoPoint() const;
    // The texts of all parts that are not icons, joined.
    std::string getPOIName() const;
    bool bCanSelectTxt() const;

    // Road names. The centre of the road's shape (block steps) becomes every part's anchor.
    void calcCenterPosition_arPointY(const std::vector<int32_t>& x, const std::vector<int32_t>& y);
    // Four corners per character, in view pixels of the unturned view, in quad order
    // (top-left, top-right, bottom-left, bottom-right); nothing when the name does not fit
    // on its road.
    std::optional<std::vector<GeoPoint>> calcVerticePointsOfAlongLine(const MapViewDrawPar& view) const;
    // The corners made relative to the name's centre; four zero offsets per part for none.
    std::vector<GeoPoint> calcVerticeOffsets_viewpar(const std::optional<std::vector<GeoPoint>>& corners,
                                                     const MapViewDrawPar& view) const;

    // A new item with the same kind, masks, line count, placement, display flags, overlay
    // flag, icon size and fonts; everything else starts empty. The plain copy shares the
    // parts, the mutable copy copies each of them.
    TxtGraphicData copy() const;
    TxtGraphicData mutableCopy() const;

  private:
    std::optional<RectF> partRect(int form, size_t part, float ratioX, float ratioY) const;
    std::optional<RectF> storeRect(int form, size_t part, float ratioX, float ratioY);
    TxtGraphicData copyHead() const;
};

// The view with its rotation taken out: road names are laid out on the unturned map.
MapViewDrawPar MapLabels_Unrotated(const MapViewDrawPar& view);
