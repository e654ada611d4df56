#include "OverlayFrameFixture.h"

#include <cstdlib>
#include <filesystem>

#include "OverlayTestEnv.h"
#include "engine/icon/IconMgr.h"
#include "overlay/manager/OverlayMapHooks.h"

namespace fs = std::filesystem;

namespace overlaytest {

void OverlayFrameFixture::SetUp() {
    controltest::MapFrameFixture::SetUp();
    loadIconsAndFont();
    resetOverlays();
}

void OverlayFrameFixture::TearDown() {
    resetOverlays();
    if (control_) OverlayMng_Detach(*control_);
    controltest::MapFrameFixture::TearDown();
    IconMgr_Destroy();
}

void OverlayFrameFixture::start(int32_t scale) {
    addReadOnlyStore();
    startMap();
    OverlayMng_Attach(*control_);
    control_->setMapViewScale(scale);
    ASSERT_TRUE(drawUntilLoaded());
}

void OverlayFrameFixture::savePictureToOutput(const std::string& name) {
    if (const char* out = std::getenv("PELLOX_OVERLAY_OUTPUT")) {
        fs::create_directories(out);
        EXPECT_TRUE(savePicture((fs::path(out) / name).string()));
    }
}

}  // namespace overlaytest
