// What the label tests share: the icon file and the map font for a suite, a view of one
// map unit per pixel round the map's first centre, and small label items.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "map/labels/PointGraphicData.h"

namespace labeltest {

inline constexpr int32_t kLon = 1072000000;
inline constexpr int32_t kLat = 367777468;

// Icons from the bundle's icon file and the pinned font, for a whole suite.
class LabelsSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

// Centre (kLon, kLat), the given units per pixel and rotation.
MapViewDrawPar viewAt(int32_t mapScale, double unitsPerPixel = 1.0, double angle = 0.0);

// A one-part text item anchored at the view centre moved by (x, y) units, whose part
// takes the given rectangle (pixels from the anchor).
std::shared_ptr<TxtGraphicData> textItem(const std::string& name, uint32_t kind, const RectF& rect, int32_t x = 0,
                                         int32_t y = 0);

}  // namespace labeltest
