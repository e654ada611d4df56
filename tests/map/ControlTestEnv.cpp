#include "ControlTestEnv.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "MapTestEnv.h"
#include "engine/settings/EDBManger.h"
#include "map/block/MapViewDataParse.h"
#include "map/style/DrawParaInterface.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UiClock.h"
#include "wait/WaitFor.h"

namespace controltest {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void MapFrameFixture::SetUp() {
    // The settings store of the process opens on first use in the data folder configured
    // then: the one of the whole test run, not this case's, which goes with the case.
    EDBManger::Instance();
    supplytest::SupplyFixture::SetUp();
    // The placeholder picture comes from the bundle.
    pellox::foundation::setBundlePath(maptest::bundleDir().string());
    pellox::foundation::UiClock::shared().setManual(true);
    DrawParaInterface::setMapViewDrawMode(0);
    layer_->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
}

void MapFrameFixture::TearDown() {
    if (control_) control_->setRenderer(nullptr);
    control_.reset();
    renderer_.reset();
    pellox::foundation::UiClock::shared().reset();
    pellox::foundation::setBundlePath("");
    DrawParaInterface::setMapViewDrawMode(0);
    supplytest::SupplyFixture::TearDown();
}

void MapFrameFixture::startMap() {
    control_ = std::make_unique<BMKMapControl>();
    renderer_ = std::make_unique<MapGLRender>();
    control_->setRenderer(renderer_.get());
    ASSERT_TRUE(renderer_->setLayer(layer_)) << renderer_->lastError();
}

void MapFrameFixture::drawFrame() {
    renderer_->fireDrawMapEvent();
    renderer_->render(nullptr);
}

bool MapFrameFixture::drawUntilLoaded(int timeoutMs) {
    return pellox::test::waitFor(
        [&] {
            drawFrame();
            const auto& loaded = control_->getBlockDatas();
            const auto& wanted = control_->getScreenBlockID();
            return !wanted.empty() && loaded.size() == wanted.size();
        },
        std::chrono::milliseconds(timeoutMs));
}

Rgb MapFrameFixture::pixelAt(float x, float y) const {
    const pellox::gfx::Image& frame = layer_->contents();
    // The frame is super-sampled: two of its pixels to one view pixel each way.
    const double sx = frame.pixelWidth() / double(renderer_->frameWidth());
    const double sy = frame.pixelHeight() / double(renderer_->frameHeight());
    const int px = static_cast<int>(std::lround((renderer_->frameWidth() / 2 + x) * sx));
    const int py = static_cast<int>(std::lround((renderer_->frameHeight() / 2 - y) * sy));
    const pellox::gfx::Pixel p = frame.pixelAt(px, py);
    return {p.r, p.g, p.b};
}

Rgb MapFrameFixture::clearColour() const {
    return DrawParaInterface::getMapViewDrawMode() == 1 ? Rgb{40, 52, 64} : Rgb{240, 240, 240};
}

bool MapFrameFixture::savePicture(const std::string& path) const {
    return layer_->contents().writePng(path);
}

}  // namespace controltest
