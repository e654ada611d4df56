/*
 * Measures the parts of a label item and works out their pixel rectangles around the anchor.
 * Measuring comes first, because the rectangle forms read the size stored in the part, and a size
 * still at zero gives a rectangle without area. Measuring and forms 1 to 4 write into the parts,
 * so it matters whether a copy of the item shares them.
 */
#include "map/labels/TxtGraphicData.h"

#include <cmath>

#include "map/grid/ViewLibrary.h"

namespace {

// Whole pixels of a measured part; a glyph's last fraction of a pixel is kept.
float wholePixels(double v) {
    // The small allowance stops rounding noise from adding a pixel: 12.0005 gives 12, while 12.3
    // gives 13.
    return v > 0.0 ? static_cast<float>(std::ceil(v - 1e-3)) : 0.0f;
}

}  // namespace

SizeF TxtGraphicData::calcTextSize_outputSize_WithFontSize(size_t part, float fontSize) {
    if (part >= arSubTxts.size() || !arSubTxts[part]) return {};
    SubTxtData& p = *arSubTxts[part];
    SizeF size;
    if (p.txtType == kSubTxtIcon) {
        size = {std::trunc(stIconSize.width), std::trunc(stIconSize.height)};
    } else {
        const pellox::gfx::Size text = ViewLibrary::getStr_SizeWithFontSize_FontType(p.strText, fontSize, 0);
        size = {wholePixels(text.width), wholePixels(text.height)};
        if (p.txtType == kSubTxtFramed) {
            // The margin counts on both sides: a text 20 wide with a margin of 3 makes a part 26
            // wide.
            size.width += 2.0f * static_cast<float>(stFontColorInf.aiBackBmpPara[0]);
            size.height += 2.0f * static_cast<float>(stFontColorInf.aiBackBmpPara[1]);
        }
    }
    p.subTxtSize = size;
    return size;
}

std::optional<RectF> TxtGraphicData::partRect(int form, size_t part, float ratioX, float ratioY) const {
    if (part >= arSubTxts.size() || !arSubTxts[part]) return std::nullopt;
    const SubTxtData& p = *arSubTxts[part];
    const float w = std::trunc(p.subTxtSize.width);
    const float h = std::trunc(p.subTxtSize.height);
    const float n = bLineCnt;
    const float iw = std::trunc(stIconSize.width);
    const float j = static_cast<float>(part);
    RectF r;
    switch (form) {
        case 1:
            r = {-w / 2, -h / 2, w / 2, h / 2};
            break;
        case 2:
            // With the icon as part 0, the lines have j from 1. Beside the icon they centre on the
            // anchor: for n = 2 and h = 10, part 1 spans 0 to 10 and part 2 spans -10 to 0.
            switch (bPositionInfo) {
                case 2:
                    r = {-(w + std::floor(iw / 2)), h * (n / 2 - j), -std::floor(iw / 2), h * (n / 2 - j + 1)};
                    break;
                case 3:
                    // The last line sits nearest the icon and earlier ones stack above it: iw =
                    // 20, h = 10, n = 2 puts part 2 at 10 to 20 and part 1 at 20 to 30.
                    r = {-w / 2, iw / 2 + h * (n - j), w / 2, iw / 2 + h * (n - j + 1)};
                    break;
                case 4:
                    // Lines run downward from the icon: with iw = 20 and h = 10, part 1 spans -20
                    // to -10.
                    r = {-w / 2, -(h * j + iw / 2), w / 2, h - (h * j + iw / 2)};
                    break;
                default:  // 0, 1, and codes without a rectangle of their own: right of the icon
                    r = {iw / 2, h * (n / 2 - j), iw / 2 + w, h * (n / 2 - j + 1)};
                    break;
            }
            break;
        case 3: {
            // Halved as a whole number, so that an odd count also has a line boundary at the
            // anchor: three lines of height 10 span 0 to 10, -10 to 0 and -20 to -10.
            const float half = static_cast<float>(bLineCnt / 2);
            r = {-w / 2, h * (half - j - 1), w / 2, h * (half - j)};
            break;
        }
        case 4:
            r = {-std::floor(w / 2), -h / 2, std::floor(w / 2), h / 2};
            break;
        case 5:
            r = {-std::floor(w / 2), 0.0f, std::floor(w / 2), h};
            break;
        default:
            return std::nullopt;
    }
    // Scaling comes last, so it stretches a part's distance from the anchor together with its
    // size.
    r.left *= ratioX;
    r.right *= ratioX;
    r.bottom *= ratioY;
    r.top *= ratioY;
    return r;
}

std::optional<RectF> TxtGraphicData::storeRect(int form, size_t part, float ratioX, float ratioY) {
    const std::optional<RectF> r = partRect(form, part, ratioX, ratioY);
    // A result proves that the part exists, so the index needs no second check. Without one, the
    // part keeps its earlier rectangle.
    if (r) arSubTxts[part]->offsetRect = *r;
    return r;
}

std::optional<RectF> TxtGraphicData::calcOffset1_rationX_rationY(size_t part, float ratioX, float ratioY) {
    return storeRect(1, part, ratioX, ratioY);
}
std::optional<RectF> TxtGraphicData::calcOffset2_rationX_rationY(size_t part, float ratioX, float ratioY) {
    return storeRect(2, part, ratioX, ratioY);
}
std::optional<RectF> TxtGraphicData::calcOffset3_rationX_rationY(size_t part, float ratioX, float ratioY) {
    return storeRect(3, part, ratioX, ratioY);
}
std::optional<RectF> TxtGraphicData::calcOffset4_rationX_rationY(size_t part, float ratioX, float ratioY) {
    return storeRect(4, part, ratioX, ratioY);
}
std::optional<RectF> TxtGraphicData::calcOffset5_rationX_rationY(size_t part, float ratioX, float ratioY) const {
    return partRect(5, part, ratioX, ratioY);
}

GeoLocation TxtGraphicData::getPOIGeoPoint() const {
    if (arSubTxts.empty() || !arSubTxts.front()) return {};
    return GeoLocation(arSubTxts.front()->sPointX, arSubTxts.front()->sPointY);
}

std::string TxtGraphicData::getPOIName() const {
    std::string name;
    for (const auto& p : arSubTxts) {
        if (p && p->txtType != kSubTxtIcon) name += p->strText;
    }
    return name;
}

bool TxtGraphicData::bCanSelectTxt() const {
    // Looking at the first part is enough, since an icon stands first when there is one.
    if (arSubTxts.empty() || !arSubTxts.front() || arSubTxts.front()->txtType != kSubTxtIcon) return false;
    return (bIsDispIcon || bIsDispText) && bCanSelect;
}

TxtGraphicData TxtGraphicData::copyHead() const {
    // A field not assigned here keeps its default in both kinds of copy. bCanSelect is one of
    // them, so a copy cannot be selected until it is set again.
    TxtGraphicData c;
    c.sKind = sKind;
    c.bTxtScale = bTxtScale;
    c.bIconScale = bIconScale;
    c.bLineCnt = bLineCnt;
    c.bPositionInfo = bPositionInfo;
    c.bIsDispText = bIsDispText;
    c.bIsDispIcon = bIsDispIcon;
    c.bIsOverlay = bIsOverlay;
    c.stIconSize = stIconSize;
    c.stFontColorInf = stFontColorInf;
    c.stFontInf = stFontInf;
    return c;
}

TxtGraphicData TxtGraphicData::copy() const {
    TxtGraphicData c = copyHead();
    c.arSubTxts = arSubTxts;
    return c;
}

TxtGraphicData TxtGraphicData::mutableCopy() const {
    TxtGraphicData c = copyHead();
    c.arSubTxts.reserve(arSubTxts.size());
    // Null entries are kept so that part indexes match those of the source.
    for (const auto& p : arSubTxts) c.arSubTxts.push_back(p ? std::make_shared<SubTxtData>(*p) : nullptr);
    return c;
}
