#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/gl/Context.h"
#include "platform/gl/GLES2.h"

namespace {

using namespace pellox;
using gl::Context;
using gl::DrawingLayer;

struct GLFixture : ::testing::Test {
    std::unique_ptr<Context> context;
    void SetUp() override {
        std::string error;
        context = Context::create(&error);
        ASSERT_NE(context, nullptr) << error;
        ASSERT_TRUE(Context::setCurrentContext(context.get()));
    }
    void TearDown() override { Context::setCurrentContext(nullptr); }
};

// A frame buffer whose colour render buffer takes its storage from the layer.
struct Drawable {
    GLuint framebuffer = 0, renderbuffer = 0;
    Drawable() {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &renderbuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    }
    void attach() { glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer); }
    ~Drawable() {
        glDeleteRenderbuffers(1, &renderbuffer);
        glDeleteFramebuffers(1, &framebuffer);
    }
};

TEST_F(GLFixture, FourTimesBackingIsDrawnAndReadBackTopFirst) {
    EXPECT_TRUE(context->isSurfaceless());
    EXPECT_EQ(Context::currentContext(), context.get());
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(gfx::Rect(0, 20, 320, 480));
    layer->setOpaque(true);
    int handled = 0;
    layer->setPresentHandler([&] { handled += layer->contents().pixelWidth() == 1280; });

    // Storage taken while the bounds are four times the frame, then the bounds go back.
    const gfx::Rect former = layer->bounds();
    layer->setBounds(gfx::Rect(0, 0, former.size.width * 4, former.size.height * 4));
    Drawable d;
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    d.attach();
    layer->setBounds(former);
    EXPECT_DOUBLE_EQ(layer->frame().origin.y, 20);
    GLint w = 0, h = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 1920);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Half-transparent grey everywhere, red over GL's upper half (y from the bottom).
    glViewport(0, 0, w, h);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, h / 2, w, h / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));

    const gfx::Image& frame = layer->contents();
    ASSERT_EQ(frame.pixelWidth(), 1280);
    ASSERT_EQ(frame.pixelHeight(), 1920);
    EXPECT_EQ(frame.pixelAt(10, 10), (gfx::Pixel{255, 0, 0, 255}));  // the picture's top
    const gfx::Pixel grey = frame.pixelAt(10, 1900);
    EXPECT_NEAR(grey.r, 128, 1);
    EXPECT_EQ(grey.a, 255);  // an opaque layer shows full alpha
    EXPECT_EQ(layer->presentCount(), 1u);
    EXPECT_EQ(handled, 1);
}

// Frames in a row are read into the buffer of the frame before last, unless someone still
// holds that frame: what anyone holds never changes, and every frame comes out whole.
TEST_F(GLFixture, FramesInARowReuseOnlyBuffersNoOneHolds) {
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(gfx::Rect(0, 0, 3, 5));  // an odd height: the middle row stays in place
    Drawable d;
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    d.attach();
    glViewport(0, 0, 3, 5);
    glEnable(GL_SCISSOR_TEST);
    // Frame n: GL row y (from the bottom) in red 10n + 40y, alpha 51 × (y + 1).
    auto present = [&](int n) {
        for (int y = 0; y < 5; ++y) {
            glScissor(0, y, 3, 1);
            glClearColor((10 * n + 40 * y) / 255.0f, 0, 0, (51 * (y + 1)) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    };
    auto expectFrame = [](const gfx::Image& frame, int n, bool opaque) {
        ASSERT_EQ(frame.pixelHeight(), 5);
        for (int row = 0; row < 5; ++row) {
            const int y = 4 - row;
            const gfx::Pixel p = frame.pixelAt(2, row);
            EXPECT_EQ(p.r, 10 * n + 40 * y) << "frame " << n << ", row " << row;
            EXPECT_EQ(p.a, opaque ? 255 : 51 * (y + 1)) << "frame " << n << ", row " << row;
        }
    };

    present(1);
    const uint8_t* first = layer->contents().pixels();
    present(2);
    const gfx::Image kept = layer->contents();  // held, as a view painting it would
    present(3);
    EXPECT_EQ(layer->contents().pixels(), first);  // frame 1 was no one's any more
    present(4);
    EXPECT_NE(layer->contents().pixels(), kept.pixels());
    expectFrame(kept, 2, false);
    expectFrame(layer->contents(), 4, false);
    layer->setOpaque(true);
    present(5);
    expectFrame(layer->contents(), 5, true);
    // A flipped layer's drawable holds the picture top row first: read as it stands.
    layer->setGeometryFlipped(true);
    present(6);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(layer->contents().pixelAt(2, row).r, 60 + 40 * row) << row;
    glDisable(GL_SCISSOR_TEST);
}

// A frame is read back only when someone asks for it: frames presented unseen cost no
// read-back, the one asked for is the last presented, one whose buffers went is dropped,
// and a frame still unread when its context goes is read first.
TEST_F(GLFixture, OnlyTheFrameAskedForIsReadBack) {
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(gfx::Rect(0, 0, 4, 4));
    Drawable d;
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    d.attach();
    glViewport(0, 0, 4, 4);
    auto present = [&](int red) {
        glClearColor(red / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    };
    for (int red : {10, 20, 30}) present(red);
    EXPECT_EQ(layer->presentCount(), 3u);
    EXPECT_TRUE(layer->hasUnreadFrame());
    // Asked for with another frame buffer bound and no context current: the caller's
    // binding and context stay.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    Context::setCurrentContext(nullptr);
    EXPECT_EQ(layer->contents().pixelAt(1, 1).r, 30);
    EXPECT_FALSE(layer->hasUnreadFrame());
    EXPECT_EQ(Context::currentContext(), nullptr);
    ASSERT_TRUE(Context::setCurrentContext(context.get()));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    glDeleteFramebuffers(1, &other);

    // A frame whose buffers are deleted before anyone asks for it: the frame shown before
    // stays, and no frame buffer is made again under the deleted name.
    GLuint goneFramebuffer = 0;
    {
        Drawable gone;
        goneFramebuffer = gone.framebuffer;
        ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
        gone.attach();
        present(35);
    }
    EXPECT_EQ(layer->contents().pixelAt(1, 1).r, 30);
    EXPECT_FALSE(glIsFramebuffer(goneFramebuffer));

    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, d.renderbuffer);
    present(40);
    context.reset();
    EXPECT_FALSE(layer->hasUnreadFrame());
    EXPECT_EQ(layer->contents().pixelAt(1, 1).r, 40);
}

// A frame of w × h pixels in which every pixel differs from its neighbours: GL row y (from
// the bottom), column x, premultiplied.
void drawPattern(int w, int h) {
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = 128 + (x * 3 + y * 5) % 128;
            glScissor(x, y, 1, 1);
            glClearColor(static_cast<float>((x * 37 + y * 11) % (a + 1)) / 255.0f,
                         static_cast<float>((x * 5 + y * 61) % (a + 1)) / 255.0f,
                         static_cast<float>(((x ^ y) * 23) % (a + 1)) / 255.0f, static_cast<float>(a) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glDisable(GL_SCISSOR_TEST);
}

// Each pixel of small within steps of the mean of the two by two pixels of whole it stands
// for, in every channel.
void expectHalfOf(const gfx::Image& small, const gfx::Image& whole, double steps, const std::string& what) {
    ASSERT_EQ(small.pixelWidth() * 2, whole.pixelWidth()) << what;
    ASSERT_EQ(small.pixelHeight() * 2, whole.pixelHeight()) << what;
    int off = 0;
    for (int y = 0; y < small.pixelHeight(); ++y)
        for (int x = 0; x < small.pixelWidth(); ++x) {
            const gfx::Pixel s = small.pixelAt(x, y);
            const gfx::Pixel p[] = {whole.pixelAt(2 * x, 2 * y), whole.pixelAt(2 * x + 1, 2 * y),
                                    whole.pixelAt(2 * x, 2 * y + 1), whole.pixelAt(2 * x + 1, 2 * y + 1)};
            const auto mean = [&](uint8_t gfx::Pixel::*c) { return (p[0].*c + p[1].*c + p[2].*c + p[3].*c) / 4.0; };
            for (uint8_t gfx::Pixel::*c : {&gfx::Pixel::r, &gfx::Pixel::g, &gfx::Pixel::b, &gfx::Pixel::a})
                if (std::abs(s.*c - mean(c)) > steps && off++ < 5)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " has " << int(s.*c) << " for a mean of "
                                  << mean(c);
        }
}

// A frame drawn at four times a layer's size and shown at the screen's (twice it) is made
// smaller on the GL side, each pixel the mean of the four it stands for, in a picture's row
// order whichever way up it was drawn; it stays whole in its render buffer for a whole
// read; one read whole already is made smaller the same way; the drawing context's state
// is untouched. Asked for again, the same frame is not read again.
TEST_F(GLFixture, AFrameShownAtTheScreensPixelsIsTheMeanOfThePixelsItStandsFor) {
    // Small, as each pixel of the pattern is a clear of its own.
    constexpr int kWidth = 12, kHeight = 8;
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(gfx::Rect(0, 0, kWidth / 4, kHeight / 4));
    const gfx::Rect former = layer->bounds();
    layer->setBounds(gfx::Rect(0, 0, kWidth, kHeight));
    Drawable d;
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    d.attach();
    layer->setBounds(former);
    glViewport(0, 0, kWidth, kHeight);
    for (const bool flipped : {false, true})
        for (const bool opaque : {false, true}) {
            const std::string what = std::string(flipped ? "flipped" : "upright") + (opaque ? ", opaque" : "");
            layer->setGeometryFlipped(flipped);
            layer->setOpaque(opaque);
            drawPattern(kWidth, kHeight);
            ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
            const gfx::Image small = layer->contentsAtScale(2);
            EXPECT_EQ(small.pixelWidth(), kWidth / 2) << what;
            EXPECT_DOUBLE_EQ(small.scale(), 2) << what;
            EXPECT_TRUE(layer->hasUnreadFrame()) << what;
            EXPECT_EQ(layer->contentsAtScale(2).pixels(), small.pixels()) << what << ": read once";
            GLint viewport[4] = {}, bound = 0;
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            EXPECT_EQ(viewport[2], kWidth) << what;
            EXPECT_EQ(static_cast<GLuint>(bound), d.framebuffer) << what;
            EXPECT_EQ(Context::currentContext(), context.get()) << what;
            const gfx::Image whole = layer->contents();
            EXPECT_FALSE(layer->hasUnreadFrame()) << what;
            expectHalfOf(small, whole, 1, what);
            if (opaque) {
                EXPECT_EQ(small.pixelAt(3, 3).a, 255) << what;
            }

            // The same frame again, read whole first: made smaller here, by Qt's filter,
            // which rounds a step coarser.
            drawPattern(kWidth, kHeight);
            ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
            layer->contents();
            expectHalfOf(layer->contentsAtScale(2), layer->contents(), 2, what + ", read whole first");
        }
    // Never more pixels than drawn.
    drawPattern(kWidth, kHeight);
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->contentsAtScale(8).pixelWidth(), kWidth);
}

// A smaller frame whose buffers went before it was shown leaves the one shown before.
TEST_F(GLFixture, ASmallerFrameWhoseBuffersWentLeavesTheOneShownBefore) {
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(gfx::Rect(0, 0, 8, 8));
    Drawable d;
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    d.attach();
    glViewport(0, 0, 8, 8);
    glClearColor(40 / 255.0f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->contentsAtScale(0.5).pixelAt(1, 1).r, 40);
    {
        Drawable gone;
        ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
        gone.attach();
        glClearColor(80 / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    }
    const gfx::Image& shown = layer->contentsAtScale(0.5);
    EXPECT_EQ(shown.pixelWidth(), 4);
    EXPECT_EQ(shown.pixelAt(1, 1).r, 40);
    EXPECT_FALSE(layer->hasUnreadFrame());
}

TEST_F(GLFixture, PresentNeedsTheLayersOwnAttachedRenderBuffer) {
    auto layer = std::make_shared<DrawingLayer>();
    Drawable d;
    // Nothing to take storage from: an empty layer, a size past the GL's limit.
    EXPECT_FALSE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    layer->setFrame(gfx::Rect(0, 0, 100000, 10));
    EXPECT_FALSE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    EXPECT_FALSE(context->renderbufferStorage_fromDrawable(GL_TEXTURE_2D, layer));
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));  // no layer tied to it

    layer->setFrame(gfx::Rect(0, 0, 8, 8));
    layer->setContentsScale(2);
    ASSERT_TRUE(context->renderbufferStorage_fromDrawable(GL_RENDERBUFFER, layer));
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));  // not attached yet
    d.attach();
    EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->contents().pixelWidth(), 16);

    // A layer that is gone is no target; nor is another context's work.
    Context::setCurrentContext(nullptr);
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));
    ASSERT_TRUE(Context::setCurrentContext(context.get()));
    layer.reset();
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));
}

TEST(GLContextTest, MissingExtensionsAreNamed) {
    EXPECT_TRUE(Context::missingRequiredExtensions("GL_OES_rgb8_rgba8 GL_X GL_OES_element_index_uint").empty());
    const auto missing = Context::missingRequiredExtensions("GL_OES_rgb8_rgba8_more GL_OES_element_index_uint");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "GL_OES_rgb8_rgba8");
    EXPECT_EQ(Context::missingRequiredExtensions("").size(), 2u);
}

}  // namespace
