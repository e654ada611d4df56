/*
 * Prepares what the overlay cases stand on and builds their inputs. The suite setup takes the
 * configured resource folder or makes a temporary one, copies the icon file there, then loads it
 * and starts the font; the suite teardown removes the folder if it was made here. Between cases
 * resetOverlays() brings the shared manager back to empty, and fileGroup() takes overlays through
 * filing and graphics in one call.
 */
#include "OverlayTestEnv.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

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
    // removeAllAnnotations() leaves line and single-line groups filed, so they are cleared by
    // hand.
    manager.graphicLineData().clear();
    manager.graphicSigleLineData().clear();
    manager.deleteOverlayPopup();
    manager.setOverlayMngDelegate(nullptr);
    manager.setMapScaleSource(nullptr);
}

namespace {

// Empty means the suite made no folder of its own; teardown goes by that and leaves a configured
// folder alone.
fs::path& suiteFolder() {
    static fs::path folder;
    return folder;
}

}  // namespace

void loadIconsAndFont() {
    // An empty path would be the working folder, which the shards of one binary share: one
    // shard's copy was read half-written by another.
    ASSERT_STRNE(UPF_Config_GetResPath(), "") << "no resource folder is configured";
    fs::copy_file(maptest::bundleDir() / "EMG_1082424.DAT", fs::path(UPF_Config_GetResPath()) / "EMG_1082424.DAT",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(IconMgr_Create(), 0);
    ASSERT_TRUE(pellox::gfx::startText());
}

void OverlaySuite::SetUpTestSuite() {
    // The binary's own resource folder where it configures one; otherwise one for the suite.
    if (*UPF_Config_GetResPath() == '\0') {
        std::string pattern = (fs::temp_directory_path() / "pellox-overlay-XXXXXX").string();
        // mkdtemp writes the real name over the six X's, so pattern is the folder's path only
        // after this call.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        suiteFolder() = pattern;
        const fs::path res = suiteFolder() / "res";
        fs::create_directories(res);
        const fs::path config = suiteFolder() / "PelloxConfig";
        // The temporary stream closes at the end of the statement, so the text is written out
        // before UPF_Config_Load opens the file.
        std::ofstream(config) << "$RESPATH,res\n";
        ASSERT_EQ(UPF_Config_Load(config.c_str(), res.c_str()), 0);
    }
    loadIconsAndFont();
}

void OverlaySuite::TearDownTestSuite() {
    IconMgr_Destroy();
    if (!suiteFolder().empty()) {
        UPF_Config_Reset();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of teardown.
        fs::remove_all(suiteFolder(), ignored);
        suiteFolder().clear();
    }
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
    // The graphics are built by key from the filed group, so this has to follow the filing.
    BMKOverlayBase::makeBubbleGraphicData(key);
}

}  // namespace overlaytest
