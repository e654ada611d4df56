#include "platform/gl/FrameReducer.h"

#include <EGL/eglext.h>

#include <cstdint>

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

std::unique_ptr<FrameReducer> FrameReducer::create(EGLDisplay display, EGLConfig config, bool surfaceless) {
    if (!calls().ok()) return nullptr;
    std::unique_ptr<FrameReducer> r(new FrameReducer());
    r->display_ = display;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    r->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (r->context_ == EGL_NO_CONTEXT) return nullptr;
    if (!surfaceless) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        r->surface_ = eglCreatePbufferSurface(display, config, pbuffer);
        if (r->surface_ == EGL_NO_SURFACE) return nullptr;
    }
    // Built in its own context, then the caller's is current again.
    const EGLContext callerContext = eglGetCurrentContext();
    const EGLSurface callerDraw = eglGetCurrentSurface(EGL_DRAW), callerRead = eglGetCurrentSurface(EGL_READ);
    const bool built = eglMakeCurrent(display, r->surface_, r->surface_, r->context_) && r->build();
    eglMakeCurrent(display, callerDraw, callerRead, callerContext);
    return built ? std::move(r) : nullptr;
}

FrameReducer::~FrameReducer() {
    // Its names go with the context.
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
}

bool FrameReducer::build() {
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
    glVertexAttribPointer(static_cast<GLuint>(corner), 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glEnableVertexAttribArray(static_cast<GLuint>(corner));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return glGetError() == GL_NO_ERROR;
}

bool FrameReducer::target(int width, int height) {
    if (width == width_ && height == height_) return true;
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

bool FrameReducer::read(const Source& source, int width, int height, uint8_t* pixels) {
    const EGLImageKHR image =
        calls().createImage(display_, source.context, EGL_GL_RENDERBUFFER_KHR,
                            reinterpret_cast<EGLClientBuffer>(static_cast<uintptr_t>(source.renderbuffer)), nullptr);
    if (image == EGL_NO_IMAGE_KHR) return false;
    // The frame is finished before another context samples it.
    glFinish();
    bool done = false;
    if (eglMakeCurrent(display_, surface_, surface_, context_)) {
        while (glGetError() != GL_NO_ERROR) {
        }
        calls().textureFromImage(GL_TEXTURE_2D, image);
        if (glGetError() == GL_NO_ERROR && target(width, height)) {
            // Rows the way up the picture goes: a turned frame is read from its far end.
            glUniform2f(rows_, source.turn ? 1.0f : 0.0f, source.turn ? -1.0f : 1.0f);
            glUniform1f(opaque_, source.opaque ? 1.0f : 0.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            done = glGetError() == GL_NO_ERROR;
        }
        // The texture lets go of the frame's pixels, which stay the render buffer's.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    calls().destroyImage(display_, image);
    eglMakeCurrent(display_, source.surface, source.surface, source.context);
    return done;
}

}  // namespace pellox::gl
