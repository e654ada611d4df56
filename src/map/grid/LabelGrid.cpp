/*
 * Keeps the taken cells in one static grid and tells whether a label's rectangles touch any of
 * them. The view size has to be set first, since half of it turns positions relative to the centre
 * into cell indices. Clearing removes the marks of the covered parts too but keeps their
 * rectangles, so they must be marked again afterwards. Testing marks nothing: a label that is
 * placed has to be marked separately.
 */
#include "map/grid/LabelGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Grid {
    uint8_t cells[kLabelGridSize][kLabelGridSize] = {};
    std::vector<RectF> covered;
    int widthInt = 0;
    int heightInt = 0;
    float width = 0.0f;
    float height = 0.0f;
};

Grid& grid() {
    static Grid g;
    return g;
}

// A pixel position to a grid index. Far-off values are pinned first so the conversion
// to an integer is always defined; pinned values still fall outside the grid.
int cellIndex(float v, int halfSize) {
    // std::clamp would let NaN through, and converting that to int is undefined; this index lies
    // off the grid.
    if (std::isnan(v)) return -4 * kLabelGridSize;
    const float pinned =
        std::clamp(v + static_cast<float>(halfSize), -4.0f * kLabelGridSize, 4.0f * kLabelGridSize);
    return static_cast<int>(pinned);
}

struct CellRange {
    int c0, c1, r0, r1;
};

// The cells a rectangle covers: both ends included and one more on the far side.
CellRange cellsOf(const RectF& r) {
    const Grid& g = grid();
    // In a view 1000 pixels wide, a rectangle from -10 to 10 covers columns 490 to 511.
    CellRange range{cellIndex(r.left, g.widthInt / 2), cellIndex(r.right, g.widthInt / 2) + 1,
                    cellIndex(r.bottom, g.heightInt / 2), cellIndex(r.top, g.heightInt / 2) + 1};
    // For a rectangle far outside, the start ends up above the end, so loops over the range do not
    // run.
    range.c0 = std::max(range.c0, 0);
    range.r0 = std::max(range.r0, 0);
    range.c1 = std::min(range.c1, kLabelGridSize - 1);
    range.r1 = std::min(range.r1, kLabelGridSize - 1);
    return range;
}

// Only corners count: a rectangle spanning the view with all four beyond the 50-pixel margin gives
// false.
bool cornerNearView(const RectF& r) {
    const Grid& g = grid();
    const float xs[2] = {r.left + g.widthInt / 2, r.right + g.widthInt / 2};
    const float ys[2] = {r.bottom + g.heightInt / 2, r.top + g.heightInt / 2};
    for (float x : xs) {
        for (float y : ys) {
            if (x >= -50.0f && x <= g.width + 50.0f && y >= -50.0f && y <= g.height + 50.0f) return true;
        }
    }
    return false;
}

}  // namespace

void LabelGrid_SetViewRect(float /*x*/, float /*y*/, float width, float height) {
    Grid& g = grid();
    g.widthInt = static_cast<int>(std::clamp(width, 0.0f, 1.0e6f));
    g.heightInt = static_cast<int>(std::clamp(height, 0.0f, 1.0e6f));
    g.width = width;
    g.height = height;
}

void LabelGrid_Clear() {
    Grid& g = grid();
    std::fill(&g.cells[0][0], &g.cells[0][0] + kLabelGridSize * kLabelGridSize, 0);
}

void LabelGrid_SetCovered(std::vector<RectF> rects) {
    grid().covered = std::move(rects);
}

void LabelGrid_MarkCovered(float centreBelowMiddle) {
    // Shifts a copy, so repeated calls do not add up. With the centre 100 pixels below the middle,
    // an edge at 400 moves to 500.
    std::vector<RectF> shifted = grid().covered;
    for (RectF& r : shifted) {
        r.bottom += centreBelowMiddle;
        r.top += centreBelowMiddle;
    }
    LabelGrid_Mark(shifted);
}

void LabelGrid_Mark(const std::vector<RectF>& rects) {
    Grid& g = grid();
    for (const RectF& r : rects) {
        const CellRange c = cellsOf(r);
        for (int col = c.c0; col <= c.c1; ++col) {
            for (int row = c.r0; row <= c.r1; ++row) g.cells[col][row] = 1;
        }
    }
}

int LabelGrid_Test(const std::vector<RectF>& rects) {
    if (rects.empty()) return -1;
    if (std::none_of(rects.begin(), rects.end(), cornerNearView)) return -1;
    const Grid& g = grid();
    // The rectangles are not checked against each other, so parts of one label may overlap.
    for (const RectF& r : rects) {
        const CellRange c = cellsOf(r);
        for (int col = c.c0; col <= c.c1; ++col) {
            for (int row = c.r0; row <= c.r1; ++row) {
                if (g.cells[col][row]) return -1;
            }
        }
    }
    return 0;
}

bool LabelGrid_IsTaken(int column, int row) {
    if (column < 0 || row < 0 || column >= kLabelGridSize || row >= kLabelGridSize) return false;
    return grid().cells[column][row] != 0;
}
