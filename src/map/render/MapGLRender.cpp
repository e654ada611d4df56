#include "map/render/MapGLRender.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "map/grid/LabelGrid.h"
#include "map/grid/MapScreen.h"
#include "map/layers/LayerDraw.h"
#include "map/render/MainLoopTickSource.h"
#include "map/shader/ProgramShaders.h"
#include "map/style/DrawParaInterface.h"
#include "platform/gl/GLES2.h"
#include "platform/graphics/Font.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

using namespace pellox;

namespace {

// At most one frame per period; ticks that come sooner are skipped.
constexpr tuning::Wait kFramePeriod{"render.framePeriod", 35};
// The longest the first frame on a new layer waits for the first screen's blocks; after it
// the map shows what it has (downloads may take long).
constexpr tuning::Wait kFirstScreenWait{"render.firstScreenWait", 1000};
// Frames in a row with nothing moving after which the loop idles.
constexpr int kIdleAfterFrames = 3;
// The colour buffer is this many times the layer's size in each direction.
constexpr double kSuperSample = 4.0;
// Until a map control says otherwise, the scale being drawn is its first one.
constexpr double kFirstDrawMapScale = 200.0;
constexpr double kFarZoomScale = 200000.0;

MapGLRender* g_processRenderer = nullptr;

}  // namespace

MapGLRender& MapGLRender::Initance() {
    // Lives for the process, like its display link.
    static MapGLRender* renderer = g_processRenderer = new MapGLRender();
    return *renderer;
}

MapGLRender::MapGLRender() : MapGLRender(MainLoopTickSource::shared()) {}

MapGLRender::MapGLRender(gl::TickSource& ticks) : ticks_(ticks) {}

MapGLRender::~MapGLRender() {
    takeGLAhead();
    displayLink.reset();
    releaseGL();
}

bool MapGLRender::fail(const char* what, const std::string& why) {
    error_ = why.empty() ? what : std::string(what) + ": " + why;
    UPF_ConsoleLog("%s\n", error_.c_str());
    releaseGL();
    ready_ = false;
    return false;
}

bool MapGLRender::makeCurrent() {
    if (!_context) return false;
    if (gl::Context::currentContext() == _context.get()) return true;
    return gl::Context::setCurrentContext(_context.get());
}

void MapGLRender::releaseGL() {
    if (!_context) return;
    if (makeCurrent()) {
        // The last frame stays to be shown after its buffers go.
        if (const std::shared_ptr<gl::DrawingLayer> layer = _eaglLayer.lock()) layer->contents();
        for (ShaderDrawPar* par : {&polylineDrawPar, &polygonDrawPar, &pointDrawPar, &lineTextureDrawPar})
            if (par->programID) glDeleteProgram(par->programID);
        if (_colorRenderBuffer) glDeleteRenderbuffers(1, &_colorRenderBuffer);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    }
    polylineDrawPar = polygonDrawPar = pointDrawPar = lineTextureDrawPar = ShaderDrawPar{};
    prepared_ = false;
    _colorRenderBuffer = framebuffer = 0;
    backingWidth = backingHeight = 0;
    _context.reset();
}

bool MapGLRender::setLayer(const std::shared_ptr<gl::DrawingLayer>& layer) {
    if (!layer) return fail("No drawing layer for the map", "");
    _eaglLayer = layer;
    IsSetUpDisplayLink = false;
    awaitingFirstScreen_ = true;
    layerSetMs_ = ticks_.nowMs();
    if (!GLInit()) return false;
    framesize = {0.0f, 0.0f};  // a new projection whatever the size
    setParamsForTeleprojectHandle();
    render(nullptr);
    return true;
}

bool MapGLRender::makeContext(std::string* why) {
    releaseGL();
    _context = gl::Context::create(why);
    if (!_context) return false;
    if (!gl::Context::setCurrentContext(_context.get())) {
        *why = "it cannot be made current";
        _context.reset();
        return false;
    }
    // Names handed in from now on are told apart from those of the context just gone.
    contextGeneration_ = MapLayer_NewGLContext();
    return true;
}

struct MapGLRender::Ahead {
    std::thread thread;
    bool ok = false;  // written by the thread, read after joining it
};

void MapGLRender::prepareGLAhead() {
    if (ahead_ || prepared_ || ready_) return;
    // The process's renderer outlives exit: the way out waits for its thread, and so does exit
    // first thing (the driver must not be torn down under it). Other renderers wait in their
    // destructor.
    if (this == g_processRenderer) {
        [[maybe_unused]] static const bool waits =
            (gl::Context::waitBeforeExit([] { Initance().takeGLAhead(); }), true);
        life::atWayOut(life::Stage::kLast, "map gl ahead", [] { Initance().takeGLAhead(); });
    }
    ahead_ = std::make_unique<Ahead>();
    ahead_->thread = life::startThread("gl-ahead", [this, ahead = ahead_.get()] {
        std::string why;
        ahead->ok = makeContext(&why) && compileShaders();
        if (!ahead->ok) releaseGL();
        // Free to be made current on the main thread.
        gl::Context::setCurrentContext(nullptr);
    });
}

void MapGLRender::takeGLAhead() {
    if (!ahead_) return;
    ahead_->thread.join();
    prepared_ = ahead_->ok;
    ahead_.reset();
}

bool MapGLRender::GLInit() {
    const std::shared_ptr<gl::DrawingLayer> layer = _eaglLayer.lock();
    if (!layer) return fail("No drawing layer for the map", "");
    ready_ = false;
    takeGLAhead();
    const bool prepared = std::exchange(prepared_, false);
    layer->setOpaque(true);
    // Drawn upside down, so that the frame is read back in a picture's row order.
    layer->setGeometryFlipped(true);
    if (prepared) {
        if (!makeCurrent()) return fail("Failed to set current OpenGL context", "");
        MapLayer_UseGLContext(contextGeneration_);
    } else {
        std::string why;
        if (!makeContext(&why)) return fail("Failed to initialize OpenGLES 2.0 context", why);
    }
    // Label text is measured and drawn off the main thread later: the fonts come up here.
    gfx::startText();

    const gfx::Rect former = layer->bounds();
    layer->setBounds(gfx::Rect(former.origin.x, former.origin.y, former.size.width * kSuperSample,
                               former.size.height * kSuperSample));
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &_colorRenderBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderBuffer);
    const bool stored = _context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer);
    const int wantedWidth = layer->drawableWidth(), wantedHeight = layer->drawableHeight();
    if (stored) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRenderBuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &backingWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &backingHeight);
    }
    const bool linked = stored && (prepared || compileShaders());
    if (linked) setupDisplayLink();
    layer->setBounds(former);
    if (!stored) {
        return fail("No colour render buffer for the map's layer",
                    std::to_string(wantedWidth) + " x " + std::to_string(wantedHeight) + " pixels");
    }
    if (!linked) return fail("Failed to build the map's shader programs", error_);
    glViewport(0, 0, backingWidth, backingHeight);
    ready_ = true;
    error_.clear();
    return true;
}

bool MapGLRender::compileShaders() {
    struct Program {
        ShaderDrawPar* par;
        ShaderDrawPar (*make)(std::string*);
    };
    const Program programs[] = {{&polylineDrawPar, &PolylineProgramShader::compileShaders},
                                {&polygonDrawPar, &PolygonProgramShader::compileShaders},
                                {&pointDrawPar, &PointProgramShader::compileShaders},
                                {&lineTextureDrawPar, &LineTextureProgramShader::compileShaders}};
    for (const Program& p : programs) {
        std::string log;
        *p.par = p.make(&log);
        if (p.par->programID == 0) {
            error_ = log;
            return false;
        }
        p.par->indexBuffer = indexBuffer;
    }
    return true;
}

void MapGLRender::setupDisplayLink() {
    if (!displayLink) displayLink = std::make_unique<gl::DisplayLink>([this](gl::DisplayLink& link) { render(&link); });
    if (!IsSetUpDisplayLink.exchange(true)) displayLink->addToRunLoop(ticks_);
    requestDraw();
}

void MapGLRender::requestDraw() {
    std::lock_guard<std::mutex> guard(stateLock_);
    ++wakeCount_;
    iBusyCnt = 0;
    IsBusy = false;
}

void MapGLRender::fireDrawMapEvent() {
    requestDraw();
}

void MapGLRender::DrawMapInterFace() {
    fireDrawMapEvent();
}

void MapGLRender::setBackRunViewState(bool background) {
    bIsBackRunState = background;
    fireDrawMapEvent();
}

void MapGLRender::setParamsForTeleprojectHandle() {
    const std::shared_ptr<gl::DrawingLayer> layer = _eaglLayer.lock();
    if (!layer || !ready_) return;
    const double scale = MapScreen_Get().scale;
    const std::array<float, 2> size{static_cast<float>(layer->frame().size.width * scale),
                                    static_cast<float>(layer->frame().size.height * scale)};
    if (size != framesize) {
        framesize = size;
        const float w = size[0], h = size[1];
        // Y up on the map, down in the drawable (the layer is flipped).
        const glm::mat4 ortho = glm::ortho(-w / 2, w / 2, h / 2, -h / 2, -1.0f, 1.0f);
        std::copy_n(glm::value_ptr(ortho), 16, _projection.begin());
        LabelGrid_SetViewRect(-w / 2, -h / 2, w, h);
    }
    for (const ShaderDrawPar* par : {&polylineDrawPar, &polygonDrawPar, &pointDrawPar, &lineTextureDrawPar}) {
        glUseProgram(par->programID);
        glUniformMatrix4fv(par->projectionHandle, 1, GL_FALSE, _projection.data());
    }
}

void MapGLRender::clearInStyleColour() {
    const int mode = hooks_.getMapDrawMode ? hooks_.getMapDrawMode() : DrawParaInterface::getMapViewDrawMode();
    const double scale = hooks_.getDrawMapScale ? hooks_.getDrawMapScale() : kFirstDrawMapScale;
    const bool night = mode == 1, far = scale >= kFarZoomScale;
    if (night) {
        far ? glClearColor(0.1882f, 0.3059f, 0.3843f, 1.0f) : glClearColor(0.1569f, 0.2039f, 0.2510f, 1.0f);
    } else {
        far ? glClearColor(0.6f, 0.7059f, 0.8039f, 1.0f) : glClearColor(0.9412f, 0.9412f, 0.9412f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void MapGLRender::render(gl::DisplayLink* sender) {
    if (!ready_ || !makeCurrent()) return;
    // Another renderer may have drawn in its own context since this one's last frame.
    MapLayer_UseGLContext(contextGeneration_);
    // GL names are deleted only here, on the drawing thread, also in the background.
    if (hooks_.textureIndexCnt && hooks_.deleteTextures && hooks_.textureIndexCnt() > 0) hooks_.deleteTextures();
    if (bIsBackRunState) return;
    if (IsBusy) return;
    const int64_t now = ticks_.nowMs();
    if (sender && drewFrame_ && now - lastFrameStartMs_ < static_cast<int64_t>(tuning::ms(kFramePeriod))) return;
    if (awaitingFirstScreen_) {
        if (hooks_.firstScreenIn && !hooks_.firstScreenIn() &&
            now - layerSetMs_ < static_cast<int64_t>(tuning::ms(kFirstScreenWait)))
            return;
        awaitingFirstScreen_ = false;
    }
    const std::shared_ptr<gl::DrawingLayer> layer = _eaglLayer.lock();
    if (!layer) return;
    uint64_t wakesBefore = 0;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        wakesBefore = wakeCount_;
    }
    drewFrame_ = true;
    lastFrameStartMs_ = now;

    setParamsForTeleprojectHandle();
    if (hooks_.updateCursor) hooks_.updateCursor();
    if (hooks_.setDrawparmMapCenHandle) hooks_.setDrawparmMapCenHandle();
    clearInStyleColour();
    if (hooks_.drawScreen)
        hooks_.drawScreen(framesize[0], framesize[1], polylineDrawPar, polygonDrawPar, pointDrawPar, lineTextureDrawPar);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    _context->presentRenderbuffer(GL_RENDERBUFFER);

    const bool moving = hooks_.getDrawViewState && hooks_.getDrawViewState();
    std::lock_guard<std::mutex> guard(stateLock_);
    if (moving) {
        iBusyCnt = 0;
    } else if (wakeCount_ == wakesBefore && ++iBusyCnt >= kIdleAfterFrames) {
        // A wake-up during this frame asked for frames after it: it is not counted.
        IsBusy = true;
    }
}
