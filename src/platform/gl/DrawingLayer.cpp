/*
 * Keeps a layer's geometry and turns presented frames into pictures only on demand. A present
 * stores a reader and raises the count; contents() runs the reader for the whole frame, while
 * contentsAtScale() first asks it for a smaller one and otherwise shrinks the whole picture
 * itself. Each picture carries the count it was read at, which tells whether it is current.
 */
#include "platform/gl/DrawingLayer.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace pellox::gl {
namespace {

int toPixels(double points, double scale) {
    const double px = std::round(std::fabs(points) * scale);
    return px > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(px);
}

}  // namespace

void DrawingLayer::setFrame(const gfx::Rect& frame) {
    frame_ = frame;
    bounds_.size = frame.size;
}

void DrawingLayer::setBounds(const gfx::Rect& bounds) {
    // A frame of 100 × 50 at the origin, given bounds of 60 × 30, keeps its centre at 50, 25 and
    // moves to 20, 10.
    const double cx = frame_.origin.x + frame_.size.width / 2;
    const double cy = frame_.origin.y + frame_.size.height / 2;
    bounds_ = bounds;
    frame_ = gfx::Rect(cx - bounds.size.width / 2, cy - bounds.size.height / 2, bounds.size.width, bounds.size.height);
}

void DrawingLayer::setContentsScale(double scale) {
    if (scale > 0) contentsScale_ = scale;
}

int DrawingLayer::drawableWidth() const { return toPixels(bounds_.size.width, contentsScale_); }
int DrawingLayer::drawableHeight() const { return toPixels(bounds_.size.height, contentsScale_); }

const gfx::Image& DrawingLayer::contents() const {
    if (unread_) {
        // Taken out before the call, so a failed read is not tried again; the earlier picture and
        // its number then stay.
        const FrameReader read = std::exchange(unread_, nullptr);
        if (read(contents_, 0, 0)) contentsFrame_ = presentCount_;
    }
    return contents_;
}

const gfx::Image& DrawingLayer::contentsAtScale(double scale) const {
    const int w = toPixels(frame_.size.width, scale), h = toPixels(frame_.size.height, scale);
    const auto sized = [&](const gfx::Image& image) { return image.pixelWidth() == w && image.pixelHeight() == h; };
    if (w <= 0 || h <= 0) return contents();
    if (scaledFrame_ == presentCount_ && sized(scaled_)) return scaled_;
    if (unread_) {
        // The frame stays in its render buffer for a whole read later.
        gfx::Image frame = std::move(scaled_);
        if (!unread_(frame, w, h)) {
            unread_ = nullptr;  // gone: what was shown stays
            scaled_ = std::move(frame);
            return scaled_;
        }
        if (sized(frame)) {
            scaled_ = gfx::Image::fromPremultiplied(w, h, gfx::Image::releasePixels(std::move(frame)), scale);
            scaledFrame_ = presentCount_;
            return scaled_;
        }
        // Whole: no smaller frame could be made on the GL side.
        unread_ = nullptr;
        contents_ = std::move(frame);
        contentsFrame_ = presentCount_;
    }
    if (contents_.isNull()) return scaled_;
    // A picture that is not larger in both directions is returned as drawn: one of 800 × 600 asked
    // for at 800 × 300 is not reduced.
    if (contents_.pixelWidth() <= w || contents_.pixelHeight() <= h) return contents_;
    if (scaledFrame_ == contentsFrame_ && sized(scaled_)) return scaled_;
    std::vector<uint8_t> pixels = gfx::Image::releasePixels(std::move(scaled_));
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    {
        const auto bitmap = gfx::GraphicsContext::createBitmap(pixels.data(), w, h, static_cast<size_t>(w) * 4);
        if (!bitmap) return contents_;
        // The buffer may still hold the previous smaller picture, which would show through where
        // the frame is not opaque.
        bitmap->clearRect(gfx::Rect(0, 0, w, h));
        bitmap->translateCTM(0, h);  // rows top first, as the frame's
        bitmap->scaleCTM(1, -1);
        bitmap->drawImageInRect(contents_, gfx::Rect(0, 0, w, h));
    }
    scaled_ = gfx::Image::fromPremultiplied(w, h, std::move(pixels), scale);
    scaledFrame_ = contentsFrame_;
    return scaled_;
}

void DrawingLayer::presentUnread(FrameReader read) {
    // Reader and count are in place before the handler runs, so a handler that asks for the
    // contents is served from the new frame.
    unread_ = std::move(read);
    ++presentCount_;
    if (handler_) handler_();
}

}  // namespace pellox::gl
