/*
 * Keeps the shown layers in step with a bit mask. A mask change shows or hides just the layers
 * whose bits differ, while a change in a store rebuilds a layer that is already on. Marks, cameras
 * and history are fetched from the registered source and turned into overlays under one type per
 * layer; the track is left to the source itself. Redraw requests are queued to the main thread,
 * where the overlays are changed.
 */
#include "overlay/userdata/MapLayerManager.h"

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/userdata/UserDataTextureManager.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Not owned. Readers load it once into a local, so that the null check and the call use the same
// pointer.
std::atomic<UserDataLayerSource*> layerSource{nullptr};

std::vector<UserDataLayerItem> itemsOf(int32_t layer) {
    UserDataLayerSource* s = layerSource.load();
    if (!s) return {};
    switch (layer) {
        case kUserLayerMarks:
            return s->allMarks();
        case kUserLayerCameras:
            // The 16 here is a camera code meaning every code, not the history layer bit of the
            // same value.
            return s->cameras(16);
        case kUserLayerHistory:
            return s->destinations();
        default:
            return {};
    }
}

}  // namespace

MapLayerManager& MapLayerManager::Instance() {
    // Made once and never deleted. The stored mask is applied inside the initializer and already
    // calls the show methods, so nothing reached from them may call Instance(), which would
    // re-enter the unfinished initialization.
    static MapLayerManager* instance = [] {
        auto* made = new MapLayerManager();
        made->setUserDataShowInf(EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::MapLayerMask));
        return made;
    }();
    return *instance;
}

void MapLayerManager::setMapLayer(int32_t mask) {
    Instance().setUserDataShowInf(mask);
}

void MapLayerManager::UpdataUserData(int32_t kind) {
    // Only the kind is captured; the manager is looked up, and if need be made, on the main
    // thread.
    pellox::foundation::performOnMainThread([kind] { Instance().updateUserLayerData(kind); });
}

void MapLayerManager::updateAllUserData() {
    for (const int32_t kind : {kUserLayerCameras, kUserLayerHistory, kUserLayerMarks}) UpdataUserData(kind);
}

void MapLayerManager::setDele(UserDataBubbleDelegate* delegate) {
    Instance().setUserDataDele(delegate);
}

void MapLayerManager::removeDele() {
    Instance().setUserDataDele(nullptr);
}

void MapLayerManager::setSource(UserDataLayerSource* source) {
    // Setting a source redraws nothing. Layers shown while there was none stay empty until
    // updateAllUserData or another redraw.
    layerSource = source;
}

UserDataLayerSource* MapLayerManager::source() {
    return layerSource.load();
}

void MapLayerManager::setUserDataShowInf(int32_t mask) {
    for (const int32_t bit : {kUserLayerCameras, kUserLayerMarks, kUserLayerHistory, kUserLayerTrack}) {
        const bool on = (mask & bit) != 0;
        // Unchanged bits are skipped: going from 6 to 18 hides the cameras (4), leaves the marks
        // (2) alone and shows the history (16).
        if (on == ((iShowState_ & bit) != 0)) continue;
        iShowState_ = on ? (iShowState_ | bit) : (iShowState_ & ~bit);
        switch (bit) {
            case kUserLayerCameras:
                on ? showUserEeyeLayer() : hideUserEeyeLayer();
                break;
            case kUserLayerMarks:
                on ? showUserMarkLayer() : hideUserMarkLayer();
                break;
            case kUserLayerHistory:
                on ? showUserHistoryLayer() : hideUserHistoryLayer();
                break;
            // Only the track bit is left for this case, as the loop runs over four fixed bits.
            default:
                on ? showUserTrackLayer() : hideUserTrackLayer();
                break;
        }
    }
}

void MapLayerManager::UpdataUserLayerData(int32_t kind) {
    UpdataUserData(kind);
}

void MapLayerManager::updateUserLayerData(int32_t kind) {
    switch (kind) {
        case kUserLayerHistory:
            if (iShowState_ & kUserLayerHistory) {
                // Showing only adds overlays, so the old ones are removed first. A layer that is
                // off is left alone and reads fresh items when it is next switched on.
                hideUserHistoryLayer();
                showUserHistoryLayer();
            }
            [[fallthrough]];
        case kUserLayerMarks:
            if (iShowState_ & kUserLayerMarks) {
                hideUserMarkLayer();
                showUserMarkLayer();
            }
            break;
        case kUserLayerCameras:
            if (iShowState_ & kUserLayerCameras) {
                hideUserEeyeLayer();
                showUserEeyeLayer();
            }
            break;
        // The track bit ends here too: it has no overlays to rebuild in this class.
        default:
            break;
    }
}

void MapLayerManager::showUserMarkLayer() {
    addUserDataOverlays(kOverlayUserMarkLayer,
                        makeUserDataOverlays(itemsOf(kUserLayerMarks), {kUserMarkIconKind, 1, false, false}, this));
}

void MapLayerManager::hideUserMarkLayer() {
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserMarkLayer);
}

void MapLayerManager::showUserEeyeLayer() {
    addUserDataOverlays(kOverlayUserEeyeLayer,
                        makeUserDataOverlays(itemsOf(kUserLayerCameras), {kUserEeyeIconKind, 1, true, false}, this));
}

void MapLayerManager::hideUserEeyeLayer() {
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserEeyeLayer);
}

void MapLayerManager::showUserHistoryLayer() {
    addUserDataOverlays(kOverlayUserHistoryLayer,
                        makeUserDataOverlays(itemsOf(kUserLayerHistory), {kUserHistoryIconKind, 1, false, false}, this));
}

void MapLayerManager::hideUserHistoryLayer() {
    BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayUserHistoryLayer);
}

// Without a source the call does nothing, though the bit in iShowState_ is still set.
void MapLayerManager::showUserTrackLayer() {
    if (UserDataLayerSource* s = layerSource.load()) s->showDayTrack(true);
}

void MapLayerManager::hideUserTrackLayer() {
    if (UserDataLayerSource* s = layerSource.load()) s->showDayTrack(false);
}
