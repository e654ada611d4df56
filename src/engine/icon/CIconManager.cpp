/*
 * Serves icon lookups from one process-wide manager behind one recursive lock. Create builds the
 * manager and loads the icon file, users then take a slot, and each lookup remaps the key, asks
 * the factory and counts the icon in the user's slot. Holding the lock for the whole lookup also
 * covers loading on first use and the one-time RGBA expansion. Without a manager, lookups and slot
 * requests return an error code.
 */
#include "engine/icon/CIconManager.h"

#include "engine/config/Config.h"
#include "platform/life/WayOut.h"

// Slots are not given back singly; they become free only when a new manager is created.
int CIconManager::createUserId(int32_t* userId) {
    for (int i = 0; i < ICON_USER_SLOTS; ++i) {
        if (!slots_[i].used) {
            slots_[i].used = true;
            *userId = i;
            return ICON_OK;
        }
    }
    return ICON_ERR_NO_SLOT;
}

int CIconManager::getPoiIcon(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record,
                             bool rgba) {
    if (userId < 0 || userId >= ICON_USER_SLOTS || !slots_[userId].used) return ICON_ERR_NO_SLOT;
    const uint32_t wanted = IconMgr_RemapKey(key);
    std::shared_ptr<const CIcon> icon;
    const int rc = factory_.find(wanted, &icon);
    if (rc != ICON_OK) return rc;
    UserIconPtr_t& counted = slots_[userId].icons[UserIconID_t{mediaId, wanted}];
    ++counted.useCount;
    // The slot shares the icon, so the pixels that record points to stay in place after the lock
    // is released, until the manager is destroyed.
    counted.icon = icon;
    if (rgba) {
        icon->fillRecordRGBA(record);
    } else {
        icon->fillRecord(record);
    }
    return ICON_OK;
}

namespace {

CSmartPtr<CIconManager>& holder() {
    static CSmartPtr<CIconManager> h;
    return h;
}

int lookUp(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record, bool rgba) {
    if (!record) return ICON_ERR_NOT_FOUND;
    std::lock_guard lock(holder().mutex());
    CIconManager* m = holder().get();
    return m ? m->getPoiIcon(userId, mediaId, key, record, rgba) : ICON_ERR_NOT_FOUND;
}

}  // namespace

uint32_t IconMgr_RemapKey(uint32_t key) {
    const uint32_t category = key >> 16;
    const uint32_t id = key & 0xFFFF;
    // The mask keeps a wrapped id from spilling into the category: id 0 less 1 gives 0xFFFF.
    auto make = [](uint32_t cat, uint32_t i) { return (cat << 16) | (i & 0xFFFF); };
    switch (category) {
        case 0x0100:
            return make(0xC090, id);
        case 0x0200:
            return 0xC0700001;
        case 0x0210:
        case 0x0211:
            // One step only: 0x02100005 becomes 0x02600005 and does not go on to 0xC0000004.
            return make(0x0260, id);
        case 0x0230:
            // Some id ranges keep their spacing and others share one icon: 0x20C gives 0xC0A0000B,
            // while 0x205 to 0x20A all give 0xC0A00004.
            if (id >= 0x201 && id <= 0x204) return 0xC0A00000 + (id - 0x201);
            if (id >= 0x205 && id <= 0x20A) return 0xC0A00004;
            if (id >= 0x20B && id <= 0x20E) return 0xC0A0000A + (id - 0x20B);
            if (id >= 0x20F && id <= 0x213) return 0xC0A0000E;
            if (id == 0x214) return 0xC0100001;
            return key;
        case 0x0250:
            return 0xC0800000;
        case 0x0260:
            return make(0xC000, id - 1);
        case 0x0310: {
            // Ids 1, 2, 3 of each four give 0, 1, 2; a multiple of 4 gives 0xFFFF.
            const int low = static_cast<int>(id & 3) - 1;
            return make(0xC060, low < 0 ? 0xFFFF : static_cast<uint32_t>(low));
        }
        case 0x0870:
            return make(0xC070, id - 37);
        default:
            return key;
    }
}

int IconMgr_Init() {
    return ICON_OK;
}

int IconMgr_Create() {
    // After every worker that draws an icon.
    pellox::life::atWayOut(pellox::life::Stage::kIcons, "icons", &IconMgr_Destroy);
    std::lock_guard lock(holder().mutex());
    holder().create();
    const char* resPath = UPF_Config_GetResPath();
    // The manager stays even if loading fails; user slots can then still be taken, but lookups
    // find nothing.
    return holder().get()->load(resPath ? resPath : "");
}

void IconMgr_Destroy() {
    holder().destory();
}

int IconMgr_GetMediaID(uint32_t* mediaId) {
    if (!mediaId) return ICON_ERR_NOT_FOUND;
    std::lock_guard lock(holder().mutex());
    CIconManager* m = holder().get();
    *mediaId = m ? m->mediaId() : ICON_NO_MEDIA;
    // Succeeds without a manager too, with ICON_NO_MEDIA as the answer.
    return ICON_OK;
}

int IconMgr_CreateUserID(int32_t* userId) {
    if (!userId) return ICON_ERR_NO_SLOT;
    std::lock_guard lock(holder().mutex());
    CIconManager* m = holder().get();
    return m ? m->createUserId(userId) : ICON_ERR_NO_SLOT;
}

int IconMgr_GetPoiIcon(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record) {
    return lookUp(userId, mediaId, key, record, false);
}

int IconMgr_GetPoiIconRGBA(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record) {
    return lookUp(userId, mediaId, key, record, true);
}
