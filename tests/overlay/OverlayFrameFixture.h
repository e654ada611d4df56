// Overlays in real frames of the sample city: the map tests' frame fixture with the icon
// file and the map font loaded, the overlay manager empty and attached to the map, and
// frames saved to the test output for a person to look at.
#pragma once

#include <cstdint>
#include <string>

#include "ControlTestEnv.h"

namespace overlaytest {

class OverlayFrameFixture : public controltest::MapFrameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The map of the city centre at the scale, every block on screen drawn, with the
    // overlay manager attached.
    void start(int32_t scale);
    // Into $PELLOX_OVERLAY_OUTPUT, when set.
    void savePictureToOutput(const std::string& name);
};

}  // namespace overlaytest
