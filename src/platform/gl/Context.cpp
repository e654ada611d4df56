#include "platform/gl/Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/gl/FrameReducer.h"
#include "platform/gl/GLES2.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

namespace pellox::gl {
namespace {

constexpr const char* kRequiredExtensions[] = {"GL_OES_element_index_uint", "GL_OES_rgb8_rgba8"};

bool hasToken(std::string_view list, std::string_view token) {
    size_t pos = 0;
    while ((pos = list.find(token, pos)) != std::string_view::npos) {
        const bool startOk = pos == 0 || list[pos - 1] == ' ';
        const size_t end = pos + token.size();
        if (startOk && (end == list.size() || list[end] == ' ')) return true;
        pos = end;
    }
    return false;
}

std::string eglErrorText(const char* what) {
    std::ostringstream s;
    s << what << " (EGL error 0x" << std::hex << eglGetError() << ")";
    return s.str();
}

// One display for the process, opened on first use and kept: contexts come and go on it.
struct HeadlessDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool surfaceless = false;  // contexts can be current without any surface
    bool renderbufferImages = false;  // a render buffer's pixels can be handed to a texture
    std::string error;
};

HeadlessDisplay openDisplay() {
    HeadlessDisplay d;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (client && hasToken(client, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, nullptr, nullptr)) d.display = dpy;
        }
    }
    if (d.display == EGL_NO_DISPLAY) {
        EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
            d.error = eglErrorText("no EGL display: neither the surfaceless platform nor a default display");
            return d;
        }
        d.display = dpy;
    }
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(d.display, attributes, &d.config, 1, &count) || count < 1) {
        d.error = eglErrorText("no EGL configuration for OpenGL ES 2.0 with RGBA8");
        d.display = EGL_NO_DISPLAY;
        return d;
    }
    const char* ext = eglQueryString(d.display, EGL_EXTENSIONS);
    d.surfaceless = ext && hasToken(ext, "EGL_KHR_surfaceless_context");
    d.renderbufferImages =
        ext && hasToken(ext, "EGL_KHR_image_base") && hasToken(ext, "EGL_KHR_gl_renderbuffer_image");
    return d;
}

// Opened once and kept until exit: the thread that opens it ahead may still be at it
// while exit runs.
const HeadlessDisplay& headlessDisplay() {
    static const HeadlessDisplay* d = new HeadlessDisplay(openDisplay());
    return *d;
}

// The thread that opens the display ahead, and makes ready what shows frames smaller.
struct DisplayOpener {
    std::thread thread = life::startThread("gl-open", [] {
        const HeadlessDisplay& d = headlessDisplay();
        if (d.renderbufferImages) FrameReducer::shared(d.display, d.config, d.surfaceless);
    });
    void join() {
        if (thread.joinable()) thread.join();
    }
    // Joined already unless exit() came from another thread than the one that started it.
    ~DisplayOpener() { join(); }
};

thread_local Context* t_current = nullptr;

// Restores whatever was current on the thread when it goes out of scope.
class CurrentGuard {
public:
    CurrentGuard()
        : display_(eglGetCurrentDisplay()), draw_(eglGetCurrentSurface(EGL_DRAW)),
          read_(eglGetCurrentSurface(EGL_READ)), context_(eglGetCurrentContext()), current_(t_current) {}
    ~CurrentGuard() {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, draw_, read_, context_);
        } else {
            eglMakeCurrent(headlessDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        t_current = current_;
    }

private:
    EGLDisplay display_;
    EGLSurface draw_, read_;
    EGLContext context_;
    Context* current_;
};

// GL's first row is the bottom one; pictures start at the top: whole rows change places.
void flipRows(uint8_t* pixels, size_t row, int height) {
    std::vector<uint8_t> spare(row);
    for (int y = 0, mirror = height - 1; y < mirror; ++y, --mirror) {
        uint8_t* top = pixels + static_cast<size_t>(y) * row;
        uint8_t* bottom = pixels + static_cast<size_t>(mirror) * row;
        std::memcpy(spare.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, spare.data(), row);
    }
}

// The pixels of a frame before, for the next frame of that size to be read into: no new
// buffer per frame, and none cleared only to be overwritten.
std::vector<uint8_t> take(std::vector<uint8_t>& spare, size_t bytes) {
    std::vector<uint8_t> pixels = std::move(spare);
    spare.clear();
    if (pixels.size() != bytes) {
        pixels.clear();
        pixels.resize(bytes);
    }
    return pixels;
}

GLint integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Full alpha in every pixel of the bound frame buffer, set by the rasteriser rather than
// in a pass over the read-back pixels; the caller's state stays.
void fillAlpha() {
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

struct Context::Handles {
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;  // a 1 × 1 pbuffer where surfaceless is missing
    bool reducible = false;  // frames can be made smaller on the GL side
};

Context::Context() : handles_(std::make_unique<Handles>()) {}

void Context::openDisplayAhead() {
    static DisplayOpener opener;
    [[maybe_unused]] static const bool waits = (waitBeforeExit([] { opener.join(); }), true);
    life::atWayOut(life::Stage::kLast, "gl display opening", [] { opener.join(); });
}

void Context::waitBeforeExit(void (*wait)()) {
    // exit() runs the calling thread's thread-local destructors before anything else.
    thread_local struct Waits {
        std::vector<void (*)()> calls;
        ~Waits() {
            for (auto call = calls.rbegin(); call != calls.rend(); ++call) (*call)();
        }
    } waits;
    waits.calls.push_back(wait);
}

std::unique_ptr<Context> Context::create(std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Context> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const HeadlessDisplay& d = headlessDisplay();
    if (d.display == EGL_NO_DISPLAY) return fail(d.error);
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglErrorText("OpenGL ES is not available through EGL"));

    std::unique_ptr<Context> c(new Context());
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c->handles_->context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, contextAttributes);
    if (c->handles_->context == EGL_NO_CONTEXT) return fail(eglErrorText("cannot create an OpenGL ES 2.0 context"));
    if (!d.surfaceless) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        c->handles_->surface = eglCreatePbufferSurface(d.display, d.config, pbuffer);
        if (c->handles_->surface == EGL_NO_SURFACE) return fail(eglErrorText("cannot create a pbuffer surface"));
    }

    CurrentGuard keep;
    if (!setCurrentContext(c.get())) return fail(eglErrorText("cannot make the new context current"));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    c->renderer_ = renderer ? renderer : "";
    const std::vector<std::string> missing = missingRequiredExtensions(extensions ? extensions : "");
    if (!missing.empty()) {
        std::string why = "OpenGL ES (" + c->renderer_ + ") lacks";
        for (const std::string& m : missing) why += " " + m;
        return fail(why);
    }
    c->handles_->reducible = d.renderbufferImages && hasToken(extensions, "GL_OES_EGL_image");
    return c;
}

Context::~Context() {
    const HeadlessDisplay& d = headlessDisplay();
    // Frames left unread are read while their context lives.
    for (const auto& tied : layers_)
        if (const std::shared_ptr<DrawingLayer> layer = tied.second.lock(); layer && layer->hasUnreadFrame())
            layer->contents();
    if (t_current == this) setCurrentContext(nullptr);
    if (handles_->context != EGL_NO_CONTEXT) eglDestroyContext(d.display, handles_->context);
    if (handles_->surface != EGL_NO_SURFACE) eglDestroySurface(d.display, handles_->surface);
}

bool Context::setCurrentContext(Context* context) {
    const HeadlessDisplay& d = headlessDisplay();
    if (d.display == EGL_NO_DISPLAY) return context == nullptr;
    const bool ok = context ? eglMakeCurrent(d.display, context->handles_->surface, context->handles_->surface,
                                             context->handles_->context)
                            : eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ok) t_current = context;
    return ok;
}

Context* Context::currentContext() { return t_current; }

bool Context::isSurfaceless() const { return handles_->surface == EGL_NO_SURFACE; }

std::vector<std::string> Context::missingRequiredExtensions(std::string_view extensions) {
    std::vector<std::string> missing;
    for (const char* e : kRequiredExtensions)
        if (!hasToken(extensions, e)) missing.emplace_back(e);
    return missing;
}

bool Context::renderbufferStorage_fromDrawable(unsigned target, const std::shared_ptr<DrawingLayer>& layer) {
    if (t_current != this || target != GL_RENDERBUFFER || !layer) return false;
    const GLint name = integer(GL_RENDERBUFFER_BINDING);
    const int w = layer->drawableWidth(), h = layer->drawableHeight();
    const GLint maxSize = integer(GL_MAX_RENDERBUFFER_SIZE);
    if (name == 0 || w <= 0 || h <= 0 || w > maxSize || h > maxSize) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    // A frame still unread in this buffer is read before its storage goes.
    if (const auto tied = layers_.find(static_cast<unsigned>(name)); tied != layers_.end())
        if (const std::shared_ptr<DrawingLayer> former = tied->second.lock()) former->contents();
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, w, h);
    if (glGetError() != GL_NO_ERROR) return false;
    layers_[static_cast<unsigned>(name)] = layer;
    return true;
}

bool Context::presentRenderbuffer(unsigned target) {
    if (t_current != this || target != GL_RENDERBUFFER) return false;
    const GLint name = integer(GL_RENDERBUFFER_BINDING);
    const auto it = layers_.find(static_cast<unsigned>(name));
    if (name == 0 || it == layers_.end()) return false;
    const std::shared_ptr<DrawingLayer> layer = it->second.lock();
    if (!layer) {
        layers_.erase(it);
        return false;
    }
    GLint type = 0, attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    if (type != GL_RENDERBUFFER || attached != name ||
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    GLint w = 0, h = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    if (w <= 0 || h <= 0) return false;

    // The frame stays in its render buffer, read back only when it is shown; the
    // rasteriser starts on it now, while the caller goes on.
    glFlush();
    const Unread unread{static_cast<unsigned>(integer(GL_FRAMEBUFFER_BINDING)), static_cast<unsigned>(name), w, h,
                        !layer->isGeometryFlipped(), layer->isOpaque()};
    layer->presentUnread(
        [this, unread](gfx::Image& frame, int width, int height) { return readBack(unread, frame, width, height); });
    return true;
}

bool Context::readBack(const Unread& unread, gfx::Image& frame, int width, int height) {
    std::optional<CurrentGuard> keep;
    if (t_current != this) {
        keep.emplace();
        if (!setCurrentContext(this)) return false;
    }
    // The frame is gone when its buffers were deleted or taken apart since (binding a
    // deleted name would make a new frame buffer of it).
    if (!glIsFramebuffer(unread.framebuffer)) return false;
    const GLint bound = integer(GL_FRAMEBUFFER_BINDING);
    glBindFramebuffer(GL_FRAMEBUFFER, unread.framebuffer);
    GLint type = 0, attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    const bool whole = type == GL_RENDERBUFFER &&
                       static_cast<unsigned>(attached) == unread.renderbuffer &&
                       glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!whole) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return false;
    }
    // Smaller on the GL side where it can be, else whole.
    const bool smaller = width > 0 && height > 0 && width < unread.width && height < unread.height;
    const HeadlessDisplay& d = headlessDisplay();
    FrameReducer* const reducer =
        smaller && handles_->reducible ? FrameReducer::shared(d.display, d.config, d.surfaceless) : nullptr;
    std::vector<uint8_t> pixels;
    bool reduced = false;
    if (reducer) {
        pixels = take(spareSmaller_, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        reduced = reducer->read(
            {handles_->context, handles_->surface, unread.renderbuffer, unread.turn, unread.opaque}, width, height,
            pixels.data());
        if (!reduced) spareSmaller_ = std::move(pixels);
    }
    if (!reduced) {
        width = unread.width;
        height = unread.height;
        const size_t row = static_cast<size_t>(width) * 4;
        pixels = take(spare_, row * static_cast<size_t>(height));
        if (unread.opaque) fillAlpha();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (unread.turn) flipRows(pixels.data(), row, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // The frame it replaces is no one's any more unless someone still holds it: its pixels
    // take the next frame of their size.
    std::vector<uint8_t> former = gfx::Image::releasePixels(std::move(frame));
    const size_t wholeBytes = static_cast<size_t>(unread.width) * static_cast<size_t>(unread.height) * 4;
    if (!former.empty()) (former.size() == wholeBytes ? spare_ : spareSmaller_) = std::move(former);
    frame = gfx::Image::fromPremultiplied(width, height, std::move(pixels));
    return true;
}

}  // namespace pellox::gl
