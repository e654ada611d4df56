/*
 * Measures two baseline costs: a GL clear with a full read-back, and the painting of an empty
 * view. The first makes its own context and framebuffer and releases them after the loop; the
 * second needs only the Qt application and a painter. asFloor gives both the same unit, clock and
 * least time.
 */
#include "FrameFloor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Smoke.h"
#include "platform/gl/Context.h"
#include "platform/gl/GLES2.h"
#include "platform/ui/Application.h"
#include "platform/ui/FramePainter.h"
#include "platform/ui/View.h"

namespace benchfloor {

void BM_FloorClearAndReadMapBuffer(benchmark::State& state) {
    constexpr int kWidth = 1280, kHeight = 1920;
    std::string error;
    const std::unique_ptr<pellox::gl::Context> context = pellox::gl::Context::create(&error);
    if (!context || !pellox::gl::Context::setCurrentContext(context.get())) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    GLuint framebuffer = 0, renderbuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glViewport(0, 0, kWidth, kHeight);
    // Four bytes a pixel: 1280 x 1920 x 4 = 9,830,400 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    int frame = 0;
    for (auto _ : state) {
        // Blue alternates between 0.9 and 0.94, so no frame clears to the colour already there.
        glClearColor(0.94f, 0.94f, (frame++ % 2) ? 0.94f : 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    // The GL objects go while their context is still current; it is then detached before the
    // unique_ptr destroys it on return.
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
    pellox::gl::Context::setCurrentContext(nullptr);
    state.counters["buffer_px"] = kWidth * kHeight;
}

void BM_FloorClearAndPaintWindow(benchmark::State& state) {
    pellox::ui::Application::ensureQtApplication();
    pellox::ui::View window(pellox::ui::Rect(0, 0, 320, 480));
    pellox::ui::FramePainter frame;
    // Scale 2.0 turns the 320 x 480 point view into 640 x 960 pixels.
    for (auto _ : state) frame.paint(window, 2.0);
    state.counters["window_px"] = 640 * 960;
}

void asFloor(benchmark::internal::Benchmark* floor) {
    // Wall time also counts waiting for work on other threads.
    floor->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsmoke::minTime(1.0));
}

}  // namespace benchfloor
