// Frames per second of a full 1280 × 1920 backing (a 320 × 480 point view drawn at four
// times its size) on Mesa's software renderer: clearing and drawing textured quads with
// the map's point program, with and without reading the frame back for the view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LabelQuads.h"
#include "platform/gl/Context.h"
#include "platform/gl/GLES2.h"
#include "platform/gl/Shader.h"

namespace {

using namespace pellox;

// PELLOX_BUNDLE replaces the built-in folder only when it is set and not empty. A file that cannot
// be opened yields an empty string here, with no error reported at this point.
std::string shaderSource(const std::string& name) {
    const char* env = std::getenv("PELLOX_BUNDLE");
    const std::string bundle = env && *env ? env : PELLOX_BUNDLE_DIR;
    std::ifstream in(bundle + "/" + name + ".glsl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns everything needed to draw one frame. The constructor returns early when a step fails,
// leaving ok false, so callers must test ok before calling draw().
class Scene {
public:
    bool ok = false;
    std::string error;
    std::unique_ptr<gl::Context> context;
    std::shared_ptr<gl::DrawingLayer> layer = std::make_shared<gl::DrawingLayer>();

    explicit Scene(int quads) {
        context = gl::Context::create(&error);
        if (!context || !gl::Context::setCurrentContext(context.get())) return;
        // The frame is set before the layer is handed over for renderbuffer storage, and the
        // viewport below covers the same 1280 × 1920 pixels.
        layer->setFrame(gfx::Rect(0, 0, 1280, 1920));  // the four-times bounds of the view
        layer->setOpaque(true);
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &renderbuffer_);
        // Both objects stay bound for the scene's lifetime: draw() and the present calls name no
        // object and work on whatever is bound.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        if (!context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer)) {
            error = "no render buffer storage";
            return;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
        glViewport(0, 0, 1280, 1920);
        if (!buildProgram()) return;
        texture_ = LabelQuads::uploadAtlas();
        quads_ = std::make_unique<LabelQuads>(quads, kLon, kLat);
        // Mesa compiles its paths on first use: keep that out of the measured frames.
        for (int i = 0; i < 4; ++i) {
            draw();
            context->presentRenderbuffer(GL_RENDERBUFFER);
        }
        // Set last, so it is true only when the context, storage and program all succeeded and the
        // warm-up frames have been drawn.
        ok = true;
    }

    // Also runs after a constructor that returned early: names never created are still 0, which
    // the glDelete calls ignore.
    ~Scene() {
        if (!context) return;
        glDeleteProgram(program_);
        glDeleteTextures(1, &texture_);
        glDeleteRenderbuffers(1, &renderbuffer_);
        glDeleteFramebuffers(1, &framebuffer_);
        // The context is released as current here because the unique_ptr destroys it only after
        // this body has finished.
        gl::Context::setCurrentContext(nullptr);
    }

    void draw() {
        glClearColor(0.9412f, 0.9412f, 0.9412f, 1.0f);
        // Only a colour buffer is attached, so the depth bit has nothing to clear.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        glEnable(GL_BLEND);
        // The source colour is added unscaled while the backing is scaled by one minus the source
        // alpha: an alpha of 8/15 keeps 7/15 of what lies beneath.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glEnableVertexAttribArray(position_);
        glEnableVertexAttribArray(offset_);
        glEnableVertexAttribArray(texcoord_);
        // These are client-side arrays: GL keeps the pointers and reads the vectors during
        // glDrawElements, so quads_ must not be resized or freed before that call.
        glVertexAttribPointer(position_, 3, GL_FLOAT, GL_FALSE, 0, quads_->positions.data());
        glVertexAttribPointer(offset_, 3, GL_FLOAT, GL_FALSE, 0, quads_->offsets.data());
        glVertexAttribPointer(texcoord_, 2, GL_FLOAT, GL_FALSE, 0, quads_->texcoords.data());
        // Six indices per quad: 500 quads give 3000 indices, or 1000 triangles. Indices are 16
        // bits wide with four vertices per quad, so a scene can address at most 16384 quads.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads_->indices.size()), GL_UNSIGNED_SHORT,
                       quads_->indices.data());
        glDisableVertexAttribArray(position_);
        glDisableVertexAttribArray(offset_);
        glDisableVertexAttribArray(texcoord_);
        glDisable(GL_BLEND);
    }

private:
    // The quads are scattered around this point and the same values go to the map centre uniforms;
    // changing one use without the other would move the quads away from the centre.
    static constexpr int32_t kLon = 1072721447, kLat = 367777468;
    GLuint framebuffer_ = 0, renderbuffer_ = 0, program_ = 0, texture_ = 0;
    GLint position_ = -1, offset_ = -1, texcoord_ = -1;
    std::unique_ptr<LabelQuads> quads_;

    // Compiles, links and sets the uniforms once, since they stay with the program between frames.
    // On failure it fills error and leaves program_ at 0.
    bool buildProgram() {
        const gl::ShaderBuild vs = gl::compileShader(GL_VERTEX_SHADER, shaderSource("PointVertex"));
        const gl::ShaderBuild fs = gl::compileShader(GL_FRAGMENT_SHADER, shaderSource("PointFragment"));
        if (!vs.ok() || !fs.ok()) {
            error = "point shaders: " + vs.log + fs.log;
            return false;
        }
        const gl::ShaderBuild p = gl::linkProgram(vs.name, fs.name);
        // Deleting straight after linking is allowed on either outcome: GL keeps a shader alive
        // for as long as a program has it attached.
        glDeleteShader(vs.name);
        glDeleteShader(fs.name);
        if (!p.ok()) {
            error = "point program: " + p.log;
            return false;
        }
        program_ = p.name;
        // glUniform calls act on the program in use, so this must come before them.
        glUseProgram(program_);
        // The drawable in pixels (the view at scale 2), centred, y up.
        const float w = 640, h = 960;
        // Maps 640 × 960 units around the origin to clip space: x = 320 gives 320 * 2 / 640 = 1,
        // the right edge, and y = 480 gives 1, the top.
        const float projection[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program_, "Projection"), 1, GL_FALSE, projection);
        glUniform1i(glGetUniformLocation(program_, "vMapcenPointx"), kLon);
        glUniform1i(glGetUniformLocation(program_, "vMapcenPointy"), kLat);
        glUniform1f(glGetUniformLocation(program_, "fLon_100M"), 4.0f);
        glUniform1f(glGetUniformLocation(program_, "fLat_100M"), 4.0f);
        glUniform1f(glGetUniformLocation(program_, "fSinMapAngle"), 0.0f);
        glUniform1f(glGetUniformLocation(program_, "fCosMapAngle"), 1.0f);
        glUniform1f(glGetUniformLocation(program_, "fHeadUpViewHeight"), 0.0f);
        glUniform1f(glGetUniformLocation(program_, "fLineWidth"), 1.0f);
        glUniform1i(glGetUniformLocation(program_, "iType"), 2);
        glUniform1i(glGetUniformLocation(program_, "IsRollUFO"), 0);
        glUniform4f(glGetUniformLocation(program_, "elementColor"), 0, 0, 0, 0);
        position_ = glGetAttribLocation(program_, "Position");
        offset_ = glGetAttribLocation(program_, "Offset");
        texcoord_ = glGetAttribLocation(program_, "SourceColor");
        return true;
    }
};

// Measures one frame per iteration of a scene of state.range(0) quads.
template <typename Frame>
void measureFrames(benchmark::State& state, Frame frame) {
    // Built outside the timed loop, so context creation, shader compilation and the warm-up frames
    // are not measured.
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!frame(scene)) {
            state.SkipWithError("present failed");
            break;
        }
    }
    // A rate counter is divided by the elapsed time, which is wall time because the benchmarks ask
    // for UseRealTime: 120 iterations in 2 s show as 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ClearAndDrawQuads(benchmark::State& state) {
    measureFrames(state, [](Scene& scene) {
        scene.draw();
        // Waits until the drawing has completed; otherwise an iteration could end with work still
        // queued.
        glFinish();
        return true;
    });
}
// With 0 quads the index count is 0, so that run gives the cost of the clear and state changes
// alone.
BENCHMARK(BM_ClearAndDrawQuads)->Arg(0)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole frame as the view gets it: drawn, then read back into the layer.
void BM_DrawAndPresent(benchmark::State& state) {
    measureFrames(state, [](Scene& scene) {
        scene.draw();
        // Must precede contents(), which is asked for only when presenting succeeded.
        const bool presented = scene.context->presentRenderbuffer(GL_RENDERBUFFER);
        return presented && !scene.layer->contents().isNull();  // shown, so read back
    });
}
BENCHMARK(BM_DrawAndPresent)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
