// The label occupancy grid: one process-wide grid of 1400 x 1400 cells against which
// labels are laid out. Rectangles are in view pixels relative to the view centre, y
// upward; cells outside the grid are ignored. Main thread only.
#pragma once

#include <vector>

#include "map/grid/RectF.h"

inline constexpr int kLabelGridSize = 1400;

// The view's pixel size; the renderer sets it whenever its drawable changes size.
void LabelGrid_SetViewRect(float x, float y, float width, float height);
void LabelGrid_Clear();
// The parts of the view that the screen's own bars and the map's controls cover, as
// rectangles relative to the view centre: no label is placed under them.
void LabelGrid_SetCovered(std::vector<RectF> rects);
// Takes the covered parts for a map whose centre (which labels are placed from) is drawn
// this many pixels below the middle of the view.
void LabelGrid_MarkCovered(float centreBelowMiddle);
void LabelGrid_Mark(const std::vector<RectF>& rects);
// 0 when the rectangles may be placed: at least one corner lies near the view and none
// of their cells is taken. -1 otherwise, and for an empty list.
int LabelGrid_Test(const std::vector<RectF>& rects);
// Whether one cell is taken (tests and diagnostics); false outside the grid.
bool LabelGrid_IsTaken(int column, int row);
