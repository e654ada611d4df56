/*
 * Draws the map until its data is in, and turns finished frames into pictures to look at. One path
 * scales a frame into a wider strip beside others; the other shrinks whole screens into
 * thumbnails, which a ContactSheet gathers and finally lays out in a captioned grid. All buffers
 * hold four bytes a pixel, row after row from the top, so an offset is (y * width + x) * 4 +
 * channel.
 */
#include "demo/DemoFrames.h"

#include <algorithm>

#include "demo/DemoPicture.h"
#include "map/block/MapViewDataParse.h"
#include "map/control/BMKMapControl.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demo {

size_t drawnBlocks(const BMKMapControl& control) {
    size_t count = 0;
    for (const auto& block : control.getBlockDatas()) count += block && block->parsedWhole ? 1 : 0;
    return count;
}

// An empty screen list counts as not loaded; otherwise 0 == 0 would pass before the first draw.
// With 6 blocks on the screen, 6 must be parsed whole and 6 sets of point data present.
bool mapLoaded(const BMKMapControl& control) {
    return !control.getScreenBlockID().empty() && drawnBlocks(control) == control.getScreenBlockID().size() &&
           control.getBlockPointDatas().size() == control.getScreenBlockID().size();
}

bool drawUntilLoaded(BMKMapControl& control, MapGLRender& renderer, int timeoutMs) {
    return pellox::foundation::waitOnMainUntil(
        [&] {
            // Drawing is part of the condition, so each check judges the state after a fresh
            // frame.
            renderer.fireDrawMapEvent();
            renderer.render(nullptr);
            return mapLoaded(control);
        },
        timeoutMs);
}

// The caller provides the strip: at least stripWidth * kFrameHeight * 4 bytes, with left +
// kFrameWidth no more than stripWidth. A frame without pixels leaves it as it was.
void copyFrame(const pellox::gfx::Image& frame, std::vector<uint8_t>* strip, int stripWidth, int left) {
    const int w = frame.pixelWidth(), h = frame.pixelHeight();
    const uint8_t* src = frame.pixels();
    if (!src) return;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Multiplying before dividing keeps the scale in whole numbers. A frame
                        // twice as wide maps x 10 to columns 20 and 21; one of equal width blends
                        // columns 10 and 11. The min keeps the second sample inside the frame at
                        // its right edge.
                        const int sx = std::min(w - 1, (x * w / kFrameWidth) + dx);
                        const int sy = std::min(h - 1, (y * h / kFrameHeight) + dy);
                        sum += src[(static_cast<size_t>(sy) * w + sx) * 4 + c];
                    }
                (*strip)[(static_cast<size_t>(y) * stripWidth + left + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
            }
        }
    }
}

void ContactSheet::add(const std::vector<uint8_t>& screen, const std::string& caption) {
    // A buffer too short for a whole screen is dropped without a word, as addFrame reads to its
    // end unchecked.
    if (screen.size() < static_cast<size_t>(kFrameWidth) * kFrameHeight * 4) return;
    addFrame(screen.data(), caption);
}

void ContactSheet::add(const pellox::gfx::Image& screen, const std::string& caption) {
    // The width must match exactly, because addFrame steps from row to row by kFrameWidth. A
    // taller image is accepted and only its top kFrameHeight rows are used.
    if (screen.pixelWidth() != kFrameWidth || screen.pixelHeight() < kFrameHeight || !screen.pixels()) return;
    addFrame(screen.pixels(), caption);
}

// Each thumbnail pixel is the mean of a kShrink by kShrink square, taken channel by channel.
void ContactSheet::addFrame(const uint8_t* screen, const std::string& caption) {
    constexpr int tw = kFrameWidth / kShrink, th = kFrameHeight / kShrink;
    std::vector<uint8_t> thumb(static_cast<size_t>(tw) * th * 4);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += screen[(static_cast<size_t>(y * kShrink + dy) * kFrameWidth + x * kShrink + dx) * 4 + c];
                thumb[(static_cast<size_t>(y) * tw + x) * 4 + c] = static_cast<uint8_t>(sum / (kShrink * kShrink));
            }
        }
    }
    // Picture and caption are added together, so that the same index finds both in write.
    thumbs_.push_back(std::move(thumb));
    captions_.push_back(caption);
}

bool ContactSheet::write(const std::string& path) const {
    if (thumbs_.empty()) return false;
    constexpr int tw = kFrameWidth / kShrink, th = kFrameHeight / kShrink, gap = 6, captionHeight = 16;
    const int columns = std::min<int>(kColumns, static_cast<int>(thumbs_.size()));
    // Rounds up so that a part-filled last row gets its space: with 4 columns, 9 pictures give (9
    // + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(thumbs_.size()) + kColumns - 1) / kColumns;
    const int width = columns * (tw + gap) + gap, height = rows * (th + captionHeight + gap) + gap;
    // Filling every byte with 255 makes the gaps opaque white, alpha included.
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        const int left = gap + static_cast<int>(i % kColumns) * (tw + gap);
        const int top = gap + static_cast<int>(i / kColumns) * (th + captionHeight + gap);
        for (int y = 0; y < th; ++y) {
            // Copied row by row, as a row of the sheet is longer than one of the thumbnail.
            std::copy_n(&thumbs_[i][static_cast<size_t>(y) * tw * 4], tw * 4,
                        &sheet[(static_cast<size_t>(top + y) * width + left) * 4]);
        }
    }
    // Each step's name under its picture, so that a reader finds the step by eye.
    if (auto context = pellox::gfx::GraphicsContext::createBitmap(sheet.data(), width, height,
                                                                 static_cast<size_t>(width) * 4)) {
        // Flips the axis so that y counts down from the top like the sheet's rows: a caption at y
        // 20 lands at height - 20 in the context's own terms.
        context->translateCTM(0, height);
        context->scaleCTM(1, -1);
        const pellox::gfx::Font font = pellox::gfx::Font::systemFont(11);
        for (size_t i = 0; i < captions_.size(); ++i) {
            const int left = gap + static_cast<int>(i % kColumns) * (tw + gap);
            const int top = gap + static_cast<int>(i / kColumns) * (th + captionHeight + gap) + th + 1;
            context->drawText(captions_[i], {double(left), double(top)}, font, pellox::gfx::Color::rgb(0x202020));
        }
    }
    // The context draws into the sheet's memory, so the sheet is moved away only after the
    // context's scope has ended. If no context could be made, the sheet is written without
    // captions.
    return writePicture(pellox::gfx::Image::fromPremultiplied(width, height, std::move(sheet)), path);
}

}  // namespace demo
