// An OpenGL ES 2.0 context on the headless display (EGL on Mesa, surfaceless, or a small
// pbuffer where that is missing). Its drawable is a render buffer whose storage comes from
// a drawing layer; presenting reads the frame back into the layer as a picture, whole or
// made smaller on the GL side for the screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/DrawingLayer.h"

namespace pellox::gl {

class Context {
public:
    // A new context, not current; nullptr with the reason in *error when no display,
    // configuration or context can be had, or the GL lacks a required extension.
    static std::unique_ptr<Context> create(std::string* error = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Starts opening the headless display on a thread of its own (once), so that the
    // first context finds the driver loaded: loading it takes a good part of a launch.
    // The calling thread's exit() waits for it (see waitBeforeExit).
    static void openDisplayAhead();
    // Has wait called when the calling thread ends or calls exit() (main's return included),
    // there before any static destructor. Work started ahead on the driver is waited for
    // there: the driver and LLVM register their destructors while it loads them, after any
    // of ours, so exit would run those under it before a static of ours could wait.
    static void waitBeforeExit(void (*wait)());

    // Makes the context current on the calling thread (nullptr: none). False on failure.
    static bool setCurrentContext(Context* context);
    static Context* currentContext();

    // With this context current and a render buffer bound to target (GL_RENDERBUFFER):
    // gives it RGBA8 storage of the layer's drawable size and ties it to the layer.
    // False (storage unchanged) when the size is empty or too big, or nothing is bound.
    bool renderbufferStorage_fromDrawable(unsigned target, const std::shared_ptr<DrawingLayer>& layer);
    // Presents the bound frame buffer, whose colour attachment must be the render buffer
    // bound to target, to that render buffer's layer: read back when the layer's contents
    // are first asked for, at the size asked for. False when they do not match.
    bool presentRenderbuffer(unsigned target);

    const std::string& renderer() const { return renderer_; }
    bool isSurfaceless() const;

    // The extensions the map needs that the list (GL_EXTENSIONS) lacks.
    static std::vector<std::string> missingRequiredExtensions(std::string_view extensions);

    struct Handles;

private:
    struct Unread {
        unsigned framebuffer = 0, renderbuffer = 0;
        int width = 0, height = 0;
        bool turn = false;  // GL's bottom row first: turned into a picture's order
        bool opaque = false;
    };
    Context();
    bool readBack(const Unread& unread, gfx::Image& frame, int width, int height);
    std::unique_ptr<Handles> handles_;
    std::string renderer_;
    std::map<unsigned, std::weak_ptr<DrawingLayer>> layers_;  // render buffer name -> layer
    // The pixels of the frame before the one shown, which the next read-back fills: of a
    // whole frame and of a smaller one.
    std::vector<uint8_t> spare_;
    std::vector<uint8_t> spareSmaller_;
};

}  // namespace pellox::gl
