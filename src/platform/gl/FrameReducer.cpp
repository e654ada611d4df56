/*
 * Shrinks a render buffer of another context on the GL side and reads the smaller picture into
 * memory. One shared reducer has a context of its own, whose program, texture, vertex array and
 * buffers stay bound between reads, so a read changes only the image, the uniforms and, when
 * needed, the target size. read() wraps the frame in an EGL image, draws it under a lock and hands
 * the thread back to the source's context.
 */
#include "platform/gl/FrameReducer.h"

#include <EGL/eglext.h>

#include <cstdint>
#include <vector>

#include "platform/gl/Shader.h"

namespace pellox::gl {
namespace {

// Each pixel of the target samples its place in the frame once, linearly: at half the
// size that is the mean of the two by two pixels under it.
constexpr const char* kVertexShader = R"(
attribute vec2 corner;
uniform vec2 rows;
varying highp vec2 place;
void main() {
    place = vec2(corner.x, rows.x + rows.y * corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With opaque at 1 the maximum forces alpha to 1; at 0 the frame's own alpha passes.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D frame;
uniform float opaque;
varying highp vec2 place;
void main() {
    vec4 c = texture2D(frame, place);
    gl_FragColor = vec4(c.rgb, max(c.a, opaque));
}
)";

constexpr GLfloat kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
constexpr int kWarmWidth = 6, kWarmHeight = 4;  // not powers of two, as a frame's

struct Calls {
    PFNEGLCREATEIMAGEKHRPROC createImage = nullptr;
    PFNEGLDESTROYIMAGEKHRPROC destroyImage = nullptr;
    PFNGLEGLIMAGETARGETTEXTURE2DOESPROC textureFromImage = nullptr;
    bool ok() const { return createImage && destroyImage && textureFromImage; }
};

const Calls& calls() {
    static const Calls c{
        reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR")),
        reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR")),
        reinterpret_cast<PFNGLEGLIMAGETARGETTEXTURE2DOESPROC>(eglGetProcAddress("glEGLImageTargetTexture2DOES"))};
    return c;
}

}  // namespace

FrameReducer* FrameReducer::shared(EGLDisplay display, EGLConfig config, bool surfaceless) {
    // Runs on the first call only: its arguments fix the reducer's display and configuration, and
    // a failure is kept as nullptr, so later calls do not try again.
    static FrameReducer* const reducer = [&]() -> FrameReducer* {
        if (!calls().ok()) return nullptr;
        auto* r = new FrameReducer();
        if (r->build(display, config, surfaceless)) return r;
        if (r->context_ != EGL_NO_CONTEXT) eglDestroyContext(display, r->context_);
        if (r->surface_ != EGL_NO_SURFACE) eglDestroySurface(display, r->surface_);
        delete r;
        return nullptr;
    }();
    return reducer;
}

bool FrameReducer::build(EGLDisplay display, EGLConfig config, bool surfaceless) {
    display_ = display;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) return false;
    if (!surfaceless) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display, config, pbuffer);
        if (surface_ == EGL_NO_SURFACE) return false;
    }
    // Built in its own context, then the caller's is current again.
    const EGLContext callerContext = eglGetCurrentContext();
    const EGLSurface callerDraw = eglGetCurrentSurface(EGL_DRAW), callerRead = eglGetCurrentSurface(EGL_READ);
    bool built = eglMakeCurrent(display, surface_, surface_, context_) && program();
    if (built) {
        // Once over a frame like the map's, both ways: the driver compiles its code for
        // the pass now, not for the first frame shown.
        GLuint frame = 0;
        glGenRenderbuffers(1, &frame);
        glBindRenderbuffer(GL_RENDERBUFFER, frame);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWarmWidth, kWarmHeight);
        // target() gives storage to whichever render buffer is bound, so the reducer's own must be
        // bound again before read().
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        std::vector<uint8_t> pixels((kWarmWidth / 2) * (kWarmHeight / 2) * 4);
        // Here the source context is the reducer's own, so read() leaves it current for the
        // deletion below.
        for (const bool opaque : {true, false})
            built = built && read({context_, surface_, frame, false, opaque}, kWarmWidth / 2, kWarmHeight / 2,
                                  pixels.data());
        glDeleteRenderbuffers(1, &frame);
    }
    eglMakeCurrent(display, callerDraw, callerRead, callerContext);
    return built;
}

bool FrameReducer::program() {
    const ShaderBuild vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    const ShaderBuild fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex.ok() || !fragment.ok()) return false;
    const ShaderBuild program = linkProgram(vertex.name, fragment.name);
    glDeleteShader(vertex.name);
    glDeleteShader(fragment.name);
    if (!program.ok()) return false;
    program_ = program.name;
    glUseProgram(program_);
    rows_ = glGetUniformLocation(program_, "rows");
    opaque_ = glGetUniformLocation(program_, "opaque");
    glUniform1i(glGetUniformLocation(program_, "frame"), 0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter needs mipmaps, and plain ES 2.0 samples sizes that are not
    // powers of two only with clamped edges; without these settings the texture could be
    // incomplete and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &renderbuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    const GLint corner = glGetAttribLocation(program_, "corner");
    if (corner < 0) return false;
    // No array buffer is bound, so GL keeps the address and reads the corners at each draw; they
    // must outlive this call, as the constant array does.
    glVertexAttribPointer(static_cast<GLuint>(corner), 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glEnableVertexAttribArray(static_cast<GLuint>(corner));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return glGetError() == GL_NO_ERROR;
}

bool FrameReducer::target(int width, int height) {
    if (width == width_ && height == height_) return true;
    // Forgotten before the storage changes, so that after a failure the same size is not taken as
    // ready next time.
    width_ = height_ = 0;
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
    if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    glViewport(0, 0, width, height);
    width_ = width;
    height_ = height;
    return true;
}

// The shader computes place.y as rows.x + rows.y × corner.y: turned, that is 1 - corner.y, so the
// target's bottom row samples the frame's top. glReadPixels gives the bottom row first, and the
// pixels then start with the frame's top row.
void FrameReducer::draw(bool turn, bool opaque, int width, int height, uint8_t* pixels) {
    // Rows the way up the picture goes: a turned frame is read from its far end.
    glUniform2f(rows_, turn ? 1.0f : 0.0f, turn ? -1.0f : 1.0f);
    glUniform1f(opaque_, opaque ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// source.context must be current on the calling thread: glFinish() acts on it, and the thread is
// switched back to it even when the pass fails.
bool FrameReducer::read(const Source& source, int width, int height, uint8_t* pixels) {
    const EGLImageKHR image =
        calls().createImage(display_, source.context, EGL_GL_RENDERBUFFER_KHR,
                            reinterpret_cast<EGLClientBuffer>(static_cast<uintptr_t>(source.renderbuffer)), nullptr);
    if (image == EGL_NO_IMAGE_KHR) return false;
    // The frame is finished before another context samples it.
    glFinish();
    bool done = false;
    {
        // A context can be current on only one thread at a time, and the target size is shared, so
        // the lock is held until this thread has switched back from the reducer's context.
        const std::lock_guard<std::mutex> one(lock_);
        if (eglMakeCurrent(display_, surface_, surface_, context_)) {
            // Errors left from earlier would be taken for this pass's.
            while (glGetError() != GL_NO_ERROR) {
            }
            calls().textureFromImage(GL_TEXTURE_2D, image);
            if (glGetError() == GL_NO_ERROR && target(width, height)) {
                draw(source.turn, source.opaque, width, height, pixels);
                // Checked before the texture is reset, so an error there does not discard pixels
                // already read.
                done = glGetError() == GL_NO_ERROR;
            }
            // The texture lets go of the frame's pixels, which stay the render buffer's.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        eglMakeCurrent(display_, source.surface, source.surface, source.context);
    }
    calls().destroyImage(display_, image);
    return done;
}

}  // namespace pellox::gl
