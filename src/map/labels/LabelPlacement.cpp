// Label placement: items allowed by their zoom-step masks are placed one after another
// into the screen's occupancy grid, labels shown before first and then by kind; an item
// whose rectangles would touch a placed label, lie under the screen's bars and the map's
// controls, or lie wholly off the screen, hides. A name under the cursor's mark moves
// beside it where there is room, and stays where it is where there is none.
#include <algorithm>
#include <cmath>

#include "map/grid/LabelGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "map/style/DrawParaInterface.h"

namespace {

// The two island names shown at these scales whatever else is there.
constexpr int32_t kMustDisplayScales[] = {100000, 200000, 500000};
constexpr const char* kMustDisplayNames[] = {"钓鱼岛", "赤尾屿"};

// Pixels a name keeps between itself and the cursor's mark.
constexpr float kMarkGap = 4.0f;

bool showsSomething(const TxtGraphicData& item) {
    return item.bIsDispIcon || item.bIsDispText;
}

// Whether the part claims its place: a text part while the item shows its text, the icon
// while it shows its icon.
bool partClaims(const TxtGraphicData& item, const SubTxtData& part) {
    return part.txtType == kSubTxtIcon ? item.bIsDispIcon : item.bIsDispText;
}

bool overlaps(const RectF& a, const RectF& b) {
    return TypeSetRect::relation_rectB(a, b) != 4;
}

bool hasMovedText(const PointGraphicData& layer) {
    return std::any_of(layer.arTxtData.begin(), layer.arTxtData.end(), [](const auto& item) {
        return item->stTextShift.fX != 0.0f || item->stTextShift.fY != 0.0f;
    });
}

// Moves the claim's text beside the mark when it would stand on it: the least way up,
// down, right or left, to a place off its own icon that nothing placed takes. False when
// the text is clear of the mark already, is laid along its road, or has no such place.
bool standClearOfMark(TypeSetRect& claim, const RectF& mark) {
    TxtGraphicData& item = *claim.txtGraphicData;
    if (item.bIsAlongRoadTxt) return false;
    std::vector<RectF> icons, texts;
    size_t at = 0;
    for (const auto& part : item.arSubTxts) {
        if (!partClaims(item, *part) || at >= claim.subTxtRect.size()) continue;
        (part->txtType == kSubTxtIcon ? icons : texts).push_back(claim.subTxtRect[at++]);
    }
    const RectF keep{mark.left - kMarkGap, mark.bottom - kMarkGap, mark.right + kMarkGap, mark.top + kMarkGap};
    if (std::none_of(texts.begin(), texts.end(), [&](const RectF& r) { return overlaps(r, keep); })) return false;
    RectF text = texts.front();
    for (const RectF& r : texts) {
        text.left = std::min(text.left, r.left);
        text.bottom = std::min(text.bottom, r.bottom);
        text.right = std::max(text.right, r.right);
        text.top = std::max(text.top, r.top);
    }
    GeoPoint moves[] = {{0.0f, keep.top - text.bottom},
                        {0.0f, keep.bottom - text.top},
                        {keep.right - text.left, 0.0f},
                        {keep.left - text.right, 0.0f}};
    std::stable_sort(std::begin(moves), std::end(moves), [](const GeoPoint& a, const GeoPoint& b) {
        return std::abs(a.fX) + std::abs(a.fY) < std::abs(b.fX) + std::abs(b.fY);
    });
    for (const GeoPoint& move : moves) {
        std::vector<RectF> moved = icons;
        bool onIcon = false;
        for (const RectF& r : texts) {
            moved.push_back(RectF_moved(r, move));
            for (const RectF& icon : icons) onIcon = onIcon || overlaps(moved.back(), icon);
        }
        if (onIcon || LabelGrid_Test(moved) != 0) continue;
        LabelGrid_Mark(moved);
        item.stTextShift = move;
        claim.subTxtRect = std::move(moved);
        return true;
    }
    return false;
}

}  // namespace

// --- rectangles ------------------------------------------------------------------------

RectF& RectF_intRect(RectF& rect) {
    rect = {std::trunc(rect.left), std::trunc(rect.bottom), std::trunc(rect.right), std::trunc(rect.top)};
    return rect;
}

GeoPoint RectF_centerPointInRect(const RectF& rect) {
    const auto l = static_cast<int64_t>(rect.left), r = static_cast<int64_t>(rect.right);
    const auto b = static_cast<int64_t>(rect.bottom), t = static_cast<int64_t>(rect.top);
    return {static_cast<float>((r + l) / 2), static_cast<float>((t + b) / 2)};
}

bool TypeSetRect::pointInRect_point(const RectF* rect, GeoPoint point) {
    return rect && rect->left <= point.fX && point.fX <= rect->right && rect->bottom <= point.fY &&
           point.fY <= rect->top;
}

int TypeSetRect::relation_rectB(const RectF& a, const RectF& b) {
    if (a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top) return 0;
    if (b.right <= a.left || b.top <= a.bottom || a.right <= b.left || a.top <= b.bottom) return 4;
    if (a.right <= b.right && a.top <= b.top && a.left >= b.left && a.bottom >= b.bottom) return 1;
    if (b.right <= a.right && b.top <= a.top && b.left >= a.left && b.bottom >= a.bottom) return 2;
    return 3;
}

RectF TypeSetRect::calcOutLineRect(const std::vector<GeoPoint>& points) {
    if (points.empty()) return {};
    RectF r{points[0].fX, points[0].fY, points[0].fX, points[0].fY};
    for (const GeoPoint& p : points) {
        r.left = std::min(r.left, p.fX);
        r.right = std::max(r.right, p.fX);
        r.bottom = std::min(r.bottom, p.fY);
        r.top = std::max(r.top, p.fY);
    }
    return RectF_intRect(r);
}

bool TypeSetRect::bIsMustDisplay(int32_t mapScale) const {
    if (!txtGraphicData || std::find(std::begin(kMustDisplayScales), std::end(kMustDisplayScales), mapScale) ==
                               std::end(kMustDisplayScales))
        return false;
    const std::string name = txtGraphicData->getPOIName();
    return std::any_of(std::begin(kMustDisplayNames), std::end(kMustDisplayNames),
                       [&](const char* must) { return name == must; });
}

// --- the placement -------------------------------------------------------------------------

bool PointGraphicData::isPoiInScale_scale(const TxtGraphicData& item, int zoomStep) {
    return zoomStep >= 0 && zoomStep <= 2 && (item.bIconScale & (0x80 >> zoomStep)) != 0;
}

bool PointGraphicData::isTxtInScale_scale(const TxtGraphicData& item, int zoomStep) {
    return zoomStep >= 0 && zoomStep <= 2 && (item.bTxtScale & (0x80 >> zoomStep)) != 0;
}

void PointGraphicData::filterByTeleScale_scale(PointGraphicData& layer, int zoomStep) {
    for (const auto& item : layer.arTxtData) {
        for (const auto& p : item->arSubTxts) {
            if (p->txtType != kSubTxtIcon)
                item->bIsDispText = isTxtInScale_scale(*item, zoomStep);
            else
                item->bIsDispIcon = isPoiInScale_scale(*item, zoomStep);
        }
    }
}

std::vector<RectF> PointGraphicData::getSubRects_WithViewPar_rationX_rationY(const TxtGraphicData& item,
                                                                            const MapViewDrawPar& view, float,
                                                                            float) {
    std::vector<RectF> rects;
    if (item.bIsAlongRoadTxt) {
        // A name that does not fit on its road, or a character past the road's end, claims
        // nothing: it is not drawn either.
        const std::optional<std::vector<GeoPoint>> corners = item.calcVerticePointsOfAlongLine(view);
        if (!corners) return rects;
        for (size_t c = 0; c + 4 <= corners->size(); c += 4) {
            std::vector<GeoPoint> turned;
            for (size_t k = c; k < c + 4; ++k) {
                const GeoPoint& p = (*corners)[k];
                turned.push_back({static_cast<float>(p.fX * view.anglecos - p.fY * view.anglesin),
                                  static_cast<float>(p.fX * view.anglesin + p.fY * view.anglecos)});
            }
            const RectF r = TypeSetRect::calcOutLineRect(turned);
            if (r.right > r.left && r.top > r.bottom) rects.push_back(r);
        }
        return rects;
    }
    for (const auto& p : item.arSubTxts) {
        const GeoPoint at = ViewLibrary::convertPointFromCoordinate_withDrawPar(p->sPointX, p->sPointY, view);
        const GeoPoint by = item.shiftOf(*p);
        rects.push_back(RectF_moved(p->offsetRect, {at.fX + by.fX, at.fY + by.fY}));
    }
    return rects;
}

std::vector<TypeSetRect> PointGraphicData::getTypeSetData_WithViewPar(const PointGraphicData& layer,
                                                                     const MapViewDrawPar& view) {
    std::vector<TypeSetRect> claims;
    for (const auto& item : layer.arTxtData) {
        if (!showsSomething(*item)) continue;
        TypeSetRect claim;
        claim.iPri = static_cast<int32_t>(item->sKind);
        claim.blockID = layer.blockid;
        claim.txtGraphicData = item;
        const std::vector<RectF> rects = getSubRects_WithViewPar_rationX_rationY(*item, view, 1.0f, 1.0f);
        if (item->bIsAlongRoadTxt) {
            if (item->bIsDispText) claim.subTxtRect = rects;
        } else {
            for (size_t i = 0; i < rects.size() && i < item->arSubTxts.size(); ++i) {
                if (partClaims(*item, *item->arSubTxts[i])) claim.subTxtRect.push_back(rects[i]);
            }
        }
        claims.push_back(std::move(claim));
    }
    return claims;
}

void PointGraphicData::seekDrawedPoint_drawPointDatas(std::vector<TypeSetRect>& claims,
                                                       const PointLayerList& previous) {
    for (TypeSetRect& claim : claims) {
        TxtGraphicData& item = *claim.txtGraphicData;
        if (item.bIsAlongRoadTxt) continue;
        for (const auto& entry : previous) {
            const PointGraphicData* layer = PointGraphicData::cast(entry.get());
            if (!layer || !layer->blockid.isEqual(claim.blockID) || layer->isAlongRoadLayer()) continue;
            // Only the first layer of the same block is searched.
            for (const auto& before : layer->arTxtData) {
                if (!showsSomething(*before) || before->bIsAlongRoadTxt || before->strFullTxt != item.strFullTxt)
                    continue;
                claim.bIsDrawed = true;
                item.bIsDrawedText = before->bIsDispText;
                break;
            }
            break;
        }
    }
}

bool PointGraphicData::isOverLap_canDrawTxtDatas(TypeSetRect& claim) {
    if (LabelGrid_Test(claim.subTxtRect) != 0) {
        claim.txtGraphicData->bIsDispIcon = false;
        claim.txtGraphicData->bIsDispText = false;
        return false;
    }
    LabelGrid_Mark(claim.subTxtRect);
    return true;
}

void PointGraphicData::typeSet_drawPointDatas_WithViewPar(const PointLayerList& layers,
                                                           const PointLayerList& previous,
                                                           const MapViewDrawPar& view,
                                                           const std::optional<RectF>& cursorMark) {
    LabelGrid_Clear();
    LabelGrid_MarkCovered(view.fHeadUpViewHeight);
    const int zoomStep = DrawParaInterface::getZoomLevelByMapScale(view.iMapScale);
    std::vector<TypeSetRect> claims;
    // Layers with texts moved aside by the last placement: their quads follow this one.
    std::vector<PointGraphicData*> moved;
    for (const auto& entry : layers) {
        PointGraphicData* layer = PointGraphicData::cast(entry.get());
        if (!layer) continue;
        layer->markLaidOut();
        // Every name is placed from its own place again.
        if (hasMovedText(*layer)) moved.push_back(layer);
        for (const auto& item : layer->arTxtData) item->stTextShift = {};
        filterByTeleScale_scale(*layer, zoomStep);
        std::vector<TypeSetRect> found = getTypeSetData_WithViewPar(*layer, view);
        seekDrawedPoint_drawPointDatas(found, previous);
        std::move(found.begin(), found.end(), std::back_inserter(claims));
    }
    std::stable_sort(claims.begin(), claims.end(), [](const TypeSetRect& a, const TypeSetRect& b) {
        if (a.bIsDrawed != b.bIsDrawed) return a.bIsDrawed;
        return a.iPri < b.iPri;
    });
    for (TypeSetRect& claim : claims) {
        if (!showsSomething(*claim.txtGraphicData)) continue;
        if (cursorMark && standClearOfMark(claim, *cursorMark)) continue;
        if (claim.bIsMustDisplay(view.iMapScale))
            LabelGrid_Mark(claim.subTxtRect);
        else
            isOverLap_canDrawTxtDatas(claim);
    }
    for (const auto& entry : layers) {
        PointGraphicData* layer = PointGraphicData::cast(entry.get());
        if (layer && (hasMovedText(*layer) || std::find(moved.begin(), moved.end(), layer) != moved.end()))
            layer->makeOffsetData();
    }
}
