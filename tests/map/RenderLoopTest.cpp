// The renderer on a 320 x 480 point layer: its super-sampled drawable, the clear colour of
// the style, and the render loop on the hand-driven interface clock: paced frames, idle
// after three unchanged frames, woken from any thread, nothing drawn in the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "MapTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UiClock.h"

namespace fs = std::filesystem;
using pellox::foundation::UiClock;

namespace {

class RenderLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UiClock::shared().setManual(true);
        layer->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
        renderer = std::make_unique<MapGLRender>();
        renderer->hooks().drawScreen = [this](float w, float h, const ShaderDrawPar&, const ShaderDrawPar&,
                                              const ShaderDrawPar&, const ShaderDrawPar&) {
            frameTimes.push_back(UiClock::shared().nowMs());
            lastSize = {w, h};
            return 0;
        };
    }
    void TearDown() override {
        renderer.reset();
        UiClock::shared().reset();
        pellox::foundation::setBundlePath("");
    }

    void advance(int64_t ms) { ASSERT_TRUE(UiClock::shared().advance(ms)); }
    uint64_t frames() const { return layer->presentCount(); }
    pellox::gfx::Pixel middlePixel() const {
        const pellox::gfx::Image& frame = layer->contents();
        return frame.pixelAt(frame.pixelWidth() / 2, frame.pixelHeight() / 2);
    }

    std::shared_ptr<pellox::gl::DrawingLayer> layer = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<MapGLRender> renderer;
    std::vector<int64_t> frameTimes;
    std::pair<float, float> lastSize{0, 0};
};

TEST_F(RenderLoopTest, SetsUpAFourTimesDrawableAndDrawsAtOnce) {
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    EXPECT_EQ(renderer->getBackingWidth(), 1280);
    EXPECT_EQ(renderer->getBackingHeight(), 1920);
    EXPECT_EQ(layer->bounds(), pellox::gfx::Rect(0, 0, 320, 480));  // back to its own size
    EXPECT_TRUE(layer->isOpaque());
    EXPECT_TRUE(renderer->isDisplayLinkSetUp());
    // The projection works in the view's pixels (scale 2), centred, y up in the picture: the
    // flipped layer's drawable holds it top row first.
    EXPECT_TRUE(layer->isGeometryFlipped());
    EXPECT_EQ(renderer->frameWidth(), 640);
    EXPECT_EQ(renderer->frameHeight(), 960);
    EXPECT_FLOAT_EQ(renderer->projection()[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(renderer->projection()[5], -2.0f / 960);
    EXPECT_FLOAT_EQ(renderer->projection()[12], 0.0f);
    for (const ShaderDrawPar* par : {&renderer->pointDrawParameters(), &renderer->polylineDrawParameters(),
                                     &renderer->polygonDrawParameters(), &renderer->lineTextureDrawParameters()})
        EXPECT_NE(par->programID, 0u);
    // One frame, drawn by the map at the view's pixel size.
    EXPECT_EQ(frames(), 1u);
    EXPECT_EQ(lastSize, (std::pair<float, float>{640, 960}));
    EXPECT_EQ(layer->contents().pixelWidth(), 1280);

    // Turning the device: the next frame has a new projection, the buffer stays.
    layer->setFrame(pellox::gfx::Rect(0, 0, 480, 320));
    renderer->fireDrawMapEvent();
    advance(50);
    EXPECT_EQ(lastSize, (std::pair<float, float>{960, 640}));
    EXPECT_FLOAT_EQ(renderer->projection()[0], 2.0f / 960);
    EXPECT_EQ(renderer->getBackingWidth(), 1280);
}

TEST_F(RenderLoopTest, ClearsInTheColourOfDrawModeAndScale) {
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    struct Case {
        int mode;
        double scale;
        int r, g, b;
    };
    const Case cases[] = {
        {0, 200, 240, 240, 240},         {0, 199999.5, 240, 240, 240}, {0, 200000, 153, 180, 205},
        {0, 1000000, 153, 180, 205},     {1, 200, 40, 52, 64},         {1, 200000, 48, 78, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.scale);
        renderer->hooks().getMapDrawMode = [&] { return c.mode; };
        renderer->hooks().getDrawMapScale = [&] { return c.scale; };
        renderer->fireDrawMapEvent();
        renderer->render(nullptr);
        const pellox::gfx::Pixel p = middlePixel();
        EXPECT_NEAR(p.r, c.r, 1);
        EXPECT_NEAR(p.g, c.g, 1);
        EXPECT_NEAR(p.b, c.b, 1);
        EXPECT_EQ(p.a, 255);
    }
}

TEST_F(RenderLoopTest, ARedrawRequestDrawsThreePacedFramesThenIdles) {
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    const int64_t start = UiClock::shared().nowMs();
    advance(1000);
    // The frame of the set-up and two more, each at least 35 ms after the one before.
    ASSERT_EQ(frameTimes.size(), 3u);
    EXPECT_EQ(frameTimes[0], start);
    for (size_t i = 1; i < frameTimes.size(); ++i) EXPECT_GE(frameTimes[i] - frameTimes[i - 1], 35);
    EXPECT_LT(frameTimes.back() - start, 200);
    EXPECT_TRUE(renderer->isBusy());
    EXPECT_EQ(frames(), 3u);

    renderer->requestDraw();
    EXPECT_FALSE(renderer->isBusy());
    EXPECT_EQ(renderer->busyCount(), 0);
    advance(1000);
    EXPECT_EQ(frames(), 6u);

    // From another thread, as the block download and the cursor do.
    std::thread worker([this] { renderer->fireDrawMapEvent(); });
    worker.join();
    advance(1000);
    EXPECT_EQ(frames(), 9u);
    EXPECT_TRUE(renderer->isBusy());
}

// The context and programs made on a thread ahead are the layer's: drawn with at once, on
// the main thread; a renderer given up before any layer waits for that thread.
TEST_F(RenderLoopTest, TheGLMadeAheadIsTakenOverByTheLayer) {
    renderer->prepareGLAhead();
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    EXPECT_TRUE(renderer->isReady());
    EXPECT_NE(renderer->pointDrawParameters().programID, 0u);
    EXPECT_NE(renderer->lineTextureDrawParameters().programID, 0u);
    EXPECT_EQ(renderer->getBackingWidth(), 1280);
    EXPECT_EQ(frames(), 1u);
    const uint64_t generation = renderer->contextGeneration();
    renderer->prepareGLAhead();  // set up already: nothing more
    advance(100);
    EXPECT_EQ(renderer->contextGeneration(), generation);
    EXPECT_GE(frames(), 2u);

    auto unused = std::make_unique<MapGLRender>();
    unused->prepareGLAhead();
    unused.reset();
}

TEST_F(RenderLoopTest, TheFirstFrameWaitsForTheFirstScreenAtMostASecond) {
    struct Case {
        const char* what;
        int64_t inAfterMs;  // when the first screen's view data is in; -1 never
        int64_t firstFrameAtMs;
    };
    const Case cases[] = {
        {"in before the layer", 0, 0},
        {"in after 120 ms", 120, 120},
        {"never in", -1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.reset();
        frameTimes.clear();
        layer = std::make_shared<pellox::gl::DrawingLayer>();
        SetUp();
        const int64_t start = UiClock::shared().nowMs();
        renderer->hooks().firstScreenIn = [&] {
            return c.inAfterMs >= 0 && UiClock::shared().nowMs() - start >= c.inAfterMs;
        };
        ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
        while (frameTimes.empty() && UiClock::shared().nowMs() - start < 2000) advance(1);
        ASSERT_EQ(frameTimes.size(), 1u);
        // Within a display refresh of the moment.
        EXPECT_GE(frameTimes[0] - start, c.firstFrameAtMs);
        EXPECT_LE(frameTimes[0] - start, c.firstFrameAtMs + 17);
        EXPECT_EQ(frames(), 1u);
        // Only the first frame on a layer waits.
        renderer->hooks().firstScreenIn = [] { return false; };
        renderer->fireDrawMapEvent();
        advance(50);
        EXPECT_EQ(frames(), 2u);
    }
}

TEST_F(RenderLoopTest, AWakeDuringAFrameAsksForThreeFramesAfterIt) {
    // The wake lands while the third frame draws, the one that would have idled the loop:
    // that frame is not counted as unchanged, and three more follow it.
    auto draw = renderer->hooks().drawScreen;
    renderer->hooks().drawScreen = [this, draw](float w, float h, const ShaderDrawPar& a, const ShaderDrawPar& b,
                                                const ShaderDrawPar& c, const ShaderDrawPar& d) {
        if (frameTimes.size() == 2) {
            std::thread worker([this] { renderer->fireDrawMapEvent(); });
            worker.join();
        }
        return draw(w, h, a, b, c, d);
    };
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    advance(1000);
    EXPECT_EQ(frames(), 6u);
    EXPECT_TRUE(renderer->isBusy());
}

TEST_F(RenderLoopTest, WhileTheMapMovesEveryPacedTickDraws) {
    int movingFrames = 10;
    renderer->hooks().getDrawViewState = [&] { return movingFrames-- > 0; };
    int animationSteps = 0;
    renderer->hooks().setDrawparmMapCenHandle = [&] { ++animationSteps; };
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    for (int i = 0; i < 9; ++i) {
        advance(48);  // three refreshes: one paced frame
        EXPECT_EQ(renderer->busyCount(), 0);
        EXPECT_FALSE(renderer->isBusy());
    }
    advance(2000);
    // Ten moving frames, then three unchanged ones.
    EXPECT_EQ(frames(), 13u);
    EXPECT_EQ(animationSteps, 13);
    EXPECT_TRUE(renderer->isBusy());
}

TEST_F(RenderLoopTest, InTheBackgroundNothingIsDrawnButQueuedTexturesAreDeleted) {
    int queued = 0, deletions = 0;
    renderer->hooks().textureIndexCnt = [&] { return queued; };
    renderer->hooks().deleteTextures = [&] {
        ++deletions;
        queued = 0;
    };
    ASSERT_TRUE(renderer->setLayer(layer)) << renderer->lastError();
    advance(1000);
    ASSERT_EQ(frames(), 3u);

    renderer->setBackRunViewState(true);
    queued = 2;
    advance(500);
    EXPECT_EQ(frames(), 3u);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(queued, 0);

    // Idle in the foreground, textures queued by other threads still go.
    renderer->setBackRunViewState(false);
    advance(1000);
    EXPECT_EQ(frames(), 6u);
    queued = 1;
    advance(100);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(frames(), 6u);
}

TEST_F(RenderLoopTest, ABrokenShaderFileLeavesTheRendererInertWithItsReason) {
    edbfixture::TempFolder bundle;
    for (const auto& entry : fs::directory_iterator(maptest::bundleDir()))
        if (entry.path().extension() == ".glsl") fs::copy_file(entry.path(), bundle.path() / entry.path().filename());
    std::ofstream(bundle.path() / "PointVertex.glsl", std::ios::trunc) << "void main() { gl_Position = vec4(0.0) }\n";
    pellox::foundation::setBundlePath(bundle.path().string());

    EXPECT_FALSE(renderer->setLayer(layer));
    EXPECT_FALSE(renderer->isReady());
    EXPECT_NE(renderer->lastError().find("PointVertex"), std::string::npos) << renderer->lastError();
    EXPECT_EQ(layer->bounds(), pellox::gfx::Rect(0, 0, 320, 480));
    renderer->fireDrawMapEvent();
    renderer->render(nullptr);
    advance(500);
    EXPECT_EQ(frames(), 0u);
}

}  // namespace
