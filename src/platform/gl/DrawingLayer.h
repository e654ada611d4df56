// The drawing layer of a GL view: its frame and bounds in points, its contents scale, and
// the last frame presented into it, read back as a picture that the view paints: whole, or
// at the screen's pixels for a frame drawn at a multiple of them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Image.h"

namespace pellox::gl {

class DrawingLayer {
public:
    using PresentHandler = std::function<void()>;
    // Reads the frame back at width × height pixels (0 × 0: as drawn) into frame, which
    // holds the frame shown until then; it may come whole when it cannot be made smaller.
    // False, frame unchanged, when the frame is gone.
    using FrameReader = std::function<bool(gfx::Image& frame, int width, int height)>;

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
    // A flipped layer is drawn upside down in GL's terms: its drawable's first row is the
    // picture's top, and it is read back without turning.
    bool isGeometryFlipped() const { return geometryFlipped_; }
    void setGeometryFlipped(bool flipped) { geometryFlipped_ = flipped; }

    // Pixel size of the drawable a render buffer takes from the layer: bounds × scale.
    int drawableWidth() const;
    int drawableHeight() const;

    // The last presented frame (null before the first) and how many were presented. Call
    // on the presenting thread: a frame still in its render buffer is read back here.
    const gfx::Image& contents() const;
    // The last presented frame at scale pixels per point of the frame, filtered linearly
    // (at most as drawn). A frame still in its render buffer is made smaller on the GL side
    // and only that is read back; one read whole already is made smaller here.
    const gfx::Image& contentsAtScale(double scale) const;
    uint64_t presentCount() const { return presentCount_; }
    // A frame still in its render buffer, not yet read whole.
    bool hasUnreadFrame() const { return static_cast<bool>(unread_); }
    // Called after every present, on the presenting thread.
    void setPresentHandler(PresentHandler handler) { handler_ = std::move(handler); }

    // For the GL context: a frame left in its render buffer, read back only when someone
    // asks for the contents, so that a frame nobody shows costs no read-back. A later
    // present replaces it unread.
    void presentUnread(FrameReader read);

private:
    gfx::Rect frame_;
    gfx::Rect bounds_;
    double contentsScale_ = 1.0;
    bool opaque_ = false;
    bool geometryFlipped_ = false;
    mutable gfx::Image contents_;
    mutable gfx::Image scaled_;  // at the scale last asked for
    mutable uint64_t contentsFrame_ = 0, scaledFrame_ = 0;  // the present each was read from
    mutable FrameReader unread_;
    uint64_t presentCount_ = 0;
    PresentHandler handler_;
};

}  // namespace pellox::gl
