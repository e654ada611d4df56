// Texture names handed in from any thread wait until the drawing thread deletes them.
#include <gtest/gtest.h>

#include <thread>

#include "map/data/TextureDataPool.h"
#include "platform/gl/Context.h"
#include "platform/gl/GLES2.h"

namespace {

using pellox::gl::Context;

TEST(TextureDataPool, DeletesHandedInTexturesOnTheDrawingThread) {
    std::string error;
    auto context = Context::create(&error);
    ASSERT_NE(nullptr, context) << error;
    ASSERT_TRUE(Context::setCurrentContext(context.get()));
    GLuint names[3] = {};
    glGenTextures(3, names);
    for (GLuint name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        ASSERT_TRUE(glIsTexture(name));
    }
    TextureDataPool* pool = TextureDataPool::Instance();
    pool->deleteData();
    std::thread other([&] {
        pool->saveData(names[0]);
        pool->saveData(0);
        pool->saveData(names[1]);
    });
    other.join();
    EXPECT_EQ(2u, pool->getTextureIndexCnt());
    pool->deleteData();
    EXPECT_EQ(0u, pool->getTextureIndexCnt());
    EXPECT_FALSE(glIsTexture(names[0]));
    EXPECT_FALSE(glIsTexture(names[1]));
    EXPECT_TRUE(glIsTexture(names[2]));
    glDeleteTextures(1, &names[2]);
    Context::setCurrentContext(nullptr);
}

}  // namespace
