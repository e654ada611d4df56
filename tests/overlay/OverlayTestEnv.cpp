#include "OverlayTestEnv.h"

#include <cmath>
#include <filesystem>

#include "MapTestEnv.h"
#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "platform/graphics/Font.h"

namespace fs = std::filesystem;

namespace overlaytest {

void resetOverlays() {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    manager.removeAllAnnotations();
    manager.graphicLineData().clear();
    manager.graphicSigleLineData().clear();
    manager.deleteOverlayPopup();
    manager.setOverlayMngDelegate(nullptr);
    manager.setMapScaleSource(nullptr);
}

void loadIconsAndFont() {
    fs::copy_file(maptest::bundleDir() / "EMG_1082424.DAT", fs::path(UPF_Config_GetResPath()) / "EMG_1082424.DAT",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(IconMgr_Create(), 0);
    ASSERT_TRUE(pellox::gfx::startText());
}

void OverlaySuite::SetUpTestSuite() {
    loadIconsAndFont();
}

void OverlaySuite::TearDownTestSuite() {
    IconMgr_Destroy();
}

MapViewDrawPar viewAt(int32_t mapScale, double unitsPerPixel) {
    MapViewDrawPar view;
    view.stGeoLocation = GeoLocation(kLon, kLat);
    view.iMapScale = mapScale;
    view.iDrawMapScale = mapScale;
    view.dLonPerPiex = unitsPerPixel;
    view.dLatPerPiex = unitsPerPixel;
    return view;
}

std::shared_ptr<BMKOverlayBase> overlayAt(uint32_t kind, const std::string& title, int32_t dx, int32_t dy,
                                          bool selectable) {
    auto overlay = std::make_shared<BMKOverlayBase>();
    overlay->setUlIconKind(kind);
    overlay->setStrTitle(title);
    overlay->setCoor(GeoLocation(kLon + dx, kLat + dy));
    overlay->setBCanSelect(selectable ? 1 : 0);
    return overlay;
}

LocationOut matchedAt(int32_t lon, int32_t lat, int16_t bearing, bool onRoad, float speed) {
    LocationOut matched;
    matched.longitude = lon;
    matched.latitude = lat;
    matched.bearing = bearing;
    matched.onRoad = onRoad ? 1 : 0;
    matched.speed = speed;
    return matched;
}

void fileGroup(int32_t key, const OverlayList& overlays) {
    BMKOverlayMng::Instance().addBubbleData_datas(key, overlays);
    BMKOverlayBase::makeBubbleGraphicData(key);
}

}  // namespace overlaytest
