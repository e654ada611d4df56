// Internal to the GL stand-in. A frame drawn at a multiple of the screen's pixels is shown at
// the screen's: the reducer draws it smaller on the GL side, one pass of linear filtering in
// a context of its own (the drawing context's state stays as it was), and reads back only
// the smaller frame. The render buffer's pixels reach it as a texture through an EGL image,
// without a copy.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <mutex>

#include "platform/gl/GLES2.h"

namespace pellox::gl {

class FrameReducer {
public:
    // The process's reducer on the display, made on first use with its program compiled
    // and run once (the driver compiles its code on first use): nullptr when the display
    // cannot hand a render buffer's pixels to a texture or it cannot be made. Kept until
    // exit, like the display; any thread may use it, one at a time.
    static FrameReducer* shared(EGLDisplay display, EGLConfig config, bool surfaceless);
    FrameReducer(const FrameReducer&) = delete;
    FrameReducer& operator=(const FrameReducer&) = delete;

    struct Source {
        EGLContext context;  // current on the calling thread, and current again on return
        EGLSurface surface;
        GLuint renderbuffer;  // of that context, its frame drawn
        bool turn;            // GL's bottom row first: turned into a picture's order
        bool opaque;          // shown with full alpha
    };
    // The source's frame at width × height pixels, rows top first, premultiplied RGBA,
    // into pixels (4 × width × height bytes). False when it could not be made.
    bool read(const Source& source, int width, int height, uint8_t* pixels);

private:
    FrameReducer() = default;
    bool build(EGLDisplay display, EGLConfig config, bool surfaceless);
    bool program();
    bool target(int width, int height);
    void draw(bool turn, bool opaque, int width, int height, uint8_t* pixels);

    std::mutex lock_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;  // a 1 × 1 pbuffer where surfaceless is missing
    GLuint program_ = 0, texture_ = 0, framebuffer_ = 0, renderbuffer_ = 0;
    GLint rows_ = -1, opaque_ = -1;
    int width_ = 0, height_ = 0;  // of the target render buffer
};

}  // namespace pellox::gl
