#include "platform/gl/DrawingLayer.h"

#include <cmath>
#include <limits>
#include <utility>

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
        const FrameReader read = std::exchange(unread_, nullptr);
        contents_ = read(std::move(contents_));
    }
    return contents_;
}

void DrawingLayer::presentUnread(FrameReader read) {
    unread_ = std::move(read);
    ++presentCount_;
    if (handler_) handler_();
}

}  // namespace pellox::gl
