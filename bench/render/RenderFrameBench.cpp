// Whole frames of the map's renderer on Mesa's software renderer: a 320 x 480 point view
// drawn into its 1280 x 1920 backing, cleared in the style's colour, textured quads drawn
// with the point program through the frame hook the map control fills, and presented
// (read back for the view). Also the painting of one line pattern texture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "LabelQuads.h"
#include "map/render/MapGLRender.h"
#include "map/shader/LineTextureMng.h"
#include "map/shader/ProgramShaderBase.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLES2.h"

namespace {

// The benchmark drives every frame itself.
class NoTicks : public pellox::gl::TickSource {
  public:
    int64_t nowMs() const override { return 0; }
    TickId scheduleRepeating(int64_t, std::function<void()>) override { return 1; }
    void cancel(TickId) override {}
};

constexpr int32_t kLon = 1072000000, kLat = 367777468;

// The quads drawn with the point program as a point layer does.
class Quads {
  public:
    explicit Quads(int count) : data_(count, kLon, kLat) {}
    ~Quads() {
        if (texture_) glDeleteTextures(1, &texture_);
    }

    void draw(const ShaderDrawPar& point) {
        if (data_.indices.empty()) return;
        if (!texture_) texture_ = LabelQuads::uploadAtlas();
        MapViewDrawPar view;
        view.stGeoLocation = GeoLocation(kLon, kLat);
        view.dLonPerPiex = 4;
        view.dLatPerPiex = 4;
        glUseProgram(point.programID);
        ProgramShaderBase::setShaderDrawPar_drawPar(point, view);
        glUniform1i(point.typeHandle, 2);
        glUniform1f(point.lineWidthHandle, 1.0f);
        glUniform4f(point.colorHandle, 0, 0, 0, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture_);
        const GLuint attributes[] = {static_cast<GLuint>(point.positionhandle), static_cast<GLuint>(point.offsetHandle),
                                     static_cast<GLuint>(point.textureHandle)};
        for (GLuint a : attributes) glEnableVertexAttribArray(a);
        glVertexAttribPointer(attributes[0], 3, GL_FLOAT, GL_FALSE, 0, data_.positions.data());
        glVertexAttribPointer(attributes[1], 3, GL_FLOAT, GL_FALSE, 0, data_.offsets.data());
        glVertexAttribPointer(attributes[2], 2, GL_FLOAT, GL_FALSE, 0, data_.texcoords.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data_.indices.size()), GL_UNSIGNED_SHORT,
                       data_.indices.data());
        for (GLuint a : attributes) glDisableVertexAttribArray(a);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

  private:
    LabelQuads data_;
    GLuint texture_ = 0;
};

void BM_RenderFrame(benchmark::State& state) {
    if (const char* env = std::getenv("PELLOX_BUNDLE"); !env || !*env)
        pellox::foundation::setBundlePath(PELLOX_BENCH_BUNDLE);
    NoTicks ticks;
    auto layer = std::make_shared<pellox::gl::DrawingLayer>();
    layer->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
    auto quads = std::make_unique<Quads>(static_cast<int>(state.range(0)));
    MapGLRender renderer(ticks);
    renderer.hooks().getMapDrawMode = [] { return 0; };
    renderer.hooks().drawScreen = [&](float, float, const ShaderDrawPar&, const ShaderDrawPar&,
                                      const ShaderDrawPar& point, const ShaderDrawPar&) {
        quads->draw(point);
        return 0;
    };
    if (!renderer.setLayer(layer)) {
        state.SkipWithError(renderer.lastError().c_str());
        return;
    }
    // Mesa compiles its paths on first use: keep that out of the measured frames.
    for (int i = 0; i < 4; ++i) {
        renderer.requestDraw();
        renderer.render(nullptr);
    }
    const uint64_t before = layer->presentCount();
    for (auto _ : state) {
        renderer.requestDraw();
        renderer.render(nullptr);
        benchmark::DoNotOptimize(layer->contents());  // shown, so read back
    }
    if (layer->presentCount() - before != static_cast<uint64_t>(state.iterations())) state.SkipWithError("a frame was not presented");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    quads.reset();  // its texture goes while the renderer's context is current
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeLineTexture(benchmark::State& state) {
    LineTypePara railway;
    railway.iDrawSegmentCnt = 2;
    railway.pstDrawMode[0] = {26.0f, 1};
    railway.pstDrawMode[1] = {26.0f, 0};
    PolylineDrawInfo colours;
    colours.stDrawInfo[0] = {1, 10.4f, 0x8C8C8C};
    colours.stDrawInfo[1] = {1, 10.4f, 0xFFFFFF};
    for (auto _ : state) benchmark::DoNotOptimize(LineTextureMng::makeLineTexture(railway, colours));
}
BENCHMARK(BM_MakeLineTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
