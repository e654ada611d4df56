/*
 * Files sample marks and a measuring line in the shared overlay manager, placed by fixed offsets
 * from the given centre. The marks go in as one group and then have their bubble graphics made;
 * the line is filed point by point, each point with a node overlay at the same coordinate.
 */
#include "demo/DemoOverlays.h"

#include <memory>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/texture/BMKOverlayTextureMng.h"

namespace {

constexpr uint32_t kStarPin = 0xC010000A;
constexpr int32_t kBookstoreEast = -7000;
constexpr int32_t kBookstoreNorth = -14000;

std::shared_ptr<BMKOverlayBase> pin(uint32_t kind, const char* title, const GeoLocation& at) {
    auto overlay = std::make_shared<BMKOverlayBase>();
    overlay->setUlIconKind(kind);
    overlay->setStrTitle(title);
    overlay->setCoor(at);
    overlay->setBCanSelect(1);
    // A mark's bubble has its two buttons, as the marks layer makes it.
    overlay->setBDispLeftIcon(1);
    overlay->setBDispRightIcon(1);
    overlay->setStrLeftIcon(kBubbleLeftButtonImage);
    overlay->setStrRightIcon(kBubbleRightButtonImage);
    return overlay;
}

}  // namespace

std::string DemoOverlays_Add(const GeoLocation& centre) {
    auto near = [&](int32_t dx, int32_t dy) { return GeoLocation(centre.longitude + dx, centre.latitude + dy); };
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    manager.addBubbleData_datas(kOverlayUserMarkLayer, {pin(kStarPin, "家", near(-26000, 18000)),
                                                        pin(kStarPin, "公司", near(22000, 26000)),
                                                        pin(kStarPin, "书店", DemoOverlays_Bookstore(centre))});
    BMKOverlayBase::makeBubbleGraphicData(kOverlayUserMarkLayer);
    const GeoLocation measured[] = {near(-30000, -32000), near(0, -26000), near(28000, -36000)};
    for (const GeoLocation& at : measured) {
        manager.addSingleLinePoint_category(at, kOverlayMeasureLine);
        auto node = std::make_shared<BMKOverlayBase>();
        // Just the first of the three coordinates gets the first-node kind; the middle one takes
        // the same kind as the last.
        node->setUlIconKind(at == measured[0] ? kMeasureFirstNodeKind : kMeasureLastNodeKind);
        node->setCoor(at);
        manager.addOneOverlay_category(node, kOverlayMeasureNodes);
    }
    return "3 favourite marks (key 1) and a measuring line of 3 nodes (keys 22, 23)";
}

// The mark itself is filed through this function, so a caller gets its exact coordinate: a centre
// of (100000, 200000) gives (93000, 186000).
GeoLocation DemoOverlays_Bookstore(const GeoLocation& centre) {
    return GeoLocation(centre.longitude + kBookstoreEast, centre.latitude + kBookstoreNorth);
}
