// Where the map control calls parts of the map that come later: the overlays and their
// bubbles, the vehicle cursor, the block prefetch, the long-press search, the on-map
// diagnostics and the label layers. Each of them fills its hooks when it comes up; a hook
// left empty leaves its step out of the frame or the gesture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "map/block/GraphicData.h"
#include "map/grid/RectF.h"
#include "map/shader/ShaderDrawPar.h"

using MapPointLayers = std::vector<std::shared_ptr<GraphicData>>;

// The cursor's picture as the labels see it: where it is drawn and the side, in pixels, of
// the square it turns in.
struct CursorMark {
    GeoLocation at;
    float side = 0.0f;
};

struct MapControlHooks {
    // Overlay manager: route and line overlays (zooming: draw from geometry built in an
    // earlier frame), single-line overlays, bubble overlays, and what a tap hits.
    std::function<void(bool zooming, const ShaderDrawPar& point, const ShaderDrawPar& line,
                       const MapViewDrawPar& view)>
        drawLineOverlay;
    std::function<void(const ShaderDrawPar& line)> drawSingleLineOverlay;
    std::function<void(MapDrawPar& par, const ShaderDrawPar& point)> drawOverlay;
    std::function<void(GeoPoint pixels, const MapPointLayers& labels, const MapViewDrawPar& view)> tapOverlay;

    // Vehicle cursor: its position and heading (radians, minus the compass heading), its
    // frame data, and its drawing on top of the overlays.
    std::function<GeoLocation()> cursorPosition;
    std::function<double()> cursorAngle;
    std::function<void()> updateCursorDrawData;
    std::function<void(const ShaderDrawPar& point, const ShaderDrawPar& line, uint32_t viewState)> drawCursor;
    // The mark names stand clear of; none while the cursor does not show.
    std::function<std::optional<CursorMark>()> cursorMark;

    // Bubble manager: close the open bubble, follow or hide it while the map moves (moving
    // true) or show it again once the map stands (false), a long press for it (view
    // points), the pin of a long-press search, and a refresh after a change of view size.
    std::function<void()> closeBubble;
    std::function<void(bool moving)> bubbleFollowMove;
    std::function<void(GeoPoint viewPoint)> bubbleLongPress;
    std::function<void(const GeoLocation& at)> showLongPressPin;
    std::function<void()> refreshBubble;

    // Long-press search: start it at a coordinate; whether its result still counts (the
    // map was not moved in browse mode since the press); raise its event with the result
    // code; hand its overlay to the bubble manager after a success.
    std::function<void(const GeoLocation& at)> startLongPressSearch;
    std::function<bool()> longPressSearchStillWanted;
    std::function<void(int code)> sendLongPressEvent;
    std::function<void()> showLongPressResult;

    // Block prefetch: the map scale changed; the user touched the map.
    std::function<void(int32_t mapScale)> prefetchMapScale;
    std::function<void()> prefetchMapTouch;

    // On-map diagnostics, drawn last with the line program.
    std::function<void(const ShaderDrawPar& line, const GeoLocation& centre, int32_t mapScale, float width,
                       float height)>
        drawDebugInfo;

    // Label layers (point layers of the blocks' text data): whether a layer holds names
    // laid along roads, laying out the labels (layers to place, layers placed last time,
    // the view, the cursor's mark in view pixels when it shows), and drawing one layer with
    // the point program.
    std::function<bool(const GraphicData& layer)> isAlongRoadLayer;
    std::function<void(const MapPointLayers& layers, const MapPointLayers& previous, const MapViewDrawPar& view,
                       const std::optional<RectF>& cursorMark)>
        typeSetLabels;
    std::function<void(GraphicData& layer, MapDrawPar& par)> drawPointLayer;
};
