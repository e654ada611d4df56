// Overlays in real frames of the sample city: the map tests' frame fixture with the icon
// file and the map font loaded, the overlay manager empty and attached to the map, and
// frames saved to the test output for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ControlTestEnv.h"
#include "overlay/manager/BMKOverlayMng.h"

namespace overlaytest {

// The bundle's red and green pins, told apart from the map.
inline bool isRed(const controltest::Rgb& c) { return c.r > 150 && c.g < 110 && c.b < 110; }
inline bool isGreen(const controltest::Rgb& c) { return c.g > 120 && c.r < 100 && c.b < 140; }
// The cursor pictures' blue, told apart from the map and from the circle's grey-blue.
inline bool isCursorBlue(const controltest::Rgb& c) { return c.b > 180 && c.r < 110 && c.g < 170; }
// A pin's tip stands below its anchor: the pin's colour there, whatever the letter on it.
inline constexpr float kPinTipY = -12.0f;

class OverlayFrameFixture : public controltest::MapFrameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The map of the city centre at the scale, every block on screen drawn, with the
    // overlay manager attached.
    void start(int32_t scale);
    // Into $PELLOX_OVERLAY_OUTPUT, when set.
    void savePictureToOutput(const std::string& name);

    GeoLocation at(float x, float y) { return control_->convertCoordinateFromPoint(GeoPoint{x, y}); }
    // The frame's pixels in the 17 x 17 box round a view pixel, and how many of them the
    // frame now shows otherwise.
    std::vector<controltest::Rgb> around(float x, float y) const;
    int changedAround(const std::vector<controltest::Rgb>& before, float x, float y) const;

    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

}  // namespace overlaytest
