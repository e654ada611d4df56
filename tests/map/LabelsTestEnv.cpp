/*
 * Gives label tests their resources and fixtures. The suite hooks put the icon file in the
 * resource folder before the icon manager and the font start, and the builders place views and
 * label items round one shared centre, so at one unit per pixel an anchor's offset in units is
 * also its offset in pixels.
 */
#include "LabelsTestEnv.h"

#include <cmath>
#include <filesystem>

#include "MapTestEnv.h"
#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "platform/graphics/Font.h"

namespace fs = std::filesystem;

namespace labeltest {

void LabelsSuite::SetUpTestSuite() {
    const fs::path resources = UPF_Config_GetResPath();
    // Overwriting lets a second run pass, since a plain copy fails when the target exists.
    fs::copy_file(maptest::bundleDir() / "EMG_1082424.DAT", resources / "EMG_1082424.DAT",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(IconMgr_Create(), 0);
    ASSERT_TRUE(pellox::gfx::startText());
}

void LabelsSuite::TearDownTestSuite() {
    IconMgr_Destroy();
}

MapViewDrawPar viewAt(int32_t mapScale, double unitsPerPixel, double angle) {
    MapViewDrawPar view;
    view.stGeoLocation = GeoLocation(kLon, kLat);
    view.iMapScale = mapScale;
    view.iDrawMapScale = mapScale;
    view.dAngle = angle;
    view.anglesin = std::sin(angle);
    view.anglecos = std::cos(angle);
    view.dLonPerPiex = unitsPerPixel;
    view.dLatPerPiex = unitsPerPixel;
    return view;
}

std::shared_ptr<TxtGraphicData> textItem(const std::string& name, uint32_t kind, const RectF& rect, int32_t x,
                                         int32_t y) {
    auto item = std::make_shared<TxtGraphicData>();
    item->sKind = kind;
    // Bits 0x80, 0x40 and 0x20 together let the text take part at zoom steps 0, 1 and 2.
    item->bTxtScale = 0xE0;
    item->strFullTxt = name;
    auto part = std::make_shared<SubTxtData>();
    part->txtType = kSubTxtPlain;
    part->strText = name;
    part->sPointX = kLon + x;
    part->sPointY = kLat + y;
    part->offsetRect = rect;
    item->arSubTxts.push_back(part);
    return item;
}

}  // namespace labeltest
