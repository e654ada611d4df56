// Texture names handed in from any thread are deleted on the drawing thread, in the
// context that made them; names of a context that is gone are dropped, never deleted in
// the one that took its place.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "map/data/TextureDataPool.h"
#include "map/layers/LayerDraw.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/UiClock.h"
#include "platform/gl/DrawingLayer.h"
#include "platform/gl/GLES2.h"

namespace {

using pellox::foundation::UiClock;

class TextureDataPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UiClock::shared().setManual(true);
        layer_->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
        ASSERT_TRUE(renderer_->setLayer(layer_)) << renderer_->lastError();
        pool_->deleteData();  // whatever earlier cases left
    }
    void TearDown() override {
        renderer_.reset();
        UiClock::shared().reset();
    }

    // Live textures of the current context.
    static std::vector<GLuint> makeTextures(size_t count) {
        std::vector<GLuint> names(count);
        glGenTextures(static_cast<GLsizei>(count), names.data());
        for (GLuint name : names) glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);
        return names;
    }
    // Hands names in from another thread, as a block dropped by the parse thread does.
    void handInElsewhere(uint64_t generation, const std::vector<GLuint>& names) {
        std::thread([&] {
            for (GLuint name : names) pool_->saveData(generation, name);
        }).join();
    }

    std::shared_ptr<pellox::gl::DrawingLayer> layer_ = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<MapGLRender> renderer_ = std::make_unique<MapGLRender>();
    TextureDataPool* pool_ = TextureDataPool::Instance();
};

TEST_F(TextureDataPoolTest, DeletesHandedInTexturesOfItsContextOnTheDrawingThread) {
    const std::vector<GLuint> names = makeTextures(3);
    handInElsewhere(renderer_->contextGeneration(), {names[0], 0, names[1]});
    EXPECT_EQ(2u, pool_->getTextureIndexCnt());
    pool_->deleteData();
    EXPECT_EQ(0u, pool_->getTextureIndexCnt());
    EXPECT_FALSE(glIsTexture(names[0]));
    EXPECT_FALSE(glIsTexture(names[1]));
    EXPECT_TRUE(glIsTexture(names[2]));
}

TEST_F(TextureDataPoolTest, NamesOfAContextGoneNeverDeleteTexturesOfTheNextOne) {
    for (const bool beforeTheChange : {true, false}) {
        SCOPED_TRACE(beforeTheChange ? "handed in before the view is set up again" : "handed in after it");
        const uint64_t former = renderer_->contextGeneration();
        const std::vector<GLuint> old = makeTextures(3);
        if (beforeTheChange) handInElsewhere(former, old);
        ASSERT_TRUE(renderer_->setLayer(layer_)) << renderer_->lastError();
        ASSERT_NE(former, renderer_->contextGeneration());
        EXPECT_EQ(renderer_->contextGeneration(), MapLayer_GLContextGeneration());
        if (!beforeTheChange) handInElsewhere(former, old);
        // Mesa numbers the names of each context from 1: these take the old numbers.
        const std::vector<GLuint> live = makeTextures(8);
        pool_->deleteData();
        EXPECT_EQ(0u, pool_->getTextureIndexCnt());
        for (GLuint name : live) EXPECT_TRUE(glIsTexture(name)) << name;
        glDeleteTextures(static_cast<GLsizei>(live.size()), live.data());
    }
}

TEST_F(TextureDataPoolTest, EachRendererDrawsInItsOwnGeneration) {
    auto otherLayer = std::make_shared<pellox::gl::DrawingLayer>();
    otherLayer->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
    MapGLRender other;
    ASSERT_TRUE(other.setLayer(otherLayer)) << other.lastError();
    EXPECT_NE(renderer_->contextGeneration(), other.contextGeneration());
    EXPECT_EQ(other.contextGeneration(), MapLayer_GLContextGeneration());
    const std::vector<GLuint> othersNames = makeTextures(2);

    // A frame of the first renderer: its context is the map's again, and a name of the
    // other's is not deleted there.
    renderer_->render(nullptr);
    EXPECT_EQ(renderer_->contextGeneration(), MapLayer_GLContextGeneration());
    const std::vector<GLuint> mine = makeTextures(2);
    handInElsewhere(other.contextGeneration(), othersNames);
    pool_->deleteData();
    for (GLuint name : mine) EXPECT_TRUE(glIsTexture(name)) << name;
    glDeleteTextures(static_cast<GLsizei>(mine.size()), mine.data());
}

}  // namespace
