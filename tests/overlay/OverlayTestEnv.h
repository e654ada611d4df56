// What the overlay tests share: the icon file and the map font for a suite, an empty
// overlay manager for every case, a view of one map unit per pixel round the map's first
// centre, overlays made in one line, and a delegate that records what the manager tells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/view/MapViewDrawPar.h"
#include "matching/records/LocationInt.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/manager/BMKOverlayMng.h"

namespace overlaytest {

inline constexpr int32_t kLon = 1072000000;
inline constexpr int32_t kLat = 367777468;

// Icon kinds of the bundle's icon file: two pins of one size, a star pin.
inline constexpr uint32_t kGreenPin = 0xC0100000;
inline constexpr uint32_t kRedPin = 0xC0100001;
inline constexpr uint32_t kStarPin = 0xC010000A;

// Empties every group of the manager, its popup, delegate and scale source.
void resetOverlays();
// The bundle's icon file into the configured resource folder, loaded, and the map font.
void loadIconsAndFont();

// Icons and font for the suite (in a resource folder of its own where none is configured);
// an empty manager before and after every case.
class OverlaySuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override { resetOverlays(); }
    void TearDown() override { resetOverlays(); }
};

// Centre (kLon, kLat), the given units per pixel, north up.
MapViewDrawPar viewAt(int32_t mapScale, double unitsPerPixel = 1.0);

// An overlay of the kind and title at the centre moved by (dx, dy) units.
std::shared_ptr<BMKOverlayBase> overlayAt(uint32_t kind, const std::string& title, int32_t dx = 0, int32_t dy = 0,
                                          bool selectable = true);

// A matched position as map matching hands it to its listeners.
LocationOut matchedAt(int32_t lon, int32_t lat, int16_t bearing, bool onRoad = true, float speed = 10.0f);

// Files the overlays as the key's group and builds its graphics with its own texture.
void fileGroup(int32_t key, const OverlayList& overlays);

// Records what the manager tells its delegate, for its own life.
class RecordingDelegate : public overlayMngDelegate {
  public:
    RecordingDelegate() { BMKOverlayMng::Instance().setOverlayMngDelegate(this); }
    ~RecordingDelegate() override { BMKOverlayMng::Instance().setOverlayMngDelegate(nullptr); }
    void selectOverlayData_data(int32_t key, const OverlayList& overlays) override {
        selections.push_back({key, overlays});
    }
    void selectPoiData(const std::shared_ptr<BMKOverlayBase>& overlay) override { labels.push_back(overlay); }
    void deleteAnimateByScale(int32_t key) override { hidden.push_back(key); }

    struct Selection {
        int32_t key;
        OverlayList overlays;
    };
    std::vector<Selection> selections;
    OverlayList labels;
    std::vector<int32_t> hidden;
};

}  // namespace overlaytest
