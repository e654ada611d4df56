/*
 * Empties the one shared overlay manager before and after a case, ties it to the map's control,
 * and reads blocks of frame pixels to tell what a drawing changed. start() follows SetUp and waits
 * until the map is drawn, so that later differences come from the overlays; TearDown detaches the
 * manager while the control is still at hand.
 */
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

std::vector<controltest::Rgb> OverlayFrameFixture::around(float x, float y) const {
    std::vector<controltest::Rgb> out;
    for (float dy = -8; dy <= 8; dy += 1)
        for (float dx = -8; dx <= 8; dx += 1) out.push_back(pixelAt(x + dx, y + dy));
    return out;
}

int OverlayFrameFixture::changedAround(const std::vector<controltest::Rgb>& before, float x, float y) const {
    const std::vector<controltest::Rgb> now = around(x, y);
    int n = 0;
    // Both lists run row by row from (x - 8, y - 8), so one index is one offset: 144 of the 289 is
    // (x, y) itself.
    for (size_t i = 0; i < now.size() && i < before.size(); ++i) n += before[i].near(now[i], 12) ? 0 : 1;
    return n;
}

void OverlayFrameFixture::savePictureToOutput(const std::string& name) {
    if (const char* out = std::getenv("PELLOX_OVERLAY_OUTPUT")) {
        fs::create_directories(out);
        EXPECT_TRUE(savePicture((fs::path(out) / name).string()));
    }
}

}  // namespace overlaytest
