// The one registry of what the map draws over its own layers apart from the vehicle
// cursor: bubble groups (overlays with their drawable graphics), line groups (routes and
// tracks) and single-line groups (guide and measuring lines), each filed under a key of
// BMKOverlayType. Writers put groups in and take them out by key; the frame pipeline calls
// the three draw passes once per frame; map taps go through the hit tests, which read the
// same groups. The manager also owns the popup record of the current selection.
//
// Everything here runs on the main thread (checked in debug builds): the frame pipeline,
// the hit tests and the graphics rebuilds read the groups without a lock, so a writer on
// another thread hands its work to the main thread (performOnMainThread).
//
// Every write (of a group, a graphic, a line or the popup record) asks the attached map
// for a frame through the one hook the attachment sets: a still map shows it at its next
// tick, whoever wrote. The draw passes change none of it, so an unchanged map stays idle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "map/change/MapChangeHook.h"
#include "map/grid/RectF.h"
#include "map/shader/ShaderDrawPar.h"
#include "overlay/base/BMKOverlayBase.h"

class BMKLineOverlay;
class BMKPopupOverlay;
class BMKSingleLineOverlay;
class GraphicData;
class PointGraphicData;
class TxtGraphicData;

using BubbleGraphicList = std::vector<std::shared_ptr<PointGraphicData>>;
using LineOverlayList = std::vector<std::shared_ptr<BMKLineOverlay>>;
using SingleLineList = std::vector<std::shared_ptr<BMKSingleLineOverlay>>;
// The map's label layers of a frame, as the map control hands them to a tap.
using OverlayLabelLayers = std::vector<std::shared_ptr<GraphicData>>;

// Tap results.
inline constexpr int kOverlayTapLabel = 0;
inline constexpr int kOverlayTapOverlay = 1;
inline constexpr int kOverlayTapOwnPosition = 3;
inline constexpr int kOverlayTapNothing = 4;
// Pixels around an icon's drawn rectangle in which a tap still selects it.
inline constexpr float kOverlayHitMargin = 25.0f;

// What the bubble manager hears of selections and of groups the scale hides.
class overlayMngDelegate {
  public:
    virtual ~overlayMngDelegate() = default;
    // A tap hit overlays of the key: the tapped one first, then those overlapping it.
    virtual void selectOverlayData_data(int32_t key, const OverlayList& overlays) = 0;
    // A tap hit a label of the map: the overlay made for it.
    virtual void selectPoiData(const std::shared_ptr<BMKOverlayBase>& overlay) = 0;
    // The key's group is not drawn at the current scale: a bubble of it closes.
    virtual void deleteAnimateByScale(int32_t key) = 0;
};

class BMKOverlayMng {
  public:
    // The manager of the process, made on first use (on the main thread).
    static BMKOverlayMng& Instance();
    ~BMKOverlayMng();
    BMKOverlayMng(const BMKOverlayMng&) = delete;
    BMKOverlayMng& operator=(const BMKOverlayMng&) = delete;

    // --- bubble groups ---
    // Appends to the key's group, creating it; the caller then rebuilds the key's graphics
    // (makeBubbleGraphicData of the overlays' class).
    void addBubbleData_datas(int32_t key, const OverlayList& overlays);
    // The key's group, or null; valid until the key's group changes.
    const OverlayList* getBubbleOverlayData(int32_t key) const;
    // The overlay at the index of the key's group; null without a group or for an index
    // outside it.
    std::shared_ptr<BMKOverlayBase> getOnePOIOverlay_index(int32_t key, int64_t index) const;
    const BubbleGraphicList* getBubbleGraphicData(int32_t key) const;
    // Removes the key's group with its graphics; once no group is left, every graphic too.
    void removeAnnotationsByType(int32_t key);
    // Every bubble group and graphic; lines and single lines stay.
    void removeAllAnnotations();
    // One more overlay for the key, whose graphic (on the measuring-node atlas) grows by
    // its icon: the measuring line's nodes, key 23.
    void addOneOverlay_category(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t key);
    // Drops the last icon of the key's first graphic; the overlay stays in the group.
    void deleteLastOverlay(int32_t key);

    // --- line and single-line groups ---
    void addGraphicLineData_datas(int32_t key, const LineOverlayList& lines);
    const LineOverlayList* getLineGraphicData(int32_t key) const;
    void removeLineDataByType(int32_t key);
    void addGraphicSigleLineData_datas(int32_t key, const SingleLineList& lines);
    const SingleLineList* getSigleLineGraphicData(int32_t key) const;
    void removeSigleLineDataByType(int32_t key);
    // Appends the point to the first line of the key's group; a key without a group gets
    // a new line holding the point. The measuring line, key 22.
    void addSingleLinePoint_category(const GeoLocation& coordinate, int32_t key);
    void deleteLastSingleLinePoint(int32_t key);

    // --- the popup record and the delegate ---
    void makeOverlayPopup_bLines(const TxtGraphicData& item, bool lines);
    void setOverlayOfPopup(std::shared_ptr<BMKOverlayBase> overlay);
    // Clears the popup's item and overlay.
    void deleteOverlayPopup();
    // Not held: the delegate clears itself (nullptr) before it goes.
    void setOverlayMngDelegate(overlayMngDelegate* delegate);
    overlayMngDelegate* getOverlayMngDelegate() const { return overlayDelegate_; }
    // Its setters ask for a frame as the manager's writes do.
    BMKPopupOverlay& popupOverlay() { return *popupOverlay_; }

    // The key's bubble graphics in place of those before: the overlay classes' rebuild.
    void setBubbleGraphicData(int32_t key, BubbleGraphicList graphics);
    // Moves the key's first line of the style to the end of its group: drawn last, on top.
    void raiseLine_lineStyle(int32_t key, int32_t lineStyle);
    // The dictionaries themselves. Taking one counts as a change: the caller may write.
    std::map<int32_t, OverlayList>& poiOverlayDatas();
    std::map<int32_t, BubbleGraphicList>& graphicBubbleDatas();
    std::map<int32_t, LineOverlayList>& graphicLineData();
    std::map<int32_t, SingleLineList>& graphicSigleLineData();

    // Set to a map's redraw request while the manager is attached to it.
    MapChangeHook& changeHook() { return changed_; }

    // The map scale that bubble items take their fonts at: the attached map's, else that
    // of the last frame drawn.
    int32_t currentMapScale() const;
    void setMapScaleSource(std::function<int32_t()> source) { mapScaleSource_ = std::move(source); }

    // --- draw passes, called by the frame pipeline in this order within a frame ---
    // Route and track lines, keys ascending: the outline 10 wide, then the textured line
    // 18 wide for key 7, none for key 0, 12 for the others. While zooming (zooming true)
    // the lines draw from the geometry of an earlier frame.
    void drawLineOverlay_pointPar_linePar_viewPar(bool zooming, const ShaderDrawPar& point, const ShaderDrawPar& line,
                                                  const MapViewDrawPar& view);
    // Single lines, keys ascending: key 22 20 wide in dark blue, the others 2 wide in
    // black. The view is the frame's, as the line pass saw it.
    void drawSingleLineOverlay(const ShaderDrawPar& line);
    // Bubble graphics, keys ascending (higher keys over lower ones); a group whose first
    // overlay's display-scale limit is below the map scale is not drawn, and the delegate
    // hears deleteAnimateByScale.
    void drawOverlay(MapDrawPar& par);
    void drawOverlayBase_drawParams(int32_t key, MapDrawPar& par);
    // Whether the key's bubble group is hidden at the map scale.
    bool isHiddenByScale(int32_t key, int32_t mapScale) const;

    // --- hit tests (points in view pixels from the map centre, y up, turned) ---
    // What a tap selected: kOverlayTapOverlay, kOverlayTapOwnPosition, kOverlayTapLabel
    // or kOverlayTapNothing. The delegate hears the selection.
    int tapEvent_poiDatas_WithViewPar(GeoPoint point, const OverlayLabelLayers& labels, const MapViewDrawPar& view);
    // The overlay test alone: keys from the highest down, so that the icon drawn on top
    // wins; groups hidden by the scale take no taps.
    int tapOverlay_WithViewPar(GeoPoint point, const MapViewDrawPar& view);
    // The hit rectangle of the selectable item of the key under the point whose anchor is
    // nearest, or nothing.
    std::optional<RectF> getTapPoiOverlayRect_bubbleType_WithViewPar(GeoPoint point, int32_t key,
                                                                    const MapViewDrawPar& view) const;
    // The selectable overlays shown at the scale whose icons meet the chosen one's: the
    // chosen one first. The rectangle becomes the chosen item's drawn rectangle.
    OverlayList getOverlayListByRect_bubbleType_withViewPar(RectF& rect, int32_t key,
                                                            const MapViewDrawPar& view) const;
    static std::shared_ptr<BMKOverlayBase> getOveralyBaseByGeoPoint_overlayGeo_overlayName(
        const OverlayList& overlays, const GeoLocation& coordinate, const std::string& name);
    // Moves the overlay to the end of its group (drawn last, on top) and rebuilds the
    // key's graphics with its own class.
    void highlightedDisp_overlayType(const std::shared_ptr<BMKOverlayBase>& overlay, int32_t key);
    // Of several overlays of the key under the point, brings the first to the top.
    void highLightedDispSelect_bubbleType_WithViewPar(GeoPoint point, int32_t key, const MapViewDrawPar& view);
    // The label test: a selectable label under the point becomes the popup's item.
    bool isSelectPOI_overlayPoint_WithViewPar(const OverlayLabelLayers& labels, GeoPoint point,
                                              const MapViewDrawPar& view);
    // The popup item of a map label: an icon piece, its name, a second icon piece.
    static std::shared_ptr<TxtGraphicData> makePopupOverlaySubTxt(const TxtGraphicData& label);
    // The popup's overlay for a selected label.
    void setPoiPopupDelegate();
    // The point snapped to whole map units of a view of that scale, centre and rotation.
    static GeoPoint getPixPointByTapPoint_mapScale_centerPoint_rotateAngle_zoomRate(GeoPoint point, int32_t mapScale,
                                                                                   const GeoLocation& centre,
                                                                                   double angle, float zoomRate);
    // Lookups for the bubble manager and the guidance overlays.
    std::shared_ptr<BMKOverlayBase> getOverlayByPopup(int32_t key) const;
    // The key's overlay at the coordinate; with a step index, the route step's own of
    // those there (route steps may share a point).
    std::shared_ptr<BMKOverlayBase> getOverlayByOverlayGeo_overlayGeo(int32_t key, const GeoLocation& coordinate,
                                                                      int32_t step = -1) const;

  private:
    BMKOverlayMng();
    // One of the dictionaries, handed out for writing: a change.
    template <typename Dictionary>
    Dictionary& writable(Dictionary& dictionary, const char* operation);
    // The value index of each item's first quad in a bubble graphic: one quad per item on
    // a shared atlas, one per part on a graphic's own texture.
    static std::vector<size_t> itemQuadIndices(const PointGraphicData& graphic);

    // Before the popup record, which holds it.
    MapChangeHook changed_;
    std::unique_ptr<BMKPopupOverlay> popupOverlay_;
    std::map<int32_t, OverlayList> poiOverlayDatas_;
    std::map<int32_t, BubbleGraphicList> graphicBubbleDatas_;
    std::map<int32_t, LineOverlayList> graphicLineData_;
    std::map<int32_t, SingleLineList> graphicSigleLineData_;
    overlayMngDelegate* overlayDelegate_ = nullptr;
    std::function<int32_t()> mapScaleSource_;
    // The view of the frame being drawn, from the line pass, for the single-line pass.
    std::optional<MapViewDrawPar> frameView_;
};
