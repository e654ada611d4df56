/*
 * Fetches icons from the icon manager and makes pictures of them. The single instance keeps the
 * manager's user and media ids under m_iconLock; lookUpIcon borrows them for each request and
 * drops them when the manager no longer knows the slot, and the picture functions build on that
 * with a fallback icon.
 */
#include "map/grid/ViewLibrary.h"

// A failure here may be ignored, since every lookup asks iconIds again.
ViewLibrary::ViewLibrary() {
    int32_t user = -1;
    uint32_t media = ICON_NO_MEDIA;
    iconIds(&user, &media);
}

ViewLibrary& ViewLibrary::Instance() {
    static ViewLibrary instance;
    return instance;
}

// The icon manager may come up after the map's first lookup, or be made again: a slot
// that is missing or no longer valid is taken afresh.
bool ViewLibrary::iconIds(int32_t* userId, uint32_t* mediaId) {
    std::lock_guard<std::mutex> guard(m_iconLock);
    if (iIconUserID < 0) {
        int32_t id = -1;
        // The id is stored only on success, so a failed attempt is repeated at the next call.
        if (IconMgr_CreateUserID(&id) != ICON_OK) return false;
        iIconUserID = id;
        IconMgr_GetMediaID(&iIconMediaID);
    }
    *userId = iIconUserID;
    *mediaId = iIconMediaID;
    return true;
}

int ViewLibrary::lookUpIcon(uint32_t iconCode, IconRecord_t* record) {
    ViewLibrary& lib = Instance();
    // The second round runs only after the slot was refused, with a new one; any other answer is
    // final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int32_t user = -1;
        uint32_t media = ICON_NO_MEDIA;
        if (!lib.iconIds(&user, &media)) return ICON_ERR_NO_SLOT;
        const int rc = IconMgr_GetPoiIconRGBA(user, media, iconCode, record);
        if (rc != ICON_ERR_NO_SLOT) return rc;
        std::lock_guard<std::mutex> guard(lib.m_iconLock);
        lib.iIconUserID = -1;
    }
    return ICON_ERR_NO_SLOT;
}

// Tries the wanted icon, then the fallback. The record is written only on success.
bool ViewLibrary::GetPoiIcon_frontInfo(uint32_t iconCode, IconRecord_t* record) {
    if (!record) return false;
    for (uint32_t code : {iconCode, kFallbackIconCode}) {
        IconRecord_t found;
        if (lookUpIcon(code, &found) == ICON_OK && found.pixels && found.width > 0 && found.height > 0 &&
            found.kind == ICON_KIND_32BIT) {
            *record = found;
            return true;
        }
    }
    return false;
}

pellox::gfx::Image ViewLibrary::GetBitmap(uint32_t iconCode) {
    return GetBitmap_OffsetX_OffsetY(iconCode, nullptr, nullptr);
}

pellox::gfx::Image ViewLibrary::GetBitmap_OffsetX_OffsetY(uint32_t iconCode, int* offsetX, int* offsetY) {
    IconRecord_t r;
    const bool found = GetPoiIcon_frontInfo(iconCode, &r);
    // Without an icon the offsets are set to 0, not left as they were.
    if (offsetX) *offsetX = found ? r.x : 0;
    if (offsetY) *offsetY = found ? r.y : 0;
    if (!found) return {};
    // The icon file holds straight colours; pictures are premultiplied.
    return pellox::gfx::Image::fromRGBA(r.width, r.height, r.pixels, static_cast<size_t>(r.width) * 4, false);
}
