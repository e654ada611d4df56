/*
 * Opens one item of a user-data list at a time. The kind picks the list and the overlay type,
 * openItem checks the index, controlData makes sure the overlays exist, and the map is then moved
 * to the item. The result tells the caller where the item stands in the list. The list is fetched
 * anew from the layer source on each call, while overlays already shown may be reused.
 */
#include "overlay/userdata/UserDataOpenMap.h"

#include "map/labels/PointGraphicData.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/userdata/MapLayerManager.h"
#include "overlay/userdata/UserDataTextureManager.h"

namespace {

constexpr int32_t kKeepMapScale = -1;

// Any kind but 0 and 1 reads cameras; the callers here pass only 0, 1 and 2.
std::vector<UserDataLayerItem> listOf(int kind, int32_t subCode) {
    UserDataLayerSource* s = MapLayerManager::source();
    if (!s) return {};
    switch (kind) {
        case 0:
            return s->groupMarks(subCode);
        case 1:
            return s->destinations();
        default:
            return s->cameras(subCode);
    }
}

}  // namespace

UserDataOpenMap& UserDataOpenMap::Instance() {
    static UserDataOpenMap instance;
    return instance;
}

int UserDataOpenMap::openPaoPao_subCode_dataIndex_admin(int kind, int32_t subCode, int index, bool animated) {
    switch (kind) {
        case 0:
            return openMarkPaoPao_admin_subCode(index, animated, subCode);
        case 1:
            return openDestPaoPao_admin(index, animated);
        case 2:
            return openEyeePaoPao_admin_subCode(index, animated, subCode);
        default:
            return kOpenedOnly;
    }
}

int UserDataOpenMap::openMarkPaoPao_admin_subCode(int index, bool animated, int32_t group) {
    return openItem(kOverlayUserMark, listOf(0, group), false, index, animated);
}

int UserDataOpenMap::openDestPaoPao_admin(int index, bool animated) {
    return openItem(kOverlayUserDest, listOf(1, 0), false, index, animated);
}

int UserDataOpenMap::openEyeePaoPao_admin_subCode(int index, bool animated, int32_t code) {
    return openItem(kOverlayUserEeye, listOf(2, code), true, index, animated);
}

int UserDataOpenMap::openItem(int32_t type, const std::vector<UserDataLayerItem>& items, bool camera, int index,
                              bool animated) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return kOpenedOnly;
    // An index outside the list changes nothing on the map: with 5 items, -1 returns kOpenedFirst
    // and 5 returns kOpenedLast.
    if (index < 0) return kOpenedFirst;
    if (index >= n) return kOpenedLast;
    // The overlays have to be in place before the map call, which refers to them by type.
    controlData(type, items, camera, index);
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(type, items[index].stPos, animated,
                                                                                kKeepMapScale);
    // Tested before the ends, because a single item is both first and last.
    if (n == 1) return kOpenedOnly;
    if (index == 0) return kOpenedFirst;
    if (index == n - 1) return kOpenedLast;
    return kOpenedMiddle;
}

void UserDataOpenMap::controlData(int32_t type, const std::vector<UserDataLayerItem>& items, bool camera, int index) {
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    // Reuse is decided by count alone: a graphic of 5 items serves index 4 but not 5. Which list
    // the items came from is not compared, so clearUserDataOverlay has to come between two lists
    // of the same kind.
    if (const BubbleGraphicList* graphics = manager.getBubbleGraphicData(type)) {
        if (!graphics->empty() && graphics->front() &&
            graphics->front()->arTxtData.size() > static_cast<size_t>(index))
            return;
    }
    // The old overlays go first, or the new list would be added beside them under the same type.
    manager.removeAnnotationsByType(type);
    addUserDataOverlays(type, makeUserDataOverlays(items, {kUserOpenedIconKind, 0, camera, true}, this));
}

void UserDataOpenMap::clearUserDataOverlay(int kind) {
    switch (kind) {
        case 0:
            BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserMark);
            break;
        case 1:
            BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserDest);
            break;
        case 2:
            BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserEeye);
            break;
        default:
            break;
    }
    MapInterface::deleteAnimate();
}
