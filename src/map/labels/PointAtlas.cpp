// The atlas of a point layer: every part's picture drawn into one bitmap whose y axis is
// flipped to count down from the first row, then stored as RGBA4444 until the upload.
#include "map/labels/PointAtlas.h"

#include <algorithm>
#include <cmath>

#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"

// Sizes are cut to whole pixels and never below zero. Slots depend on the order of the calls, so
// measuring and drawing must add the same parts in the same order or the pictures land where the
// atlas has no room for them.
AtlasSlot AtlasPacking::add(SizeF size) {
    const int w = std::max(0, static_cast<int>(size.width));
    const int h = std::max(0, static_cast<int>(size.height));
    if (rowWidth_ + w > kRowWidth) {
        // The step down is the larger of the old row's height and the new part's. With parts
        // 300x20 and 300x30, the second would reach 600 > 512, so it goes to x 0, y 30, and
        // usedHeight gives 60.
        finished_ += std::max(rowHeight_, h);
        ++rows_;
        rowWidth_ = 0;
        rowHeight_ = h;
    } else {
        rowHeight_ = std::max(rowHeight_, h);
    }
    const AtlasSlot slot{rowWidth_, finished_};
    rowWidth_ += w;
    return slot;
}

// A single row needs only its own width; once a second row has begun, the full row width is taken
// without tracking which row was widest.
int AtlasPacking::atlasWidth() const {
    return rows_ > 1 ? kRowWidth : ViewLibrary::Pow2(rowWidth_);
}

int AtlasPacking::atlasHeight() const {
    return ViewLibrary::Pow2(usedHeight());
}

// An empty layer or a failed context leaves canvas_ null, which makes makeTexture and finishAtlas
// do nothing. The texture coordinates are still sized to two zeros per vertex.
void PointGraphicData::makeTextureBaseInfo() {
    canvas_.reset();
    pfTextureData.assign(static_cast<size_t>(iVertexCnt) * 2, 0.0f);
    if (iWidth <= 0 || iHeight <= 0 || iVertexCnt == 0) return;
    auto canvas = std::make_unique<AtlasCanvas>();
    canvas->rgba.assign(static_cast<size_t>(iWidth) * iHeight * 4, 0);
    // The context draws straight into the rgba vector, so that vector must not be resized while
    // the context lives.
    canvas->context = pellox::gfx::GraphicsContext::createBitmap(canvas->rgba.data(), iWidth, iHeight,
                                                                 static_cast<size_t>(iWidth) * 4);
    if (!canvas->context) return;
    canvas->context->translateCTM(0, iHeight);
    canvas->context->scaleCTM(1, -1);
    canvas_ = std::move(canvas);
}

// Replays the packing of calcTextureSize, draws each part into its slot and records the slot's
// corners as texture coordinates, in the corner order of the offset quads.
void PointGraphicData::makeTexture() {
    if (!canvas_) return;
    pellox::gfx::GraphicsContext& gc = *canvas_->context;
    const float width = static_cast<float>(iWidth);
    const float height = static_cast<float>(iHeight);
    AtlasPacking packing;
    size_t vertex = 0;
    {
        ViewLibrary::ScopedFontLock lock;
        for (const auto& item : arTxtData) {
            const pellox::gfx::Font font = ViewLibrary::getFontWithSize(static_cast<float>(item->stFontInf.iFontW));
            const pellox::gfx::Color colour = pellox::gfx::Color::rgb(static_cast<uint32_t>(item->stFontColorInf.iForeColor));
            for (const auto& p : item->arSubTxts) {
                // Guards the coordinate array, whose size was fixed from iVertexCnt; vertex does
                // not advance after this, so later items stop here too.
                if (vertex + 4 > static_cast<size_t>(iVertexCnt)) break;
                const AtlasSlot at = packing.add(p->subTxtSize);
                const double w = std::trunc(p->subTxtSize.width);
                const double h = std::trunc(p->subTxtSize.height);
                const pellox::gfx::Rect rect(at.x, at.y, w, h);
                if (p->txtType == kSubTxtIcon) {
                    gc.drawImage(rect, getIconUIImage(*item));
                } else if (p->txtType == kSubTxtFramed) {
                    int capX = 0, capY = 0;
                    const pellox::gfx::Image frame = getIconUIImage_OffsetX_OffsetY(*item, &capX, &capY);
                    gc.drawImageInRect(frame.stretchableImage(std::max(capX, 0), std::max(capY, 0)), rect);
                    gc.drawText(p->strText,
                                pellox::gfx::Point{static_cast<double>(at.x + item->stFontColorInf.aiBackBmpPara[0]),
                                                   static_cast<double>(at.y + item->stFontColorInf.aiBackBmpPara[1])},
                                font, colour);
                } else {
                    gc.drawText(p->strText, pellox::gfx::Point{static_cast<double>(at.x), static_cast<double>(at.y)}, font, colour);
                }
                // Pixel edges become fractions of the atlas: a part 32 wide at x 64 in a 256 wide
                // atlas gets u from 0.25 to 0.375.
                const float u0 = at.x / width, u1 = static_cast<float>(at.x + w) / width;
                const float v0 = at.y / height, v1 = static_cast<float>(at.y + h) / height;
                const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
                std::copy(uv, uv + 8, pfTextureData.begin() + static_cast<ptrdiff_t>(vertex * 2));
                vertex += 4;
            }
        }
    }
    finishAtlas();
}

pellox::gfx::GraphicsContext* PointGraphicData::atlasContext() {
    return canvas_ ? canvas_->context.get() : nullptr;
}

void PointGraphicData::finishAtlas() {
    if (!canvas_) return;
    // The conversion reads the canvas pixels, so the canvas is freed only afterwards. Each texel
    // is 16 bits, hence two bytes per element.
    textureData = ViewLibrary::coverRGB8888ToRGB4444_width_height(canvas_->rgba.data(), iWidth, iHeight);
    iTextureSize = static_cast<int32_t>(textureData.size() * 2);
    canvas_.reset();
}
