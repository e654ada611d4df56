// How the parts of a point layer are packed into its atlas: in rows at most 512 pixels
// wide, in part order; the atlas sides are powers of two.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/labels/TxtGraphicData.h"
#include "platform/graphics/GraphicsContext.h"

struct AtlasSlot {
    int x = 0;
    int y = 0;  // rows down from the atlas's first row
};

class AtlasPacking {
  public:
    static constexpr int kRowWidth = 512;

    // Places a part of whole pixels; a part that would make its row wider than a row may
    // be starts a new one (even the first part).
    AtlasSlot add(SizeF size);
    // The height the rows take so far, before rounding.
    int usedHeight() const { return finished_ + rowHeight_; }
    int atlasWidth() const;
    int atlasHeight() const;

  private:
    int finished_ = 0;  // height of the finished rows
    int rowWidth_ = 0;
    int rowHeight_ = 0;
    int rows_ = 1;
};

// The bitmap an atlas is drawn into: premultiplied RGBA, rows top first.
struct AtlasCanvas {
    std::vector<uint8_t> rgba;
    std::unique_ptr<pellox::gfx::GraphicsContext> context;
};
