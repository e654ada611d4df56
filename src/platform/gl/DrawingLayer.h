// The drawing layer of a GL view: its frame and bounds in points, its contents scale, and
// the last frame presented into it, read back as a picture that the view paints.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Image.h"

namespace pellox::gl {

class DrawingLayer {
public:
    using PresentHandler = std::function<void(const gfx::Image& frame)>;

    gfx::Rect frame() const { return frame_; }
    // The bounds take the frame's size.
    void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return bounds_; }
    // The frame takes the bounds' size around its unchanged centre.
    void setBounds(const gfx::Rect& bounds);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);  // ignored unless positive
    // An opaque layer shows every presented pixel with full alpha.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    // Pixel size of the drawable a render buffer takes from the layer: bounds × scale.
    int drawableWidth() const;
    int drawableHeight() const;

    // The last presented frame (null before the first) and how many were presented.
    const gfx::Image& contents() const { return contents_; }
    uint64_t presentCount() const { return presentCount_; }
    // Called with every presented frame, on the presenting thread.
    void setPresentHandler(PresentHandler handler) { handler_ = std::move(handler); }

    // For the GL context: shows a frame read back from a render buffer of this layer, and
    // gives back the frame shown before, whose pixels the next frame may reuse.
    gfx::Image presentFrame(gfx::Image frame);

private:
    gfx::Rect frame_;
    gfx::Rect bounds_;
    double contentsScale_ = 1.0;
    bool opaque_ = false;
    gfx::Image contents_;
    uint64_t presentCount_ = 0;
    PresentHandler handler_;
};

}  // namespace pellox::gl
