// What a render tick asks of the rest of the map. The map control, the vehicle cursor
// and the block manager's texture list each fill their own hooks when they come up; a
// hook left empty leaves its step out.
#pragma once

#include <functional>

#include "map/shader/ShaderDrawPar.h"

struct MapRenderHooks {
    // The block manager's texture list: GL names that other threads queued for deletion.
    std::function<int()> textureIndexCnt;
    std::function<void()> deleteTextures;

    // The vehicle cursor: one step of its movement while the own position is known or a
    // simulated drive runs.
    std::function<void()> updateCursor;

    // The map control.
    std::function<void()> setDrawparmMapCenHandle;  // one step of the move and zoom animations
    // The draw mode (0 day, 1 night) and the scale being drawn. Unset: the style tables'
    // draw mode, and the map's first scale.
    std::function<int()> getMapDrawMode;
    std::function<double()> getDrawMapScale;
    // Draws the frame with the drawable size in pixels and the line, area, point and
    // line-texture programs.
    std::function<int(float width, float height, const ShaderDrawPar& line, const ShaderDrawPar& area,
                      const ShaderDrawPar& point, const ShaderDrawPar& lineTexture)>
        drawScreen;
    // Whether anything still moves (a fling, a move or a zoom). Unset: nothing does.
    std::function<bool()> getDrawViewState;
    // Whether the first screen's view data is in memory. The first frame on a new layer waits
    // for it, a bounded time: without it that frame costs as much as a full one and shows
    // nothing. Unset: it does not wait.
    std::function<bool()> firstScreenIn;
};
