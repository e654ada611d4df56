// The map's one OpenGL ES 2.0 renderer and its render loop. It owns the context, the
// frame buffer with its colour render buffer on the map view's drawing layer (four times
// the layer's size in each direction, so the picture is super-sampled), the four programs
// and the projection. A display link on the main run loop ticks it: each tick advances the
// map's animations, clears in the style's colour, lets the map draw and presents the
// frame. After three frames in which nothing moved the loop idles until a redraw request,
// which may come from any thread. All GL work is on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "map/render/MapRenderHooks.h"
#include "map/shader/ShaderDrawPar.h"
#include "platform/gl/Context.h"
#include "platform/gl/DisplayLink.h"
#include "platform/gl/DrawingLayer.h"

class MapGLRender {
  public:
    // The renderer of the process, made on first use on the main thread.
    static MapGLRender& Initance();

    // A renderer of its own, not yet set up; it ticks on the main run loop.
    MapGLRender();
    // Ticks on another source, which must outlive the renderer.
    explicit MapGLRender(pellox::gl::TickSource& ticks);
    ~MapGLRender();
    MapGLRender(const MapGLRender&) = delete;
    MapGLRender& operator=(const MapGLRender&) = delete;

    // Once, by the map view with its layer: sets everything up and draws the first frame as
    // soon as the first screen's blocks are in (see MapRenderHooks::firstScreenIn). False
    // (the reason in lastError(), the renderer inert) when the GL cannot be set up.
    bool setLayer(const std::shared_ptr<pellox::gl::DrawingLayer>& layer);
    // Main thread, before setLayer: makes the context and builds the programs on a thread
    // of their own while the process and the engine start; setLayer takes them over (or,
    // when that failed, makes its own and reports). The driver's loading is most of it.
    void prepareGLAhead();
    bool GLInit();
    // One tick of the render loop; the display link passes itself, a direct call nullptr.
    void render(pellox::gl::DisplayLink* sender);
    void setupDisplayLink();
    // Wake the loop; any thread.
    void requestDraw();
    void fireDrawMapEvent();
    void DrawMapInterFace();
    void setBackRunViewState(bool background);
    // The display link stays on the run loop for the life of the renderer.
    void reMoveDisplayLink() {}
    void setParamsForTeleprojectHandle();
    bool compileShaders();

    // The hooks the rest of the map fills (main thread, before it draws).
    MapRenderHooks& hooks() { return hooks_; }

    bool isReady() const { return ready_; }
    const std::string& lastError() const { return error_; }
    bool isBusy() const { return IsBusy.load(); }
    int busyCount() const { return iBusyCnt.load(); }
    bool isBackRunState() const { return bIsBackRunState.load(); }
    bool isDisplayLinkSetUp() const { return IsSetUpDisplayLink.load(); }
    int getBackingWidth() const { return backingWidth; }
    int getBackingHeight() const { return backingHeight; }
    float frameWidth() const { return framesize[0]; }
    float frameHeight() const { return framesize[1]; }
    // Column-major, as GL loads it.
    const std::array<float, 16>& projection() const { return _projection; }
    const ShaderDrawPar& pointDrawParameters() const { return pointDrawPar; }
    const ShaderDrawPar& polylineDrawParameters() const { return polylineDrawPar; }
    const ShaderDrawPar& polygonDrawParameters() const { return polygonDrawPar; }
    const ShaderDrawPar& lineTextureDrawParameters() const { return lineTextureDrawPar; }
    // The generation of the context GLInit made last (0 before it).
    uint64_t contextGeneration() const { return contextGeneration_; }

  private:
    bool fail(const char* what, const std::string& why);
    // A new context, current on this thread, in place of any before; the reason in *why.
    bool makeContext(std::string* why);
    // Waits for prepareGLAhead's thread, if any, and takes what it made.
    void takeGLAhead();
    void releaseGL();
    bool makeCurrent();
    void clearInStyleColour();

    std::weak_ptr<pellox::gl::DrawingLayer> _eaglLayer;
    std::unique_ptr<pellox::gl::Context> _context;
    uint64_t contextGeneration_ = 0;
    uint32_t _colorRenderBuffer = 0;
    std::array<float, 2> framesize{0.0f, 0.0f};
    uint32_t framebuffer = 0;
    int backingWidth = 0;
    int backingHeight = 0;
    uint32_t indexBuffer = 0;
    std::unique_ptr<pellox::gl::DisplayLink> displayLink;
    pellox::gl::TickSource& ticks_;
    std::atomic<bool> bIsBackRunState{false};
    std::atomic<int> iBusyCnt{0};
    ShaderDrawPar pointDrawPar, polylineDrawPar, polygonDrawPar, lineTextureDrawPar;
    std::atomic<bool> IsSetUpDisplayLink{false};
    std::atomic<bool> IsBusy{false};
    std::array<float, 16> _projection{};

    MapRenderHooks hooks_;
    bool ready_ = false;
    // A context and programs from prepareGLAhead, not yet taken by GLInit.
    bool prepared_ = false;
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
    std::string error_;
    int64_t lastFrameStartMs_ = 0;
    bool drewFrame_ = false;
    // From setLayer until the first frame on that layer.
    bool awaitingFirstScreen_ = false;
    int64_t layerSetMs_ = 0;
    // Guards the change between drawing and idle, so that no wake-up from another thread
    // is lost while a frame is counted.
    std::mutex stateLock_;
    uint64_t wakeCount_ = 0;
};
