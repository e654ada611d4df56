/*
 * Supplies the shared atlas of the user-data icons, making its drawing and its lookup table from
 * one list so that both cover the same kinds.
 */
#include "overlay/userdata/UserDataTextureManager.h"

#include <vector>

#include "map/labels/TxtGraphicData.h"

namespace {

const std::vector<uint32_t>& userDataKinds() {
    static const std::vector<uint32_t> kinds = {kUserHistoryIconKind, kUserEeyeIconKind, kUserMarkIconKind,
                                                kUserOpenedIconKind};
    return kinds;
}

bool plainIcon(uint32_t) { return false; }

}  // namespace

UserDataTextureManager& UserDataTextureManager::Instance() {
    static UserDataTextureManager instance;
    return instance;
}

UserDataTextureManager::UserDataTextureManager()
    : StandingBubbleAtlas(drawAtlas(userDataKinds(), &plainIcon), makeKindTable(userDataKinds())) {}

RectF UserDataTextureManager::itemQuad(TxtGraphicData& item) const {
    // When no offset can be computed, the quad falls back to a default RectF.
    return item.calcOffset1_rationX_rationY(0, 1.0f, 1.0f).value_or(RectF{});
}
