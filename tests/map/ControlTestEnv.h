// What the map-control tests share: a view that records the control's notices, and a
// fixture that draws real frames of the sample city: the block supply (read-only store
// and reference server), a renderer on a 320 x 480 point layer and a map control.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SupplyTestEnv.h"
#include "wait/WaitFor.h"
#include "map/control/BMKMapControl.h"
#include "map/control/MapViewNotice.h"
#include "map/render/MapGLRender.h"
#include "platform/gl/DrawingLayer.h"
#include "platform/graphics/GraphicsTypes.h"

namespace controltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    static Rgb of(uint32_t rgb) { return {int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF}; }
    bool near(const Rgb& o, int tolerance = 6) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// Records what the control tells its view.
class NoticeRecorder : public BMKMapViewNotice {
  public:
    void upDataScale(int32_t scale) override { scales.push_back(scale); }
    void upDataCenter_Angle(const GeoLocation& centre, double angle) override {
        centres.push_back(centre);
        angles.push_back(angle);
    }
    void UpdataMapMode(uint32_t state) override { modes.push_back(state); }
    void RGUpdataMapCenter(const GeoLocation& centre) override { guidanceCentres.push_back(centre); }
    void tapGuestureMeasure(const GeoLocation& at) override { measured.push_back(at); }
    pellox::gfx::Rect mapViewFrame() const override { return pellox::gfx::Rect(0, 0, 320, 480); }
    void clear() { *this = NoticeRecorder(); }
    size_t count() const { return scales.size() + centres.size() + modes.size() + measured.size(); }

    std::vector<int32_t> scales;
    std::vector<GeoLocation> centres;
    std::vector<double> angles;
    std::vector<uint32_t> modes;
    std::vector<GeoLocation> guidanceCentres;
    std::vector<GeoLocation> measured;
};

// Real frames of the sample city: the supply reads the bundle's read-only store (unless
// a test takes it away) and downloads the rest from the reference server.
class MapFrameFixture : public supplytest::SupplyFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Attaches a renderer and a control (after the test has shaped the stores).
    void startMap();
    // Draws one frame at once.
    void drawFrame();
    // Draws frames until every block on screen is loaded; false after the bound.
    bool drawUntilLoaded(int timeoutMs = 20000);
    // The colour of the frame at a view pixel (from the centre's place, y up).
    Rgb pixelAt(float x, float y) const;
    Rgb pixelAt(const GeoPoint& p) const { return pixelAt(p.fX, p.fY); }
    Rgb clearColour() const;
    bool savePicture(const std::string& path) const;

    std::shared_ptr<pellox::gl::DrawingLayer> layer_ = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<MapGLRender> renderer_;
    std::unique_ptr<BMKMapControl> control_;
};

}  // namespace controltest
