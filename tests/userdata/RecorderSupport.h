// Positions at whole-metre distances, as the recorder measures them, and a case with a
// user-data folder of its own, the overlay suite's icons and an idle recorder.
#pragma once

#include <cstdint>

#include "OverlayTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "engine/geo/GeoLocation.h"

namespace userdatatest {

inline constexpr int32_t kBaseLon = 1072000000;
inline constexpr int32_t kBaseLat = 367777468;

// The point east of `from` whose distance from it the recorder measures as `metres`.
GeoLocation eastOf(const GeoLocation& from, uint32_t metres);

class RecorderCase : public overlaytest::OverlaySuite {
  protected:
    void SetUp() override;
    void TearDown() override;

    edbfixture::TempFolder folder_;
};

}  // namespace userdatatest
